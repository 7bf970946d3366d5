/*
 * Draws one text link. Create stores the link's index, text, rectangle, size and colour. Draw
 * paints the text on a single line in that colour over a transparent background and, while the
 * link is hovered, underlines it using the measured size of the text.
 */
#include "Kestrin.UI.Controls/KNTextLink.h"

#include "Dravo.Drawing/DrawingHelpers.h"

#include <afx/HandleOwners.h>

namespace Kestrin {
namespace UI {
namespace Controls {

void KNTextLink::Create(int index, const CString& text, const int& x, const int& y, const int& w,
                        const int& h, COLORREF colour) {
    m_index = index;
    m_text = text;
    m_rect = CRect(x, y, x + w, y + h);
    m_width = w;
    m_height = h;
    m_textColor = colour;
}

void KNTextLink::Draw(CDC* dc) {
    // Only state 0 (normal) and state 3 (hover) draw. Any other state, such as 5, leaves the link
    // invisible, and a null DC draws nothing.
    if (dc == nullptr || (m_linkState != LinkNormal && m_linkState != LinkHover)) {
        return;
    }
    HDC h = dc->GetSafeHdc();
    afx::ScopedTextState restore(h);
    afx::ScopedSelect font(h, m_pFont != nullptr ? m_pFont->GetSafeHandle() : nullptr);
    SetBkMode(h, TRANSPARENT);
    SetTextColor(h, m_textColor);
    // DrawTextA takes a writable rectangle, so a copy is passed and m_rect stays as laid out.
    CRect box = m_rect;
    DrawTextA(h, m_text, m_text.GetLength(), &box, DT_SINGLELINE);
    if (m_linkState == LinkHover) {
        SIZE extent{};
        GetTextExtentPoint32A(h, m_text, m_text.GetLength(), &extent);
        // The underline sits at the top plus the text height. For example, text measuring 40 by 14
        // at (10, 20) gets a line from (10, 34) to (50, 34).
        DrawLine(dc, m_textColor, CPoint(m_rect.left, m_rect.top + extent.cy),
                 CPoint(m_rect.left + extent.cx, m_rect.top + extent.cy));
    }
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
