#include "Kestrin.UI.Controls/PressOnce.h"

#include <afx/AfxDoubleClick.h>

namespace Kestrin {
namespace UI {
namespace Controls {

bool PressOnce::Acts(const CWnd* host, int key) {
    const LONG now = ::GetMessageTime();
    // The first press of this double-click acted on the same target: the
    // double-click is that one action. (A press from long ago that acted
    // does not count: its window may not have seen the presses since.)
    const bool repeat = m_acted && m_key == key && host != nullptr && AfxIsDoubleClickPress(host->GetSafeHwnd()) &&
                        static_cast<DWORD>(now - m_time) <= ::GetDoubleClickTime();
    m_acted = !repeat;
    m_key = key;
    m_time = now;
    return !repeat;
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
