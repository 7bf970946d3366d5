#include "Kestrin.UI.Controls/TimedTip.h"

namespace Kestrin {
namespace UI {
namespace Controls {

void TimedTip::Show(const CString& text, int seconds) {
    m_panel->m_text = text;
    m_panel->Show();
    m_host->InvalidateRect(&m_panel->m_rect);
    m_host->SetTimer(m_timerId, static_cast<UINT>(seconds) * 1000, nullptr);
}

bool TimedTip::OnTimer(UINT_PTR id) {
    if (id != m_timerId) {
        return false;
    }
    m_panel->m_state = Dravo::UI::DRControl::Hidden;
    m_host->InvalidateRect(&m_panel->m_rect);
    m_host->KillTimer(m_timerId);
    return true;
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
