/*
 * Routes a window's mouse messages to its check boxes and keeps their states in step. The window
 * forwards moves, presses and releases; HitTest finds the first box added whose non-empty
 * rectangle holds the point. The press records that box and whether it was checked, and the
 * release uses both to toggle it. m_hotBox tracks the box under the pointer between moves. Each
 * state change repaints only that box's rectangle, and nothing is repainted while the host window
 * has no handle.
 */
#include "Kestrin.UI.Controls/KNCheckBoxCollection.h"

#include "skin/SkinInfo.h"

namespace Kestrin {
namespace UI {
namespace Controls {

void KNCheckBoxCollection::Invalidate(const CRect& rect) {
    if (m_pHostWnd != nullptr && m_pHostWnd->GetSafeHwnd() != nullptr) {
        m_pHostWnd->InvalidateRect(&rect, TRUE);
    }
}

void KNCheckBoxCollection::ApplySkin(SkinInfo* skin) {
    if (skin == nullptr) {
        return;
    }
    ApplySkinColours(skin);
    LoadPictures(skin->CheckBoxDefaultImage, skin->CheckBoxOverImage, skin->CheckBoxDownImage);
}

void KNCheckBoxCollection::ApplySkinColours(SkinInfo* skin) {
    if (skin == nullptr) {
        return;
    }
    for (KNCheckBox* b : m_boxes) {
        b->m_pFont = &skin->UIFont;
        b->m_hoverTextColor = skin->CheckBoxTextColorMove;
        b->m_normalTextColor = skin->CheckBoxTextColorDefault;
        b->m_downTextColor = skin->CheckBoxTextColorDown;
    }
}

// Each box decodes its own copy of the three files.
void KNCheckBoxCollection::LoadPictures(const CString& normal, const CString& hover, const CString& down) {
    for (KNCheckBox* b : m_boxes) {
        b->LoadImages(normal, hover, down);
    }
}

void KNCheckBoxCollection::DrawAll(CDC* dc) {
    m_probe.LinkTo(m_pHostWnd);
    for (KNCheckBox* b : m_boxes) {
        b->Draw(dc);
    }
}

KNCheckBox* KNCheckBoxCollection::HitTest(const CPoint& point) {
    for (KNCheckBox* b : m_boxes) {
        if (!b->m_rect.IsRectEmpty() && b->m_rect.PtInRect(point)) {
            return b;
        }
    }
    return nullptr;
}

bool KNCheckBoxCollection::OnMouseMove(const CPoint& point) {
    KNCheckBox* hit = HitTest(point);
    // Back over the box it pressed, a held press shows pressed again.
    if (hit != nullptr && hit == m_pressedBox && hit->m_checkState != KNCheckBox::Checked &&
        hit->m_checkState != KNCheckBox::CheckPressed) {
        hit->m_checkState = KNCheckBox::CheckPressed;
        Invalidate(hit->m_rect);
        m_hotBox = hit;
        return true;
    }
    if (hit != nullptr) {
        if (hit->m_checkState == KNCheckBox::Unchecked) {
            hit->m_checkState = KNCheckBox::CheckHover;
            Invalidate(hit->m_rect);
        }
        // Another box left in hover returns to unchecked; a pressed or checked one is left alone
        // here.
        if (m_hotBox != nullptr && m_hotBox->m_index != hit->m_index &&
            m_hotBox->m_checkState == KNCheckBox::CheckHover) {
            m_hotBox->m_checkState = KNCheckBox::Unchecked;
            Invalidate(m_hotBox->m_rect);
        }
    } else if (m_hotBox != nullptr && m_hotBox->m_checkState != KNCheckBox::Checked &&
               m_hotBox->m_checkState != KNCheckBox::CheckHidden) {
        // A box pressed and left is no longer pressed; a checked one stays.
        m_hotBox->m_checkState = KNCheckBox::Unchecked;
        Invalidate(m_hotBox->m_rect);
    }
    m_hotBox = hit;
    return hit != nullptr;
}

bool KNCheckBoxCollection::OnLButtonDown(const CPoint& point) {
    KNCheckBox* hit = HitTest(point);
    m_pressedBox = hit;
    if (hit == nullptr) {
        return false;
    }
    // Saved because moves between press and release can turn the box's state into hover or
    // pressed, losing whether it was checked.
    m_pressedWasChecked = hit->m_checkState == KNCheckBox::Checked;
    if (hit->m_checkState != KNCheckBox::Checked) {
        hit->m_checkState = KNCheckBox::CheckPressed;
        Invalidate(hit->m_rect);
    }
    return true;
}

bool KNCheckBoxCollection::OnLButtonUp(const CPoint& point) {
    KNCheckBox* hit = HitTest(point);
    KNCheckBox* pressed = m_pressedBox;
    m_pressedBox = nullptr;
    // Boxes are matched by index. For example, an unchecked box pressed (state 1), turned to hover
    // (3) by a stray move and released on itself becomes checked (4), while a box checked at the
    // press becomes unchecked (0).
    if (hit != nullptr && pressed != nullptr && hit->m_index == pressed->m_index) {
        // From what it was at the press: moves in between (Wine sends one
        // after each release of the mouse) may have changed its look.
        hit->m_checkState = m_pressedWasChecked ? KNCheckBox::Unchecked : KNCheckBox::Checked;
        Invalidate(hit->m_rect);
        return true;
    }
    // Pressed on one box and released elsewhere: neither box changes, the
    // press is simply dropped.
    if (pressed != nullptr && pressed->m_checkState == KNCheckBox::CheckPressed) {
        // A checked box pressed and released elsewhere never left the checked state, so it stays
        // checked.
        pressed->m_checkState = KNCheckBox::Unchecked;
        Invalidate(pressed->m_rect);
    }
    // True whenever the release lands on any box, even when nothing toggled.
    return hit != nullptr;
}

void KNCheckBoxCollection::PublishProbe(CProbeWriter& writer) const {
    for (const auto* control : m_boxes) {
        Dravo::UI::DRProbeHost::WriteControl(writer, "checkbox", *control);
    }
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
