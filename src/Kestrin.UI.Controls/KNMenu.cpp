/*
 * Turns a loaded menu and all its sub-menus into owner-drawn items. Each item's data points to a
 * CMenuItemInfo record that holds its text, id and icon, and m_records owns those records.
 * MeasureItem and DrawItem then paint every item from its record, using the colours and separator
 * bitmap that SetStyle stores. Styling again rebuilds m_records and reuses the records of items
 * that were already owner-drawn. m_items lists the sub-menu items in the order SetItemIcon counts
 * them.
 */
#include "Kestrin.UI.Controls/KNMenu.h"

#include "Dravo.Drawing/DrawingHelpers.h"

#include <afx/CDC.h>

namespace Kestrin {
namespace UI {
namespace Controls {

KNMenu::KNMenu() = default;

KNMenu::~KNMenu() {
    // The menu goes before its records: nothing may draw from freed ones.
    DestroyMenu();
}

void KNMenu::SetStyle(const CString& separatorFile, COLORREF text, COLORREF selectedText, COLORREF disabledText,
                      COLORREF highlight, COLORREF background, COLORREF iconColumn) {
    m_textColor = text;
    m_selectedTextColor = selectedText;
    m_disabledTextColor = disabledText;
    m_highlightColor = highlight;
    m_backgroundColor = background;
    m_iconColumnColor = iconColumn;
    // The old bitmap is dropped first. If the new file fails to load, m_separator stays empty and
    // HasSeparatorBitmap reports false.
    m_separator.reset();
    HANDLE loaded = ::LoadImageA(nullptr, separatorFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
    if (loaded != nullptr) {
        m_separator = std::make_unique<CBitmap>();
        m_separator->Attach(loaded);
    }
    // The colours are set before the conversion, so the first redraw of any item already uses
    // them.
    ConvertToOwnerDraw(this, true);
}

void KNMenu::SetPageStyle(const CString& skinDirectory) {
    SetStyle(skinDirectory + "\\Menu_Separator.bmp", 0, 0xFFFFFF, 0x6D6D6D, 0xE1AA00, 0xFDF2E3, 0xFCE7C7);
}

CMenuItemInfo* KNMenu::RecordOf(ULONG_PTR data) const {
    for (const auto& r : m_records) {
        if (reinterpret_cast<ULONG_PTR>(r.get()) == data) {
            return r.get();
        }
    }
    return nullptr;
}

void KNMenu::ConvertToOwnerDraw(CMenu* menu, bool topLevel) {
    if (menu == nullptr || menu->GetSafeHmenu() == nullptr) {
        return;
    }
    std::vector<std::unique_ptr<CMenuItemInfo>> before;
    // The old records move into `before`, so the items convert against them and m_items is rebuilt
    // from empty. A call with topLevel false keeps both lists and finds owner-drawn items through
    // RecordOf instead.
    if (topLevel) {
        before.swap(m_records);
        m_items.clear();
    }
    Convert(menu, topLevel, before);
    // Records of items no longer in the menu go with `before`.
}

void KNMenu::Convert(CMenu* menu, bool topLevel, std::vector<std::unique_ptr<CMenuItemInfo>>& before) {
    const UINT count = menu->GetMenuItemCount();
    // Depth first: each sub-menu item is appended and then its own sub-menu is walked. For
    // example, File(Open, Save) followed by Edit(Copy) gives m_items = Open, Save, Copy, so
    // SetItemIcon(2, …) sets the icon for Copy.
    for (UINT i = 0; i < count; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        ::GetMenuItemInfoA(menu->GetSafeHmenu(), i, TRUE, &info);
        CMenuItemInfo* record = nullptr;
        if (info.fType & MFT_OWNERDRAW) {
            // Styled before: its text lives only in the record, which is kept
            // with its icon.
            for (auto it = before.begin(); it != before.end(); ++it) {
                if (reinterpret_cast<ULONG_PTR>(it->get()) == info.dwItemData) {
                    record = it->get();
                    m_records.push_back(std::move(*it));
                    before.erase(it);
                    break;
                }
            }
            if (record == nullptr) {
                // This covers an item that was owner-drawn but is missing from `before`, for
                // example one already adopted earlier in this pass.
                record = RecordOf(info.dwItemData);
            }
        }
        if (record == nullptr) {
            auto made = std::make_unique<CMenuItemInfo>();
            menu->GetMenuString(i, made->m_text, MF_BYPOSITION);
            // A separator gets id 0, which marks it as a separator in MeasureItem and DrawItem.
            // Any other item keeps its command id, or GetMenuItemID's value for a sub-menu item.
            made->m_id = (info.fType & MFT_SEPARATOR) ? 0 : menu->GetMenuItemID(static_cast<int>(i));
            record = made.get();
            m_records.push_back(std::move(made));
        }
        // Owner-drawn in place: a sub-menu stays where it is, and a separator
        // stays one for the keyboard.
        MENUITEMINFOA change{};
        change.cbSize = sizeof change;
        change.fMask = MIIM_FTYPE | MIIM_DATA;
        change.fType = MFT_OWNERDRAW | (record->m_id == 0 ? MFT_SEPARATOR : 0);
        change.dwItemData = reinterpret_cast<ULONG_PTR>(record);
        ::SetMenuItemInfoA(menu->GetSafeHmenu(), i, TRUE, &change);
        // The top level's own items get records but never count in m_items, so they take no icons
        // through SetItemIcon.
        if (!topLevel) {
            m_items.push_back(record);
        }
        CMenu* sub = menu->GetSubMenu(static_cast<int>(i));
        if (sub != nullptr) {
            Convert(sub, false, before);
        }
    }
}

void KNMenu::SetItemIcon(UINT n, const CString& iconFile) {
    if (n >= m_items.size()) {
        return;
    }
    // The icon is loaded at m_iconSize. A failed load still passes its null handle to SetIcon.
    HICON icon = static_cast<HICON>(
        ::LoadImageA(nullptr, iconFile, IMAGE_ICON, m_iconSize.cx, m_iconSize.cy, LR_LOADFROMFILE));
    m_items[n]->SetIcon(icon);
}

void KNMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    mis->itemWidth = m_itemWidth;
    // An item whose id is 0, as separators have, is 5 pixels tall. Every other item uses
    // m_itemHeight, and all items share m_itemWidth.
    mis->itemHeight = mis->itemID == 0 ? 5 : m_itemHeight;
}

void KNMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
    // Item data that is not one of this menu's records draws nothing.
    CMenuItemInfo* record = RecordOf(dis->itemData);
    if (record == nullptr) {
        return;
    }
    CDC* dc = CDC::FromHandle(dis->hDC);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->GetTextColor();
    const CRect r = dis->rcItem;
    const int c = m_iconColumnWidth;
    dc->FillSolidRect(r.left, r.top, c, r.Height(), m_iconColumnColor);
    dc->FillSolidRect(r.left + c, r.top, r.Width() - c, r.Height(), m_backgroundColor);
    if (record->m_id == 0) {
        DrawBitmapAt(m_separator.get(), dc, r.left + c, r.top, 93, 4);
    } else {
        // The text starts 2 pixels past the icon column. A selected item fills its whole row, icon
        // column included, with the highlight and moves its text 8 pixels further right.
        CRect textRect(r.left + c + 2, r.top, r.right, r.bottom);
        if (dis->itemState & ODS_SELECTED) {
            dc->FillSolidRect(&r, m_highlightColor);
            dc->SetTextColor(m_selectedTextColor);
            textRect.left = r.left + c + 10;
        } else if (dis->itemState & ODS_DISABLED) {
            dc->SetTextColor(m_disabledTextColor);
        } else {
            dc->SetTextColor(m_textColor);
        }
        dc->DrawText(record->m_text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        // A check mark takes the place of the icon. With the defaults, the icon's top-left is at
        // (25-16)/2 = 4 and (20-16)/2 = 2 pixels into the row.
        if (dis->itemState & ODS_CHECKED) {
            dc->TextOut(r.left + 7, r.top + 2, CString("√"));
        } else if (record->Icon() != nullptr) {
            ::DrawIconEx(dis->hDC, (c - m_iconSize.cx) / 2 + r.left, (m_itemHeight - m_iconSize.cy) / 2 + r.top,
                         record->Icon(), m_iconSize.cx, m_iconSize.cy, 0, nullptr, DI_NORMAL);
        }
    }
    // The text colour and background mode are handed back, so the system's DC is left as it came.
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
