/*
 * Declares the tree-view wrapper: creation, inserting and removing items, moving between them,
 * per-item text, data, state, images and size, and the tree's own appearance. Items are named by
 * the HTREEITEM handles the control hands out, which stay valid until the item is deleted.
 */
#pragma once

#include <afx/CString.h>
#include <afx/CWnd.h>

class CImageList;
class CEdit;
class CToolTipCtrl;

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    HTREEITEM InsertItem(LPTVINSERTSTRUCTA insert);
    HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state,
                         UINT stateMask, LPARAM param, HTREEITEM parent, HTREEITEM after);
    // With the defaults the item becomes the last top-level item.
    HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL SelectItem(HTREEITEM item);
    BOOL Select(HTREEITEM item, UINT code);
    BOOL SelectDropTarget(HTREEITEM item);
    BOOL SelectSetFirstVisible(HTREEITEM item);
    BOOL EnsureVisible(HTREEITEM item);
    BOOL SortChildren(HTREEITEM item);

    UINT GetCount() const;
    UINT GetVisibleCount() const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
    HTREEITEM GetLastVisibleItem() const;
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetDropHilightItem() const;
    HTREEITEM GetRootItem() const;
    BOOL ItemHasChildren(HTREEITEM item) const;

    BOOL GetItem(TVITEMA* item) const;
    BOOL SetItem(TVITEMA* item);
    BOOL SetItem(HTREEITEM item, UINT mask, LPCSTR text, int image, int selectedImage,
                 UINT state, UINT stateMask, LPARAM param);
    // Grows its buffer as needed; a label that does not fit in 65536 buffer characters comes back
    // cut.
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    // Only the bits within stateMask are returned.
    UINT GetItemState(HTREEITEM item, UINT stateMask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT stateMask);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    // A row's height in multiples of the tree's item height.
    BOOL SetItemIntegral(HTREEITEM item, int integral);
    int GetItemIntegral(HTREEITEM item) const;
    // rect receives client coordinates of the item's row, or of its label when textOnly is
    // nonzero; FALSE when the item is not visible.
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    // flags may be null when the caller needs only the item.
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* info) const;

    SHORT SetItemHeight(SHORT height);
    SHORT GetItemHeight() const;
    UINT GetIndent() const;
    void SetIndent(UINT indent);
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetLineColor(COLORREF color);
    // kind selects the normal or the state image list; the list previously set is returned.
    CImageList* SetImageList(CImageList* list, int kind);
    CImageList* GetImageList(UINT kind) const;
    CEdit* GetEditControl() const;
    // Starts editing the item's label; the edit control, or null.
    CEdit* EditLabel(HTREEITEM item);
    CToolTipCtrl* GetToolTips() const;
};
