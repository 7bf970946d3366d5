/*
 * Holds and draws a button made of up to two icons and a caption. Create only records names, sizes
 * and colours; LoadIcons reads the icon files from the skin folder; Draw paints a framed face for
 * the hover and pressed looks, then the icons, then the caption.
 */
#include "Kestrin.UI.Controls/KNIconButton.h"

#include "Dravo.Drawing/DrawingHelpers.h"

#include <afx/HandleOwners.h>

namespace Kestrin {
namespace UI {
namespace Controls {

void KNIconButton::Create(int index, const CString& caption, const CRect& rect, int iconWidth,
                          int iconHeight, const CString& firstIcon, const CString& secondIcon,
                          COLORREF frame, COLORREF fill) {
    m_index = index;
    m_caption = caption;
    m_rect = rect;
    m_width = rect.Width();
    m_height = rect.Height();
    m_iconSize = CSize(iconWidth, iconHeight);
    m_firstIconFile = firstIcon;
    m_secondIconFile = secondIcon;
    m_frameColor = frame;
    m_fillColor = fill;
}

void KNIconButton::LoadIcons(const CString& folder) {
    CString base = folder;
    // An empty folder becomes a lone backslash.
    if (base.IsEmpty() || base[base.GetLength() - 1] != '\\') {
        base += '\\';
    }
    m_firstIcon.LoadFromFile(base + m_firstIconFile, 0, 0);
    // The second icon is optional; Draw also checks its name before drawing it.
    if (!m_secondIconFile.IsEmpty()) {
        m_secondIcon.LoadFromFile(base + m_secondIconFile, 0, 0);
    }
}

void KNIconButton::Draw(CDC* dc) {
    if (dc == nullptr) {
        return;
    }
    HDC h = dc->GetSafeHdc();
    afx::ScopedTextState restore(h);
    SetBkMode(h, TRANSPARENT);
    // The normal look draws no face, only icons and caption over whatever is already painted
    // there.
    if (m_state == Pressed || m_state == Selected) {
        DrawButtonFaceDown(dc, m_rect, m_frameColor, m_fillColor);
    } else if (m_state == Hover) {
        DrawButtonFaceHot(dc, m_rect, m_frameColor, m_fillColor);
    }
    // Centres the icons by the declared icon height: a 30-pixel rectangle with 16-pixel icons
    // gives top + 7.
    const int y = m_rect.top + (m_rect.Height() - m_iconSize.cy) / 2;
    if (m_firstIcon.m_hIcon != nullptr) {
        DrawIconEx(h, m_rect.left, y, m_firstIcon.m_hIcon.get(), m_firstIcon.m_width, m_firstIcon.m_height, 0,
                   nullptr, DI_NORMAL);
    }
    if (!m_secondIconFile.IsEmpty() && m_secondIcon.m_hIcon != nullptr) {
        DrawIconEx(h, m_rect.left + m_iconSize.cx, y, m_secondIcon.m_hIcon.get(), m_secondIcon.m_width,
                   m_secondIcon.m_height, 0, nullptr, DI_NORMAL);
    }
    // The font is selected before the text metrics are read, so the vertical centring uses that
    // font's height.
    afx::ScopedSelect font(h, m_pFont != nullptr ? m_pFont->GetSafeHandle() : nullptr);
    TEXTMETRICA tm{};
    GetTextMetricsA(h, &tm);
    TextOutA(h, m_rect.left + m_iconSize.cx, m_rect.top + (m_rect.Height() - tm.tmHeight) / 2, m_caption,
             m_caption.GetLength());
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
