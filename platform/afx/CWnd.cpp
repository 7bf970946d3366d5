#include <afx/CWnd.h>

#include <afx/AfxHandleMap.h>
#include <afx/AfxState.h>
#include <afx/CDC.h>
#include <afx/CDataExchange.h>
#include <afx/CException.h>
#include <afx/CFont.h>
#include <afx/CMenu.h>
#include <afx/CProbe.h>
#include <afx/CUiQueue.h>
#include <afx/CWinApp.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

using CWndMap = CHandleMap<HWND, CWnd>;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

const CWnd CWnd::wndTop(HWND_TOP, SpecialHandle{});
const CWnd CWnd::wndBottom(HWND_BOTTOM, SpecialHandle{});
const CWnd CWnd::wndTopMost(HWND_TOPMOST, SpecialHandle{});
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST, SpecialHandle{});

AfxThreadState& AfxGetThreadState() {
    thread_local AfxThreadState state;
    return state;
}

// ---- construction ---------------------------------------------------------------

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr), m_nFlags(0), m_nModalResult(0) {}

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
        HWND h = m_hWnd;
        ::DestroyWindow(h);
        if (m_hWnd == h) Detach();  // attached without our window procedure
    }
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
    if (hWnd == nullptr || m_hWnd != nullptr) return FALSE;
    if (!CWndMap::AddPermanent(hWnd, this)) return FALSE;
    m_hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h != nullptr) CWndMap::RemovePermanent(h, this);
    m_hWnd = nullptr;
    std::lock_guard<std::mutex> lock(m_timerMutex);
    m_timers.clear();
    return h;
}

WNDPROC AFXAPI AfxGetAfxWndProc() { return &AfxWndProc; }

void CWnd::AfxAttachForCreate(HWND hWnd) {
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
    if (old == nullptr) {
        Detach();
        return FALSE;
    }
    if (old != &AfxWndProc) m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (parent == nullptr || parent->m_hWnd == nullptr) return FALSE;
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control != nullptr && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd == nullptr) return nullptr;
    if (m_pfnSuper != nullptr)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::PreSubclassWindow() {}

// ---- creation hook ------------------------------------------------------------------

namespace {
LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    AfxThreadState& state = AfxGetThreadState();
    if (code == HCBT_CREATEWND && state.wndInit != nullptr) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        // Windows of the input method come and go on their own, whatever
        // their class is named: the system marks their classes CS_IME.
        if (!(::GetClassLongPtrA(hWnd, GCL_STYLE) & CS_IME)) {
            CWnd* wnd = state.wndInit;
            state.wndInit = nullptr;
            wnd->AfxAttachForCreate(hWnd);
        }
    }
    return ::CallNextHookEx(state.cbtHook, code, wParam, lParam);
}
}  // namespace

void AFXAPI AfxHookWindowCreate(CWnd* wnd) {
    AfxThreadState& state = AfxGetThreadState();
    if (state.cbtHook == nullptr) {
        state.cbtHook = ::SetWindowsHookExA(WH_CBT, &AfxCbtFilterHook, nullptr,
                                            ::GetCurrentThreadId());
    }
    ++state.hookRefs;
    state.wndInit = wnd;
}

BOOL AFXAPI AfxUnhookWindowCreate() {
    AfxThreadState& state = AfxGetThreadState();
    bool consumed = state.wndInit == nullptr;
    state.wndInit = nullptr;
    if (state.hookRefs > 0 && --state.hookRefs == 0 && state.cbtHook != nullptr) {
        ::UnhookWindowsHookEx(state.cbtHook);
        state.cbtHook = nullptr;
    }
    return consumed ? TRUE : FALSE;
}

