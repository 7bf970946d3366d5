// CWnd: the object and its window, the handle map, family, texts and dialog
// items. Creation and the hook, message dispatch, geometry and painting, and
// timers each have a file of their own (CWndCreate.cpp, CWndDispatch.cpp,
// CWndGeometry.cpp, CWndTimers.cpp).
#include <afx/CWnd.h>

#include <afx/AfxHandleMap.h>
#include <afx/AfxState.h>
#include <afx/CFont.h>
#include <afx/CMenu.h>
#include <afx/CWinApp.h>
#include <afx/CWndLife.h>

using CWndMap = CHandleMap<HWND, CWnd>;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP, SpecialHandle{});
const CWnd CWnd::wndBottom(HWND_BOTTOM, SpecialHandle{});
const CWnd CWnd::wndTopMost(HWND_TOPMOST, SpecialHandle{});
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST, SpecialHandle{});

// Each thread gets its own state, built on that thread's first call, so a quit code or dispatch
// depth on one thread never shows on another.
AfxThreadState& AfxGetThreadState() {
    thread_local AfxThreadState state;
    return state;
}

// ---- construction ---------------------------------------------------------------

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr), m_nFlags(0), m_nModalResult(0) {}

// The special objects wrap the SetWindowPos insert-after values. m_bSpecial makes the destructor
// return at once, so they never touch the application, the handle map or DestroyWindow.
CWnd::CWnd(HWND special, SpecialHandle)
    : m_hWnd(special), m_pfnSuper(nullptr), m_nFlags(0), m_nModalResult(0), m_bSpecial(true) {}

CWnd::~CWnd() {
    if (m_bSpecial) return;
    // The application must not keep pointing at a main window that is gone.
    if (CWinApp* app = AfxGetApp()) {
        if (app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    }
    // The object owns its window: it goes with it.
    if (m_hWnd != nullptr && CWndMap::LookupPermanent(m_hWnd) == this) {
        // Reached only by the handle's permanent owner; a temporary wrapper or a detached object
        // leaves the window alone. If m_hWnd still holds the handle after DestroyWindow, nothing
        // during destruction detached it, so Detach drops the map entry here.
        HWND h = m_hWnd;
        ::DestroyWindow(h);
        if (m_hWnd == h) Detach();  // attached without our window procedure
    }
    AfxEndWndLife(this);
}

HWND CWnd::GetSafeHwnd() const {
    // Read through a volatile copy so that the null test survives optimisation.
    const CWnd* volatile self = this;
    return self == nullptr ? nullptr : self->m_hWnd;
}

// ---- handle map -------------------------------------------------------------------

CWnd* CWnd::FromHandle(HWND hWnd) { return CWndMap::FromHandle<CWnd>(hWnd); }

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return CWndMap::LookupPermanent(hWnd); }

BOOL CWnd::Attach(HWND hWnd) {
    // Refuses a null handle or an object that already has one. m_hWnd is set only after the map
    // accepts the entry, so a refused Attach leaves the object unchanged.
    if (hWnd == nullptr || m_hWnd != nullptr) return FALSE;
    if (!CWndMap::AddPermanent(hWnd, this)) return FALSE;
    m_hWnd = hWnd;
    AfxBeginWndLife(this);
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h != nullptr) CWndMap::RemovePermanent(h, this);
    AfxEndWndLife(this);
    m_hWnd = nullptr;
    // The timer map is cleared under its mutex, as SetTimer and KillTimer may reach it from other
    // threads; a detached object keeps no timers.
    std::lock_guard<std::mutex> lock(m_timerMutex);
    m_timers.clear();
    return h;
}

WNDPROC AFXAPI AfxGetAfxWndProc() { return &AfxWndProc; }

