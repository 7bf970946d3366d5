// CWnd: creation through the hook that attaches the object before the
// window's first message, destruction, and window classes.
#include <afx/CWnd.h>

#include <afx/AfxHandleMap.h>
#include <afx/AfxState.h>
#include <afx/CException.h>
#include <afx/CWinApp.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

using CWndMap = CHandleMap<HWND, CWnd>;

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