// ---- creation and destruction --------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCTA&) { return TRUE; }

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, CCreateContext*) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, LPVOID param) {
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, parent->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    if (m_hWnd != nullptr) return FALSE;
    static const INITCOMMONCONTROLSEX icc = {sizeof(INITCOMMONCONTROLSEX),
                                             ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    static const BOOL initialised = ::InitCommonControlsEx(&icc);
    (void)initialised;

    CREATESTRUCTA cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance,
                                  cs.lpCreateParams);
    if (!AfxUnhookWindowCreate()) PostNcDestroy();  // the window never came to be
    return hWnd != nullptr ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    HWND h = m_hWnd;
    BOOL result = ::DestroyWindow(h);
    // The object may be gone now (PostNcDestroy may delete it), so only the map
    // is asked: a window attached without our procedure, which no WM_NCDESTROY
    // reached, is still in it.
    if (CWndMap::LookupPermanent(h) == this && !::IsWindow(h)) Detach();
    return result;
}

void CWnd::PostNcDestroy() {}

void CWnd::AfxFinishNcDestroy(HWND hWnd) {
    if (m_hWnd != hWnd) return;
    if (m_pfnSuper != nullptr &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == &AfxWndProc) {
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_pfnSuper = nullptr;
    Detach();
    // A modal loop whose window is gone has nothing left to wait for.
    m_nFlags &= ~WF_CONTINUEMODAL;
    if (CWinApp* app = AfxGetApp()) {
        if (app->m_pMainWnd == this) {
            app->m_pMainWnd = nullptr;
            // A program that runs the message loop ends with its main window.
            if (app->IsRunning()) ::PostQuitMessage(0);
        }
    }
    PostNcDestroy();  // may delete this
}

// ---- window procedure ----------------------------------------------------------------

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (wnd == nullptr || wnd->m_hWnd != hWnd) return ::DefWindowProcA(hWnd, message, wParam, lParam);
    return AfxCallWndProc(wnd, hWnd, message, wParam, lParam);
}

namespace {
// An exception that escaped a handler ends that message's handling; it must
// not unwind through the system's frames.
LRESULT HandleEscapedException(CException* e, const MSG& msg) {
    if (CWinThread* thread = AfxGetApp()) {
        thread->ProcessWndProcException(e, &msg);
    } else {
        char text[512] = {};
        e->GetErrorMessage(text, sizeof text);
        AfxTrace("unhandled exception in message 0x%04X: %s\n", msg.message, text);
        e->Delete();
    }
    if (msg.message == WM_CREATE) return -1;
    return 0;
}
}  // namespace