void CWnd::AfxAttachForCreate(HWND hWnd) {
    // Used by the creation hook; unlike SubclassWindow it neither checks IsWindow nor undoes the
    // attachment when the swap fails. PreSubclassWindow runs with m_hWnd set but the old procedure
    // still installed.
    if (!Attach(hWnd)) return;
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A class registered with our procedure falls through to DefWindowProc.
    if (old != &AfxWndProc) m_pfnSuper = old;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A null previous procedure means the swap failed, so the attachment is undone and the handle
    // left unowned.
    if (old == nullptr) {
        Detach();
        return FALSE;
    }
    // Saving AfxWndProc as the super procedure would make default handling call back into itself.
    if (old != &AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (parent == nullptr || parent->m_hWnd == nullptr) return FALSE;
    // GetDlgItem takes an int id; a missing control answers FALSE without attaching anything.
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control != nullptr && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd == nullptr) return nullptr;
    // The old procedure is put back only when one was saved; the handle returned comes from
    // Detach.
    if (m_pfnSuper != nullptr)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::PreSubclassWindow() {}

// ---- text and font -----------------------------------------------------------------------------

void CWnd::SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
int CWnd::GetWindowText(LPSTR text, int maxCount) const {
    return ::GetWindowTextA(m_hWnd, text, maxCount);
}
void CWnd::GetWindowText(CString& text) const {
    // Some controls (Rich Edit among them) count characters, not bytes, and a
    // Chinese text then needs up to twice that; a copy that fills the buffer
    // may have been cut, so it grows and tries again.
    const int length = ::GetWindowTextLengthA(m_hWnd);
    if (length <= 0) {
        text.Empty();
        return;
    }
    // Example: a length of 5 starts at 12 bytes. A copy of 10 or more (size minus 2) may be cut,
    // so the buffer doubles to 24, and so on, until a copy comes back short or the size reaches 1
    // << 24 (16,777,216), where the copy is kept as it is.
    int size = length * 2 + 2;
    for (;;) {
        char* buffer = text.GetBuffer(size);
        buffer[0] = '\0';
        int copied = ::GetWindowTextA(m_hWnd, buffer, size);
        // A negative answer counts as an empty copy.
        if (copied < 0) copied = 0;
        if (copied < size - 2 || size >= (1 << 24)) {
            text.ReleaseBuffer(copied);
            return;
        }
        // The cut copy is dropped before the larger buffer is tried.
        text.ReleaseBuffer(0);
        size *= 2;
    }
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
void CWnd::SetFont(CFont* font, BOOL redraw) {
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), redraw);
}
CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}
HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL,
                                                  reinterpret_cast<LPARAM>(icon)));
}
HICON CWnd::GetIcon(BOOL bigIcon) const {
    return reinterpret_cast<HICON>(
        ::SendMessageA(m_hWnd, WM_GETICON, bigIcon ? ICON_BIG : ICON_SMALL, 0));
}
int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    // A null caption becomes the application name, which AfxGetAppName makes an empty string when
    // none is set.
    if (caption == nullptr) caption = AfxGetAppName();
    return ::MessageBoxA(m_hWnd, text, caption, type);
}

// ---- family ------------------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* newParent) {
    return FromHandle(::SetParent(m_hWnd, newParent->GetSafeHwnd()));
}
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
void CWnd::SetOwner(CWnd* owner) {
    ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner->GetSafeHwnd()));
}

namespace {
HWND ParentOrOwner(HWND h) {
    // A child steps to its parent and any other window to its owner; a window with neither answers
    // null.
    if (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) return ::GetParent(h);
    return ::GetWindow(h, GW_OWNER);
}
}  // namespace

