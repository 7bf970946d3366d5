// The small drawing helpers of the controls, lists, menus and windows. Each
// puts back the DC's pen, brush, font, text colour and background mode, and
// frees whatever it made before returning.
#pragma once

#include <afx/CBitmap.h>
#include <afx/CBrush.h>
#include <afx/CDC.h>
#include <afx/CPen.h>
#include <afx/CRect.h>
#include <afx/CRgn.h>
#include <afx/CString.h>

#include <memory>

// The bitmap 1:1 from its top-left corner, the rectangle's size.
void DrawBitmap(CBitmap* bitmap, CDC* dc, const CRect& destination);
void DrawBitmapAt(CBitmap* bitmap, CDC* dc, const int& x, const int& y, const int& w, const int& h);
// The whole bitmap stretched into the rectangle.
void DrawBitmapStretch(CBitmap* bitmap, CDC* dc, const CRect& destination);
// A 1-pixel outline in the pen colour, the inside filled with the brush colour.
void DrawRectangle(CDC* dc, const COLORREF& pen, const COLORREF& brush, const CRect& rect);
void DrawRectangle(CDC* dc, CPen* pen, CBrush* brush, const CRect& rect);
// A 1-pixel line; the end point itself is not painted.
void DrawLine(CDC* dc, const COLORREF& colour, const CPoint& from, const CPoint& to);
void DrawLine(CDC* dc, CPen* pen, const CPoint& from, const CPoint& to);
void FillRgnColor(CDC* dc, CRgn* region, const COLORREF& colour);
void FrameRgnColor(CDC* dc, CRgn* region, const COLORREF& colour, const int& w, const int& h);
void DrawIconAt(HICON icon, CDC* dc, const int& x, const int& y, const int& cx, const int& cy);
// The outline only; the inside is left as it is.
void DrawFrameRect(CDC* dc, const CRect& rect, COLORREF colour);
void DrawFrameRectAt(CDC* dc, int left, int top, int right, int bottom, COLORREF colour);
// Text at (x, y) in 12-pixel 新宋体 on a transparent background.
void DrawTextAt(CDC* dc, const CString& text, int x, int y, COLORREF colour);
// direction 0 horizontal, 1 vertical, anything else nothing.
void DrawGradient(CDC* dc, const CPoint& topLeft, const CPoint& bottomRight, const COLORREF& first,
                  const COLORREF& second, const unsigned short& alpha, const int& direction);
// Top colour at the top edge, bottom colour at the bottom edge.
void DrawGradientRect(CDC* dc, const CRect& rect, const COLORREF& top, const COLORREF& bottom);
// The icon buttons' hover and pressed faces.
void DrawButtonFaceHot(CDC* dc, const CRect& rect, COLORREF frame, COLORREF fill);
void DrawButtonFaceDown(CDC* dc, const CRect& rect, COLORREF frame, COLORREF fill);
// Rounded top corners, square bottom ones.
std::unique_ptr<CRgn> CreateRoundTopRgn(const CRect& rect, const int& radius);
