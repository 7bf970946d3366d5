/*
 * Makes GDI brushes and attaches them to the wrapper. The constructors turn a failed creation into
 * a resource exception, while the Create functions return FALSE instead.
 */
#include <afx/CBrush.h>

#include <afx/CBitmap.h>
#include <afx/CException.h>

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

CBrush::CBrush(COLORREF color) {
    // A brush that cannot be made throws here, so a constructed CBrush always holds a handle.
    if (!CreateSolidBrush(color)) AfxThrowResourceException();
}

CBrush::CBrush(int hatchIndex, COLORREF color) {
    if (!CreateHatchBrush(hatchIndex, color)) AfxThrowResourceException();
}

CBrush::CBrush(CBitmap* bitmap) {
    if (!CreatePatternBrush(bitmap)) AfxThrowResourceException();
}

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
BOOL CBrush::CreateHatchBrush(int index, COLORREF color) {
    return Attach(::CreateHatchBrush(index, color));
}
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    // The pattern comes from the bitmap's current handle; the bitmap must already hold one.
    return Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->GetSafeHandle())));
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush) {
    return Attach(::CreateBrushIndirect(logBrush));
}
BOOL CBrush::CreateSysColorBrush(int index) {
    // System colour brushes belong to the system.
    HBRUSH h = ::GetSysColorBrush(index);
    // This refuses a wrapper that already holds a handle, because it sets m_hObject directly and
    // does not go through Attach.
    if (h == nullptr || m_hObject != nullptr) return FALSE;
    m_hObject = h;
    // This marks the handle as a system brush, as the comment above describes.
    m_bStock = true;
    return TRUE;
}