LRESULT AfxCallWndProc(CWnd* wnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    AfxThreadState& state = AfxGetThreadState();
    MSG saved = state.lastSent;
    state.lastSent = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
    ++state.dispatchDepth;
    LRESULT result = 0;
    try {
        if (message == WM_COPYDATA && CProbe::IsQuery(lParam)) {
            result = CProbe::Answer(wnd, reinterpret_cast<HWND>(wParam), lParam);
        } else {
            result = wnd->WindowProc(message, wParam, lParam);
        }
    } catch (CException* e) {
        result = HandleEscapedException(e, state.lastSent);
    } catch (std::exception& e) {
        AfxTrace("unhandled exception in message 0x%04X: %s\n", message, e.what());
        result = message == WM_CREATE ? -1 : 0;
    } catch (...) {
        AfxTrace("unhandled exception in message 0x%04X\n", message);
        result = message == WM_CREATE ? -1 : 0;
    }
    if (message == WM_NCDESTROY) wnd->AfxFinishNcDestroy(hWnd);
    --state.dispatchDepth;
    state.lastSent = saved;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    const MSG& msg = AfxGetThreadState().lastSent;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

const MSG* CWnd::GetCurrentMessage() {
    thread_local MSG current;
    current = AfxGetThreadState().lastSent;
    DWORD pos = ::GetMessagePos();
    current.pt.x = GET_X_LPARAM(pos);
    current.pt.y = GET_Y_LPARAM(pos);
    current.time = static_cast<DWORD>(::GetMessageTime());
    return &current;
}

UINT CWnd::AfxCtlColorType(UINT message) {
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        return message - WM_CTLCOLORMSGBOX;
    return CTLCOLOR_STATIC;
}

namespace {
bool IsCtlColorMessage(UINT message) {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}
}  // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT local = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        local = 0;
    } else if (message == WM_NOTIFY) {
        if (lParam == 0 || !OnNotify(wParam, lParam, &local)) return FALSE;
    } else {
        // Remember the pop-up being shown, so that its owner-drawn items find
        // the menu object that holds them.
        if (message == WM_INITMENUPOPUP)
            AfxGetThreadState().trackingMenu = reinterpret_cast<HMENU>(wParam);
        UINT lookup = message;
        if (IsCtlColorMessage(message)) lookup = WM_CTLCOLOR;
        else if (message >= WM_REFLECT_BASE && IsCtlColorMessage(message - WM_REFLECT_BASE))
            lookup = WM_REFLECT_BASE + WM_CTLCOLOR;
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(lookup, 0, 0);
        if (entry == nullptr) return FALSE;
        AFX_MSGCALL call{message, wParam, lParam, 0};
        if (!entry->pfn(this, call)) return FALSE;
        local = call.result;
    }
    if (result) *result = local;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control != nullptr) {
        if (ReflectToChild(control, WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    } else {
        code = CN_COMMAND;  // menus and accelerators alike
    }
    AFX_MSGCALL call{WM_COMMAND, wParam, lParam, 0};
    return OnCmdMsg(id, code, &call, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->hwndFrom != nullptr &&
        ReflectToChild(header->hwndFrom, WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    const AFX_MSGMAP_ENTRY* entry =
        FindMessageEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    if (entry == nullptr) return FALSE;
    AFX_MSGCALL call{WM_NOTIFY, wParam, lParam, 0};
    if (!entry->pfn(this, call)) return FALSE;
    if (result) *result = call.result;
    return TRUE;
}

BOOL CWnd::ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT* result) {
    CWnd* wnd = FromHandlePermanent(child);
    if (wnd == nullptr) return FALSE;
    return wnd->OnChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    const MSG& msg = AfxGetThreadState().lastSent;
    return ReflectToChild(child, msg.message, msg.wParam, msg.lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    UINT code = 0;
    switch (message) {
    case WM_COMMAND:
        code = HIWORD(wParam);
        break;
    case WM_NOTIFY:
        code = reinterpret_cast<NMHDR*>(lParam)->code;
        break;
    case WM_DRAWITEM: case WM_MEASUREITEM: case WM_COMPAREITEM: case WM_DELETEITEM:
    case WM_HSCROLL: case WM_VSCROLL: case WM_PARENTNOTIFY: case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
    default:
        if (IsCtlColorMessage(message))
            return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
        return FALSE;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_REFLECT_BASE + message, code, 0);
    if (entry == nullptr) return FALSE;
    AFX_MSGCALL call{WM_REFLECT_BASE + message, wParam, lParam, 0};
    if (!entry->pfn(this, call)) return FALSE;
    if (result) *result = call.result;
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    for (HWND h = msg->hwnd; h != nullptr; h = ::GetParent(h)) {
        if (CWnd* wnd = FromHandlePermanent(h)) {
            if (wnd->PreTranslateMessage(msg)) return TRUE;
        }
        if (h == stop) break;
    }
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep,
                                   BOOL permanentOnly) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd* wnd = FromHandlePermanent(child);
        if (wnd != nullptr) {
            AfxCallWndProc(wnd, child, message, wParam, lParam);
        } else if (!permanentOnly) {
            ::SendMessageA(child, message, wParam, lParam);
        }
        if (deep && ::GetWindow(child, GW_CHILD) != nullptr) {
            FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, deep,
                                                        permanentOnly);
        }
    }
}

