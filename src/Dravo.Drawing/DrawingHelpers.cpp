/*
 * Thin wrappers over GDI calls on a CDC's raw handle. Drawing on a null DC does nothing. Pens,
 * brushes and fonts are created under scope owners declared before their selections, so each
 * selection is undone before its object is deleted. The button faces build on the gradient helper,
 * and the region helper hands the caller a new region.
 */
#include "Dravo.Drawing/DrawingHelpers.h"

#include <afx/HandleOwners.h>

using afx::GdiObject;
using afx::MemoryDC;
using afx::ScopedSelect;
using afx::ScopedTextState;

namespace {

// Returns null for a null DC, and each caller checks for that before drawing.
HDC Hdc(CDC* dc) { return dc != nullptr ? dc->GetSafeHdc() : nullptr; }

void BlitBitmap(HBITMAP bitmap, HDC target, int x, int y, int w, int h) {
    if (bitmap == nullptr || target == nullptr) {
        return;
    }
    // The memory DC is declared before the selection, so the bitmap is deselected before the
    // memory DC is deleted.
    MemoryDC memory(target);
    ScopedSelect select(memory, bitmap);
    // Copies w by h pixels one to one from the bitmap's top-left corner.
    BitBlt(target, x, y, w, h, memory, 0, 0, SRCCOPY);
}

void FaceWithGradient(CDC* dc, const CRect& rect, COLORREF frame, COLORREF fill, COLORREF top,
                      COLORREF bottom) {
    HDC h = Hdc(dc);
    if (h == nullptr) {
        return;
    }
    // Paints three layers: the frame colour over the whole rectangle, then the fill colour 1 pixel
    // in, which leaves a 1-pixel frame, then the gradient 2 pixels in. For (0,0,20,20) the
    // gradient covers (2,2,18,18).
    GdiObject<HBRUSH> frameBrush(CreateSolidBrush(frame));
    FillRect(h, &rect, frameBrush);
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    GdiObject<HBRUSH> fillBrush(CreateSolidBrush(fill));
    FillRect(h, &inner, fillBrush);
    const CRect face(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
    DrawGradientRect(dc, face, top, bottom);
}

}  // namespace

void DrawBitmap(CBitmap* bitmap, CDC* dc, const CRect& destination) {
    if (bitmap == nullptr) {
        return;
    }
    BlitBitmap(static_cast<HBITMAP>(bitmap->GetSafeHandle()), Hdc(dc), destination.left,
               destination.top, destination.Width(), destination.Height());
}

void DrawBitmapAt(CBitmap* bitmap, CDC* dc, const int& x, const int& y, const int& w, const int& h) {
    DrawBitmap(bitmap, dc, CRect(x, y, x + w, y + h));
}

void DrawBitmapStretch(CBitmap* bitmap, CDC* dc, const CRect& destination) {
    HDC target = Hdc(dc);
    if (bitmap == nullptr || bitmap->GetSafeHandle() == nullptr || target == nullptr) {
        return;
    }
    BITMAP bm{};
    // The bitmap's own size is the source, so the whole picture is scaled into the destination.
    bitmap->GetBitmap(&bm);
    MemoryDC memory(target);
    ScopedSelect select(memory, bitmap->GetSafeHandle());
    StretchBlt(target, destination.left, destination.top, destination.Width(), destination.Height(),
               memory, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
}

void DrawRectangle(CDC* dc, const COLORREF& pen, const COLORREF& brush, const CRect& rect) {
    HDC h = Hdc(dc);
    if (h == nullptr) {
        return;
    }
    GdiObject<HPEN> p(CreatePen(PS_SOLID, 1, pen));
    {
        ScopedSelect selectPen(h, p);
        // A null brush makes Rectangle draw the outline only.
        ScopedSelect selectBrush(h, GetStockObject(NULL_BRUSH));
        Rectangle(h, rect.left, rect.top, rect.right, rect.bottom);
    }
    CRect inside = rect;
    // Shrunk by one so the fill stays off the outline: for (0,0,10,10) the outline covers pixels 0
    // to 9 and the fill 1 to 8.
    inside.DeflateRect(1, 1);
    GdiObject<HBRUSH> b(CreateSolidBrush(brush));
    FillRect(h, &inside, b);
}

void DrawRectangle(CDC* dc, CPen* pen, CBrush* brush, const CRect& rect) {
    HDC h = Hdc(dc);
    if (h == nullptr || pen == nullptr || brush == nullptr) {
        return;
    }
    {
        ScopedSelect selectPen(h, pen->GetSafeHandle());
        ScopedSelect selectBrush(h, GetStockObject(NULL_BRUSH));
        Rectangle(h, rect.left, rect.top, rect.right, rect.bottom);
    }
    CRect inside = rect;
    inside.DeflateRect(1, 1);
    FillRect(h, &inside, static_cast<HBRUSH>(brush->GetSafeHandle()));
}

void DrawLine(CDC* dc, const COLORREF& colour, const CPoint& from, const CPoint& to) {
    HDC h = Hdc(dc);
    if (h == nullptr) {
        return;
    }
    GdiObject<HPEN> p(CreatePen(PS_SOLID, 1, colour));
    // Declared after the pen, so the pen is deselected before it is deleted.
    ScopedSelect select(h, p);
    MoveToEx(h, from.x, from.y, nullptr);
    // Leaves the DC's current position at the end point.
    LineTo(h, to.x, to.y);
}

void DrawLine(CDC* dc, CPen* pen, const CPoint& from, const CPoint& to) {
    HDC h = Hdc(dc);
    if (h == nullptr || pen == nullptr) {
        return;
    }
    ScopedSelect select(h, pen->GetSafeHandle());
    MoveToEx(h, from.x, from.y, nullptr);
    LineTo(h, to.x, to.y);
}

void FillRgnColor(CDC* dc, CRgn* region, const COLORREF& colour) {
    HDC h = Hdc(dc);
    if (h == nullptr || region == nullptr) {
        return;
    }
    GdiObject<HBRUSH> b(CreateSolidBrush(colour));
    FillRgn(h, *region, b);
}

void FrameRgnColor(CDC* dc, CRgn* region, const COLORREF& colour, const int& w, const int& hgt) {
    HDC h = Hdc(dc);
    if (h == nullptr || region == nullptr) {
        return;
    }
    GdiObject<HBRUSH> b(CreateSolidBrush(colour));
    // w is the width of the vertical strokes and hgt the height of the horizontal ones.
    FrameRgn(h, *region, b, w, hgt);
}

void DrawIconAt(HICON icon, CDC* dc, const int& x, const int& y, const int& cx, const int& cy) {
    HDC h = Hdc(dc);
    if (h == nullptr || icon == nullptr) {
        return;
    }
    DrawIconEx(h, x, y, icon, cx, cy, 0, nullptr, DI_NORMAL);
}

void DrawFrameRect(CDC* dc, const CRect& rect, COLORREF colour) {
    HDC h = Hdc(dc);
    if (h == nullptr) {
        return;
    }
    GdiObject<HPEN> p(CreatePen(PS_SOLID, 1, colour));
    ScopedSelect selectPen(h, p);
    ScopedSelect selectBrush(h, GetStockObject(NULL_BRUSH));
    // Zero corner ellipses make RoundRect draw a square-cornered outline, and the null brush
    // leaves the inside untouched.
    RoundRect(h, rect.left, rect.top, rect.right, rect.bottom, 0, 0);
}

void DrawFrameRectAt(CDC* dc, int left, int top, int right, int bottom, COLORREF colour) {
    DrawFrameRect(dc, CRect(left, top, right, bottom), colour);
}

void DrawTextAt(CDC* dc, const CString& text, int x, int y, COLORREF colour) {
    HDC h = Hdc(dc);
    if (h == nullptr) {
        return;
    }
    // A new font is made on each call, with a cell height of 12; its owner deletes it after the
    // selection below is undone.
    GdiObject<HFONT> font(CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      FF_SWISS, "新宋体"));
    ScopedTextState state(h);
    ScopedSelect select(h, font);
    SetBkMode(h, TRANSPARENT);
    SetTextColor(h, colour);
    TextOutA(h, x, y, text, text.GetLength());
}

void DrawGradient(CDC* dc, const CPoint& topLeft, const CPoint& bottomRight, const COLORREF& first,
                  const COLORREF& second, const unsigned short& alpha, const int& direction) {
    HDC h = Hdc(dc);
    if (h == nullptr || (direction != 0 && direction != 1)) {
        return;
    }
    TRIVERTEX v[2] = {};
    v[0].x = topLeft.x;
    v[0].y = topLeft.y;
    // TRIVERTEX channels are 16-bit, so each 8-bit value moves to the high byte: 255 becomes
    // 0xFF00.
    v[0].Red = static_cast<COLOR16>(GetRValue(first) << 8);
    v[0].Green = static_cast<COLOR16>(GetGValue(first) << 8);
    v[0].Blue = static_cast<COLOR16>(GetBValue(first) << 8);
    v[0].Alpha = alpha;
    v[1].x = bottomRight.x;
    v[1].y = bottomRight.y;
    v[1].Red = static_cast<COLOR16>(GetRValue(second) << 8);
    v[1].Green = static_cast<COLOR16>(GetGValue(second) << 8);
    v[1].Blue = static_cast<COLOR16>(GetBValue(second) << 8);
    v[1].Alpha = alpha;
    // One rectangle runs from vertex 0 (top-left) to vertex 1 (bottom-right). A horizontal fill
    // goes from first to second left to right, and a vertical fill top to bottom.
    GRADIENT_RECT r = {0, 1};
    GradientFill(h, v, 2, &r, 1, direction == 0 ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

void DrawGradientRect(CDC* dc, const CRect& rect, const COLORREF& top, const COLORREF& bottom) {
    const unsigned short alpha = 100;
    const int vertical = 1;
    // Alpha and a vertical direction are fixed; only the colours vary per caller.
    DrawGradient(dc, rect.TopLeft(), rect.BottomRight(), top, bottom, alpha, vertical);
}

void DrawButtonFaceHot(CDC* dc, const CRect& rect, COLORREF frame, COLORREF fill) {
    // The hover face runs from the frame colour at the top down to white; the pressed face
    // reverses it.
    FaceWithGradient(dc, rect, frame, fill, frame, RGB(255, 255, 255));
}

void DrawButtonFaceDown(CDC* dc, const CRect& rect, COLORREF frame, COLORREF fill) {
    FaceWithGradient(dc, rect, frame, fill, RGB(255, 255, 255), frame);
}

std::unique_ptr<CRgn> CreateRoundTopRgn(const CRect& rect, const int& radius) {
    auto rgn = std::make_unique<CRgn>();
    // Rounds all four corners, then ORs in a rectangle over the lower half to square the bottom
    // corners; for (0,0,100,40) the rectangle covers rows 20 to 39.
    rgn->CreateRoundRectRgn(rect.left, rect.top, rect.right, rect.bottom, radius, radius);
    CRgn lower;
    lower.CreateRectRgn(rect.left, (rect.top + rect.bottom) / 2, rect.right - 1, rect.bottom);
    rgn->CombineRgn(rgn.get(), &lower, RGN_OR);
    // The caller owns the returned region.
    return rgn;
}
