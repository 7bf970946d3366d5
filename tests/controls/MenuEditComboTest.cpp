// The owner-drawn menu, the read-only edit field and the owner-drawn combo
// box.
#include "ControlsTestSupport.h"
#include "controls_ids.h"

#include "Dravo.UI.Controls/DRComboBox.h"
#include "Kestrin.UI.Controls/KNEdit.h"
#include "Kestrin.UI.Controls/KNMenu.h"
#include "skin/SkinManager.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

using Dravo::UI::Controls::DRComboBox;
using Kestrin::UI::Controls::KNEdit;
using Kestrin::UI::Controls::KNMenu;

namespace {

// These are the colours passed to SetStyle, which the tests then look for pixel by pixel. A
// COLORREF keeps blue in its high byte, so kHighlight 0xE1AA00 is red 0, green 0xAA, blue 0xE1.
const COLORREF kText = 0;
const COLORREF kSelectedText = 0xFFFFFF;
const COLORREF kDisabledText = 0x6D6D6D;
const COLORREF kHighlight = 0xE1AA00;
const COLORREF kBackground = 0xFDF2E3;
const COLORREF kIconColumn = 0xFCE7C7;

// A picture of one menu item as the menu draws it.
class ItemPicture {
public:
    // Builds a 150x20 memory bitmap matching rcItem and hands DrawItem the same DRAWITEMSTRUCT a
    // menu owner would get. itemData carries the item object's pointer, and itemID carries its
    // m_id.
    ItemPicture(KNMenu& menu, size_t item, UINT state) {
        HDC screen = ::GetDC(nullptr);
        dc_ = ::CreateCompatibleDC(screen);
        bitmap_ = ::CreateCompatibleBitmap(screen, 150, 20);
        ::ReleaseDC(nullptr, screen);
        old_ = ::SelectObject(dc_, bitmap_);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = menu.Items()[item]->m_id;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hDC = dc_;
        dis.rcItem = RECT{0, 0, 150, 20};
        dis.itemData = reinterpret_cast<ULONG_PTR>(menu.Items()[item]);
        menu.DrawItem(&dis);
    }
    // The old object is selected back before the bitmap is deleted, because a bitmap still
    // selected into a DC cannot be deleted.
    ~ItemPicture() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    COLORREF At(int x, int y) const { return ::GetPixel(dc_, x, y); }
    // The first column from the left holding the colour.
    int FirstColumnOf(COLORREF colour) const {
        // The scan goes column by column, so the first hit is the leftmost x holding the colour; a
        // colour that is never drawn gives -1.
        for (int x = 0; x < 150; ++x)
            for (int y = 0; y < 20; ++y)
                if (At(x, y) == colour) return x;
        return -1;
    }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// Every test gets its own temporary directory, host window and menu. SetUp writes a 93x4 green
// separator bitmap and a 16-pixel blue icon, loads the menu resource, and only then styles it.
class KNMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteWholeFile(dir.file("sep.bmp"), SolidBitmapFile(93, 4, RGB(0, 128, 0))));
        ASSERT_TRUE(WriteWholeFile(dir.file("icon.ico"), SolidIconFile(16, RGB(0, 0, 255))));
        ASSERT_TRUE(menu.LoadMenu(IDR_TEST_MENU));
        Style();
    }
    // This is kept separate from SetUp so a test can rewrite sep.bmp and style the menu again.
    void Style() {
        menu.SetStyle(dir.file("sep.bmp").c_str(), kText, kSelectedText, kDisabledText, kHighlight, kBackground,
                      kIconColumn);
    }

    TempDir dir{"menu"};
    TestHost host;
    KNMenu menu;
};

