/*
 * Shows a text on a panel the host window draws, and hides it when the host's timer with the tip's
 * id fires. Each change invalidates the panel's rectangle so the host repaints it.
 */
#include "Kestrin.UI.Controls/TimedTip.h"

namespace Kestrin {
namespace UI {
namespace Controls {

void TimedTip::Show(const CString& text, int seconds) {
    m_panel->m_text = text;
    m_panel->Show();
    m_host->InvalidateRect(&m_panel->m_rect);
    // Reusing the id replaces a running timer, so the count restarts: 5 seconds gives 5000 ms.
    m_host->SetTimer(m_timerId, static_cast<UINT>(seconds) * 1000, nullptr);
}

void TimedTip::ShowUntilHidden(const CString& text) {
    m_panel->m_text = text;
    m_panel->Show();
    m_host->InvalidateRect(&m_panel->m_rect);
    m_host->KillTimer(m_timerId);
}

void TimedTip::Hide() {
    m_panel->m_state = Dravo::UI::DRControl::Hidden;
    m_host->InvalidateRect(&m_panel->m_rect);
    m_host->KillTimer(m_timerId);
}

bool TimedTip::OnTimer(UINT_PTR id) {
    if (id != m_timerId) {
        return false;
    }
    Hide();
    return true;
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
