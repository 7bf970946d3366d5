// What a window paints, through WM_PRINTCLIENT into a bitmap of its client
// size: colours read back pixel by pixel, or the bitmap saved for people.
#pragma once

#include <windows.h>

class WindowPicture {
public:
    explicit WindowPicture(HWND hWnd, UINT print = PRF_CLIENT | PRF_ERASEBKGND);
    ~WindowPicture();
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;
    COLORREF PixelAt(int x, int y) const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    HBITMAP Bitmap() const { return bitmap_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};