TEST_F(KNMenuTest, ConvertsTheSubMenusItemsInOrder) {
    // 甲, the separator, 乙, 丙 and, inside 丙, 丁; the top level's own item
    // is not counted.
    const auto& items = menu.Items();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_STREQ(items[0]->m_text, "甲");
    EXPECT_EQ(items[0]->m_id, static_cast<UINT>(ID_MENU_A));
    EXPECT_EQ(items[1]->m_id, 0u);
    EXPECT_STREQ(items[2]->m_text, "乙");
    EXPECT_STREQ(items[3]->m_text, "丙");
    EXPECT_STREQ(items[4]->m_text, "丁");
    // Icons are set by item index, so index 2 is 乙.
    menu.SetItemIcon(2, dir.file("icon.ico").c_str());
    EXPECT_NE(items[2]->Icon(), nullptr);
    // Index 5 is one past the five items, so the call is ignored rather than failing.
    menu.SetItemIcon(5, dir.file("icon.ico").c_str());  // beyond the items: nothing
    // An icon file that does not load leaves 丙 with no icon.
    menu.SetItemIcon(3, dir.file("missing.ico").c_str());
    EXPECT_EQ(items[3]->Icon(), nullptr);
}

TEST_F(KNMenuTest, AUserPicksItemsAndTheSubMenuSurvives) {
    struct Case {
        std::vector<UINT> keys;
        UINT chosen;
    };
    // The separator is stepped over; 丙 still opens 丁.
    const Case cases[] = {
        {{VK_DOWN, VK_RETURN}, ID_MENU_A},
        {{VK_DOWN, VK_DOWN, VK_RETURN}, ID_MENU_B},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}, ID_MENU_D},
        {{VK_ESCAPE}, 0},
    };
    for (const Case& c : cases) {
        // Keys are posted to the host before TrackPopupMenu, whose modal loop then reads them from
        // the queue. The third case presses down three times (甲, the separator stepped over to 乙,
        // then 丙); right opens 丁 and return picks ID_MENU_D.
        for (UINT k : c.keys) ::PostMessageA(host.GetSafeHwnd(), WM_KEYDOWN, k, 0);
        // TPM_RETURNCMD makes the call return the chosen command id instead of sending WM_COMMAND,
        // and 0 when the menu is dismissed with escape.
        const UINT chosen = menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, 100, 100, &host);
        EXPECT_EQ(chosen, c.chosen);
        // This empties any leftover messages so the next case starts from a clean queue.
        PumpPending();
    }
}

TEST_F(KNMenuTest, DrawsColumnsSelectionCheckAndSeparator) {
    menu.SetItemIcon(0, dir.file("icon.ico").c_str());
    {
        ItemPicture plain(menu, 0, 0);
        EXPECT_EQ(plain.At(1, 1), kIconColumn);
        EXPECT_EQ(plain.At(140, 1), kBackground);
        // The icon drawn at (4, 2) with 16 pixels covers x 4 to 19 and y 2 to 17, so (12, 10)
        // falls inside it.
        EXPECT_EQ(plain.At(12, 10), RGB(0, 0, 255));  // the icon at (4, 2)
        ItemPicture selected(menu, 0, ODS_SELECTED);
        EXPECT_EQ(selected.At(1, 1), kHighlight);
        // The selected text starts 8 pixels further right.
        const int plainStart = plain.FirstColumnOf(kText);
        const int selectedStart = selected.FirstColumnOf(kSelectedText);
        // Unchecked text must start right of the icon column; the selected drawing shifts it 8
        // more pixels.
        ASSERT_GT(plainStart, 25);
        EXPECT_EQ(selectedStart - plainStart, 8);
        ItemPicture checked(menu, 0, ODS_CHECKED);
        EXPECT_EQ(checked.At(12, 10) == RGB(0, 0, 255), false);  // "√" instead of the icon
        // A checked item draws "√" in the text colour instead of the icon, so text-coloured pixels
        // show up left of x 25.
        EXPECT_LT(checked.FirstColumnOf(kText), 25);
        ItemPicture disabled(menu, 0, ODS_DISABLED);
        EXPECT_GT(disabled.FirstColumnOf(kDisabledText), 25);
    }
    ItemPicture separator(menu, 1, 0);
    // The 4-pixel-high separator bitmap sits at the top of the row, so y 6 below it shows the
    // plain background.
    EXPECT_EQ(separator.At(30, 1), RGB(0, 128, 0));
    EXPECT_EQ(separator.At(30, 6), kBackground);
    MEASUREITEMSTRUCT mis{};
    // itemID 0 is the separator, which is measured 5 pixels high.
    mis.itemID = 0;
    menu.MeasureItem(&mis);
    EXPECT_EQ(mis.itemHeight, 5u);
    // The MEASUREITEMSTRUCT is reused; a command item measures 150x20, the same size ItemPicture
    // draws.
    mis.itemID = ID_MENU_A;
    menu.MeasureItem(&mis);
    EXPECT_EQ(mis.itemWidth, 150u);
    EXPECT_EQ(mis.itemHeight, 20u);
}

