// CWnd: the window procedure, message maps, notification reflection,
// pre-translation, data exchange, the modal loop and the default handlers.
#include <afx/CWnd.h>

#include <afx/AfxDoubleClick.h>
#include <afx/AfxState.h>
#include <afx/CDC.h>
#include <afx/CDataExchange.h>
#include <afx/CException.h>
#include <afx/CMenu.h>
#include <afx/CProbe.h>
#include <afx/CWinApp.h>

#include <cstdlib>
#include <exception>

// Reflection of the messages controls send their parents.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

// ---- window procedure ----------------------------------------------------------------

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only a window whose permanent object still holds this same handle reaches its handlers; a
    // window with no object, or whose object now holds another handle, gets plain DefWindowProcA.
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (wnd == nullptr || wnd->m_hWnd != hWnd) return ::DefWindowProcA(hWnd, message, wParam, lParam);
    return AfxCallWndProc(wnd, hWnd, message, wParam, lParam);
}

namespace {
// An exception that escaped a handler ends that message's handling; it must
// not unwind through the system's frames.
LRESULT HandleEscapedException(CException* e, const MSG& msg) {
    // With an application object, ProcessWndProcException receives the exception and the message;
    // with none, the text is traced and the exception deleted here. Nothing is rethrown either
    // way.
    if (CWinThread* thread = AfxGetApp()) {
        thread->ProcessWndProcException(e, &msg);
    } else {
        char text[512] = {};
        e->GetErrorMessage(text, sizeof text);
        AfxTrace("unhandled exception in message 0x%04X: %s\n", msg.message, text);
        e->Delete();
    }
    // Answering WM_CREATE with -1 makes window creation fail, so a handler that threw during
    // creation leaves no window behind; every other message answers 0.
    if (msg.message == WM_CREATE) return -1;
    return 0;
}
}  // namespace

