/*
 * Tracks which of a window's links the pointer is over. Each link switches between normal and
 * hover, and only the rectangles that changed are invalidated. A left press on a hovered link
 * reports its index to m_pEvent, with m_pressOnce deciding whether the press acts. Because only a
 * hovered link acts, OnMouseMove must have run over the link before OnLButtonDown can fire a
 * click.
 */
#include "Kestrin.UI.Controls/KNTextLinkCollection.h"

#include "skin/SkinInfo.h"

namespace Kestrin {
namespace UI {
namespace Controls {

void KNTextLinkCollection::Invalidate(const CRect& rect) {
    // Without a host window, or before it has a handle, nothing is repainted.
    if (m_pHostWnd != nullptr && m_pHostWnd->GetSafeHwnd() != nullptr) {
        m_pHostWnd->InvalidateRect(&rect, TRUE);
    }
}

void KNTextLinkCollection::ApplySkin(SkinInfo* skin) {
    if (skin == nullptr) {
        return;
    }
    // These colours are only stored here. Each link still draws in its own m_textColor.
    m_defaultColor = skin->LinkTextColorDefaultColor;
    m_hoverColor = skin->LinkTextColorMouseMoveColor;
    for (KNTextLink* l : m_links) {
        l->m_pFont = &skin->UIFont;
    }
}

void KNTextLinkCollection::DrawAll(CDC* dc) {
    m_probe.LinkTo(m_pHostWnd);
    for (KNTextLink* l : m_links) {
        l->Draw(dc);
    }
}

KNTextLink* KNTextLinkCollection::HitTest(const CPoint& point) {
    for (KNTextLink* l : m_links) {
        // Hidden links and links with empty rectangles never match. Where rectangles overlap, the
        // link added first wins.
        const bool shown = l->m_linkState == KNTextLink::LinkNormal || l->m_linkState == KNTextLink::LinkHover;
        if (shown && !l->m_rect.IsRectEmpty() && l->m_rect.PtInRect(point)) {
            return l;
        }
    }
    return nullptr;
}

bool KNTextLinkCollection::OnMouseMove(const CPoint& point) {
    KNTextLink* hit = HitTest(point);
    if (hit != nullptr) {
        if (hit->m_linkState == KNTextLink::LinkNormal) {
            hit->m_linkState = KNTextLink::LinkHover;
            Invalidate(hit->m_rect);
        }
        // Moving straight from one link to another returns the old one to normal. The two are
        // compared by index, so the same link under the pointer again keeps its hover.
        if (m_hotLink != nullptr && m_hotLink->m_index != hit->m_index &&
            m_hotLink->m_linkState == KNTextLink::LinkHover) {
            m_hotLink->m_linkState = KNTextLink::LinkNormal;
            Invalidate(m_hotLink->m_rect);
        }
    } else if (m_hotLink != nullptr && m_hotLink->m_linkState == KNTextLink::LinkHover) {
        m_hotLink->m_linkState = KNTextLink::LinkNormal;
        Invalidate(m_hotLink->m_rect);
    }
    // Set even when nothing is hit, so the next move outside the links has nothing left to
    // un-hover.
    m_hotLink = hit;
    return hit != nullptr;
}

bool KNTextLinkCollection::OnLButtonDown(const CPoint& point) {
    KNTextLink* hit = HitTest(point);
    // A miss or a link that is not hovered clears the press state. The press still counts as
    // handled when it landed on a visible link.
    if (hit == nullptr || hit->m_linkState != KNTextLink::LinkHover) {
        m_pressOnce.Forget();
        return hit != nullptr;
    }
    Invalidate(hit->m_rect);
    if (m_pressOnce.Acts(m_pHostWnd, hit->m_index) && m_pEvent != nullptr) {
        m_pEvent->OnTextLinkClick(hit->m_index);
    }
    return true;
}

void KNTextLinkCollection::PublishProbe(CProbeWriter& writer) const {
    for (const auto* control : m_links) {
        // Each link is written under the tag "link", in the order the links were added.
        Dravo::UI::DRProbeHost::WriteControl(writer, "link", *control);
    }
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
