// A window's icon buttons: the click is reported on button-down.
#pragma once

#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNIconButton.h"
#include "Kestrin.UI.Controls/PressOnce.h"

#include <afx/CWnd.h>

#include "Dravo.UI/DRProbeHost.h"

#include <vector>

namespace Kestrin {
namespace UI {
class SkinInfo;
namespace Controls {

class KNIconButtonCollection : public Dravo::UI::IDRProbeSource {
public:
    KNIconButtonCollection() = default;
    virtual ~KNIconButtonCollection() { Clear(); }
    KNIconButtonCollection(const KNIconButtonCollection&) = delete;
    KNIconButtonCollection& operator=(const KNIconButtonCollection&) = delete;

    void Add(KNIconButton* button) { m_buttons.push_back(button); }
    // Icons from the skin folder at their files' own size; the skin's font.
    void ApplySkin(SkinInfo* skin);
    void DrawAll(CDC* dc);
    void PublishProbe(CProbeWriter& writer) const override;
    KNIconButton* HitTest(const CPoint& point);
    bool OnMouseMove(const CPoint& point);
    // The icon button under the point acts at once; the second press of a
    // double-click on it does not act again.
    bool OnLButtonDown(const CPoint& point);
    void Clear();

    KNIconButton* m_hotButton = nullptr;
    KNIconButton* m_pressedButton = nullptr;
    IKNButtonCollectionEvent* m_pEvent = nullptr;
    CWnd* m_pHostWnd = nullptr;
    std::vector<KNIconButton*> m_buttons;

private:
    Dravo::UI::DRProbeLink m_probe{this};
    PressOnce m_pressOnce;
    void Invalidate(const CRect& rect);
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
