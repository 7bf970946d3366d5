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

bool EndsDoubleClickBegunElsewhere(const MSG& msg, HWND window) {
    if (msg.message != WM_LBUTTONDOWN && msg.message != WM_LBUTTONDBLCLK) return false;
    if (window == nullptr || msg.hwnd == nullptr || (msg.hwnd != window && !::IsChild(window, msg.hwnd))) return false;
    return AfxEndsReplacingDoubleClick(msg);
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
