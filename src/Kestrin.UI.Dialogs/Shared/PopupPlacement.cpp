#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"

#include "Kestrin.UI.Dialogs/Shared/KeptInFront.h"
#include "Kestrin.UI.Dialogs/Shared/OwnedPopups.h"

#include <afx/CWnd.h>
#include <afx/IScreens.h>
#include <afx/CWndLife.h>

#include <algorithm>
#include <vector>

namespace Kestrin {
namespace UI {
namespace Dialogs {

CRect WorkAreaOf(HWND window) {
    MONITORINFO info{};
    if (AfxGetMonitorOf(window, &info)) return CRect(info.rcWork);
    RECT work{};
    if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) return CRect(work);
    return CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

CRect KeptOn(const CRect& area, const CRect& wanted) {
    const int w = wanted.Width(), h = wanted.Height();
    // The right and bottom edges first, so that a pop-up larger than the
    // area ends with its title strip and left edge on it.
    const int x = std::max(static_cast<int>(area.left), std::min(static_cast<int>(wanted.left), static_cast<int>(area.right) - w));
    const int y = std::max(static_cast<int>(area.top), std::min(static_cast<int>(wanted.top), static_cast<int>(area.bottom) - h));
    return CRect(x, y, x + w, y + h);
}

namespace {

const UINT kKeepPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

bool IsTopMost(HWND window) { return (::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// No shown window owns it (the hidden host may).
bool StandsAlone(HWND window) {
    const HWND owner = ::GetWindow(window, GW_OWNER);
    return owner == nullptr || !::IsWindowVisible(owner);
}

// This thread's shown top-level windows that pass the test, top first.
template <typename Test>
std::vector<HWND> ShownOfThread(Test test) {
    const DWORD thread = ::GetCurrentThreadId();
    std::vector<HWND> found;
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (::GetWindowThreadProcessId(h, nullptr) == thread && ::IsWindowVisible(h) && test(h)) found.push_back(h);
    }
    return found;
}

// The window first among the shown windows for a moment, and back to the top
// of its band. Wine restacks a window on the display only when it comes first
// among the shown windows, and only when it moves in the system's order (a
// top-most window already first goes one step down before). The shown windows
// it owns would go before it: they are let go meanwhile.
void RaiseAlone(HWND window) {
    const std::vector<HWND> owned = ShownOfThread([window](HWND h) { return ::GetWindow(h, GW_OWNER) == window; });
    for (HWND h : owned) ::SetWindowLongPtrA(h, GWLP_HWNDPARENT, 0);
    if (IsTopMost(window)) {
        // A step below another top-most window keeps it top-most; below an
        // ordinary one it is made top-most again right after.
        if (HWND below = ::GetWindow(window, GW_HWNDNEXT)) ::SetWindowPos(window, below, 0, 0, 0, 0, kKeepPlace);
        ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
    } else {
        ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
        ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
    }
    for (HWND h : owned) ::SetWindowLongPtrA(h, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(window));
}

// The windows raised in this order (bottom first), on the display too. An
// ordinary window passes through the top-most band on its way; the program's
// other top-most windows go back over it after.
void RaiseInOrder(const std::vector<HWND>& bottomFirst) {
    const std::vector<HWND> band = ShownOfThread([&bottomFirst](HWND h) {
        return IsTopMost(h) && std::find(bottomFirst.begin(), bottomFirst.end(), h) == bottomFirst.end();
    });
    bool ordinary = false;
    for (HWND h : bottomFirst) {
        if (!::IsWindow(h) || !::IsWindowVisible(h) || KeptInFront::IsKept(h)) continue;
        ordinary = ordinary || !IsTopMost(h);
        RaiseAlone(h);
    }
    if (ordinary) {
        for (auto it = band.rbegin(); it != band.rend(); ++it) {
            if (::IsWindow(*it) && ::IsWindowVisible(*it) && !KeptInFront::IsKept(*it)) RaiseAlone(*it);
        }
    }
    // What waits for the subscriber's answer goes over all of it.
    const std::vector<HWND> kept = ShownOfThread([](HWND h) { return KeptInFront::IsKept(h); });
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) RaiseAlone(*it);
}

}  // namespace

void RaiseOnDisplay(HWND popup) {
    // What it owns stays over it.
    std::vector<HWND> order = ShownOfThread([popup](HWND h) { return IsOwnedBy(h, popup); });
    order.push_back(popup);
    std::reverse(order.begin(), order.end());
    RaiseInOrder(order);
}

void RaiseKeptOverOnDisplay(HWND window) {
    // Wine stacks a pressed or activated window over the top-most ones on the
    // display too, though the system keeps them in front of it. Those that
    // stand by themselves (the incoming call) come back over it; those of a
    // shown owner keep the place they have among that owner's pop-ups.
    const bool ordinary = !IsTopMost(window);
    std::vector<HWND> order = ShownOfThread([window, ordinary](HWND h) {
        return IsOwnedBy(h, window) || (ordinary && h != window && IsTopMost(h) && StandsAlone(h));
    });
    std::reverse(order.begin(), order.end());
    RaiseInOrder(order);
}

namespace {

void Raise(CWnd& popup) { RaiseOnDisplay(popup.GetSafeHwnd()); }

void BringForward(CWnd& popup, PopupFocus focus) {
    if (!popup.IsWindowVisible()) return;
    Raise(popup);
    if (focus == PopupFocus::Take) popup.SetForegroundWindow();
}

void PlaceInFront(CWnd& popup, const CRect& place, PopupFocus focus) {
    popup.SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    popup.ShowWindow(focus == PopupFocus::Take ? SW_SHOW : SW_SHOWNOACTIVATE);
    BringForward(popup, focus);
    // The window clicked to open it may take the focus back once the click
    // is done (a list does, after telling of the click), and with it the top
    // of the screen: the pop-up comes forward again after that.
    AfxRunOnUiThreadFor(&popup, [target = &popup, focus] { BringForward(*target, focus); });
}

}  // namespace

void OwnPopup(CWnd& popup, HWND opener) {
    const HWND self = popup.GetSafeHwnd();
    const HWND owner = opener != nullptr ? ::GetAncestor(opener, GA_ROOT) : nullptr;
    if (self == nullptr || owner == nullptr || ::GetWindow(self, GW_OWNER) == owner) return;
    // No ring of owners: a window the pop-up owns, at any depth, stays its own.
    for (HWND up = owner; up != nullptr; up = ::GetWindow(up, GW_OWNER)) {
        if (up == self) return;
    }
    ::SetWindowLongPtrA(self, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}

void DisownPopup(CWnd& popup) {
    const HWND self = popup.GetSafeHwnd();
    if (self != nullptr && ::GetWindow(self, GW_OWNER) != nullptr) ::SetWindowLongPtrA(self, GWLP_HWNDPARENT, 0);
}

void ShowPopupAt(CWnd& popup, HWND opener, const CRect& wanted, PopupFocus focus) {
    if (popup.GetSafeHwnd() == nullptr) return;
    OwnPopup(popup, opener);
    PlaceInFront(popup, KeptOn(WorkAreaOf(opener), wanted), focus);
}

void ShowPopupInFront(CWnd& popup, HWND opener, PopupFocus focus) {
    if (popup.GetSafeHwnd() == nullptr) return;
    CRect now;
    popup.GetWindowRect(&now);
    ShowPopupAt(popup, opener, now, focus);
}

void ShowPopupOver(CWnd& popup, HWND answered, PopupFocus focus) {
    if (popup.GetSafeHwnd() == nullptr) return;
    CRect size, over;
    popup.GetWindowRect(&size);
    if (answered == nullptr || !::GetWindowRect(answered, &over)) {
        ShowPopupAt(popup, answered, size, focus);
        return;
    }
    const int x = over.left + (over.Width() - size.Width()) / 2;
    const int y = over.top + (over.Height() - size.Height()) / 2;
    ShowPopupAt(popup, answered, CRect(CPoint(x, y), size.Size()), focus);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
