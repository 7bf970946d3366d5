// An animated picture on GDI+ that a window plays with its own timer: the
// image, its frame delays and the rectangle it is drawn into.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"

#include <windows.h>

#include <vector>

class GifAnimation {
public:
    GifAnimation() = default;
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    bool Load(const wchar_t* path);
    bool IsAnimated() const { return m_frameCount > 1; }
    // Milliseconds (at least 100); index -1 is the current frame.
    unsigned GetFrameDelay(int index = -1) const;
    void NextFrame();
    void SelectFrame(int index);
    void SetRect(int x, int y, int width, int height);
    // Draws the frame (-1: the current one) stretched into the rectangle.
    bool Draw(HDC dc, int frame = -1);
    void Unload();

    int GetFrameCount() const { return static_cast<int>(m_frameCount); }
    int GetCurrentFrame() const { return static_cast<int>(m_currentFrame); }

private:
    GdiplusImagePtr m_image;
    unsigned m_frameCount = 0;
    unsigned m_currentFrame = 0;
    std::vector<unsigned> m_delays;
    RECT m_rect{};
};