namespace {
// Keeps two screen points per press: at, the cursor position the system stamped, which
// AfxCompletesDoubleClick measures against, and placed, the press's lParam coordinates mapped
// through window, which AfxLastPressReplacesTarget copies.
void RecordLeftPress(AfxThreadState& state, HWND window, LPARAM lParam, DWORD time, POINT at, bool second) {
    state.lastLeftPressTime = time;
    state.lastLeftPressAt = at;
    state.lastLeftPressSecond = second;
    state.anyLeftPress = true;
    state.lastLeftPressWnd = window;
    POINT placed{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(window, &placed);
    state.lastLeftPressPlaced = placed;
    // Any later press ends the chance of a double-click with the marked one.
    state.replacingPressSet = false;
}
}  // namespace

// Records a press taken from a MSG rather than from the current dispatch; other messages are
// ignored, and a WM_LBUTTONDBLCLK counts as a double-click's second press.
void AfxNoteLeftPress(const MSG& press) {
    if (press.message != WM_LBUTTONDOWN && press.message != WM_LBUTTONDBLCLK) return;
    RecordLeftPress(AfxGetThreadState(), press.hwnd, press.lParam, press.time, press.pt,
                    press.message == WM_LBUTTONDBLCLK);
}

LRESULT AfxCallWndProc(CWnd* wnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    AfxThreadState& state = AfxGetThreadState();
    // Default, ReflectLastMsg and GetCurrentMessage read lastSent. A handler may send messages
    // that re-enter here, so the outer value is saved and put back, and Default after such a send
    // still replays this call's own message.
    MSG saved = state.lastSent;
    state.lastSent = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
    // Kept for the whole handling, also when the window hands the double-click
    // on to itself as a button-down.
    const HWND savedDoubleClick = state.doubleClickWnd;
    if (message == WM_LBUTTONDBLCLK) state.doubleClickWnd = hWnd;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        const DWORD pos = ::GetMessagePos();
        // The second-press flag is also set for a button-down a window sends itself while its own
        // double-click is being handled, so the press after either one starts a new count.
        RecordLeftPress(state, hWnd, lParam, static_cast<DWORD>(::GetMessageTime()),
                        POINT{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)},
                        message == WM_LBUTTONDBLCLK || savedDoubleClick == hWnd);
    }
    // Showing, hiding and minimising are noted before any handler runs, so a press whose window
    // goes away or is covered by a new top-level window may pair with a press elsewhere through
    // AfxEndsReplacingDoubleClick.
    if (message == WM_WINDOWPOSCHANGED) {
        const UINT flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
        if ((flags & SWP_SHOWWINDOW) != 0) AfxWindowComesOrGoes(hWnd, true);
        if ((flags & SWP_HIDEWINDOW) != 0) AfxWindowComesOrGoes(hWnd, false);
    } else if (message == WM_SIZE && wParam == SIZE_MINIMIZED) {
        AfxWindowComesOrGoes(hWnd, false);
    }
    // dispatchDepth is decremented after the catch blocks, so a handler that throws still leaves
    // the count balanced.
    ++state.dispatchDepth;
    LRESULT result = 0;
    try {
        // A WM_COPYDATA that CProbe::IsQuery accepts is answered by CProbe::Answer, with the
        // sender's handle from wParam, and never reaches WindowProc or the message map.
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
    // Finishing WM_NCDESTROY after the handlers lets OnNcDestroy still see the object attached.
    // AfxFinishNcDestroy may delete wnd through PostNcDestroy, so only thread state is touched
    // below.
    if (message == WM_NCDESTROY) wnd->AfxFinishNcDestroy(hWnd);
    --state.dispatchDepth;
    state.lastSent = saved;
    state.doubleClickWnd = savedDoubleClick;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // OnWndMsg writes result only when it returns TRUE; a message it declines goes to
    // DefWindowProc.
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // m_pfnSuper is the procedure the window had before AfxWndProc, the one AfxFinishNcDestroy
    // puts back; a stored procedure must be called through CallWindowProcA, not directly.
    if (m_pfnSuper != nullptr) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Replays the message in lastSent, not any caller's arguments: inside AfxCallWndProc that is the
// message being handled, outside any dispatch whatever the thread state holds.
LRESULT CWnd::Default() {
    const MSG& msg = AfxGetThreadState().lastSent;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// True only while a WM_LBUTTONDBLCLK for window is being handled, including messages that window
// sends itself meanwhile; a null window gives false.
bool AfxIsDoubleClickPress(HWND window) {
    return window != nullptr && AfxGetThreadState().doubleClickWnd == window;
}

bool AfxCompletesDoubleClick(const MSG& press) {
    if (press.message != WM_LBUTTONDOWN && press.message != WM_LBUTTONDBLCLK) return false;
    const AfxThreadState& state = AfxGetThreadState();
    // A third press starts over, as the system counts clicks.
    if (!state.anyLeftPress || state.lastLeftPressSecond) return false;
    // DWORD subtraction keeps the gap right across a tick-count wrap; a press stamped before the
    // recorded one yields a huge gap and is refused.
    if (press.time - state.lastLeftPressTime > ::GetDoubleClickTime()) return false;
    const int width = ::GetSystemMetrics(SM_CXDOUBLECLK);
    const int height = ::GetSystemMetrics(SM_CYDOUBLECLK);
    // The allowed area is centred on the first press: with SM_CXDOUBLECLK = 4, a press 2 pixels
    // away passes (2 * 2 = 4 <= 4) and one 3 pixels away fails (6 > 4).
    return 2 * std::abs(press.pt.x - state.lastLeftPressAt.x) <= width &&
           2 * std::abs(press.pt.y - state.lastLeftPressAt.y) <= height;
}

void AfxLastPressReplacesTarget() {
    AfxThreadState& state = AfxGetThreadState();
    // A press that was itself a double-click's second starts no new one.
    if (!state.anyLeftPress || state.lastLeftPressSecond) return;
    // Marks the latest press as the first half of a double-click that may end on another window,
    // using its lParam-based screen point rather than the cursor position.
    state.replacingPressSet = true;
    state.replacingPressTime = state.lastLeftPressTime;
    state.replacingPressAt = state.lastLeftPressPlaced;
    state.replacingPressWnd = state.lastLeftPressWnd;
}

void AfxWindowComesOrGoes(HWND window, bool comes) {
    const AfxThreadState& state = AfxGetThreadState();
    if (window == nullptr || !state.anyLeftPress) return;
    const HWND pressed = state.lastLeftPressWnd;
    // IsChild is true for any descendant, so a press on a control inside window counts as a press
    // on window.
    const bool pressedOnIt = pressed == window || (pressed != nullptr && ::IsChild(window, pressed));
    if (comes) {
        // Pages and controls come and go inside their window at every click:
        // only a window of its own comes up over another's press.
        if (!pressedOnIt && (::GetWindowLongA(window, GWL_STYLE) & WS_CHILD) == 0) AfxLastPressReplacesTarget();
    } else if (pressedOnIt) {
        // A window that hides or minimises while holding the last press frees that press to pair
        // with the next press on another window.
        AfxLastPressReplacesTarget();
    }
}

bool AfxEndsReplacingDoubleClick(const MSG& press) {
    if (press.message != WM_LBUTTONDOWN && press.message != WM_LBUTTONDBLCLK) return false;
    AfxThreadState& state = AfxGetThreadState();
    if (!state.replacingPressSet) return false;
    // The mark is cleared by the first press checked here, whether or not it pairs, so each mark
    // gets one chance.
    state.replacingPressSet = false;
    // Both presses on one window make the system's own double-click, which
    // that window tells for itself.
    if (press.hwnd == nullptr || press.hwnd == state.replacingPressWnd) return false;
    if (press.time - state.replacingPressTime > ::GetDoubleClickTime()) return false;
    // A posted press names its place only in its parameters.
    POINT at{GET_X_LPARAM(press.lParam), GET_Y_LPARAM(press.lParam)};
    ::ClientToScreen(press.hwnd, &at);
    // Both points here come from lParam through ClientToScreen, unlike AfxCompletesDoubleClick,
    // which compares system-stamped cursor positions; the half-width test is the same.
    const int width = ::GetSystemMetrics(SM_CXDOUBLECLK);
    const int height = ::GetSystemMetrics(SM_CYDOUBLECLK);
    if (2 * std::abs(at.x - state.replacingPressAt.x) > width || 2 * std::abs(at.y - state.replacingPressAt.y) > height)
        return false;
    // Dropped before any window handles it: it is still the double-click's
    // second press, and a third starts over.
    state.lastLeftPressTime = press.time;
    state.lastLeftPressAt = press.pt;
    state.lastLeftPressPlaced = at;
    state.lastLeftPressWnd = press.hwnd;
    state.lastLeftPressSecond = true;
    return true;
}

const MSG* CWnd::GetCurrentMessage() {
    thread_local MSG current;
    // The copy is per thread and refreshed on each call, so the pointer stays valid until the next
    // call on this thread. GetMessagePos and GetMessageTime describe the last message taken from
    // the queue, not necessarily a sent one.
    current = AfxGetThreadState().lastSent;
    DWORD pos = ::GetMessagePos();
    current.pt.x = GET_X_LPARAM(pos);
    current.pt.y = GET_Y_LPARAM(pos);
    current.time = static_cast<DWORD>(::GetMessageTime());
    return &current;
}

// The seven WM_CTLCOLOR messages are consecutive and ordered like the CTLCOLOR_ constants, so the
// offset is the type: WM_CTLCOLOREDIT - WM_CTLCOLORMSGBOX = 1 = CTLCOLOR_EDIT. Any other message
// is treated as static.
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
        // OnNotify reads the NMHDR without its own check, so a zero lParam is declined here.
        if (lParam == 0 || !OnNotify(wParam, lParam, &local)) return FALSE;
    } else {
        // Remember the pop-up being shown, so that its owner-drawn items find
        // the menu object that holds them.
        if (message == WM_INITMENUPOPUP)
            AfxGetThreadState().trackingMenu = reinterpret_cast<HMENU>(wParam);
        UINT lookup = message;
        // All seven colour messages, and their reflected forms, share one map entry; call carries
        // the real message, so the handler can still tell them apart, for example through
        // AfxCtlColorType.
        if (IsCtlColorMessage(message)) lookup = WM_CTLCOLOR;
        else if (message >= WM_REFLECT_BASE && IsCtlColorMessage(message - WM_REFLECT_BASE))
            lookup = WM_REFLECT_BASE + WM_CTLCOLOR;
        // A handler that returns FALSE counts as not handled, so WindowProc falls back to
        // DefWindowProc.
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
        // The control's own object gets the command first; if its OnChildNotify takes it, this
        // window's command map never sees it.
        if (ReflectToChild(control, WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    } else {
        code = CN_COMMAND;  // menus and accelerators alike
    }
    AFX_MSGCALL call{WM_COMMAND, wParam, lParam, 0};
    // Menu and accelerator commands both route as CN_COMMAND, while control notifications keep
    // their HIWORD code.
    return OnCmdMsg(id, code, &call, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    // A notification is first reflected to the sender's object, then looked up here by
    // notification code and sender id.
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
    // A bare handle with no permanent object cannot take a reflection, so the parent handles the
    // message itself.
    CWnd* wnd = FromHandlePermanent(child);
    if (wnd == nullptr) return FALSE;
    return wnd->OnChildNotify(message, wParam, lParam, result);
}

// Reflects the message now being dispatched on this thread, so it is only meaningful inside a
// handler called through AfxCallWndProc.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    const MSG& msg = AfxGetThreadState().lastSent;
    return ReflectToChild(child, msg.message, msg.wParam, msg.lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Commands and notifications are matched by notification code in the reflected range; the
    // other reflectable messages go to OnWndMsg at WM_REFLECT_BASE plus the message, where colour
    // messages fold into one entry. Anything else is not reflected.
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
    // Climbs from the message's window through GetParent, offering the message to each window with
    // a permanent object; others are passed over. stop is offered it before the walk ends; if
    // never met, the walk runs until GetParent returns null.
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
            // A child with a permanent object is dispatched directly through AfxCallWndProc, so
            // its thread state is set as for a real message; other children get SendMessageA only
            // when permanentOnly is FALSE.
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
    // Returns TRUE only when DoDataExchange runs to the end; only CException pointers are caught
    // here.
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
    // A window that starts hidden, and whose visibility was not set by code, is shown once the
    // queue first runs empty, if the flags ask for it.
    bool showIdle = (flags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE) &&
                    !m_bVisibilitySetByCode;
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    while (ContinueModal()) {
        MSG peek;
        // The peek leaves the message queued; it only tells whether the queue is empty, and
        // AfxPumpMessage then takes the message.
        if (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showIdle) {
                showIdle = false;
                ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
                ::UpdateWindow(m_hWnd);
                continue;
            }
            AfxOnThreadIdle();
            // Idle work may end the loop through EndModalLoop, so the flag is checked again before
            // pumping.
            if (!ContinueModal()) break;
        }
        if (!AfxPumpMessage()) {
            // WM_QUIT ends every loop: pass it on to the outer one.
            ::PostQuitMessage(static_cast<int>(AfxGetThreadState().lastPumped.wParam));
            // -1 replaces any result EndModalLoop stored earlier.
            m_nModalResult = -1;
            break;
        }
    }
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int result) {
    // The result is stored even when no loop runs; the wake-up is posted only while the loop is
    // still marked to continue, so repeated calls post once.
    m_nModalResult = result;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wake a loop that waits for a message
    }
}

// ---- default handlers ----------------------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// Each default handler below ignores its parameters and replays lastSent through Default, so a
// derived handler that calls the base with changed arguments still passes on the original message
// values.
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
    // With no bar handle the message goes straight to Default; otherwise the bar's object is
    // offered it first and Default runs only if it declines.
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
    // The m_hWnd check keeps a window's colour message about itself, such as WM_CTLCOLORDLG, from
    // being offered back to itself; a reflected answer is the brush.
    if (wnd != nullptr && wnd->m_hWnd != m_hWnd && ReflectLastMsg(wnd->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
    // For ODT_MENU, hwndItem holds the menu handle, so the menu object is found from it; a menu
    // without an object falls through to Default.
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
        // MEASUREITEMSTRUCT carries no window handle: a menu item is found from this window and
        // its itemID, a control from its CtlID among the descendants.
        if (CMenu* menu = CMenu::FindOwnerDrawMenuForItem(m_hWnd, mis->itemID)) {
            menu->MeasureItem(mis);
            return;
        }
    } else if (CWnd* child = GetDescendantWindow(static_cast<int>(mis->CtlID), TRUE)) {
        const MSG& msg = AfxGetThreadState().lastSent;
        // OnChildNotify is called directly with lastSent because the child object is already in
        // hand; no result is kept, since the measurements travel in the struct.
        if (child->OnChildNotify(msg.message, msg.wParam, msg.lParam, nullptr)) return;
    }
    Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT cis) {
    LRESULT result = 0;
    // The child's reflected result is the comparison value, negative, zero or positive for the
    // order of the two items.
    if (ReflectLastMsg(cis->hwndItem, &result)) return static_cast<int>(result);
    return static_cast<int>(Default());
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT dis) {
    if (ReflectLastMsg(dis->hwndItem)) return;
    Default();
}
