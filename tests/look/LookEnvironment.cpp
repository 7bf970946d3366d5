// The look tests run as the program does: an application object, GDI+, and
// the skin manager reading the default skin from the program folder.
#include "LookTestSupport.h"

#include "Dravo.Drawing/GdiplusSession.h"
#include "skin/SkinManager.h"

#include "../support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class LookApp : public CWinApp {
public:
    LookApp() : CWinApp("look_tests") {}
};
LookApp g_app;

class LookEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOWNORMAL));
        session_ = std::make_unique<Dravo::Drawing::GdiplusSession>();
        // The program finds its skins under its current folder.
        const std::string dist = test_paths::BuildDir() + "dist\\";
        ASSERT_TRUE(SetCurrentDirectoryA(dist.c_str())) << dist;
        ASSERT_NE(Kestrin::UI::SkinManager::Instance(), nullptr);
    }
    void TearDown() override {
        AfxWinTerm();
        session_.reset();
    }

private:
    std::unique_ptr<Dravo::Drawing::GdiplusSession> session_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new LookEnvironment);

}  // namespace

void PostMouse(HWND hWnd, UINT message, int x, int y) {
    const WPARAM keys = message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && ::GetCapture() == hWnd)
                            ? MK_LBUTTON
                            : 0;
    ::PostMessageA(hWnd, message, keys, MAKELPARAM(x, y));
    PumpPending();
}

void MoveTo(HWND hWnd, int x, int y) { PostMouse(hWnd, WM_MOUSEMOVE, x, y); }

void ClickAt(HWND hWnd, int x, int y) {
    MoveTo(hWnd, x, y);
    PostMouse(hWnd, WM_LBUTTONDOWN, x, y);
    PostMouse(hWnd, WM_LBUTTONUP, x, y);
}

void PostKey(HWND hWnd, UINT vk) {
    const UINT scan = ::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    ::PostMessageA(hWnd, WM_KEYDOWN, vk, 1 | (scan << 16));
    ::PostMessageA(hWnd, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
    PumpPending();
}

std::string TextOf(HWND hWnd) {
    char text[512] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

std::string DefaultSkinFolder() { return test_paths::BuildDir() + "dist\\Skins\\Default\\"; }

std::string ShotPath(const char* name) {
    const std::string dir = test_paths::BuildDir() + "look-shots\\";
    ::CreateDirectoryA(dir.c_str(), nullptr);
    return dir + name;
}

bool SaveWindowShot(HWND hWnd, const std::string& path) {
    RECT r{};
    ::GetWindowRect(hWnd, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = ::SelectObject(memory, bmp);
    ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(memory, old);
    bool ok = false;
    {
        Gdiplus::Bitmap image(bmp, nullptr);
        CLSID png{};
        UINT count = 0, size = 0;
        Gdiplus::GetImageEncodersSize(&count, &size);
        std::vector<char> buffer(size);
        auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        Gdiplus::GetImageEncoders(count, size, codecs);
        for (UINT i = 0; i < count; ++i) {
            if (wcscmp(codecs[i].MimeType, L"image/png") == 0) png = codecs[i].Clsid;
        }
        std::wstring wide(path.begin(), path.end());
        ok = image.Save(wide.c_str(), &png, nullptr) == Gdiplus::Ok;
    }
    ::DeleteObject(bmp);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return ok;
}
