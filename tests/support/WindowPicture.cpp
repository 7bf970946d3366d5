/*
 * Renders a window's client area through WM_PRINTCLIENT into a screen-compatible memory bitmap,
 * which stays selected until destruction so that PixelAt can read colours from it.
 */
#include "WindowPicture.h"

WindowPicture::WindowPicture(HWND hWnd, UINT print) {
    RECT r{};
    ::GetClientRect(hWnd, &r);
    width_ = r.right;
    height_ = r.bottom;
    HDC screen = ::GetDC(nullptr);
    dc_ = ::CreateCompatibleDC(screen);
    // A client area of zero size still gets a 1x1 bitmap, though Width and Height report 0.
    bitmap_ = ::CreateCompatibleBitmap(screen, width_ > 0 ? width_ : 1, height_ > 0 ? height_ : 1);
    ::ReleaseDC(nullptr, screen);
    old_ = ::SelectObject(dc_, bitmap_);
    ::SendMessageA(hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), print);
}

WindowPicture::~WindowPicture() {
    ::SelectObject(dc_, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
}

COLORREF WindowPicture::PixelAt(int x, int y) const { return ::GetPixel(dc_, x, y); }
