/*
 * Draws one tab of the strip and shows or hides its page window. The strip lays out the tab
 * rectangle, sets m_pageRect and sets m_state. Draw picks the shared picture and one of the tab's
 * two 32 x 32 icons by that state and writes the caption centred over them. Layout, ShowPage and
 * HidePage act only when the page's window exists.
 */
#include "Kestrin.UI.Controls/KNTabCtrlItem.h"

#include "skin/SkinManager.h"

#include <afx/HandleOwners.h>

namespace Kestrin {
namespace UI {
namespace Controls {

namespace {

std::unique_ptr<Dravo::Drawing::DRIcon> LoadTabIcon(const CString& file) {
    auto icon = std::make_unique<Dravo::Drawing::DRIcon>();
    // A load that fails leaves the icon's handle null, and Draw then skips the icon.
    icon->m_hIcon.reset(static_cast<HICON>(LoadImageA(nullptr, file, IMAGE_ICON, 32, 32, LR_LOADFROMFILE)));
    icon->m_width = 32;
    icon->m_height = 32;
    return icon;
}

}  // namespace

KNTabCtrlItem::KNTabCtrlItem(int index, const CString& caption, const CString& iconFile,
                             const CString& selectedIconFile, CWnd* page,
                             Dravo::Drawing::DRBitmapList* tabImages)
    : m_caption(caption), m_pPage(page), m_pTabImages(tabImages) {
    m_index = index;
    m_state = Normal;
    m_icon = LoadTabIcon(iconFile);
    m_selectedIcon = LoadTabIcon(selectedIconFile);
    // Every tab creates its own caption font, 14 pixels high.
    m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "宋体");
}

void KNTabCtrlItem::Draw(CDC* dc) {
    // Nothing is drawn until the strip's pictures are loaded.
    if (dc == nullptr || m_pTabImages == nullptr || m_pTabImages->GetCount() == 0) {
        return;
    }
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    HDC h = dc->GetSafeHdc();
    afx::ScopedTextState restore(h);
    afx::ScopedSelect font(h, m_font.GetSafeHandle());
    SetTextColor(h, skin->TabTextColorDefault);
    SetBkMode(h, TRANSPARENT);
    int image = -1;
    Dravo::Drawing::DRIcon* icon = nullptr;
    // Selected and Pressed look the same: the third picture, the selected icon and the down text
    // colour. Any other state keeps image -1 and no icon.
    switch (m_state) {
    case Normal:
        image = 0;
        icon = m_icon.get();
        break;
    case Hover:
        image = 1;
        icon = m_icon.get();
        break;
    case Selected:
    case Pressed:
        image = 2;
        icon = m_selectedIcon.get();
        SetTextColor(h, skin->TabTextColorDown);
        break;
    default:
        break;
    }
    // The picture is stretched to the whole tab and is drawn only when the list returns one for
    // that index.
    if (Dravo::Drawing::DRBitmap* picture = m_pTabImages->GetAt(image)) {
        picture->DrawStretch(dc, m_rect);
    }
    if (icon != nullptr && icon->m_hIcon != nullptr) {
        const CPoint centre = m_rect.CenterPoint();
        // The icon is centred in the tab. In a 53 x 38 tab, a 32 x 32 icon sits 10 pixels in from
        // the left and 3 pixels down from the top, after integer halving.
        const int x = centre.x - icon->m_width / 2;
        const int y = centre.y - icon->m_height / 2;
        icon->Draw(dc, x, y, icon->m_width, icon->m_height);
    }
    if (!m_caption.IsEmpty()) {
        CRect box = m_rect;
        DrawTextA(h, m_caption, m_caption.GetLength(), &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}

void KNTabCtrlItem::Layout(const CRect& bounds) {
    // The bounds argument is not used. The page moves to the m_pageRect the strip set, and is
    // repainted even while hidden.
    if (m_state == Hidden || m_pPage == nullptr || m_pPage->GetSafeHwnd() == nullptr) {
        return;
    }
    m_pPage->MoveWindow(&m_pageRect, TRUE);
    m_pPage->Invalidate();
}

void KNTabCtrlItem::ShowPage() {
    if (m_pPage == nullptr || m_pPage->GetSafeHwnd() == nullptr) {
        return;
    }
    // The page is moved before it is shown, so it appears in its latest rectangle.
    m_pPage->MoveWindow(&m_pageRect, TRUE);
    m_pPage->ShowWindow(SW_SHOW);
}

void KNTabCtrlItem::HidePage() {
    if (m_pPage != nullptr && m_pPage->GetSafeHwnd() != nullptr) {
        m_pPage->ShowWindow(SW_HIDE);
    }
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
