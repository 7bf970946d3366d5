#include "Kestrin.UI.Controls/KNButtonCollection.h"

#include "skin/SkinInfo.h"

namespace Kestrin {
namespace UI {
namespace Controls {

void KNButtonCollection::Invalidate(const CRect& rect) {
    if (m_pHostWnd != nullptr && m_pHostWnd->GetSafeHwnd() != nullptr) {
        m_pHostWnd->InvalidateRect(&rect, TRUE);
    }
}

void KNButtonCollection::ApplySkin(SkinInfo* skin) {
    if (skin == nullptr) {
        return;
    }
    LoadPictures(skin->GetSkinDirectory());
    ApplySkinColours(skin);
}

void KNButtonCollection::ApplySkinColours(SkinInfo* skin) {
    if (skin == nullptr) {
        return;
    }
    for (KNButton* b : m_buttons) {
        b->m_normalTextColor = skin->ButtonTextColorDefault;
        b->m_hoverTextColor = skin->ButtonTextColorMove;
        b->m_downTextColor = skin->ButtonTextColorDown;
        b->m_pFont = &skin->UIFont;
    }
}

void KNButtonCollection::LoadPictures(const CString& folder) {
    for (KNButton* b : m_buttons) {
        b->LoadImages(folder);
    }
}

void KNButtonCollection::DrawAll(CDC* dc) {
    m_probe.LinkTo(m_pHostWnd);
    for (KNButton* b : m_buttons) {
        b->Draw(dc);
    }
}

KNButton* KNButtonCollection::HitTest(const CPoint& point) {
    for (KNButton* b : m_buttons) {
        if (!b->m_rect.IsRectEmpty() && b->m_rect.PtInRect(point)) {
            return b;
        }
    }
    return nullptr;
}

bool KNButtonCollection::OnMouseMove(const CPoint& point) {
    KNButton* hit = HitTest(point);
    // Back over the button it pressed, a held press shows down again and
    // clicks at its release, as a push button does.
    if (hit != nullptr && hit == m_pressedButton && !hit->IsPressed()) {
        if (m_hotButton != nullptr && m_hotButton != hit && m_hotButton->m_state == KNButton::Hover) {
            m_hotButton->m_state = KNButton::Normal;
            Invalidate(m_hotButton->m_rect);
        }
        hit->m_state = KNButton::Pressed;
        Invalidate(hit->m_rect);
        m_hotButton = hit;
        return true;
    }
    if (hit != nullptr) {
        if (hit->IsNormal()) {
            hit->OnMouseMove(point);
            Invalidate(hit->m_rect);
        }
        if (m_hotButton != nullptr && m_hotButton->m_index != hit->m_index &&
            (m_hotButton->m_state == KNButton::Hover || m_hotButton->m_state == KNButton::Pressed)) {
            // Leaving for another button: a pressed one loses its press, a
            // selected one keeps its look.
            m_hotButton->m_state = KNButton::Normal;
            Invalidate(m_hotButton->m_rect);
        }
    } else if (m_hotButton != nullptr) {
        m_hotButton->m_state = KNButton::Normal;
        Invalidate(m_hotButton->m_rect);
    }
    m_hotButton = hit;
    return hit != nullptr;
}

bool KNButtonCollection::OnLButtonDown(const CPoint& point) {
    KNButton* hit = HitTest(point);
    m_pressedButton = hit;
    if (hit == nullptr) {
        m_pressOnce.Forget();
        return false;
    }
    if (m_oneClickPerDoubleClick && !m_pressOnce.Acts(m_pHostWnd, hit->m_index)) {
        // The second press of a double-click: its release clicks nothing.
        m_pressedButton = nullptr;
        return true;
    }
    hit->m_state = KNButton::Pressed;
    m_pressedButton = hit;
    Invalidate(hit->m_rect);
    // The release comes to the window wherever it happens, so a press let
    // go outside never stays drawn pressed.
    CWnd* host = m_pHostWnd;
    if (host != nullptr && host->GetSafeHwnd() != nullptr && ::GetCapture() != host->GetSafeHwnd()) {
        host->SetCapture();
        m_holdsMouse = true;
    }
    return true;
}

void KNButtonCollection::ForgetUnclickedPress() {
    // A press let go elsewhere clicked nothing: a press again soon after is
    // a click of its own, not the rest of a double-click.
    if (m_pressedButton != nullptr) m_pressOnce.Forget();
    m_pressedButton = nullptr;
}

void KNButtonCollection::ReleaseMouse() {
    if (!m_holdsMouse) return;
    m_holdsMouse = false;
    if (m_pHostWnd != nullptr && m_pHostWnd->GetSafeHwnd() != nullptr && ::GetCapture() == m_pHostWnd->GetSafeHwnd()) {
        ::ReleaseCapture();
    }
}

void KNButtonCollection::OnLButtonUp(const CPoint& point) {
    KNButton* hit = HitTest(point);
    if (m_pressedButton != nullptr && m_pressedButton != hit && m_pressedButton->IsPressed()) {
        m_pressedButton->m_state = KNButton::Normal;
        Invalidate(m_pressedButton->m_rect);
    }
    if (hit == nullptr) {
        ForgetUnclickedPress();
        ReleaseMouse();
        return;
    }
    if (m_selectedButton != nullptr && m_selectedButton->m_index != hit->m_index) {
        m_selectedButton->OnMouseLeave(point);
        Invalidate(m_selectedButton->m_rect);
    }
    bool click = false;
    // The release over the button the press began on clicks, whatever moves
    // came between: Wine sends a move at the pointer's place after each
    // release of the mouse, and it may reach us after the next press.
    if (hit->IsPressed() || hit == m_pressedButton) {
        hit->OnClick(point);
        if (m_pressedButton != nullptr) {
            Invalidate(m_pressedButton->m_rect);
        }
        click = true;
    } else if (hit->IsHover()) {
        if (m_hotButton != nullptr) {
            m_hotButton->m_state = KNButton::Normal;
        }
        if (m_pressedButton != nullptr) {
            Invalidate(m_pressedButton->m_rect);
        }
    }
    m_selectedButton = hit;
    if (!click) ForgetUnclickedPress();
    m_pressedButton = nullptr;
    // Before the click: its handler may open a menu or a modal window.
    ReleaseMouse();
    // Last: the window may hide or rebuild itself in its handler.
    if (click && m_pEvent != nullptr) {
        m_pEvent->OnButtonClick(hit->m_index);
    }
}

void KNButtonCollection::Clear() {
    m_buttons.clear();
    m_hotButton = nullptr;
    m_pressedButton = nullptr;
    m_selectedButton = nullptr;
    m_holdsMouse = false;
}

void KNButtonCollection::PublishProbe(CProbeWriter& writer) const {
    for (const auto* control : m_buttons) {
        Dravo::UI::DRProbeHost::WriteControl(writer, "button", *control);
    }
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
