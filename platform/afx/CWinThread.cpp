#include <afx/CWinThread.h>

#include <afx/AfxDoubleClick.h>
#include <afx/AfxHandleMap.h>
#include <afx/AfxState.h>
#include <afx/CException.h>
#include <afx/CWinApp.h>
#include <afx/CWnd.h>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {
// The framework's windows note their own presses as they handle them; a
// plain control's (a dialog's push button) is noted on its way to it.
void NoteOutsidePress(const MSG& msg) {
    if ((msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK) && msg.hwnd != nullptr &&
        CWnd::FromHandlePermanent(msg.hwnd) == nullptr) {
        AfxNoteLeftPress(msg);
    }
}
}  // namespace

CWinThread::CWinThread() : m_pMainWnd(nullptr), m_hThread(nullptr), m_nThreadID(0) {}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() {
    // The exit code a WM_QUIT carried; 0 when the program ended otherwise
    // (the host's modal loop ends without one).
    return AfxGetThreadState().quitCode;
}

int CWinThread::Run() {
    LONG idleCount = 0;
    m_running = true;
    for (;;) {
        MSG peek;
        while (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) break;
        }
        if (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) ::WaitMessage();
        if (!PumpMessage()) {
            m_running = false;
            return ExitInstance();
        }
        if (IsIdleMessage(&AfxGetThreadState().lastPumped)) idleCount = 0;
    }
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) { return AfxInternalPreTranslateMessage(msg); }

BOOL CWinThread::PumpMessage() {
    AfxThreadState& state = AfxGetThreadState();
    MSG msg;
    BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    state.lastPumped = msg;
    if (got == 0) {  // WM_QUIT
        state.quitCode = static_cast<int>(msg.wParam);
        return FALSE;
    }
    if (got == -1) return TRUE;
    if (!AfxPreTranslateMessage(&msg)) {
        NoteOutsidePress(msg);
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG) {
    AfxOnThreadIdle();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* msg) {
    // Mouse moves and caret blinks do not restart the idle count.
    return msg->message != WM_MOUSEMOVE && msg->message != WM_NCMOUSEMOVE &&
           msg->message != WM_TIMER && msg->message != WM_PAINT;
}

void CWinThread::ProcessWndProcException(CException* e, const MSG* msg) {
    char text[512] = {};
    e->GetErrorMessage(text, sizeof text);
    AfxTrace("a handler of message 0x%04X failed: %s\n", msg ? msg->message : 0u, text);
    e->Delete();
}

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

BOOL AFXAPI AfxInternalPreTranslateMessage(MSG* msg) {
    if (msg->hwnd == nullptr) return FALSE;  // thread messages
    CWnd* main = AfxGetMainWnd();
    HWND stop = main->GetSafeHwnd();
    bool reachedMain = false;
    for (HWND h = msg->hwnd; h != nullptr; h = ::GetParent(h)) {
        if (CWnd* wnd = CWnd::FromHandlePermanent(h)) {
            if (wnd->PreTranslateMessage(msg)) return TRUE;
        }
        if (h == stop) {
            reachedMain = true;
            break;
        }
    }
    // A window outside the main window's family still ends with the main window.
    if (!reachedMain && stop != nullptr) return main->PreTranslateMessage(msg);
    return FALSE;
}

BOOL AFXAPI AfxPreTranslateMessage(MSG* msg) {
    if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(msg);
    return AfxInternalPreTranslateMessage(msg);
}

BOOL AFXAPI AfxPumpMessage() {
    if (CWinApp* app = AfxGetApp()) return app->PumpMessage();
    AfxThreadState& state = AfxGetThreadState();
    MSG msg;
    BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    state.lastPumped = msg;
    if (got == 0) {
        state.quitCode = static_cast<int>(msg.wParam);
        return FALSE;
    }
    if (got == -1) return TRUE;
    if (!AfxPreTranslateMessage(&msg)) {
        NoteOutsidePress(msg);
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

void AFXAPI AfxOnThreadIdle() {
    // A handler further up this thread's stack may still hold a wrapper.
    if (AfxGetThreadState().dispatchDepth == 0) AfxDeleteTempObjects();
}
