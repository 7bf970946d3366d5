// The tips over the call icons of the contact list's selected entry: the
// icons carry no words, and their two colours are the dial pad's two routes.
#include "Kestrin.UI.Controls/KNTreeCtrl.h"

namespace Kestrin {
namespace UI {
namespace Controls {

void KNTreeCtrl::SetCallIconTips(const CString& callTip, const CString& friendCallTip) {
    if (GetSafeHwnd() == nullptr) return;
    if (!m_callIconTips) {
        auto tips = std::make_unique<CToolTipCtrl>();
        // Also while another window of the program is active.
        if (!tips->Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) return;
        m_callIconTips = std::move(tips);
        // Each tool starts with no room; the paint that draws its icon places it.
        const CRect none;
        m_callIconTips->AddTool(this, callTip, &none, ChargedCallIcon + 1);
        m_callIconTips->AddTool(this, friendCallTip, &none, FreeCallIcon + 1);
        m_callIconTips->Activate(TRUE);
        for (CRect& r : m_callIconTipRects) r.SetRectEmpty();
        Invalidate(FALSE);
        return;
    }
    m_callIconTips->UpdateTipText(callTip, this, ChargedCallIcon + 1);
    m_callIconTips->UpdateTipText(friendCallTip, this, FreeCallIcon + 1);
}

void KNTreeCtrl::PlaceCallIconTips() {
    if (!m_callIconTips || m_callIconTips->GetSafeHwnd() == nullptr) return;
    for (int i = 0; i < CallIconCount; ++i) {
        if (m_callIconTipRects[i] == m_callIconsDrawn[i]) continue;
        m_callIconTipRects[i] = m_callIconsDrawn[i];
        m_callIconTips->SetToolRect(this, i + 1, &m_callIconTipRects[i]);
    }
}

BOOL KNTreeCtrl::PreTranslateMessage(MSG* msg) {
    if (m_callIconTips && m_callIconTips->GetSafeHwnd() != nullptr && msg->message >= WM_MOUSEFIRST &&
        msg->message <= WM_MOUSELAST) {
        m_callIconTips->RelayEvent(msg);
    }
    return CTreeCtrl::PreTranslateMessage(msg);
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
