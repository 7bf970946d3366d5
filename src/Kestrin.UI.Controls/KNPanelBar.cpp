/*
 * Runs a vertical bar of items that the holder owns and fills into m_items. Layout stacks the
 * items and Draw paints them. The mouse handlers move Hover from item to item, pass presses and
 * releases to the item under the mouse, and report a press to m_pListener. While m_visibility is
 * not Normal, the bar ignores input, draws nothing and publishes nothing to the probe. m_pOwner is
 * used only for repainting and for m_pressOnce.
 */
#include "Kestrin.UI.Controls/KNPanelBar.h"

namespace Kestrin {
namespace UI {
namespace Controls {

void KNPanelBar::Invalidate(const CRect& rect) {
    if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr) {
        m_pOwner->InvalidateRect(&rect, TRUE);
    }
}

void KNPanelBar::Layout(const CRect& rect) {
    for (size_t i = 0; i < m_items.size(); ++i) {
        // Item i spans rect.top + 2 + 31i to rect.top + 31 + 31i, which is 29 pixels tall. For
        // rect.top = 100, item 1 spans 133 to 162.
        const int top = rect.top + 2 + 31 * static_cast<int>(i);
        m_items[i]->m_rect = CRect(rect.left, top, rect.left + 29, rect.top + 31 + 31 * static_cast<int>(i));
    }
}

void KNPanelBar::Draw(CDC* dc) {
    // The probe is linked before the visibility check, so a hidden bar stays linked.
    m_probe.LinkTo(m_pOwner);
    if (m_visibility != Normal) {
        return;
    }
    for (Dravo::UI::DRControl* item : m_items) {
        item->Draw(dc);
    }
}

Dravo::UI::DRControl* KNPanelBar::HitTest(const CPoint& point) {
    for (Dravo::UI::DRControl* item : m_items) {
        if (item->m_rect.PtInRect(point)) {
            return item;
        }
    }
    return nullptr;
}

void KNPanelBar::OnMouseMove(const CPoint& point) {
    if (m_visibility != Normal) {
        return;
    }
    Dravo::UI::DRControl* item = HitTest(point);
    if (item != nullptr) {
        // A selected item keeps its state when the mouse moves off it. Only an item that is not
        // selected falls back to Normal.
        if (m_pHovered != nullptr && m_pHovered->m_index != item->m_index && !m_pHovered->IsSelected()) {
            m_pHovered->m_state = Normal;
            Invalidate(m_pHovered->m_rect);
        }
        if (item->IsNormal()) {
            item->m_state = Hover;
            Invalidate(item->m_rect);
        }
    } else if (m_pHovered != nullptr && !m_pHovered->IsSelected()) {
        m_pHovered->m_state = Normal;
        Invalidate(m_pHovered->m_rect);
    }
    m_pHovered = item;
}

void KNPanelBar::OnLButtonDown(const CPoint& point) {
    if (m_visibility != Normal) {
        return;
    }
    Dravo::UI::DRControl* item = HitTest(point);
    if (item == nullptr) {
        m_pressOnce.Forget();
        return;
    }
    // The item sets its own pressed state. The bar only repaints it and, through m_pressOnce,
    // decides whether the listener hears of the press.
    item->OnLButtonDown(point);
    Invalidate(item->m_rect);
    if (m_pressOnce.Acts(m_pOwner, item->m_index) && m_pListener != nullptr) {
        m_pListener->OnPanelBarClick(item->m_index);
    }
}

void KNPanelBar::OnLButtonUp(const CPoint& point) {
    if (m_visibility != Normal) {
        return;
    }
    Dravo::UI::DRControl* item = HitTest(point);
    if (item == nullptr) {
        return;
    }
    // The item released last before this one gets OnMouseLeave, so only one of them keeps its
    // release look.
    if (m_pLastReleased != nullptr && m_pLastReleased->m_index != item->m_index) {
        m_pLastReleased->OnMouseLeave(point);
        Invalidate(m_pLastReleased->m_rect);
    }
    // The item's OnClick runs only if the release ends on an item still in its pressed state. A
    // release over no item leaves m_pLastReleased unchanged.
    if (item->IsPressed()) {
        item->OnClick(point);
        Invalidate(item->m_rect);
    }
    m_pLastReleased = item;
}

void KNPanelBar::PublishProbe(CProbeWriter& writer) const {
    if (m_visibility != Normal) {
        return;
    }
    for (const auto& item : m_items) {
        Dravo::UI::DRProbeHost::WriteControl(writer, "panelitem", *item);
    }
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
