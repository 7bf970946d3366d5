/*
 * Keeps a window's panels in add order. ApplySkin gives each one the skin's interface font,
 * DrawAll links the probe and then draws them, and PublishProbe lists each one as "panel".
 */
#include "Kestrin.UI.Controls/KNPanelCollection.h"

#include "skin/SkinInfo.h"

namespace Kestrin {
namespace UI {
namespace Controls {

void KNPanelCollection::ApplySkin(SkinInfo* skin) {
    if (skin == nullptr) {
        return;
    }
    for (Dravo::UI::DRControl* p : m_panels) {
        p->m_pFont = &skin->UIFont;
    }
}

void KNPanelCollection::DrawAll(CDC* dc) {
    m_probe.LinkTo(m_pHostWnd);
    for (Dravo::UI::DRControl* p : m_panels) {
        p->Draw(dc);
    }
}

void KNPanelCollection::PublishProbe(CProbeWriter& writer) const {
    for (const auto* control : m_panels) {
        Dravo::UI::DRProbeHost::WriteControl(writer, "panel", *control);
    }
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