// ---- data exchange ------------------------------------------------------------------------

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CUserException* e) {
        e->Delete();  // the user has been told already
    } catch (CException* e) {
        // A control the exchange names is missing: a fault of the program,
        // reported without stopping it in a message box.
        char text[256] = {};
        e->GetErrorMessage(text, sizeof text);
        AfxTrace("data exchange failed: %s\n", text);
        e->Delete();
    }
    return FALSE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// ---- modal loop ---------------------------------------------------------------------------

int CWnd::RunModalLoop(DWORD flags) {
    bool showIdle = (flags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE) &&
                    !m_bVisibilitySetByCode;
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    while (ContinueModal()) {
        MSG peek;
        if (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showIdle) {
                showIdle = false;
                ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
                ::UpdateWindow(m_hWnd);
                continue;
            }
            AfxOnThreadIdle();
            if (!ContinueModal()) break;
        }
        if (!AfxPumpMessage()) {
            // WM_QUIT ends every loop: pass it on to the outer one.
            ::PostQuitMessage(static_cast<int>(AfxGetThreadState().lastPumped.wParam));
            m_nModalResult = -1;
            break;
        }
    }
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int result) {
    m_nModalResult = result;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wake a loop that waits for a message
    }
}

// ---- state and placement -------------------------------------------------------------------

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE));
}

namespace {
BOOL ModifyLong(HWND h, int index, DWORD remove, DWORD add, UINT flags) {
    DWORD style = static_cast<DWORD>(::GetWindowLongA(h, index));
    DWORD updated = (style & ~remove) | add;
    if (style == updated) return FALSE;
    ::SetWindowLongA(h, index, static_cast<LONG>(updated));
    if (flags != 0) {
        ::SetWindowPos(h, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    }
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, flags);
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

BOOL CWnd::ShowWindow(int cmdShow) {
    m_bVisibilitySetByCode = true;
    return ::ShowWindow(m_hWnd, cmdShow);
}
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
BOOL CWnd::IsChild(const CWnd* wnd) const { return ::IsChild(m_hWnd, wnd->GetSafeHwnd()); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) m_bVisibilitySetByCode = true;
    HWND after = insertAfter != nullptr ? insertAfter->m_hWnd : nullptr;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
void CWnd::ClientToScreen(LPRECT rect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(rect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(rect) + 1);
}
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
void CWnd::ScreenToClient(LPRECT rect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(rect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(rect) + 1);
}
void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
    ::MapWindowPoints(m_hWnd, to->GetSafeHwnd(), points, count);
}
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, to->GetSafeHwnd(), reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    DWORD style = GetStyle();
    HWND center = alternateOwner->GetSafeHwnd();
    if (center == nullptr)
        center = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    CRect self;
    GetWindowRect(&self);
    CRect area;
    CRect target;
    if (style & WS_CHILD) {
        HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        if (center != nullptr && center != parent) {
            ::GetWindowRect(center, &target);
            ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&target), 2);
        } else {
            target = area;
        }
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&self), 2);
    } else {
        // Never centre over a window the user cannot see.
        if (center != nullptr && (!::IsWindowVisible(center) || ::IsIconic(center))) center = nullptr;
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ::GetMonitorInfoA(::MonitorFromWindow(center ? center : m_hWnd, MONITOR_DEFAULTTONEAREST),
                          &info);
        area = info.rcWork;
        if (center != nullptr) ::GetWindowRect(center, &target);
        else target = area;
    }
    int x = (target.left + target.right) / 2 - self.Width() / 2;
    int y = (target.top + target.bottom) / 2 - self.Height() / 2;
    if (x + self.Width() > area.right) x = area.right - self.Width();
    if (x < area.left) x = area.left;
    if (y + self.Height() > area.bottom) y = area.bottom - self.Height();
    if (y < area.top) y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
    placement->length = sizeof(WINDOWPLACEMENT);
    return ::GetWindowPlacement(m_hWnd, placement);
}
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement) {
    return ::SetWindowPlacement(m_hWnd, placement);
}
BOOL CWnd::BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }
int CWnd::SetWindowRgn(HRGN rgn, BOOL redraw) { return ::SetWindowRgn(m_hWnd, rgn, redraw); }
int CWnd::GetWindowRgn(HRGN rgn) const { return ::GetWindowRgn(m_hWnd, rgn); }

