/*
 * This class wraps a combo box. Its list, selection, item-data and drop-down calls return what the
 * control returns. Owner-draw combo boxes override DrawItem, MeasureItem, CompareItem and
 * DeleteItem, which reflected messages reach through OnChildNotify.
 */
#pragma once

#include <afx/CString.h>
#include <afx/CWnd.h>

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int select);
    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    // DeleteString returns the number of strings left, or CB_ERR.
    int DeleteString(UINT index);
    void ResetContent();
    int GetLBText(int index, LPSTR text) const;
    // This form sizes a CString to the item and returns nothing; an invalid index leaves the
    // string empty.
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    int FindString(int startAfter, LPCSTR text) const;
    int FindStringExact(int startAfter, LPCSTR text) const;
    int SelectString(int startAfter, LPCSTR text);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    // The pointer forms only cast to and from the integer item data.
    void* GetItemDataPtr(int index) const;
    int SetItemDataPtr(int index, void* data);
    int GetItemHeight(int index) const;
    int SetItemHeight(int index, UINT height);
    int GetTopIndex() const;
    int SetTopIndex(int index);
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
    void GetDroppedControlRect(LPRECT rect) const;
    int SetDroppedWidth(UINT width);
    int GetDroppedWidth() const;
    DWORD GetEditSel() const;
    BOOL SetEditSel(int start, int end);
    BOOL LimitText(int maxChars);
    void Clear();
    void Copy();
    void Cut();
    void Paste();

    // Owner-drawn combo boxes draw, measure, compare and delete items here.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT cis);
    virtual void DeleteItem(LPDELETEITEMSTRUCT dis);
    // This sends the four reflected owner-draw messages to the virtual handlers above and passes
    // everything else to CWnd.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
