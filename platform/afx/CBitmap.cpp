/*
 * Each creator or loader makes a GDI bitmap with the matching Win32 call and passes the new handle
 * to Attach, so it returns whatever Attach reports. The bit and dimension calls work on the handle
 * already held.
 */
#include <afx/CBitmap.h>

#include <afx/CDC.h>
#include <afx/CWinApp.h>

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEA(id)); }
BOOL CBitmap::LoadBitmap(LPCSTR name) {
    // The bitmap is loaded from whichever module AfxGetResourceHandle returns.
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), name));
}
// With a null instance, LoadBitmapA loads one of the system's predefined bitmaps, so id is an OEM
// bitmap id and not a resource of this program.
BOOL CBitmap::LoadOEMBitmap(UINT id) { return Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCEA(id))); }
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel,
                           const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
BOOL CBitmap::CreateBitmapIndirect(LPBITMAP bitmap) {
    return Attach(::CreateBitmapIndirect(bitmap));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc->GetSafeHdc(), width, height));
}
BOOL CBitmap::CreateDiscardableBitmap(CDC* dc, int width, int height) {
    // This makes a plain compatible bitmap; nothing discardable is asked for.
    return CreateCompatibleBitmap(dc, width, height);
}
DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits) {
    return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), count, bits));
}
DWORD CBitmap::GetBitmapBits(DWORD count, LPVOID bits) const {
    return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(count), bits));
}
CSize CBitmap::GetBitmapDimension() const {
    // The SIZE starts at zero, so a failed call gives 0 by 0. The value is the dimension stored
    // with the bitmap, not its pixel size.
    SIZE s{};
    ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &s);
    return CSize(s);
}