// ---- painting ---------------------------------------------------------------------------------

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::InvalidateRgn(HRGN rgn, BOOL erase) { ::InvalidateRgn(m_hWnd, rgn, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN rgn, UINT flags) {
    return ::RedrawWindow(m_hWnd, rect, rgn, flags);
}
void CWnd::SetRedraw(BOOL redraw) { ::SendMessageA(m_hWnd, WM_SETREDRAW, redraw, 0); }
BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL erase) { return ::GetUpdateRect(m_hWnd, rect, erase); }
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return ::ReleaseDC(m_hWnd, dc->GetSafeHdc()); }
CDC* CWnd::BeginPaint(PAINTSTRUCT* ps) { return CDC::FromHandle(::BeginPaint(m_hWnd, ps)); }
void CWnd::EndPaint(PAINTSTRUCT* ps) { ::EndPaint(m_hWnd, ps); }
void CWnd::Print(CDC* dc, DWORD flags) const {
    ::SendMessageA(m_hWnd, WM_PRINT, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), flags);
}
void CWnd::PrintClient(CDC* dc, DWORD flags) const {
    ::SendMessageA(m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), flags);
}
BOOL CWnd::LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
void CWnd::UnlockWindowUpdate() { ::LockWindowUpdate(nullptr); }
BOOL CWnd::ScrollWindow(int dx, int dy, LPCRECT scroll, LPCRECT clip) {
    return ::ScrollWindow(m_hWnd, dx, dy, scroll, clip);
}

// ---- input ---------------------------------------------------------------------------------------

CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
CWnd* CWnd::ChildWindowFromPoint(POINT point) const {
    return FromHandle(::ChildWindowFromPoint(m_hWnd, point));
}
CWnd* CWnd::ChildWindowFromPoint(POINT point, UINT flags) const {
    return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, flags));
}
BOOL CWnd::FlashWindow(BOOL invert) { return ::FlashWindow(m_hWnd, invert); }
void CWnd::DragAcceptFiles(BOOL accept) { ModifyStyleEx(accept ? 0 : WS_EX_ACCEPTFILES, accept ? WS_EX_ACCEPTFILES : 0); }
void CWnd::HideCaret() { ::HideCaret(m_hWnd); }
void CWnd::ShowCaret() { ::ShowCaret(m_hWnd); }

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
    int size = length * 2 + 2;
    for (;;) {
        char* buffer = text.GetBuffer(size);
        buffer[0] = '\0';
        int copied = ::GetWindowTextA(m_hWnd, buffer, size);
        if (copied < 0) copied = 0;
        if (copied < size - 2 || size >= (1 << 24)) {
            text.ReleaseBuffer(copied);
            return;
        }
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
    if (caption == nullptr) caption = AfxGetAppName();
    return ::MessageBoxA(m_hWnd, text, caption, type);
}

// ---- timers ----------------------------------------------------------------------------------------

namespace {
bool OnOtherThread(HWND h) {
    return h != nullptr && ::GetWindowThreadProcessId(h, nullptr) != ::GetCurrentThreadId();
}
}  // namespace

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
    HWND h = m_hWnd;
    if (OnOtherThread(h) && CUiQueue::IsUiThreadOf(h)) {
        AfxRunOnUiThread([h, id, elapse, proc] {
            if (CWnd* wnd = CWnd::FromHandlePermanent(h)) wnd->SetTimer(id, elapse, proc);
            else ::SetTimer(h, id, elapse, proc);
        });
        return id;
    }
    UINT_PTR result = ::SetTimer(h, id, elapse, proc);
    if (result != 0) {
        std::lock_guard<std::mutex> lock(m_timerMutex);
        m_timers[result] = elapse;
    }
    return result;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    HWND h = m_hWnd;
    if (OnOtherThread(h) && CUiQueue::IsUiThreadOf(h)) {
        AfxRunOnUiThread([h, id] {
            if (CWnd* wnd = CWnd::FromHandlePermanent(h)) wnd->KillTimer(id);
            else ::KillTimer(h, id);
        });
        return TRUE;
    }
    {
        std::lock_guard<std::mutex> lock(m_timerMutex);
        m_timers.erase(id);
    }
    return ::KillTimer(h, id);
}

