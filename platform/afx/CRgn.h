/*
 * Declares CRgn, a GDI object that holds a region handle. The Create members fill an empty object,
 * and the remaining members act on the region it holds. FromHandle gives a CRgn for an existing
 * handle through FromHandleAs, and the HRGN conversion returns GetSafeHandle's value.
 */
#pragma once

#include <afx/CGdiObject.h>

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn() = default;

    static CRgn* FromHandle(HRGN h) { return FromHandleAs<CRgn>(h); }
    operator HRGN() const { return static_cast<HRGN>(GetSafeHandle()); }
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT rect);
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL CreatePolygonRgn(const POINT* points, int count, int mode);
    BOOL CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int mode);
    BOOL CreateFromData(const XFORM* xform, int count, const RGNDATA* data);
    void SetRectRgn(int x1, int y1, int x2, int y2);
    void SetRectRgn(LPCRECT rect);
    // Combines two regions into this one, which must exist already.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    // Gives this region the source's shape; this region must already exist.
    int CopyRgn(const CRgn* source);
    BOOL EqualRgn(const CRgn* other) const;
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point);
    int GetRgnBox(LPRECT rect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const;
    BOOL RectInRegion(LPCRECT rect) const;
};
