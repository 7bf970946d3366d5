// The main window's surface at both widths, its sizing and its tabs, driven
// by clicks and read back through the probe.
#include "MainWindowFixture.h"

#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNHistoryDialog.h"
#include "core/ConfigFile.h"

namespace {

using Kestrin::UI::Dialogs::KNMainDialog;

// One width of the window: how many toggle presses reach it, the client width expected, and each
// button's rectangle or kHidden.
struct WidthCase {
    const char* name;
    int toggles;  // presses of the width toggle before the look is read
    int width;
    std::vector<RECT> buttons;  // the nine, in the order made
};

// Matches looks only at the left side, so any wanted rectangle starting at x = -2 is read as
// "hidden", not as a place.
const RECT kHidden{-2, -2, -2, -2};  // an empty rectangle wherever it sits

bool Matches(const RECT& want, const RECT& got) {
    // Hidden means zero width and zero height; the position of the empty rectangle is not checked.
    if (want.left == kHidden.left) return got.left == got.right && got.top == got.bottom;
    return SameRect(want, got);
}

class MainWindowWidths : public MainWindowTest, public testing::WithParamInterface<WidthCase> {};

TEST_P(MainWindowWidths, LaysOutButtonsTabsPagesBrowsersAndSliders) {
    const WidthCase& c = GetParam();
    MakeWindow();
    ShowAsAfterLogin();
    ASSERT_EQ(9u, ButtonRects(Probe()).size());
    for (int i = 0; i < c.toggles; ++i) {
        // The width toggle is button 4 while wide and button 5 while compact, so the index is
        // re-read before each press; with two toggles the first press uses 4, the second 5.
        const RECT toggle = ButtonRects(Probe())[Inside().IsCompact() ? 5 : 4];
        // The click lands in the toggle's centre; for {255,476,277,498} that is (266,487).
        ClickAt(Hwnd(), (toggle.left + toggle.right) / 2, (toggle.top + toggle.bottom) / 2);
    }
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    // The height stays kHeight at every width; only the client width changes.
    EXPECT_EQ(c.width, client.right);
    EXPECT_EQ(KNMainDialog::kHeight, client.bottom);

    const Json::Value seen = Probe();
    const std::vector<RECT> buttons = ButtonRects(seen);
    ASSERT_EQ(9u, buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Buttons are numbered from one in the failure message.
        EXPECT_TRUE(Matches(c.buttons[i], buttons[i])) << "button " << i + 1 << " " << Describe(buttons[i]);
    }
    std::vector<RECT> tabs;
    for (const Json::Value& control : seen["state"]["controls"]) {
        if (control["kind"].asString() == "tab") tabs.push_back(RectOf(control));
    }
    ASSERT_EQ(5u, tabs.size());
    for (int i = 0; i < 5; ++i) {
        // Tab i starts at x = 5 + 55i and is 53 wide, leaving a 2-pixel gap; tab 2 is
        // (115,90)-(168,128). These rectangles do not change with the width.
        EXPECT_TRUE(SameRect(RECT{5 + 55 * i, 90, 5 + 55 * i + 53, 128}, tabs[i])) << Describe(tabs[i]);
    }
    // The dial pad is the page shown, in the page rectangle.
    RECT page{};
    ::GetWindowRect(Inside().DialPad()->GetSafeHwnd(), &page);
    ::MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&page), 2);
    // The page's screen rectangle is mapped into the main window's client coordinates before
    // comparing.
    EXPECT_TRUE(SameRect(RECT{5, 128, 280, 470}, page)) << Describe(page);
    // These child rectangles are the same at every width, so at the compact width of 285 the 1038
    // child sits wholly past the client's right edge.
    EXPECT_TRUE(SameRect(RECT{285, 20, 753, 570}, ChildRect(seen, 1038))) << Describe(ChildRect(seen, 1038));
    EXPECT_TRUE(SameRect(RECT{5, 500, 280, 570}, ChildRect(seen, 1039))) << Describe(ChildRect(seen, 1039));
    EXPECT_TRUE(SameRect(RECT{70, 481, 140, 493}, ChildRect(seen, 1073))) << Describe(ChildRect(seen, 1073));
    EXPECT_TRUE(SameRect(RECT{175, 481, 245, 493}, ChildRect(seen, 1075))) << Describe(ChildRect(seen, 1075));
    SaveShotIfAsked(Hwnd(), c.name);
}

