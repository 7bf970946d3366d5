/*
 * Runs a windowless tab strip that owns its tabs. Each tab keeps a pointer to a shared picture
 * list and to the page window it shows. The holder sets m_pOwner and m_rect and forwards mouse
 * messages. Selection hides the old tab's page and shows the new one. A press shows its tab's page
 * at once, and the release then settles which page stays visible. m_pSelected, m_pHovered and
 * m_pPressed point into m_items, and tabs are compared by m_index.
 */
#include "Kestrin.UI.Controls/KNTabCtrl.h"

#include "skin/SkinInfo.h"

namespace Kestrin {
namespace UI {
namespace Controls {

void KNTabCtrl::Invalidate(const CRect& rect) {
    if (m_pOwner != nullptr && m_pOwner->GetSafeHwnd() != nullptr) {
        m_pOwner->InvalidateRect(&rect, TRUE);
    }
}

void KNTabCtrl::ApplySkin(SkinInfo* skin) {
    if (skin == nullptr) {
        return;
    }
    const CString folder = skin->GetSkinDirectory();
    m_tabImages.Clear();
    // The three pictures must go in this order. Tab drawing picks index 0, 1 or 2 for the normal,
    // hover and selected or pressed states.
    m_tabImages.Add(folder + skin->MainWndTopTabDefaultImage);
    m_tabImages.Add(folder + skin->MainWndTopTabOverImage);
    m_tabImages.Add(folder + skin->MainWndTopTabDownImage);
}

void KNTabCtrl::AddItem(const int& index, const CString& caption, const CString& iconFile,
                        const CString& selectedIconFile, CWnd* page) {
    // Every tab gets the address of m_tabImages, so a later ApplySkin reaches every tab without
    // adding them again.
    m_items.push_back(
        std::make_unique<KNTabCtrlItem>(index, caption, iconFile, selectedIconFile, page, &m_tabImages));
}

KNTabCtrlItem* KNTabCtrl::GetItem(int position) const {
    if (position < 0 || position >= GetItemCount()) {
        return nullptr;
    }
    return m_items[static_cast<size_t>(position)].get();
}

void KNTabCtrl::LayoutItems(int right, int bottom) {
    const int L = m_rect.left;
    const int T = m_rect.top;
    for (size_t i = 0; i < m_items.size(); ++i) {
        KNTabCtrlItem* tab = m_items[i].get();
        // Tabs sit 55 pixels apart and are 53 wide, for example i = 2 with left 10 spans 120 to
        // 173. Every page gets the same rectangle under the strip.
        const int x = L + 55 * static_cast<int>(i);
        tab->m_rect = CRect(x, T, x + 53, T + m_tabHeight);
        tab->m_pageRect = CRect(L, T + m_tabHeight, right, bottom);
        tab->Layout(tab->m_rect);
    }
}

void KNTabCtrl::SelectItem(const int& position) {
    // A negative position turns into a huge unsigned value, so this one comparison rejects both
    // ends.
    if (static_cast<unsigned>(position) >= m_items.size()) {
        return;
    }
    KNTabCtrlItem* tab = m_items[static_cast<size_t>(position)].get();
    // Selecting the tab that is already selected hides nothing and only shows its page again.
    if (m_pSelected != nullptr && m_pSelected->m_index != tab->m_index) {
        m_pSelected->HidePage();
        m_pSelected->m_state = Normal;
        Invalidate(m_pSelected->m_rect);
    }
    tab->ShowPage();
    tab->m_state = Selected;
    m_pSelected = tab;
    Invalidate(tab->m_rect);
}

void KNTabCtrl::Draw(CDC* dc) {
    m_probe.LinkTo(m_pOwner);
    if (m_visibility != Normal) {
        return;
    }
    for (auto& tab : m_items) {
        tab->Draw(dc);
    }
}

void KNTabCtrl::Show() {
    m_visibility = Normal;
    // Only the selected tab's page follows the bar's visibility. Other pages are left as they are.
    if (m_pSelected != nullptr) {
        m_pSelected->ShowPage();
    }
    Invalidate(m_rect);
}

void KNTabCtrl::Hide() {
    m_visibility = Hidden;
    if (m_pSelected != nullptr) {
        m_pSelected->HidePage();
    }
    Invalidate(m_rect);
}

KNTabCtrlItem* KNTabCtrl::TabAt(const CPoint& point) const {
    for (const auto& tab : m_items) {
        if (tab->m_rect.PtInRect(point)) {
            return tab.get();
        }
    }
    return nullptr;
}

void KNTabCtrl::OnMouseMove(const CPoint& point) {
    if (m_visibility != Normal) {
        return;
    }
    KNTabCtrlItem* tab = TabAt(point);
    if (tab != nullptr) {
        m_hoveredIndex = tab->m_index;
        // The selected tab keeps its look when the mouse leaves it. A tab only turns Hover from
        // Normal, so a selected or pressed tab does not change.
        if (m_pHovered != nullptr && m_pHovered->m_index != tab->m_index && m_pHovered != m_pSelected) {
            m_pHovered->m_state = Normal;
            Invalidate(m_pHovered->m_rect);
        }
        if (tab->m_state == Normal) {
            tab->m_state = Hover;
            Invalidate(tab->m_rect);
        }
        m_pHovered = tab;
    } else {
        m_hoveredIndex = -1;
        if (m_pHovered != nullptr && m_pHovered != m_pSelected) {
            m_pHovered->m_state = Normal;
            Invalidate(m_pHovered->m_rect);
        }
        m_pHovered = nullptr;
    }
}

void KNTabCtrl::OnLButtonDown(const CPoint& point) {
    if (m_visibility != Normal) {
        return;
    }
    KNTabCtrlItem* tab = TabAt(point);
    if (tab == nullptr) {
        return;
    }
    tab->m_state = Pressed;
    Invalidate(tab->m_rect);
    // The page shows at the press, so the switch feels immediate.
    tab->ShowPage();
    // The press does not hide the selected tab's page, so two pages can be up until OnLButtonUp
    // settles which one stays.
    m_pPressed = tab;
}

void KNTabCtrl::OnLButtonUp(const CPoint& point) {
    if (m_visibility != Normal) {
        return;
    }
    // m_pPressed is cleared before anything else, so each press is settled by exactly one release.
    KNTabCtrlItem* pressed = m_pPressed;
    m_pPressed = nullptr;
    KNTabCtrlItem* tab = TabAt(point);
    if (tab != nullptr) {
        if (m_pSelected != nullptr && m_pSelected->m_index != tab->m_index) {
            m_pSelected->m_state = Normal;
            m_pSelected->HidePage();
            Invalidate(m_pSelected->m_rect);
        }
        // A pressed tab showed its page at the press. A release with no
        // press before it (a strip or menu took the press) shows it now.
        if (tab->m_state != Pressed) tab->ShowPage();
        tab->m_state = Selected;
        Invalidate(tab->m_rect);
        m_pSelected = tab;
    }
    // The page shown by a press that did not end on its tab goes again, so
    // only the selected tab's page stays up.
    if (pressed != nullptr && pressed != m_pSelected) {
        // Tabs that share one page window must not hide it. Example: with tab 0 selected, a press
        // on tab 1 and a release over empty ground hides page 1, turns tab 1 Normal and shows page
        // 0 again.
        if (m_pSelected == nullptr || pressed->m_pPage != m_pSelected->m_pPage) {
            pressed->HidePage();
        }
        if (pressed->m_state != Normal) {
            pressed->m_state = Normal;
            Invalidate(pressed->m_rect);
        }
        // The selected page is shown again after any hiding, so it is the one left up even if the
        // pressed tab's page covered it.
        if (m_pSelected != nullptr) {
            m_pSelected->ShowPage();
        }
    }
}

void KNTabCtrl::PublishProbe(CProbeWriter& writer) const {
    if (m_visibility != Normal) {
        return;
    }
    for (const auto& item : m_items) {
        Dravo::UI::DRProbeHost::WriteControl(writer, "tab", *item);
    }
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
