/*
 * Holds one image button's caption, rectangle and three picture names, and draws it according to
 * its state. Create and SetImages only record names; LoadImages, called through the collection,
 * decodes the files; Draw then picks picture and text colour by state. Hide and Show switch the
 * rectangle between empty and the size saved at Create, which keeps a hidden button out of drawing
 * and hit testing.
 */
#include "Kestrin.UI.Controls/KNButton.h"

#include "skin/SkinManager.h"

#include <afx/HandleOwners.h>

namespace Kestrin {
namespace UI {
namespace Controls {

void KNButton::Create(int index, const CString& caption, const CRect& rect, const CString& normalImage,
                      const CString& hoverImage, const CString& downImage) {
    m_index = index;
    m_caption = caption;
    m_rect = rect;
    m_width = rect.Width();
    m_height = rect.Height();
    SetImages(normalImage, hoverImage, downImage);
}

void KNButton::SetImages(const CString& normalImage, const CString& hoverImage, const CString& downImage) {
    m_normalImage = normalImage;
    m_hoverImage = hoverImage;
    m_downImage = downImage;
}

void KNButton::LoadImages(const CString& folder) {
    // Buttons of one look draw the same files, often one file for two
    // states: each file is decoded once for all of them.
    const auto shared = [](const CString& path) { return SkinManager::Instance()->Pictures.Get(path); };
    // The folder string is joined to each name with no separator added between them.
    m_normalBitmap.Load(folder + m_normalImage, shared);
    m_hoverBitmap.Load(folder + m_hoverImage, shared);
    m_downBitmap.Load(folder + m_downImage, shared);
}

void KNButton::Draw(CDC* dc) {
    if (dc == nullptr) {
        return;
    }
    HDC h = dc->GetSafeHdc();
    afx::ScopedTextState restore(h);
    SetBkMode(h, TRANSPARENT);
    // A state outside the listed ones leaves this null: only the caption is drawn, in the normal
    // colour.
    Dravo::Drawing::DRBitmap* picture = nullptr;
    COLORREF colour = m_normalTextColor;
    switch (m_state) {
    case Normal:
    case Released:
    // Hidden shares the normal picture, but Hide leaves the rectangle empty, so nothing is
    // painted.
    case Hidden:
        picture = &m_normalBitmap;
        colour = m_normalTextColor;
        break;
    case Hover:
        picture = &m_hoverBitmap;
        colour = m_hoverTextColor;
        break;
    case Pressed:
    case Selected:
        picture = &m_downBitmap;
        colour = m_downTextColor;
        break;
    default:
        break;
    }
    SetTextColor(h, colour);
    if (picture != nullptr && !m_rect.IsRectEmpty()) {
        picture->Draw(dc, m_rect);
    }
    if (!m_caption.IsEmpty() && !m_rect.IsRectEmpty()) {
        afx::ScopedSelect font(h, m_pFont != nullptr ? m_pFont->GetSafeHandle() : nullptr);
        CRect box = m_rect;
        // DT_SINGLELINE is what lets DT_VCENTER centre the caption vertically; a copy of the
        // rectangle is passed because DrawText takes a non-const pointer.
        DrawTextA(h, m_caption, m_caption.GetLength(), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void KNButton::Show() {
    m_state = Normal;
    m_rect = CRect(m_rect.left, m_rect.top, m_rect.left + m_width, m_rect.top + m_height);
}

void KNButton::Hide() {
    m_state = Hidden;
    m_rect = CRect(m_rect.left, m_rect.top, m_rect.left, m_rect.top);
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
