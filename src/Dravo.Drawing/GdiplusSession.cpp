#include "Dravo.Drawing/GdiplusSession.h"

#include <afx/HandleOwners.h>

#include <mutex>

namespace Dravo {
namespace Drawing {

namespace {

// One GDI+ run per process. The count and the "ended" flag decide who calls
// GdiplusShutdown: the session if no image is left, else the last image.
std::mutex g_lock;
ULONG_PTR g_token = 0;
long g_liveImages = 0;
bool g_shutdownPending = false;

void ShutdownLocked() {
    if (g_token != 0) {
        Gdiplus::GdiplusShutdown(g_token);
        g_token = 0;
    }
    g_shutdownPending = false;
}

std::wstring ToWide(const CString& text) {
    const int n = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
    std::wstring out(n > 0 ? n : 1, L'\0');
    if (n > 0) {
        MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, &out[0], n);
    }
    out.resize(wcslen(out.c_str()));
    return out;
}

// A picture of one frame, copied out of what decoded it: the decoder keeps
// the file open and its own copy of the pixels, as much again as the picture
// itself. Animations keep their decoder, which holds their other frames.
Gdiplus::Image* PixelsOnly(Gdiplus::Image* image) {
    if (image->GetLastStatus() != Gdiplus::Ok || image->GetType() != Gdiplus::ImageTypeBitmap) return image;
    const UINT dimensions = image->GetFrameDimensionsCount();
    if (dimensions != 1) return image;
    GUID dimension{};
    if (image->GetFrameDimensionsList(&dimension, 1) != Gdiplus::Ok || image->GetFrameCount(&dimension) != 1) {
        return image;
    }
    Gdiplus::Image* copy = image->Clone();
    if (copy == nullptr || copy->GetLastStatus() != Gdiplus::Ok) {
        delete copy;
        return image;
    }
    delete image;
    return copy;
}

}  // namespace

GdiplusSession::GdiplusSession() {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_token != 0) {
        return;  // one run per process; a second session only borrows it
    }
    Gdiplus::GdiplusStartupInput input;
    started_ = Gdiplus::GdiplusStartup(&g_token, &input, nullptr) == Gdiplus::Ok;
    g_shutdownPending = false;
}

GdiplusSession::~GdiplusSession() {
    if (!started_) {
        return;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_liveImages == 0) {
        ShutdownLocked();
    } else {
        g_shutdownPending = true;
    }
}

long GdiplusSession::LiveImages() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_liveImages;
}

bool GdiplusSession::IsRunning() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_token != 0;
}

void GdiplusImageDeleter::operator()(Gdiplus::Image* image) const {
    if (image == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    delete image;
    if (--g_liveImages == 0 && g_shutdownPending) {
        ShutdownLocked();
    }
}

GdiplusImagePtr NewGdiplusImage(const CString& path) {
    const std::wstring wide = ToWide(path);
    std::lock_guard<std::mutex> hold(g_lock);
    auto* image = new Gdiplus::Image(wide.c_str(), FALSE);
    image = PixelsOnly(image);
    ++g_liveImages;
    return GdiplusImagePtr(image);
}

GdiplusImagePtr NewGdiplusImageFromBytes(const CString& path) {
    IStream* rawStream = nullptr;
    const afx::FileHandle file(::CreateFileA(path, GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, 0, nullptr));
    if (file) {
        LARGE_INTEGER size{};
        // Pictures of a few megabytes at most; anything larger is no tile.
        if (::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 && size.QuadPart < 64 * 1024 * 1024) {
            const DWORD bytes = static_cast<DWORD>(size.QuadPart);
            HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
            void* data = memory != nullptr ? ::GlobalLock(memory) : nullptr;
            DWORD read = 0;
            const bool whole =
                data != nullptr && ::ReadFile(file.get(), data, bytes, &read, nullptr) && read == bytes;
            if (data != nullptr) ::GlobalUnlock(memory);
            // The stream frees the memory when the last reference goes.
            if (!whole || FAILED(::CreateStreamOnHGlobal(memory, TRUE, &rawStream))) {
                rawStream = nullptr;
                if (memory != nullptr) ::GlobalFree(memory);
            }
        }
    }
    // GDI+ keeps its own reference to the stream for the image's life.
    const afx::ComPtr<IStream> stream(rawStream);
    std::lock_guard<std::mutex> hold(g_lock);
    auto* image = stream ? new Gdiplus::Image(stream.get(), FALSE) : new Gdiplus::Image(L"", FALSE);
    ++g_liveImages;
    return GdiplusImagePtr(image);
}

void LoadGdiplusImage(const CString& path, GdiplusImagePtr& slot) {
    GdiplusImagePtr fresh = NewGdiplusImage(path);
    slot = std::move(fresh);
}

bool IsImageLoaded(const Gdiplus::Image* image) {
    return image != nullptr && const_cast<Gdiplus::Image*>(image)->GetLastStatus() == Gdiplus::Ok &&
           const_cast<Gdiplus::Image*>(image)->GetWidth() > 0;
}

}  // namespace Drawing
}  // namespace Dravo
