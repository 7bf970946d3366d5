#include "Kestrin.UI.Controls/DoubleClickPress.h"

#include <afx/AfxDoubleClick.h>

#include <windowsx.h>

namespace Kestrin {
namespace UI {
namespace Controls {

bool FinishesDoubleClick(const MSG& msg) {
    if (msg.message != WM_LBUTTONDOWN && msg.message != WM_LBUTTONDBLCLK) return false;
    MSG placed = msg;
    POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (msg.hwnd != nullptr && ::ClientToScreen(msg.hwnd, &at)) placed.pt = at;
    // Read before the press is handled: the thread's last press is still
    // the one before it.
    return AfxCompletesDoubleClick(placed);
}

void PressFromElsewhere::See(const MSG& msg, HWND window) {
    if (window == nullptr || msg.hwnd != window) return;
    if (msg.message == WM_LBUTTONDBLCLK) {
        m_ends = false;
    } else if (msg.message == WM_LBUTTONDOWN) {
        // Both presses on this window would have come as a double-click:
        // a plain press that ends one had its first press elsewhere.
        m_ends = FinishesDoubleClick(msg);
        m_time = static_cast<LONG>(msg.time);
    }
}

bool PressFromElsewhere::Ends() const {
    // A press handled without passing the queue's look is not the one seen.
    return m_ends && ::GetMessageTime() == m_time;
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
