// Paints a picture into a rectangle in nine parts: corners at their own size,
// edges stretched along one axis, the centre both ways.
#pragma once

#include <windows.h>
#include <gdiplus.h>

// x1 <= x2 and y1 <= y2 cut the picture (source pixels); they are clamped to
// its size, so a picture smaller than the cuts still paints without tearing.
// Opaque pure black pixels are not painted.
void DrawImageNineGrid(HDC dc, Gdiplus::Image* image, int x1, int x2, int y1, int y2,
                       const RECT& destination);
