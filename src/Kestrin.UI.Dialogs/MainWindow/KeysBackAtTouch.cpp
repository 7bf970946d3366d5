#include "Kestrin.UI.Dialogs/MainWindow/KeysBackAtTouch.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

void KeysBackAtTouch::Arm(POINT pointer) {
    m_armed = true;
    m_moved = false;
    m_from = pointer;
}

bool KeysBackAtTouch::AsksAt(const MSG& msg, bool inFront) {
    if (!m_armed) return false;
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        m_armed = false;
        return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (!inFront) return false;
        m_armed = false;
        return true;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        // A move the system makes up where the pointer stood (a window shown
        // or moved under it) carries no stamp of the display's.
        if (!inFront || m_moved || (msg.pt.x == m_from.x && msg.pt.y == m_from.y)) return false;
        m_moved = true;
        return true;
    default:
        return false;
    }
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