// Wide: the expand button shows, the shrink and sign-in buttons are hidden
// and the narrow button sits at the wide window's top right. Compact: the
// shrink button in the expand button's place.
INSTANTIATE_TEST_SUITE_P(
    Both, MainWindowWidths,
    testing::Values(
        WidthCase{"main_wide", 0, 758,
                  {{235, 0, 260, 18}, {260, 0, 285, 18}, {210, 0, 235, 18}, {10, 476, 32, 498}, {255, 476, 277, 498},
                   kHidden, kHidden, {65, 50, 87, 72}, {733, 0, 758, 18}}},
        WidthCase{"main_compact", 1, 285,
                  {{235, 0, 260, 18}, {260, 0, 285, 18}, {210, 0, 235, 18}, {10, 476, 32, 498}, kHidden,
                   {255, 476, 277, 498}, kHidden, {65, 50, 87, 72}, {260, 0, 285, 18}}},
        WidthCase{"main_wide_again", 2, 758,
                  {{235, 0, 260, 18}, {260, 0, 285, 18}, {210, 0, 235, 18}, {10, 476, 32, 498}, {255, 476, 277, 498},
                   kHidden, kHidden, {65, 50, 87, 72}, {733, 0, 758, 18}}}),
    [](const testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ARestoredMinimisedCompactWindowHasItsExpandButtonBack) {
    MakeWindow();
    ShowAsAfterLogin();
    ASSERT_EQ(9u, ButtonRects(Probe()).size());
    // Button 4 is the width toggle while the window is wide.
    const RECT toggle = ButtonRects(Probe())[4];
    ClickAt(Hwnd(), (toggle.left + toggle.right) / 2, (toggle.top + toggle.bottom) / 2);
    ASSERT_TRUE(Inside().IsCompact());
    // Minimised and restored with a pump after each step, so the restore's layout has run before
    // the buttons are read.
    main_->ShowWindow(SW_MINIMIZE);
    PumpPending();
    main_->ShowWindow(SW_RESTORE);
    PumpPending();
    const std::vector<RECT> buttons = ButtonRects(Probe());
    EXPECT_TRUE(SameRect(RECT{255, 476, 277, 498}, buttons[4])) << Describe(buttons[4]);
    EXPECT_TRUE(Matches(kHidden, buttons[5])) << Describe(buttons[5]);
    // And the expand button takes the width toggle's click: wide again.
    ClickAt(Hwnd(), 266, 487);
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    EXPECT_EQ(758, client.right);
}

TEST_F(MainWindowTest, SizingKeepsAtLeast241By400) {
    MakeWindow();
    // A 100 by 100 proposal dragged from the bottom right grows to 241 by 400 with its top left
    // kept; the 500 by 600 one below is already large enough and comes back unchanged.
    RECT proposed{100, 100, 200, 200};
    main_->SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(100, proposed.left);
    EXPECT_EQ(100, proposed.top);
    EXPECT_EQ(241, proposed.right - proposed.left);
    EXPECT_EQ(400, proposed.bottom - proposed.top);
    RECT large{0, 0, 500, 600};
    main_->SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&large));
    EXPECT_EQ(500, large.right);
    EXPECT_EQ(600, large.bottom);
}

TEST_F(MainWindowTest, ASizeBeforeTheLayoutIsReadyLaysNothingOut) {
    MakeWindow();
    ShowAsAfterLogin();
    ASSERT_EQ(9u, ButtonRects(Probe()).size());
    // With the layout flag cleared, a resize leaves button 8 where it was.
    Inside().LayoutReady() = false;
    const RECT before = ButtonRects(Probe())[8];
    main_->SetWindowPos(nullptr, 0, 0, 400, 576, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(SameRect(before, ButtonRects(Probe())[8])) << Describe(ButtonRects(Probe())[8]);
    Inside().LayoutReady() = true;
    // A width other than 400, so this call changes the size again now that the flag is set; button
    // 8 then sits at the right end, 401 - 25 = 376.
    main_->SetWindowPos(nullptr, 0, 0, 401, 576, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(SameRect(RECT{376, 0, 401, 18}, ButtonRects(Probe())[8])) << Describe(ButtonRects(Probe())[8]);
}

// ---- tabs

TEST_F(MainWindowTest, EachTabClickShowsExactlyItsPage) {
    MakeWindow();
    ShowAsAfterLogin();
    // The window starts on the dial pad, tab 1, so the order starts elsewhere, every click changes
    // the page, and the last click comes back to the dial pad.
    for (int tab : {0, 2, 3, 4, 1}) {
        // x = 5 + 55·tab + 26 is the tab's middle (for tab 4, 251, between 225 and 278); y = 109
        // lies halfway between 90 and 128.
        ClickAt(Hwnd(), 5 + 55 * tab + 26, 109);
        EXPECT_EQ(tab, Probe()["state"]["selectedTab"].asInt());
        int shown = 0;
        HWND shownPage = nullptr;
        for (HWND child = ::GetWindow(Hwnd(), GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
            char name[32] = {};
            ::GetClassNameA(child, name, sizeof name);
            // The pages are dialogs of the system class #32770, so exactly one visible child of
            // that class must remain.
            if (std::string(name) == "#32770" && ::IsWindowVisible(child)) {
                ++shown;
                shownPage = child;
            }
        }
        EXPECT_EQ(1, shown) << "tab " << tab;
        // Indexed by tab: contacts 0, dial pad 1, groups 2, history 3, credit 4.
        CWnd* expected[] = {Inside().ContactPage(), Inside().DialPad(), Inside().GroupPage(),
                            Inside().HistoryPage(), Inside().CreditPage()};
        EXPECT_EQ(expected[tab]->GetSafeHwnd(), shownPage) << "tab " << tab;
        RECT place{};
        ::GetWindowRect(shownPage, &place);
        ::MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&place), 2);
        EXPECT_TRUE(SameRect(RECT{5, 128, 280, 470}, place)) << "tab " << tab << " " << Describe(place);
    }
}

TEST_F(MainWindowTest, SelectingATabByCodeRunsNoAction) {
    MakeWindow();
    ShowAsAfterLogin();
    Inside().DialPad()->SetStatusText("正在通话中");
    // Switched from code to credit and back; neither tab's action runs, so the status text stays
    // and the credit page's count stays 0.
    Inside().TabBar()->SelectItem(KNMainDialog::CreditTab);
    Inside().TabBar()->SelectItem(KNMainDialog::DialTab);
    EXPECT_EQ("正在通话中", std::string(Inside().DialPad()->GetStatusText()));
    EXPECT_EQ(0, Inside().CreditPage()->FirstStateCount());
    // A press anywhere on the surface runs the selected tab's action: the
    // status line is cleared.
    ClickAt(Hwnd(), 150, 40);
    EXPECT_EQ("", std::string(Inside().DialPad()->GetStatusText()));
    // A mouse click on tab 4 runs the credit action once.
    ClickAt(Hwnd(), 5 + 55 * 4 + 26, 109);
    EXPECT_EQ(1, Inside().CreditPage()->FirstStateCount());
}

}  // namespace
