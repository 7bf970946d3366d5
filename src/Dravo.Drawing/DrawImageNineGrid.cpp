#include "Dravo.Drawing/DrawImageNineGrid.h"

#include <algorithm>

void DrawImageNineGrid(HDC dc, Gdiplus::Image* image, int x1, int x2, int y1, int y2,
                       const RECT& destination) {
    if (dc == nullptr || image == nullptr || x1 > x2 || y1 > y2) {
        return;
    }
    const int W = static_cast<int>(image->GetWidth());
    const int H = static_cast<int>(image->GetHeight());
    if (W <= 0 || H <= 0) {
        return;
    }
    x1 = std::clamp(x1, 0, W);
    x2 = std::clamp(x2, 0, W);
    y1 = std::clamp(y1, 0, H);
    y2 = std::clamp(y2, 0, H);

    const int L = destination.left, T = destination.top;
    const int R = destination.right, B = destination.bottom;
    const int DW = R - L, DH = B - T;
    const int rw = W - x2, bh = H - y2;
    const int mw = DW - x1 - rw, mh = DH - y1 - bh;

    Gdiplus::Graphics graphics(dc);
    Gdiplus::ImageAttributes attributes;
    // Tiling with flips keeps the stretched edges from pulling in a
    // half-transparent border from outside the source rectangle.
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    Gdiplus::ColorMap black;
    black.oldColor = Gdiplus::Color(255, 0, 0, 0);
    black.newColor = Gdiplus::Color(0, 255, 255, 255);
    attributes.SetRemapTable(1, &black);

    struct Part {
        int dx, dy, dw, dh, sx, sy, sw, sh;
    };
    // A stretched part may come out without its first column or row (GDI+
    // rounds its start inwards at some scales), which left a white line
    // along the cuts: the stretched parts reach one pixel back under their
    // left and upper neighbours, and the corners, unscaled, go on last.
    const int ox = x1 > 0 ? 1 : 0, oy = y1 > 0 ? 1 : 0;
    const Part parts[] = {
        {L + x1 - ox, T + y1 - oy, mw + ox, mh + oy, x1, y1, x2 - x1, y2 - y1},
        {L + x1 - ox, T, mw + ox, y1, x1, 0, x2 - x1, y1},
        {L, T + y1 - oy, x1, mh + oy, 0, y1, x1, y2 - y1},
        {R - rw, T + y1 - oy, rw, mh + oy, x2, y1, rw, y2 - y1},
        {L + x1 - ox, B - bh, mw + ox, bh, x1, y2, x2 - x1, bh},
        {L, T, x1, y1, 0, 0, x1, y1},
        {R - rw, T, rw, y1, x2, 0, rw, y1},
        {L, B - bh, x1, bh, 0, y2, x1, bh},
        {R - rw, B - bh, rw, bh, x2, y2, rw, bh},
    };
    for (const Part& p : parts) {
        if (p.dw < 1 || p.dh < 1 || p.sw < 1 || p.sh < 1) {
            continue;
        }
        graphics.DrawImage(image, Gdiplus::Rect(p.dx, p.dy, p.dw, p.dh), p.sx, p.sy, p.sw, p.sh,
                           Gdiplus::UnitPixel, &attributes);
    }
}