CWnd* CWnd::GetTopLevelParent() const {
    if (m_hWnd == nullptr) return nullptr;
    HWND h = m_hWnd;
    // Climbs until a window has no parent or owner. A button in a dialog owned by the main frame
    // ends at the main frame, and a window with neither answers itself.
    for (HWND up = ParentOrOwner(h); up != nullptr; up = ParentOrOwner(h)) h = up;
    return FromHandle(h);
}
CWnd* CWnd::GetParentOwner() const {
    if (m_hWnd == nullptr) return nullptr;
    HWND h = m_hWnd;
    while (h != nullptr && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
    return FromHandle(h);
}
CWnd* CWnd::GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
CWnd* CWnd::GetNextWindow(UINT flag) const { return FromHandle(::GetWindow(m_hWnd, flag)); }

CWnd* CWnd::GetDescendantWindow(int id, BOOL onlyPermanent) const {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Searches depth first in Z order, testing a child's id before its own children; with
        // onlyPermanent, a match that has no permanent object does not end the search.
        if (::GetDlgCtrlID(child) == id) {
            CWnd* found = onlyPermanent ? FromHandlePermanent(child) : FromHandle(child);
            if (found != nullptr) return found;
        }
        if (::GetWindow(child, GW_CHILD) != nullptr) {
            if (CWnd* deeper = FromHandle(child)->GetDescendantWindow(id, onlyPermanent))
                return deeper;
        }
    }
    return nullptr;
}

CWnd* CWnd::GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }

CWnd* CWnd::GetSafeOwner(CWnd* parent, HWND* wndTop) {
    HWND h = parent->GetSafeHwnd();
    const bool fromMain = h == nullptr;
    // Without a parent the search starts from the main window, and only in that case is the last
    // active pop-up taken at the end.
    if (fromMain) h = AfxGetMainWnd()->GetSafeHwnd();
    // A pop-up cannot be owned by a child window.
    while (h != nullptr && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
    if (wndTop != nullptr) {
        HWND top = h;
        // For a pop-up GetParent answers its owner, so this climbs owners as well as parents up to
        // the top.
        for (HWND up = top != nullptr ? ::GetParent(top) : nullptr; up != nullptr; up = ::GetParent(top))
            top = up;
        *wndTop = top;
    }
    if (fromMain && h != nullptr) h = ::GetLastActivePopup(h);
    return FromHandle(h);
}
CWnd* CWnd::FindWindow(LPCSTR className, LPCSTR windowName) {
    return FromHandle(::FindWindowA(className, windowName));
}

// ---- dialog items ----------------------------------------------------------------------------------------

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
void CWnd::GetDlgItem(int id, HWND* hWnd) const { *hWnd = ::GetDlgItem(m_hWnd, id); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) {
    // Answers the previous id.
    return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, id));
}
void CWnd::SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
int CWnd::GetDlgItemText(int id, LPSTR text, int maxCount) const {
    return static_cast<int>(::GetDlgItemTextA(m_hWnd, id, text, maxCount));
}
int CWnd::GetDlgItemText(int id, CString& text) const {
    HWND item = ::GetDlgItem(m_hWnd, id);
    if (item == nullptr) {
        text.Empty();
        return 0;
    }
    // Goes through GetWindowText(CString&) to get its growing buffer; the answer is the length of
    // the text read.
    FromHandle(item)->GetWindowText(text);
    return text.GetLength();
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int first, int last, int check) {
    ::CheckRadioButton(m_hWnd, first, last, check);
}
int CWnd::GetCheckedRadioButton(int first, int last) {
    // Answers the first checked id from first to last, or 0 when none is checked.
    for (int id = first; id <= last; ++id) {
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
    }
    return 0;
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control->GetSafeHwnd(), previous));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const {
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, control->GetSafeHwnd(), previous));
}

// ---- menus and scroll bars ----------------------------------------------------------------------------------

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu->GetSafeHmenu()); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
CMenu* CWnd::GetSystemMenu(BOOL revert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}
int CWnd::GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
void CWnd::GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const {
    ::GetScrollRange(m_hWnd, bar, minPos, maxPos);
}
void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
    ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
}
BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) {
    // The size and mask are filled here, so callers need not set them.
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}
BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
    info->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    // SetScrollInfo's answer, the new position, is dropped, and this always answers TRUE.
    return TRUE;
}
void CWnd::ShowScrollBar(UINT bar, BOOL show) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }

// By default a window publishes nothing.
void CWnd::PublishProbeState(CProbeWriter&) {}
