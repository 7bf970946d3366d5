// A GDI+ image stretched into a rectangle of a DC; an image that did not load
// draws nothing.
#pragma once

#include <afx/CDC.h>
#include <afx/CRect.h>

#include <windows.h>
#include <gdiplus.h>

void DrawImageStretched(CDC* dc, Gdiplus::Image* image, const CRect& destination);