TEST_F(KNMenuTest, StylingAgainKeepsTextsAndIconsAndReplacesTheSeparator) {
    menu.SetItemIcon(0, dir.file("icon.ico").c_str());
    // The separator is rewritten in red so the test can tell the restyled bitmap from the green
    // one written in SetUp.
    ASSERT_TRUE(WriteWholeFile(dir.file("sep.bmp"), SolidBitmapFile(93, 4, RGB(128, 0, 0))));
    Style();
    ASSERT_EQ(menu.Items().size(), 5u);
    EXPECT_STREQ(menu.Items()[0]->m_text, "甲");
    EXPECT_STREQ(menu.Items()[4]->m_text, "丁");
    EXPECT_NE(menu.Items()[0]->Icon(), nullptr);
    ItemPicture separator(menu, 1, 0);
    EXPECT_EQ(separator.At(30, 1), RGB(128, 0, 0));
    ::PostMessageA(host.GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(host.GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(host.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0);
    // Down twice reaches 乙 past the separator, showing that restyling kept keyboard navigation
    // working.
    EXPECT_EQ(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 100, 100, &host), static_cast<UINT>(ID_MENU_B));
    // A separator file that does not load leaves only the two fills.
    menu.SetStyle(dir.file("missing.bmp").c_str(), kText, kSelectedText, kDisabledText, kHighlight, kBackground,
                  kIconColumn);
    // A separator file that fails to load drops the bitmap and leaves the old one unused.
    EXPECT_FALSE(menu.HasSeparatorBitmap());
    ItemPicture bare(menu, 1, 0);
    EXPECT_EQ(bare.At(30, 1), kBackground);
}

TEST(KNEditTest, ShowsTextItWasGivenAndRefusesTyping) {
    TestHost host;
    KNEdit edit;
    const std::string longText(300, 'x');
    // The 300-character text is longer than the 255 limit checked below, yet it is shown whole,
    // since the limit only caps typing.
    ASSERT_TRUE(edit.Create(CRect(10, 10, 210, 30), &host, 1200, longText.c_str()));
    CString shown;
    edit.GetWindowText(shown);
    EXPECT_EQ(shown.GetLength(), 300);
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    EXPECT_EQ(edit.GetLimitText(), 255u);
    // The edit uses the skin's UI font handle, not a font of its own.
    EXPECT_EQ(reinterpret_cast<HFONT>(edit.SendMessage(WM_GETFONT)),
              static_cast<HFONT>(Kestrin::UI::SkinManager::Instance()->GetSkinInfo()->UIFont.GetSafeHandle()));
    edit.SetFocus();
    ::PostMessageA(edit.GetSafeHwnd(), WM_CHAR, 'y', 1);
    PumpPending();
    edit.GetWindowText(shown);
    EXPECT_EQ(std::string(shown), longText);
    // The probe reports the control's state as JSON text, and the test only looks for substrings
    // in it.
    const std::string probe = ProbeOf(edit.GetSafeHwnd());
    EXPECT_NE(probe.find("\"readOnly\":true"), std::string::npos) << probe;
    EXPECT_NE(probe.find("\"limit\":255"), std::string::npos) << probe;
}

class DRComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS |
                                     WS_VSCROLL,
                                 CRect(20, 20, 140, 120), &host, 1300));
        // The three arrow bitmaps, the 16x16 arrow size and both frame colours are set directly on
        // the members after Create, before any drawing.
        ASSERT_TRUE(combo.m_arrowNormal.LoadBitmap(IDB_ARROW_NORMAL));
        ASSERT_TRUE(combo.m_arrowHover.LoadBitmap(IDB_ARROW_HOVER));
        ASSERT_TRUE(combo.m_arrowPressed.LoadBitmap(IDB_ARROW_PRESSED));
        combo.m_arrowSize = CSize(16, 16);
        combo.m_frameColor = RGB(10, 10, 10);
        combo.m_activeFrameColor = RGB(200, 100, 0);
        combo.AddString("一");
        combo.AddString("二");
        PumpPending();
        CRect r;
        combo.GetClientRect(&r);
        // width is the client width, so width - 8 and width - 5 land inside the 16-pixel arrow at
        // the right edge.
        width = r.Width();
    }
    COLORREF Pixel(int x, int y) {
        // A new capture is taken on each call, so each pixel reflects the control's state after
        // the last message.
        WindowPicture shot(combo.GetSafeHwnd());
        return shot.PixelAt(x, y);
    }

    TestHost host;
    DRComboBox combo;
    int width = 0;
};

