// A vertical column of small items that reports a press to its listener.
// The items belong to the holder.
#pragma once

#include "Dravo.UI/DRControl.h"
#include "Dravo.UI/DRProbeHost.h"
#include "Kestrin.UI.Controls/IKNPanelBarEvent.h"
#include "Kestrin.UI.Controls/PressOnce.h"

#include <afx/CWnd.h>

#include <vector>

namespace Kestrin {
namespace UI {
namespace Controls {

class KNPanelBar : public Dravo::UI::DRControl, public Dravo::UI::IDRProbeSource {
public:
    KNPanelBar() = default;
    ~KNPanelBar() override { m_items.clear(); }

    // Items 29 x 29, 31 pixels apart, from 2 pixels below the top.
    void Layout(const CRect& rect) override;
    void Draw(CDC* dc) override;
    void PublishProbe(CProbeWriter& writer) const override;
    Dravo::UI::DRControl* HitTest(const CPoint& point);
    void OnMouseMove(const CPoint& point) override;
    // The click is reported on the press.
    void OnLButtonDown(const CPoint& point) override;
    void OnLButtonUp(const CPoint& point) override;

    IKNPanelBarEvent* m_pListener = nullptr;
    CWnd* m_pOwner = nullptr;
    int m_visibility = Normal;
    int m_sizes[4] = {120, 32, 30, 30};
    std::vector<Dravo::UI::DRControl*> m_items;
    Dravo::UI::DRControl* m_pLastReleased = nullptr;
    Dravo::UI::DRControl* m_pHovered = nullptr;

private:
    Dravo::UI::DRProbeLink m_probe{this};
    PressOnce m_pressOnce;
    void Invalidate(const CRect& rect);
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
