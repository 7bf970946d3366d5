// A menu from the resources turned owner-drawn: an icon column, an icon per
// item, a check mark and a bitmap separator, in six colours.
#pragma once

#include "Kestrin.UI.Controls/CMenuItemInfo.h"

#include <afx/CBitmap.h>
#include <afx/CMenu.h>
#include <afx/CSize.h>

#include <memory>
#include <vector>

namespace Kestrin {
namespace UI {
namespace Controls {

class KNMenu : public CMenu {
public:
    KNMenu();
    ~KNMenu() override;

    // Keeps the colours, loads the separator and converts the loaded menu.
    // Styling again (a skin change) replaces the bitmap and keeps the items'
    // texts and icons.
    void SetStyle(const CString& separatorFile, COLORREF text, COLORREF selectedText, COLORREF disabledText,
                  COLORREF highlight, COLORREF background, COLORREF iconColumn);
    // The pages' one menu look: the skin folder's "Menu_Separator.bmp", black
    // text, white when selected, grey when disabled, on the skin's blues.
    void SetPageStyle(const CString& skinDirectory);
    void ConvertToOwnerDraw(CMenu* menu, bool topLevel);
    // n counts the items of the sub-menus, depth first; beyond them nothing.
    void SetItemIcon(UINT n, const CString& iconFile);
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;

    // The sub-menus' items in the order SetItemIcon counts them.
    const std::vector<CMenuItemInfo*>& Items() const { return m_items; }
    bool HasSeparatorBitmap() const { return m_separator != nullptr; }

    int m_itemWidth = 150;
    int m_itemHeight = 20;
    int m_iconColumnWidth = 25;
    COLORREF m_textColor = 0;
    COLORREF m_selectedTextColor = 0;
    COLORREF m_disabledTextColor = 0;
    COLORREF m_highlightColor = 0;
    COLORREF m_backgroundColor = 0;
    COLORREF m_iconColumnColor = 0;
    CSize m_iconSize{16, 16};

private:
    // The record behind an item's data, when it is one of this menu's.
    CMenuItemInfo* RecordOf(ULONG_PTR data) const;
    void Convert(CMenu* menu, bool topLevel, std::vector<std::unique_ptr<CMenuItemInfo>>& before);

    std::unique_ptr<CBitmap> m_separator;
    std::vector<CMenuItemInfo*> m_items;
    // Every record made, the top level's among them.
    std::vector<std::unique_ptr<CMenuItemInfo>> m_records;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
