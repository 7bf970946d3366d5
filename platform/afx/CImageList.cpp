/*
 * Wraps a common-controls image list the way CGdiObject wraps GDI handles. Create and Attach claim
 * an HIMAGELIST and record it in the handle map, Detach releases the claim, and DeleteImageList
 * detaches and destroys the list. The remaining methods pass m_hImageList straight to the matching
 * ImageList_ call and return its result.
 */
#include <afx/CImageList.h>

#include <afx/CBitmap.h>
#include <afx/CDC.h>
#include <afx/CWinApp.h>

IMPLEMENT_DYNCREATE(CImageList, CObject)

using CImageListMap = CHandleMap<HIMAGELIST, CImageList>;

HIMAGELIST CImageList::GetSafeHandle() const {
    const CImageList* volatile self = this;
    // Calling through a null wrapper pointer gives a null handle.
    return self == nullptr ? nullptr : self->m_hImageList;
}
CImageList* CImageList::FromHandle(HIMAGELIST h) { return CImageListMap::FromHandle<CImageList>(h); }
BOOL CImageList::Attach(HIMAGELIST h) {
    // Fails on a null handle, which is what a failed ImageList_Create or load hands over, and
    // fails when a list is already held.
    if (h == nullptr || m_hImageList != nullptr) return FALSE;
    if (!CImageListMap::AddPermanent(h, this)) return FALSE;
    m_hImageList = h;
    return TRUE;
}
HIMAGELIST CImageList::Detach() {
    HIMAGELIST h = m_hImageList;
    if (h != nullptr) CImageListMap::RemovePermanent(h, this);
    m_hImageList = nullptr;
    return h;
}
BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    // Loads the bitmap resource from the application's resource module. cx is the width of each
    // image cut from the strip, and mask picks the colour treated as transparent.
    return Attach(ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId), cx,
                                       grow, mask, IMAGE_BITMAP, LR_CREATEDIBSECTION));
}
BOOL CImageList::DeleteImageList() {
    if (m_hImageList == nullptr) return FALSE;
    // Detaching first removes the handle from the map before the list is destroyed.
    return ImageList_Destroy(Detach());
}
int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
BOOL CImageList::SetImageCount(UINT count) { return ImageList_SetImageCount(m_hImageList, count); }
BOOL CImageList::GetIconSize(int& cx, int& cy) const {
    return ImageList_GetIconSize(m_hImageList, &cx, &cy);
}
int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
    return ImageList_Add(m_hImageList, static_cast<HBITMAP>(bitmap->GetSafeHandle()),
                         static_cast<HBITMAP>(mask->GetSafeHandle()));
}
int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
    // Pixels matching the mask colour become transparent. Returns the index of the first new
    // image, or -1.
    return ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(bitmap->GetSafeHandle()), mask);
}
int CImageList::Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
BOOL CImageList::Replace(int index, CBitmap* bitmap, CBitmap* mask) {
    return ImageList_Replace(m_hImageList, index, static_cast<HBITMAP>(bitmap->GetSafeHandle()),
                             static_cast<HBITMAP>(mask->GetSafeHandle()));
}
// Returns the index of the replaced icon; an index of -1 appends the icon instead.
int CImageList::Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
BOOL CImageList::Remove(int index) { return ImageList_Remove(m_hImageList, index); }
// The caller owns the returned icon and must destroy it.
HICON CImageList::ExtractIcon(int index) { return ImageList_GetIcon(m_hImageList, index, ILD_NORMAL); }
COLORREF CImageList::SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
COLORREF CImageList::GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
BOOL CImageList::GetImageInfo(int index, IMAGEINFO* info) const {
    return ImageList_GetImageInfo(m_hImageList, index, info);
}
BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT style) {
    return ImageList_Draw(m_hImageList, index, dc->GetSafeHdc(), point.x, point.y, style);
}
BOOL CImageList::DrawEx(CDC* dc, int index, POINT point, SIZE size, COLORREF background,
                        COLORREF foreground, UINT style) {
    return ImageList_DrawEx(m_hImageList, index, dc->GetSafeHdc(), point.x, point.y, size.cx,
                            size.cy, background, foreground, style);
}
