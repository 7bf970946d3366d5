/*
 * Saves PNG pictures of screen areas and windows through GDI+. A window's shot copies its screen
 * rectangle from the screen into a memory bitmap. SaveBitmapPng then hands that bitmap to GDI+
 * with the encoder that PngEncoder finds by MIME type.
 */
#include "WindowShot.h"

#include "Dravo.Drawing/GdiplusSession.h"

#include <afx/HandleOwners.h>

#include <cstdio>
#include <vector>

bool PngEncoder(CLSID* png) {
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
    // The buffer holds count ImageCodecInfo records followed by the strings they point to, so it
    // is sized in bytes rather than in records.
    std::vector<char> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            *png = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

bool SaveScreenAreaShot(const RECT& r, const std::string& path) {
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // An empty or inverted rectangle gives false before any device context is made.
    if (w <= 0 || h <= 0) return false;
    afx::WindowDC screen(nullptr);
    afx::MemoryDC memory(screen);
    afx::GdiObject<HBITMAP> bitmap(::CreateCompatibleBitmap(screen, w, h));
    {
        afx::ScopedSelect select(memory, bitmap);
        ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    }
    return SaveBitmapPng(bitmap, path);
}

bool SaveBitmapPng(HBITMAP bitmap, const std::string& path) {
    Gdiplus::Bitmap image(bitmap, nullptr);
    CLSID png{};
    if (!PngEncoder(&png)) return false;
    // Each byte becomes one wide character, which carries ASCII paths over unchanged.
    const std::wstring wide(path.begin(), path.end());
    return image.Save(wide.c_str(), &png, nullptr) == Gdiplus::Ok;
}

bool SaveWindowShot(HWND hWnd, const std::string& path) {
    RECT r{};
    return ::GetWindowRect(hWnd, &r) && SaveScreenAreaShot(r, path);
}

bool SaveAndReportWindowShot(HWND hWnd, const std::string& path) {
    const bool saved = SaveWindowShot(hWnd, path);
    std::printf("%s %s\n", saved ? "saved" : "NOT SAVED", path.c_str());
    return saved;
}
