// A window's check boxes: skin, drawing, hit testing, hover tracking, and
// the toggle of a box pressed and released on that same box.
#pragma once

#include "Kestrin.UI.Controls/KNCheckBox.h"

#include <afx/CWnd.h>

#include "Dravo.UI/DRProbeHost.h"

#include <vector>

namespace Kestrin {
namespace UI {
class SkinInfo;
namespace Controls {

class KNCheckBoxCollection : public Dravo::UI::IDRProbeSource {
public:
    KNCheckBoxCollection() = default;
    virtual ~KNCheckBoxCollection() = default;
    KNCheckBoxCollection(const KNCheckBoxCollection&) = delete;
    KNCheckBoxCollection& operator=(const KNCheckBoxCollection&) = delete;

    void Add(KNCheckBox* box) { m_boxes.push_back(box); }
    void ApplySkin(SkinInfo* skin);
    // The same in two steps, for a window that decodes its pictures later:
    // the colours and font, then the pictures of the three looks.
    void ApplySkinColours(SkinInfo* skin);
    void LoadPictures(const CString& normal, const CString& hover, const CString& down);
    void DrawAll(CDC* dc);
    void PublishProbe(CProbeWriter& writer) const override;
    KNCheckBox* HitTest(const CPoint& point);
    bool OnMouseMove(const CPoint& point);
    // The window's button-down: remembers the box and shows it pressed
    // (a checked box keeps its look).
    bool OnLButtonDown(const CPoint& point);
    // The window's button-up: only the box that was pressed toggles, and only
    // when the button comes up on it.
    bool OnLButtonUp(const CPoint& point);

    KNCheckBox* m_pressedBox = nullptr;
    KNCheckBox* m_hotBox = nullptr;
    std::vector<KNCheckBox*> m_boxes;
    CWnd* m_pHostWnd = nullptr;

private:
    Dravo::UI::DRProbeLink m_probe{this};
    bool m_pressedWasChecked = false;
    void Invalidate(const CRect& rect);
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