std::map<UINT_PTR, UINT> CWnd::GetLiveTimers() const {
    std::lock_guard<std::mutex> lock(m_timerMutex);
    return m_timers;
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
    if (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) return ::GetParent(h);
    return ::GetWindow(h, GW_OWNER);
}
}  // namespace

CWnd* CWnd::GetTopLevelParent() const {
    if (m_hWnd == nullptr) return nullptr;
    HWND h = m_hWnd;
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
    if (fromMain) h = AfxGetMainWnd()->GetSafeHwnd();
    // A pop-up cannot be owned by a child window.
    while (h != nullptr && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
    if (wndTop != nullptr) {
        HWND top = h;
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
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}
BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
    info->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    return TRUE;
}
void CWnd::ShowScrollBar(UINT bar, BOOL show) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }

void CWnd::PublishProbeState(CProbeWriter&) {}

// ---- default handlers ----------------------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnSetText(LPCSTR) { return static_cast<BOOL>(Default()); }
void CWnd::OnDropFiles(HDROP) { Default(); }

void CWnd::OnHScroll(UINT, UINT, CScrollBar* scrollBar) {
    HWND bar = reinterpret_cast<CWnd*>(scrollBar)->GetSafeHwnd();
    if (bar != nullptr && ReflectLastMsg(bar)) return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* scrollBar) {
    HWND bar = reinterpret_cast<CWnd*>(scrollBar)->GetSafeHwnd();
    if (bar != nullptr && ReflectLastMsg(bar)) return;
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT) {
    LRESULT result = 0;
    if (wnd != nullptr && wnd->m_hWnd != m_hWnd && ReflectLastMsg(wnd->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
    if (dis->CtlType == ODT_MENU) {
        if (CMenu* menu = CMenu::FindOwnerDrawMenu(reinterpret_cast<HMENU>(dis->hwndItem))) {
            menu->DrawItem(dis);
            return;
        }
    } else if (ReflectLastMsg(dis->hwndItem)) {
        return;
    }
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
    if (mis->CtlType == ODT_MENU) {
        if (CMenu* menu = CMenu::FindOwnerDrawMenuForItem(m_hWnd, mis->itemID)) {
            menu->MeasureItem(mis);
            return;
        }
    } else if (CWnd* child = GetDescendantWindow(static_cast<int>(mis->CtlID), TRUE)) {
        const MSG& msg = AfxGetThreadState().lastSent;
        if (child->OnChildNotify(msg.message, msg.wParam, msg.lParam, nullptr)) return;
    }
    Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT cis) {
    LRESULT result = 0;
    if (ReflectLastMsg(cis->hwndItem, &result)) return static_cast<int>(result);
    return static_cast<int>(Default());
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT dis) {
    if (ReflectLastMsg(dis->hwndItem)) return;
    Default();
}

// ---- window classes ----------------------------------------------------------------------------------

LPCSTR AFXAPI AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    static std::mutex mutex;
    static std::map<std::string, std::string> names;
    char name[96];
    std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p",
                  static_cast<void*>(AfxGetInstanceHandle()), classStyle,
                  static_cast<void*>(cursor), static_cast<void*>(background),
                  static_cast<void*>(icon));
    std::lock_guard<std::mutex> lock(mutex);
    auto it = names.find(name);
    if (it != names.end()) return it->second.c_str();
    WNDCLASSA wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProcA;  // our procedure is set by the creation hook
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    if (!::RegisterClassA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        AfxThrowResourceException();
    return names.emplace(name, name).first->second.c_str();
}
