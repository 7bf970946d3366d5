/*
 * Draws the panel's text word-wrapped within its rectangle, in its colour over a transparent
 * background, and only while its state is Normal. DT_EDITCONTROL leaves out a last line that would
 * show only partly.
 */
#include "Kestrin.UI.Controls/KNTextPanel.h"

#include <afx/HandleOwners.h>

namespace Kestrin {
namespace UI {
namespace Controls {

void KNTextPanel::Draw(CDC* dc) {
    if (dc == nullptr || m_state != Normal) {
        return;
    }
    HDC h = dc->GetSafeHdc();
    afx::ScopedTextState restore(h);
    afx::ScopedSelect font(h, m_pFont != nullptr ? m_pFont->GetSafeHandle() : nullptr);
    SetBkMode(h, TRANSPARENT);
    SetTextColor(h, m_textColor);
    CRect box = m_rect;
    DrawTextA(h, m_text, m_text.GetLength(), &box, DT_WORDBREAK | DT_EDITCONTROL);
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
