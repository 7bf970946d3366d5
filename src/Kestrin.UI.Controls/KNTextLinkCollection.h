// A window's text links: hover underline, and the click on button-down over
// a link the mouse moved onto first.
#pragma once

#include "Kestrin.UI.Controls/IKNTextLinkCollectionEvent.h"
#include "Kestrin.UI.Controls/KNTextLink.h"
#include "Kestrin.UI.Controls/PressOnce.h"

#include <afx/CWnd.h>

#include "Dravo.UI/DRProbeHost.h"

#include <vector>

namespace Kestrin {
namespace UI {
class SkinInfo;
namespace Controls {

class KNTextLinkCollection : public Dravo::UI::IDRProbeSource {
public:
    KNTextLinkCollection() = default;
    virtual ~KNTextLinkCollection() = default;
    KNTextLinkCollection(const KNTextLinkCollection&) = delete;
    KNTextLinkCollection& operator=(const KNTextLinkCollection&) = delete;

    void Add(KNTextLink* link) { m_links.push_back(link); }
    // The skin's font; links keep the colour they were created with.
    void ApplySkin(SkinInfo* skin);
    void DrawAll(CDC* dc);
    void PublishProbe(CProbeWriter& writer) const override;
    KNTextLink* HitTest(const CPoint& point);
    bool OnMouseMove(const CPoint& point);
    // A hovered link under the point acts at once; the second press of a
    // double-click on it does not act again.
    bool OnLButtonDown(const CPoint& point);

    CWnd* m_pHostWnd = nullptr;
    IKNTextLinkCollectionEvent* m_pEvent = nullptr;
    std::vector<KNTextLink*> m_links;
    KNTextLink* m_hotLink = nullptr;
    // Read from the skin; links draw in their own colours.
    COLORREF m_defaultColor = RGB(0, 0, 0);
    COLORREF m_hoverColor = RGB(0, 0, 0);

private:
    Dravo::UI::DRProbeLink m_probe{this};
    PressOnce m_pressOnce;
    void Invalidate(const CRect& rect);
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
