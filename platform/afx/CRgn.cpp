/*
 * Wraps the Windows region functions for CRgn. Each Create call makes a new region, hands it to
 * Attach and returns Attach's result. Every other call works on the region already held in
 * m_hObject, so a Create or attach must come first. Regions passed as arguments are read through
 * GetSafeHandle.
 */
#include <afx/CRgn.h>

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateEllipticRgn(x1, y1, x2, y2));
}
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect) {
    return Attach(::CreateEllipticRgnIndirect(rect));
}
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}
BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int mode) {
    return Attach(::CreatePolygonRgn(points, count, mode));
}
BOOL CRgn::CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int mode) {
    return Attach(::CreatePolyPolygonRgn(points, counts, polygons, mode));
}
// ExtCreateRegion takes the size of the region data in bytes as a DWORD, so count is cast to that
// type.
BOOL CRgn::CreateFromData(const XFORM* xform, int count, const RGNDATA* data) {
    return Attach(::ExtCreateRegion(xform, static_cast<DWORD>(count), data));
}
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) {
    ::SetRectRgn(static_cast<HRGN>(m_hObject), x1, y1, x2, y2);
}
// Passes the rectangle's four sides as given, with right and bottom exclusive.
void CRgn::SetRectRgn(LPCRECT rect) { SetRectRgn(rect->left, rect->top, rect->right, rect->bottom); }
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    // Writes the combination into this region, replacing its shape; a and b are dereferenced, so
    // neither may be null.
    return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(a->GetSafeHandle()),
                        static_cast<HRGN>(b->GetSafeHandle()), mode);
}
int CRgn::CopyRgn(const CRgn* source) {
    // A copy is CombineRgn with RGN_COPY, which reads only the first source, so the second handle
    // is null.
    return ::CombineRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(source->GetSafeHandle()),
                        nullptr, RGN_COPY);
}
BOOL CRgn::EqualRgn(const CRgn* other) const {
    return ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(other->GetSafeHandle()));
}
int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y); }
int CRgn::OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }
// Fills the bounding rectangle and returns the region type reported by GetRgnBox.
int CRgn::GetRgnBox(LPRECT rect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), rect); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
BOOL CRgn::PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
BOOL CRgn::RectInRegion(LPCRECT rect) const {
    return ::RectInRegion(static_cast<HRGN>(m_hObject), rect);
}
