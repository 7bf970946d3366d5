/*
 * Keeps a window's icon buttons in the order they were added and drives them from the host's mouse
 * messages. OnMouseMove moves the hover state from one button to the next, and OnLButtonDown
 * presses a button and reports its index to m_pEvent. Both repaint only the buttons they change,
 * through the host window. The vector holds pointers that Clear empties without deleting them.
 * m_hotButton and m_pressedButton point into that vector, so Clear resets them along with it.
 */
#include "Kestrin.UI.Controls/KNIconButtonCollection.h"

#include "skin/SkinInfo.h"

namespace Kestrin {
namespace UI {
namespace Controls {

// Repaints nothing until a host is set and its window exists. TRUE erases the background under the
// button's rectangle.
void KNIconButtonCollection::Invalidate(const CRect& rect) {
    if (m_pHostWnd != nullptr && m_pHostWnd->GetSafeHwnd() != nullptr) {
        m_pHostWnd->InvalidateRect(&rect, TRUE);
    }
}

void KNIconButtonCollection::ApplySkin(SkinInfo* skin) {
    if (skin == nullptr) {
        return;
    }
    const CString folder = skin->GetSkinDirectory();
    // Each button reloads its icons from the new folder and points at the skin's font rather than
    // holding a copy of it.
    for (KNIconButton* b : m_buttons) {
        b->LoadIcons(folder);
        b->m_pFont = &skin->UIFont;
    }
}

void KNIconButtonCollection::DrawAll(CDC* dc) {
    m_probe.LinkTo(m_pHostWnd);
    for (KNIconButton* b : m_buttons) {
        b->Draw(dc);
    }
}

KNIconButton* KNIconButtonCollection::HitTest(const CPoint& point) {
    for (KNIconButton* b : m_buttons) {
        // The first button in add order that contains the point wins. A button with an empty
        // rectangle can never be hit.
        if (!b->m_rect.IsRectEmpty() && b->m_rect.PtInRect(point)) {
            return b;
        }
    }
    return nullptr;
}

bool KNIconButtonCollection::OnMouseMove(const CPoint& point) {
    KNIconButton* hit = HitTest(point);
    if (hit != nullptr) {
        // Only a Normal button turns Hover, so a pressed button keeps its look under the mouse.
        if (hit->IsNormal()) {
            hit->m_state = KNIconButton::Hover;
            Invalidate(hit->m_rect);
        }
        // The old hot button goes back to Normal only while it is still Hover, so a pressed one
        // stays pressed when the mouse moves to another button.
        if (m_hotButton != nullptr && m_hotButton->m_index != hit->m_index &&
            m_hotButton->m_state == KNIconButton::Hover) {
            m_hotButton->m_state = KNIconButton::Normal;
            Invalidate(m_hotButton->m_rect);
        }
    } else if (m_hotButton != nullptr) {
        // When the mouse leaves every button, the old hot button is reset whatever its state.
        m_hotButton->m_state = KNIconButton::Normal;
        Invalidate(m_hotButton->m_rect);
    }
    m_hotButton = hit;
    return hit != nullptr;
}

bool KNIconButtonCollection::OnLButtonDown(const CPoint& point) {
    KNIconButton* hit = HitTest(point);
    if (hit == nullptr) {
        m_pressOnce.Forget();
        return false;
    }
    hit->m_state = KNIconButton::Pressed;
    m_pressedButton = hit;
    Invalidate(hit->m_rect);
    // The button shows pressed and the call returns true even when m_pressOnce declines. Only the
    // report to m_pEvent depends on Acts and on a listener being set.
    if (m_pressOnce.Acts(m_pHostWnd, hit->m_index) && m_pEvent != nullptr) {
        m_pEvent->OnButtonClick(hit->m_index);
    }
    return true;
}

void KNIconButtonCollection::Clear() {
    m_buttons.clear();
    m_hotButton = nullptr;
    m_pressedButton = nullptr;
}

void KNIconButtonCollection::PublishProbe(CProbeWriter& writer) const {
    for (const auto* control : m_buttons) {
        Dravo::UI::DRProbeHost::WriteControl(writer, "iconbutton", *control);
    }
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
