/*
 * Wraps the tree-view common control: each method packs its arguments into a message, or into a
 * TVITEMA or TVINSERTSTRUCTA structure, sends it to the window and casts the result back.
 * Convenience overloads fill in a mask and defaults and then call one general InsertItem, SetItem,
 * Select or GetNextItem, so most inserts, changes, selections and lookups pass through one place.
 * Readers zero their structure first, so a failed query yields zeros rather than stray stack
 * values.
 */
#include <afx/CTreeCtrl.h>

#include <afx/CEdit.h>
#include <afx/CImageList.h>
#include <afx/CToolTipCtrl.h>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The style is passed as given; CreateEx below adds WS_CHILD itself.
    return CWnd::Create(WC_TREEVIEWA, nullptr, style, rect, parent, id);
}
BOOL CTreeCtrl::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(exStyle, WC_TREEVIEWA, nullptr, style | WS_CHILD, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCTA insert) {
    // The control returns the new item's handle, or null when the insert failed.
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(insert)));
}
HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state,
                                UINT stateMask, LPARAM param, HTREEITEM parent, HTREEITEM after) {
    // Zeroed so that fields outside the mask hold no stray values; the mask decides which of the
    // fields below the control reads.
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mask;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = param;
    return InsertItem(&insert);
}
HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after) {
    // Text only: the zero image, state and param arguments are ignored because the mask names only
    // TVIF_TEXT.
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}
HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0,
                      0, 0, parent, after);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
}
// TVI_ROOT stands for the whole tree, so deleting it removes every item.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::Select(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item)));
}
// TVGN_CARET makes the item the selection; the drop-highlight and first-visible variants below
// reuse Select with other codes.
BOOL CTreeCtrl::SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM item) { return Select(item, TVGN_FIRSTVISIBLE); }
BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::SortChildren(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item)));
}

UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
UINT CTreeCtrl::GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
// code picks the relation: child, sibling, parent or visible neighbour of item, or, with a null
// item, a tree-wide item such as the root or the selection.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
HTREEITEM CTreeCtrl::GetLastVisibleItem() const { return GetNextItem(nullptr, TVGN_LASTVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
// A failed GetItem leaves cChildren at its zeroed value, so an invalid handle reports no children.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    TVITEMA tv{};
    tv.hItem = item;
    tv.mask = TVIF_CHILDREN;
    GetItem(&tv);
    return tv.cChildren != 0;
}

BOOL CTreeCtrl::GetItem(TVITEMA* item) const {
    return static_cast<BOOL>(SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::SetItem(TVITEMA* item) {
    return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::SetItem(HTREEITEM item, UINT mask, LPCSTR text, int image, int selectedImage,
                        UINT state, UINT stateMask, LPARAM param) {
    TVITEMA tv{};
    tv.hItem = item;
    tv.mask = mask;
    tv.pszText = const_cast<LPSTR>(text);
    tv.iImage = image;
    tv.iSelectedImage = selectedImage;
    tv.state = state;
    tv.stateMask = stateMask;
    tv.lParam = param;
    return SetItem(&tv);
}
CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    // Grow the buffer until the text fits.
    for (int size = 256;; size *= 2) {
        CString text;
        TVITEMA tv{};
        tv.hItem = item;
        tv.mask = TVIF_TEXT;
        // GetBuffer leaves room for size characters plus a terminator, while cchTextMax lets the
        // control write at most size characters including its terminator, so a label that fits is
        // shorter than size - 1.
        tv.pszText = text.GetBuffer(size);
        tv.cchTextMax = size;
        BOOL ok = GetItem(&tv);
        // ReleaseBuffer recomputes the length from the terminator the control wrote, before the
        // length is checked below.
        text.ReleaseBuffer();
        // On failure an empty string is returned, the same as for an item with no text.
        if (!ok) return CString();
        // A length of exactly size - 1 may be a cut label, so the loop retries. Example: a
        // 300-character label comes back as 255 characters with size 256, so the loop retries with
        // 512 and returns once 300 is below 511. At size 65536 it returns whatever fit, even if
        // cut.
        if (text.GetLength() < size - 1 || size >= 65536) return text;
    }
}
BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCSTR text) {
    return SetItem(item, TVIF_TEXT, text, 0, 0, 0, 0, 0);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEMA tv{};
    tv.hItem = item;
    tv.mask = TVIF_PARAM;
    // Zero is returned both for a failed query and for data that is itself zero.
    if (!GetItem(&tv)) return 0;
    return static_cast<DWORD_PTR>(tv.lParam);
}
BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    return SetItem(item, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data));
}
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT stateMask) const {
    // The item handle goes in wParam for this message, unlike the other item messages, and the
    // result is masked so bits outside stateMask never reach the caller.
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), stateMask)) & stateMask;
}
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT stateMask) {
    // stateMask says which bits of state are changed; the item's other state bits keep their
    // values.
    return SetItem(item, TVIF_STATE, nullptr, 0, 0, state, stateMask, 0);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    TVITEMA tv{};
    tv.hItem = item;
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    // image and selectedImage are written even on failure, when they hold the zeroed defaults.
    BOOL ok = GetItem(&tv);
    image = tv.iImage;
    selectedImage = tv.iSelectedImage;
    return ok;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    return SetItem(item, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, image, selectedImage, 0, 0, 0);
}
BOOL CTreeCtrl::SetItemIntegral(HTREEITEM item, int integral) {
    // Uses the extended item structure because TVIF_INTEGRAL exists only there, and sends the
    // message directly because SetItem takes the shorter TVITEMA.
    TVITEMEXA tv{};
    tv.hItem = item;
    tv.mask = TVIF_INTEGRAL;
    tv.iIntegral = integral;
    return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)));
}
int CTreeCtrl::GetItemIntegral(HTREEITEM item) const {
    TVITEMEXA tv{};
    tv.hItem = item;
    tv.mask = TVIF_INTEGRAL;
    // The result is ignored; on failure the zeroed structure yields 0.
    SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return tv.iIntegral;
}
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
    *reinterpret_cast<HTREEITEM*>(rect) = item;
    // A nonzero textOnly limits the rectangle to the label; zero gives the whole row.
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)));
}
HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
    TVHITTESTINFO info{};
    info.pt = point;
    HTREEITEM item = HitTest(&info);
    // flags is optional; when given it receives where on or around the item the point fell.
    if (flags) *flags = info.flags;
    return item;
}
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}

SHORT CTreeCtrl::SetItemHeight(SHORT height) {
    // The control returns the previous height.
    return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(height)));
}
SHORT CTreeCtrl::GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }
UINT CTreeCtrl::GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
void CTreeCtrl::SetIndent(UINT indent) { SendMessage(TVM_SETINDENT, indent); }
COLORREF CTreeCtrl::SetBkColor(COLORREF color) {
    return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(color)));
}
COLORREF CTreeCtrl::GetBkColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETBKCOLOR)); }
COLORREF CTreeCtrl::SetTextColor(COLORREF color) {
    return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(color)));
}
COLORREF CTreeCtrl::GetTextColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETTEXTCOLOR)); }
COLORREF CTreeCtrl::SetLineColor(COLORREF color) {
    return static_cast<COLORREF>(SendMessage(TVM_SETLINECOLOR, 0, static_cast<LPARAM>(color)));
}
CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind) {
    // Returns the list previously set for that kind, wrapped by FromHandle.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list->GetSafeHandle()))));
}
CImageList* CTreeCtrl::GetImageList(UINT kind) const {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, kind)));
}
CEdit* CTreeCtrl::GetEditControl() const {
    // The control returns an edit handle only while a label is being edited.
    return static_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL))));
}
CEdit* CTreeCtrl::EditLabel(HTREEITEM item) {
    return static_cast<CEdit*>(
        CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item)))));
}
CToolTipCtrl* CTreeCtrl::GetToolTips() const {
    return static_cast<CToolTipCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(TVM_GETTOOLTIPS))));
}