TEST_F(DRComboBoxTest, TheArrowFollowsHoverAndPress) {
    EXPECT_EQ(Pixel(width - 8, 8), RGB(128, 128, 128));
    EXPECT_EQ(Pixel(0, 5), RGB(10, 10, 10));
    EXPECT_EQ(Pixel(5, 5), RGB(255, 255, 255));
    // x 10 is over the text part, away from the arrow, so hover stays off.
    PostMouse(combo.GetSafeHwnd(), WM_MOUSEMOVE, 10, 5);
    EXPECT_FALSE(combo.IsHover());  // not over the arrow
    PostMouse(combo.GetSafeHwnd(), WM_MOUSEMOVE, width - 5, 5);
    EXPECT_TRUE(combo.IsHover());
    EXPECT_EQ(Pixel(width - 8, 8), RGB(0, 0, 255));
    // While hovered, the frame switches from m_frameColor to m_activeFrameColor.
    EXPECT_EQ(Pixel(0, 5), RGB(200, 100, 0));
    ::PostMessageA(combo.GetSafeHwnd(), WM_MOUSELEAVE, 0, 0);
    PumpPending();
    EXPECT_FALSE(combo.IsHover());
    EXPECT_EQ(Pixel(width - 8, 8), RGB(128, 128, 128));

    // Pressing the arrow opens the drop-down as well as switching to the pressed bitmap.
    PostMouse(combo.GetSafeHwnd(), WM_LBUTTONDOWN, width - 5, 5, MK_LBUTTON);
    EXPECT_TRUE(combo.IsPressed());
    EXPECT_TRUE(combo.GetDroppedState());
    EXPECT_EQ(Pixel(width - 8, 8), RGB(0, 255, 0));
    // Closing the drop-down clears the pressed state, and the normal arrow is drawn again.
    combo.ShowDropDown(FALSE);
    PumpPending();
    EXPECT_FALSE(combo.IsPressed());
    EXPECT_EQ(Pixel(width - 8, 8), RGB(128, 128, 128));
}

TEST_F(DRComboBoxTest, AnItemOfNoIndexDrawsNothing) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 100, 20);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT all{0, 0, 100, 20};
    // The bitmap is pre-filled with an unusual marker colour so that any drawing by DrawItem would
    // show.
    HBRUSH marker = ::CreateSolidBrush(RGB(1, 2, 3));
    ::FillRect(dc, &all, marker);
    ::DeleteObject(marker);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    // An itemID of -1 means no item, and DrawItem must leave the marker untouched.
    dis.itemID = static_cast<UINT>(-1);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hDC = dc;
    dis.rcItem = all;
    combo.DrawItem(&dis);
    EXPECT_EQ(::GetPixel(dc, 50, 10), RGB(1, 2, 3));
    combo.m_selectedBackgroundColor = RGB(0, 0, 128);
    dis.itemID = 1;
    dis.itemAction = ODA_SELECT;
    dis.itemState = ODS_SELECTED;
    combo.DrawItem(&dis);
    // With ODS_SELECTED set, the selected background fills right up to the last column, x 99.
    EXPECT_EQ(::GetPixel(dc, 99, 1), RGB(0, 0, 128));
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
}

}  // namespace
