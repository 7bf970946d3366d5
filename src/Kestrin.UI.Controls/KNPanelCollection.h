// A window's text panels, drawn together.
#pragma once

#include "Dravo.UI/DRControl.h"

#include <afx/CWnd.h>

#include "Dravo.UI/DRProbeHost.h"

#include <vector>

namespace Kestrin {
namespace UI {
class SkinInfo;
namespace Controls {

class KNPanelCollection : public Dravo::UI::IDRProbeSource {
public:
    KNPanelCollection() = default;
    virtual ~KNPanelCollection() = default;
    KNPanelCollection(const KNPanelCollection&) = delete;
    KNPanelCollection& operator=(const KNPanelCollection&) = delete;

    void Add(Dravo::UI::DRControl* panel) { m_panels.push_back(panel); }
    // Every panel takes the skin's interface font.
    void ApplySkin(SkinInfo* skin);
    void DrawAll(CDC* dc);
    void PublishProbe(CProbeWriter& writer) const override;

    std::vector<Dravo::UI::DRControl*> m_panels;
    // Set by the window; only the test probe uses it here.
    CWnd* m_pHostWnd = nullptr;

private:
    Dravo::UI::DRProbeLink m_probe{this};
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
