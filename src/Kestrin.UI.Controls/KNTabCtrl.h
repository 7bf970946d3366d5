// A horizontal bar of tabs, each showing its own page window. Windowless: the
// holder places it, passes it its mouse messages and draws it.
#pragma once

#include "Dravo.Drawing/DRBitmapList.h"
#include "Dravo.UI/DRControl.h"
#include "Dravo.UI/DRProbeHost.h"
#include "Kestrin.UI.Controls/KNTabCtrlItem.h"

#include <afx/CWnd.h>

#include <memory>
#include <vector>

namespace Kestrin {
namespace UI {
class SkinInfo;
namespace Controls {

class KNTabCtrl : public Dravo::UI::DRControl, public Dravo::UI::IDRProbeSource {
public:
    KNTabCtrl() = default;
    ~KNTabCtrl() override = default;

    // The [MainWndTopTab] pictures; a second call replaces the first's.
    void ApplySkin(SkinInfo* skin);
    void AddItem(const int& index, const CString& caption, const CString& iconFile,
                 const CString& selectedIconFile, CWnd* page);
    // Tabs 53 x 38 every 55 pixels; every page in (left, top + 38, right, bottom).
    void LayoutItems(int right, int bottom);
    // Out-of-range positions (negative ones too) are ignored.
    void SelectItem(const int& position);

    void Layout(const CRect& rect) override { m_rect = rect; }
    void Draw(CDC* dc) override;
    void PublishProbe(CProbeWriter& writer) const override;
    void Show() override;
    void Hide() override;
    void OnMouseMove(const CPoint& point) override;
    void OnLButtonDown(const CPoint& point) override;
    void OnLButtonUp(const CPoint& point) override;

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    KNTabCtrlItem* GetItem(int position) const;
    // The selected tab's index, -1 before any selection.
    int GetSelectedIndex() const { return m_pSelected != nullptr ? m_pSelected->m_index : -1; }
    bool IsBarHidden() const { return m_visibility == Hidden; }
    // A press on a tab waits for its release.
    bool HasPressedTab() const { return m_pPressed != nullptr; }

    Dravo::Drawing::DRBitmapList m_tabImages;
    std::vector<std::unique_ptr<KNTabCtrlItem>> m_items;
    int m_visibility = Normal;
    CWnd* m_pOwner = nullptr;
    KNTabCtrlItem* m_pSelected = nullptr;
    KNTabCtrlItem* m_pHovered = nullptr;
    int m_tabHeight = 38;
    int m_hoveredIndex = -1;

private:
    Dravo::UI::DRProbeLink m_probe{this};
    KNTabCtrlItem* TabAt(const CPoint& point) const;
    void Invalidate(const CRect& rect);
    // The tab pressed last, whose page the press showed at once.
    KNTabCtrlItem* m_pPressed = nullptr;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
