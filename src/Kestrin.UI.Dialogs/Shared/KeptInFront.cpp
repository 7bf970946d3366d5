#include "Kestrin.UI.Dialogs/Shared/KeptInFront.h"

#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"

#include <afx/CUiQueue.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// The window's mark: kept, and whether a raise is already on its way.
const char kMark[] = "Vonari.KeptInFront";
const ULONG_PTR kKept = 1;
const ULONG_PTR kRaiseQueued = 2;

ULONG_PTR MarkOf(HWND window) { return reinterpret_cast<ULONG_PTR>(::GetPropA(window, kMark)); }
void SetMark(HWND window, ULONG_PTR mark) { ::SetPropA(window, kMark, reinterpret_cast<HANDLE>(mark)); }

// After the change that moved another window is done: raised from inside its
// handling, the kept window would be moved again by the rest of it.
BOOL CALLBACK QueueRaise(HWND window, LPARAM) {
    if (MarkOf(window) != kKept || !::IsWindowVisible(window)) return TRUE;
    SetMark(window, kRaiseQueued);
    AfxRunOnUiThread([window] {
        if (!::IsWindow(window) || MarkOf(window) != kRaiseQueued) return;
        SetMark(window, kKept);
        if (::IsWindowVisible(window)) RaiseOnDisplay(window);
    });
    return TRUE;
}

}  // namespace

void KeptInFront::Keep(HWND window) {
    if (window == nullptr) return;
    if (m_window != window) Release();
    m_window = window;
    SetMark(window, kKept);
    if (m_hook == nullptr) {
        m_hook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, &KeptInFront::AfterWindowProc, nullptr,
                                     ::GetCurrentThreadId());
    }
}

void KeptInFront::Release() {
    if (m_hook != nullptr) {
        ::UnhookWindowsHookEx(m_hook);
        m_hook = nullptr;
    }
    if (m_window != nullptr && ::IsWindow(m_window)) ::RemovePropA(m_window, kMark);
    m_window = nullptr;
}

bool KeptInFront::IsKept(HWND window) { return window != nullptr && MarkOf(window) != 0; }

void KeptInFront::RaiseShownOnDisplay() {
    // Raising one raises them all: they go over whatever is raised.
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM) -> BOOL {
            if (!IsKept(window) || !::IsWindowVisible(window)) return TRUE;
            RaiseOnDisplay(window);
            return FALSE;
        },
        0);
}

LRESULT CALLBACK KeptInFront::AfterWindowProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (call->message == WM_WINDOWPOSCHANGED && !IsKept(call->hwnd) &&
            (::GetWindowLongA(call->hwnd, GWL_STYLE) & WS_CHILD) == 0) {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(call->lParam);
            const bool cameForward = (pos->flags & SWP_NOZORDER) == 0 || (pos->flags & SWP_SHOWWINDOW) != 0;
            if (cameForward && ::IsWindowVisible(call->hwnd)) {
                ::EnumThreadWindows(::GetCurrentThreadId(), &QueueRaise, 0);
            }
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
