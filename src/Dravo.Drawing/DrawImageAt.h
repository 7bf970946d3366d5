// A GDI+ image drawn stretched into a rectangle of a device context; an
// image that did not load draws nothing.
#pragma once

#include <afx/CDC.h>

#include <windows.h>
#include <gdiplus.h>

void DrawImageAt(CDC* dc, Gdiplus::Image* image, int x, int y, int width, int height);
