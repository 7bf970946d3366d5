/*
 * Loads and paints a single check box. Each LoadImages call reads three bitmap files straight from
 * disk into bitmaps the box owns, replacing any held before. Draw chooses the picture and text
 * colour from the check state and draws the text to the right of the box; Hide and Show swap the
 * rectangle between empty and the saved size.
 */
#include "Kestrin.UI.Controls/KNCheckBox.h"

#include "Dravo.Drawing/DrawingHelpers.h"

#include <afx/HandleOwners.h>

namespace Kestrin {
namespace UI {
namespace Controls {

namespace {

std::unique_ptr<CBitmap> LoadBmp(const CString& path) {
    auto bmp = std::make_unique<CBitmap>();
    // A file that fails to load leaves the returned CBitmap empty rather than null, so Draw still
    // receives a pointer.
    HANDLE h = LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (h != nullptr) {
        bmp->Attach(h);
    }
    return bmp;
}

}  // namespace

void KNCheckBox::LoadImages(const CString& normal, const CString& hover, const CString& down) {
    m_normalBitmap = LoadBmp(normal);
    m_hoverBitmap = LoadBmp(hover);
    m_downBitmap = LoadBmp(down);
}

void KNCheckBox::Draw(CDC* dc) {
    if (dc == nullptr || m_checkState == CheckHidden) {
        return;
    }
    HDC h = dc->GetSafeHdc();
    afx::ScopedTextState restore(h);
    afx::ScopedSelect font(h, m_pFont != nullptr ? m_pFont->GetSafeHandle() : nullptr);
    SetBkMode(h, TRANSPARENT);
    CBitmap* picture = nullptr;
    COLORREF colour = m_normalTextColor;
    switch (m_checkState) {
    case Unchecked:
    case 2:
        picture = m_normalBitmap.get();
        colour = m_normalTextColor;
        break;
    case CheckPressed:
    case Checked:
        picture = m_downBitmap.get();
        colour = m_downTextColor;
        break;
    case CheckHover:
        picture = m_hoverBitmap.get();
        colour = m_hoverTextColor;
        break;
    default:
        break;
    }
    if (picture != nullptr) {
        DrawBitmapAt(picture, dc, m_rect.left, m_rect.top, m_boxWidth, m_boxHeight);
    }
    SetTextColor(h, colour);
    // The text starts 15 pixels right of the box's left edge (13 + 2), level with the top of the
    // rectangle.
    TextOutA(h, m_rect.left + 13 + 2, m_rect.top, m_text, m_text.GetLength());
}

void KNCheckBox::Show() {
    m_checkState = Unchecked;
    m_rect = CRect(m_rect.left, m_rect.top, m_rect.left + m_savedWidth, m_rect.top + m_savedHeight);
}

void KNCheckBox::Hide() {
    m_checkState = CheckHidden;
    m_rect = CRect(m_rect.left, m_rect.top, m_rect.left, m_rect.top);
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
