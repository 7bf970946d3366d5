/*
 * Records the front window, its focused control and an edit control's selection at one moment.
 * Later it restores them when the front window is still one of this thread's, and leaves things as
 * they are when another program holds the keys.
 */
#include "Kestrin.UI.Dialogs/Shared/KeysPlace.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

bool IsEdit(HWND window) {
    // A longer class name is cut to 15 characters and never equals it.
    char cls[16] = {};
    return window != nullptr && ::GetClassNameA(window, cls, sizeof cls) > 0 && lstrcmpiA(cls, "Edit") == 0;
}

bool IsShown(HWND window) { return window != nullptr && ::IsWindow(window) && ::IsWindowVisible(window); }

bool IsOfThisThread(HWND window) { return ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId(); }

bool IsShellTray(HWND window) {
    char cls[32] = {};
    return ::GetClassNameA(window, cls, sizeof cls) > 0 && lstrcmpiA(cls, "Shell_TrayWnd") == 0;
}

}  // namespace

KeysPlace KeysPlace::Now() {
    KeysPlace place;
    place.m_front = ::GetForegroundWindow();
    const HWND focus = ::GetFocus();
    // Only a focus inside the front window is kept; otherwise the place holds the front window
    // alone.
    if (place.m_front != nullptr && focus != nullptr &&
        (focus == place.m_front || ::IsChild(place.m_front, focus))) {
        place.m_focus = focus;
        place.m_edit = IsEdit(focus);
        if (place.m_edit) {
            ::SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&place.m_start),
                           reinterpret_cast<LPARAM>(&place.m_end));
        }
    }
    return place;
}

bool KeysPlace::IsHere() const {
    return IsShown(m_front) && IsOfThisThread(m_front) && !::IsIconic(m_front);
}

bool KeysPlace::IsWithAnotherProgram() const {
    if (!IsShown(m_front) || m_front == ::GetDesktopWindow() || m_front == ::GetShellWindow()) return false;
    DWORD process = 0;
    ::GetWindowThreadProcessId(m_front, &process);
    return process != ::GetCurrentProcessId() && !IsShellTray(m_front);
}

bool KeysPlace::PutBack() const {
    // Counts as restored without touching anything, so another program's window keeps the keys.
    if (IsWithAnotherProgram()) return true;
    if (!IsHere()) return false;
    if (::GetForegroundWindow() != m_front) ::SetForegroundWindow(m_front);
    // The front window is brought back even when its control is not, and the call still reports
    // false.
    if (!IsShown(m_focus) || !::IsWindowEnabled(m_focus)) return false;
    ::SetFocus(nullptr);
    ::SetFocus(m_focus);
    if (m_edit) ::SendMessageA(m_focus, EM_SETSEL, m_start, m_end);
    return true;
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
