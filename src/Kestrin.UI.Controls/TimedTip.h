// A tip line a window shows for some seconds; the window's own timer hides it.
#pragma once

#include "Kestrin.UI.Controls/KNTextPanel.h"

#include <afx/CWnd.h>

namespace Kestrin {
namespace UI {
namespace Controls {

class TimedTip {
public:
    TimedTip(CWnd* host, KNTextPanel* panel, UINT_PTR timerId)
        : m_host(host), m_panel(panel), m_timerId(timerId) {}

    // Shows the text where the panel stands and starts the timer again.
    void Show(const CString& text, int seconds);
    // Shows the text with no timer: it stays until Hide or the next Show.
    void ShowUntilHidden(const CString& text);
    void Hide();
    // For the host's OnTimer: true when the timer was the tip's, which is
    // then hidden and its timer ended.
    bool OnTimer(UINT_PTR id);

private:
    CWnd* m_host;
    KNTextPanel* m_panel;
    UINT_PTR m_timerId;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
