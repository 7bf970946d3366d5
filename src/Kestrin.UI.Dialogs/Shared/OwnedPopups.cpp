#include "Kestrin.UI.Dialogs/Shared/OwnedPopups.h"

#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"

#include <afx/CUiQueue.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

bool IsOwnedBy(HWND window, HWND owner) {
    if (window == nullptr || owner == nullptr || window == owner) return false;
    for (HWND up = ::GetWindow(window, GW_OWNER); up != nullptr; up = ::GetWindow(up, GW_OWNER)) {
        if (up == owner) return true;
    }
    return false;
}

namespace {

// Top first.
std::vector<HWND> ShownOwnedBy(HWND owner) {
    const DWORD thread = ::GetCurrentThreadId();
    std::vector<HWND> found;
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (::GetWindowThreadProcessId(h, nullptr) == thread && ::IsWindowVisible(h) && IsOwnedBy(h, owner)) {
            found.push_back(h);
        }
    }
    return found;
}

}  // namespace

void OwnedPopups::RaiseOver(HWND owner) { RaiseKeptOverOnDisplay(owner); }

void OwnedPopups::RaiseOverAfterPress(const MSG& msg) {
    // After the release too: a button that acts there may give the keyboard
    // to its window (a dial key to the number box), and Wine raises that
    // window over its pop-ups again.
    if (msg.hwnd == nullptr || (msg.message != WM_LBUTTONDOWN && msg.message != WM_RBUTTONDOWN &&
                                msg.message != WM_LBUTTONUP && msg.message != WM_RBUTTONUP)) {
        return;
    }
    const HWND pressed = ::GetAncestor(msg.hwnd, GA_ROOT);
    if (pressed == nullptr) return;
    AfxRunOnUiThread([pressed] {
        if (::IsWindow(pressed) && ::IsWindowVisible(pressed) && !::IsIconic(pressed)) RaiseKeptOverOnDisplay(pressed);
    });
}

void OwnedPopups::HideWith(HWND owner) {
    const std::vector<HWND> found = ShownOwnedBy(owner);
    for (HWND h : found) {
        ::ShowWindow(h, SW_HIDE);
        m_hidden.push_back(h);
    }
}

void OwnedPopups::HideAll(HWND owner) {
    for (HWND h : ShownOwnedBy(owner)) ::ShowWindow(h, SW_HIDE);
}

void OwnedPopups::ShowAgain() {
    std::vector<HWND> hidden;
    hidden.swap(m_hidden);
    // Bottom first, so that each comes back over the ones it stood over.
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) {
        if (::IsWindow(*it) && !::IsWindowVisible(*it)) ::ShowWindow(*it, SW_SHOWNOACTIVATE);
    }
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
