// An image list owned by its wrapper.
#pragma once

#include <afx/AfxHandleMap.h>
#include <afx/CObject.h>
#include <afx/CRect.h>

class CBitmap;
class CDC;

// Holds at most one HIMAGELIST; the destructor destroys whatever handle is held at that point.
class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList() : m_hImageList(nullptr) {}
    ~CImageList() override { DeleteImageList(); }

    // Null while the wrapper holds no list.
    HIMAGELIST m_hImageList;
    operator HIMAGELIST() const { return GetSafeHandle(); }
    HIMAGELIST GetSafeHandle() const;

    static CImageList* FromHandle(HIMAGELIST h);
    BOOL Attach(HIMAGELIST h);
    HIMAGELIST Detach();
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Loads the list from a bitmap resource, whereas the other overload makes an empty list.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL DeleteImageList();

    int GetImageCount() const;
    BOOL SetImageCount(UINT count);
    BOOL GetIconSize(int& cx, int& cy) const;
    int Add(CBitmap* bitmap, CBitmap* mask);
    int Add(CBitmap* bitmap, COLORREF mask);
    int Add(HICON icon);
    BOOL Replace(int index, CBitmap* bitmap, CBitmap* mask);
    int Replace(int index, HICON icon);
    BOOL Remove(int index);
    HICON ExtractIcon(int index);
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    BOOL GetImageInfo(int index, IMAGEINFO* info) const;
    BOOL Draw(CDC* dc, int index, POINT point, UINT style);
    BOOL DrawEx(CDC* dc, int index, POINT point, SIZE size, COLORREF background,
                COLORREF foreground, UINT style);

    // Sets the handle without entering it in the handle map. Clear it with AfxClearTempHandle
    // before the wrapper is destroyed, or the destructor destroys the list.
    void AfxSetTempHandle(HIMAGELIST h) { m_hImageList = h; }
    void AfxClearTempHandle() { m_hImageList = nullptr; }
};
