/*
 * Declares the list box control wrapper, derived from CWnd. Create makes the control. The other
 * members read or change its items by index, with their text, selection, per-item data, heights
 * and rectangles.
 */
#pragma once

#include <afx/CString.h>
#include <afx/CWnd.h>

class CListBox : public CWnd {
    /* Gives CListBox a run-time class record, so IsKindOf and DYNAMIC_DOWNCAST can recognize a
       CListBox behind a CWnd pointer. */
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int select);
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    int GetSelItems(int maxItems, LPINT items) const;
    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetText(int index, LPSTR buffer) const;
    /* This overload fills a CString, so the caller need not size a buffer; the other overload
       needs a buffer that GetTextLen plus one can size. */
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    int FindString(int startAfter, LPCSTR text) const;
    int FindStringExact(int startAfter, LPCSTR text) const;
    int SelectString(int startAfter, LPCSTR text);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    void* GetItemDataPtr(int index) const;
    int SetItemDataPtr(int index, void* data);
    int GetItemHeight(int index) const;
    int SetItemHeight(int index, UINT height);
    int GetItemRect(int index, LPRECT rect) const;
    int GetTopIndex() const;
    int SetTopIndex(int index);
    /* The outside flag is an output parameter, filled by the call alongside the returned index. */
    UINT ItemFromPoint(CPoint point, BOOL& outside) const;

    /* Virtual hooks that a subclass can override for drawing, measuring, comparing and deleting
       items and for keyboard lookup. */
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT cis);
    virtual void DeleteItem(LPDELETEITEMSTRUCT dis);
    virtual int VKeyToItem(UINT key, UINT index);
    virtual int CharToItem(UINT ch, UINT index);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
