// The windowless controls driven as a user drives them: posted mouse moves,
// presses and releases on a skinned sample window, read back through the
// controls' states and what the click interfaces heard.
#include "SampleSkinWindow.h"

#include "LookTestSupport.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kestrin::UI::Controls::KNButton;
using Kestrin::UI::Controls::KNCheckBox;
using Kestrin::UI::Controls::KNTextLink;
using Strings = std::vector<std::string>;

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.Make());
        // Only the position changes: SWP_NOSIZE keeps the size the window was made with, and
        // SWP_NOZORDER keeps its place in the stacking order.
        w.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // SW_SHOWNOACTIVATE shows the window without taking activation from whatever window has
        // it.
        w.ShowWindow(SW_SHOWNOACTIVATE);
        // The messages raised by the move and the show are handled here, before any test posts
        // mouse events of its own.
        PumpPending();
        h = w.GetSafeHwnd();
    }
    // Each helper passes the point's x and y, with the window handle, to the support function for
    // that action. No state is kept between calls, so a test's sequence of helper calls is exactly
    // the sequence the window sees.
    void Move(POINT p) { MoveTo(h, p.x, p.y); }
    void Down(POINT p) { PostMouse(h, WM_LBUTTONDOWN, p.x, p.y); }
    void Up(POINT p) { PostMouse(h, WM_LBUTTONUP, p.x, p.y); }
    void Click(POINT p) { ClickAt(h, p.x, p.y); }
    // Comparing against FALSE makes any nonzero BOOL from IsWindowVisible count as shown.
    bool PageShown(int i) { return w.pages[i].IsWindowVisible() != FALSE; }

    SampleSkinWindow w;
    // Null until SetUp stores the handle of the made window.
    HWND h = nullptr;
};

TEST_F(Controls, ButtonReportsItsIndexOnceOnRelease) {
    Move(sample::kOk);
    // Hovering alone puts buttons[0], the control under kOk, into Hover. No report is made yet.
    EXPECT_EQ(w.buttons[0].m_state, KNButton::Hover);
    Down(sample::kOk);
    EXPECT_EQ(w.buttons[0].m_state, KNButton::Pressed);
    EXPECT_TRUE(w.clicks.empty()) << "nothing before the release";
    Up(sample::kOk);
    // The report carries the button's index, 1, and not its place in w.buttons, which is 0. There
    // is exactly one report, made at the release.
    EXPECT_EQ(w.clicks, Strings{"button 1"});
    // After the release the button is Selected rather than Hover, even though the mouse is still
    // on it.
    EXPECT_EQ(w.buttons[0].m_state, KNButton::Selected);
    // the down look stays until the mouse leaves for empty space
    Move(sample::kEmpty);
    EXPECT_EQ(w.buttons[0].m_state, KNButton::Normal);
}

TEST_F(Controls, ButtonPressedAndLeftDoesNotClick) {
    struct Case {
        const char* what;
        POINT releaseAt;
    } cases[] = {{"released on empty space", sample::kEmpty}, {"released on another button", sample::kCancel}};
    for (const Case& c : cases) {
        // Button states carry over from one case to the next. Only the click log is cleared, so
        // each case is judged on its own reports.
        w.clicks.clear();
        Move(sample::kOk);
        Down(sample::kOk);
        // Leaving while the button is still held drops the pressed look at once, before any
        // release arrives.
        Move(c.releaseAt);
        EXPECT_EQ(w.buttons[0].m_state, KNButton::Normal) << c.what;
        // A release away from the button the press began on reports nothing. This holds even on
        // kCancel, a second button.
        Up(c.releaseAt);
        EXPECT_TRUE(w.clicks.empty()) << c.what;
        Move(sample::kEmpty);
        // Once the mouse has gone, the button the release landed on is Normal. A release without
        // its own press has neither selected it nor left it lit.
        EXPECT_EQ(w.buttons[1].m_state, KNButton::Normal) << c.what;
    }
}

TEST_F(Controls, ButtonPressedAndReleasedOnItClicksWhateverMovesCameBetween) {
    struct Case {
        const char* what;
        std::vector<POINT> movesWhileHeld;
    } cases[] = {
        {"left for empty space and brought back", {sample::kEmpty, sample::kOk}},
        {"left for another button and brought back", {sample::kCancel, sample::kOk}},
        // Wine's own move at the pointer's place after a release of the
        // mouse can come after the next press.
        {"a move elsewhere, then the release on it", {sample::kEmpty}},
    };
    for (const Case& c : cases) {
        w.clicks.clear();
        Move(sample::kOk);
        Down(sample::kOk);
        // The last case ends on kEmpty, so its release at kOk comes with no move onto the button
        // first.
        for (POINT p : c.movesWhileHeld) Move(p);
        // Only the cases whose last move comes back onto kOk check the look while held. The cases
        // are told apart by x alone.
        if (c.movesWhileHeld.back().x == sample::kOk.x) {
            EXPECT_EQ(w.buttons[0].m_state, KNButton::Pressed) << c.what << ": shown down again";
            EXPECT_EQ(w.buttons[1].m_state, KNButton::Normal) << c.what;
        }
        // The release on kOk clicks in all three cases, whatever path the held mouse took in
        // between.
        Up(sample::kOk);
        EXPECT_EQ(w.clicks, Strings{"button 1"}) << c.what;
        EXPECT_EQ(w.buttons[0].m_state, KNButton::Selected) << c.what;
        Move(sample::kEmpty);
    }
    // A release without its own press clicks nothing.
    w.clicks.clear();
    Move(sample::kOk);
    // The mouse rests on kOk while the press is posted at kEmpty, so the press lands on no
    // control.
    Down(sample::kEmpty);
    Up(sample::kOk);
    EXPECT_TRUE(w.clicks.empty());
}

TEST_F(Controls, ClickedButtonKeepsItsLookUntilAnotherIsClicked) {
    Click(sample::kOk);
    // Moving straight from one button onto another leaves the first Selected.
    Move(sample::kCancel);
    EXPECT_EQ(w.buttons[0].m_state, KNButton::Selected) << "left straight onto another button";
    Down(sample::kCancel);
    Up(sample::kCancel);
    // Only a completed click on the second button takes the Selected look off the first.
    EXPECT_EQ(w.buttons[0].m_state, KNButton::Normal);
    EXPECT_EQ(w.buttons[1].m_state, KNButton::Selected);
    EXPECT_EQ(w.clicks, (Strings{"button 1", "button 2"}));
}

TEST_F(Controls, ButtonsWithOneIndexActAsOne) {
    Move(sample::kTwinA);
    Move(sample::kTwinB);
    // buttons[2] is read after the move onto kTwinB. Hover there means that passing between the
    // two controls of index 7 did not reset the look.
    EXPECT_EQ(w.buttons[2].m_state, KNButton::Hover) << "no hand-over between equal indexes";
    Click(sample::kTwinB);
    // The click on the second twin gives one report, under the shared index 7.
    EXPECT_EQ(w.clicks, Strings{"button 7"});
}

TEST_F(Controls, HiddenButtonIsNeitherHitNorDrawnUntilShown) {
    w.buttons[0].Hide();
    // Hiding empties the rectangle, and the click at kOk that follows reports nothing.
    EXPECT_TRUE(w.buttons[0].m_rect.IsRectEmpty());
    Click(sample::kOk);
    EXPECT_TRUE(w.clicks.empty());
    w.buttons[0].Show();
    // Show puts back the rectangle the button was made with, 69 by 24 at (20,40), and resets the
    // state to Normal.
    EXPECT_EQ(w.buttons[0].m_rect, CRect(20, 40, 89, 64));
    EXPECT_EQ(w.buttons[0].m_state, KNButton::Normal);
    Click(sample::kOk);
    EXPECT_EQ(w.clicks, Strings{"button 1"});
}

TEST_F(Controls, CheckBoxTogglesOnlyWhenPressedAndReleasedOnIt) {
    struct Step {
        const char* what;
        POINT down, up;
        int a, b;  // check states of the two boxes afterwards
    } steps[] = {
        {"press and release on A", sample::kBoxA, sample::kBoxA, KNCheckBox::Checked, KNCheckBox::Unchecked},
        {"press on B, release on A", sample::kBoxB, sample::kBoxA, KNCheckBox::Checked, KNCheckBox::Unchecked},
        {"press on A, release on B", sample::kBoxA, sample::kBoxB, KNCheckBox::Checked, KNCheckBox::Unchecked},
        {"press on B, release on B", sample::kBoxB, sample::kBoxB, KNCheckBox::Checked, KNCheckBox::Checked},
        {"press on A, release on empty space", sample::kBoxA, sample::kEmpty, KNCheckBox::Checked,
         KNCheckBox::Checked},
        {"press and release on A again", sample::kBoxA, sample::kBoxA, KNCheckBox::Unchecked, KNCheckBox::Checked},
    };
    // Steps run in order, and each one starts from the boxes the step before left. A box toggles
    // only when both its press and its release are on it.
    for (const Step& s : steps) {
        Move(s.down);
        Down(s.down);
        Up(s.up);
        // The move to empty space takes the hover look off, so m_checkState holds a plain Checked
        // or Unchecked for the comparison.
        Move(sample::kEmpty);
        EXPECT_EQ(w.boxes[0].m_checkState, s.a) << s.what;
        EXPECT_EQ(w.boxes[1].m_checkState, s.b) << s.what;
    }
}

TEST_F(Controls, CheckBoxPressedAndReleasedOnItTogglesWhateverMovesCameBetween) {
    struct Case {
        const char* what;
        std::vector<POINT> movesWhileHeld;
        int after;
    } cases[] = {
        // Each case starts from the state the one before left.
        {"unchecked, left and brought back", {sample::kEmpty, sample::kBoxA}, KNCheckBox::Checked},
        {"checked, left and brought back", {sample::kEmpty, sample::kBoxA}, KNCheckBox::Unchecked},
        {"unchecked, a move elsewhere, then the release on it", {sample::kEmpty}, KNCheckBox::Checked},
        {"checked, a move elsewhere, then the release on it", {sample::kEmpty}, KNCheckBox::Unchecked},
        {"unchecked, left for the other box and brought back", {sample::kBoxB, sample::kBoxA}, KNCheckBox::Checked},
    };
    for (const Case& c : cases) {
        // Cases alternate the box: unchecked to checked and back, five times in all.
        const int before = w.boxes[0].m_checkState;
        Move(sample::kBoxA);
        Down(sample::kBoxA);
        for (POINT p : c.movesWhileHeld) Move(p);
        // CheckPressed is expected only when the box started unchecked and the last move came back
        // onto it. The checked cases check only the outcome.
        if (c.movesWhileHeld.back().x == sample::kBoxA.x && before != KNCheckBox::Checked) {
            EXPECT_EQ(w.boxes[0].m_checkState, KNCheckBox::CheckPressed) << c.what << ": shown pressed again";
        }
        Up(sample::kBoxA);
        Move(sample::kEmpty);
        EXPECT_EQ(w.boxes[0].m_checkState, c.after) << c.what;
        // Box B never toggles, even in the case whose held mouse crosses it.
        EXPECT_EQ(w.boxes[1].m_checkState, KNCheckBox::Unchecked) << c.what;
    }
}

TEST_F(Controls, CheckBoxPressedAndLeftLosesThePress) {
    Move(sample::kBoxA);
    EXPECT_EQ(w.boxes[0].m_checkState, KNCheckBox::CheckHover);
    Down(sample::kBoxA);
    EXPECT_EQ(w.boxes[0].m_checkState, KNCheckBox::CheckPressed);
    Move(sample::kEmpty);
    // Leaving while held drops straight to Unchecked, not Hover, because the mouse is off the box.
    EXPECT_EQ(w.boxes[0].m_checkState, KNCheckBox::Unchecked);
}

TEST_F(Controls, LinkFiresOnPressOnlyAfterTheMouseCameOntoIt) {
    // No move has been posted onto the link yet, so a press and release there report nothing.
    Down(sample::kLinkA);
    Up(sample::kLinkA);
    EXPECT_TRUE(w.clicks.empty()) << "a press without a move first";
    Move(sample::kLinkA);
    EXPECT_EQ(w.links[0].m_linkState, KNTextLink::LinkHover);
    Down(sample::kLinkA);
    // The link reports at the press, unlike a button, which reports at the release.
    EXPECT_EQ(w.clicks, Strings{"link 0"}) << "reported on the press";
    Up(sample::kLinkA);
    Move(sample::kLinkB);
    // Moving onto the second link moves the hover with it, so the first link goes back to
    // LinkNormal.
    EXPECT_EQ(w.links[0].m_linkState, KNTextLink::LinkNormal);
    EXPECT_EQ(w.links[1].m_linkState, KNTextLink::LinkHover);
}

TEST_F(Controls, ADoubleClickOnAButtonIsTwoClicksUnlessItsWindowAsksForOne) {
    // A dial key types twice; a button that asks the service asks once.
    struct Case {
        bool oneClick;
        Strings clicks;
    };
    const Case cases[] = {{false, {"button 1", "button 1"}}, {true, {"button 1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oneClick ? "one click per double-click" : "two clicks");
        w.clicks.clear();
        // The flag on the collection decides whether the second press of a double-click reports
        // again.
        w.buttonCollection.m_oneClickPerDoubleClick = c.oneClick;
        Move(sample::kOk);
        PostDoubleClick(h, sample::kOk.x, sample::kOk.y);
        EXPECT_EQ(w.clicks, c.clicks);
        // Leaving for empty space clears the hover, so the next case starts from a Normal button.
        Move(sample::kEmpty);
    }
}

TEST_F(Controls, APressLetGoElsewhereLeavesTheNextPressItsOwnClick) {
    // The press clicked nothing, so a press again within the double-click
    // time is a click of its own, even where a double-click is one click.
    struct Case {
        const char* what;
        POINT releaseAt;
    } cases[] = {{"released on empty space", sample::kEmpty}, {"released on another button", sample::kCancel}};
    // The flag is set once and holds for both cases.
    w.buttonCollection.m_oneClickPerDoubleClick = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.clicks.clear();
        Move(sample::kOk);
        Down(sample::kOk);
        Move(c.releaseAt);
        Up(c.releaseAt);
        Move(sample::kOk);
        // The press before this one reported nothing. With the flag on, this second press within
        // the double-click time must still make its own report.
        PostSecondPress(h, sample::kOk);
        Up(sample::kOk);
        // The single report comes from this second press and release. The first press, let go
        // elsewhere, added none.
        EXPECT_EQ(w.clicks, Strings{"button 1"});
        Move(sample::kEmpty);
    }
}

TEST_F(Controls, ADoubleClickIsOneActionOfWhatActsOnThePress) {
    // The second press of a double-click comes as a double-click message,
    // which the window takes as a press again.
    struct Case {
        POINT at;
        const char* reported;
    };
    // A link, the icon button of index 20 and panel item 1, which reports as 31. All three report
    // at the press.
    const Case cases[] = {{sample::kLinkA, "link 0"}, {sample::kIcon, "button 20"}, {sample::kPanelItem[1], "panel 31"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        w.clicks.clear();
        Move(c.at);
        PostDoubleClick(h, c.at.x, c.at.y);
        // The whole double-click yields exactly one report.
        EXPECT_EQ(w.clicks, Strings{c.reported});
        // The press after it is a press of its own.
        Down(c.at);
        Up(c.at);
        // A plain press and release after the double-click adds a second report.
        EXPECT_EQ(w.clicks, (Strings{c.reported, c.reported}));
        Move(sample::kEmpty);
    }
}

TEST_F(Controls, IconButtonReportsOnThePress) {
    Move(sample::kIcon);
    Down(sample::kIcon);
    EXPECT_EQ(w.clicks, Strings{"button 20"});
    Up(sample::kIcon);
    // The release adds nothing, so the press's report stays the only one.
    EXPECT_EQ(w.clicks.size(), 1u);
    EXPECT_TRUE(w.iconButton.IsPressed()) << "the pressed face stays until the mouse leaves";
    Move(sample::kEmpty);
    EXPECT_TRUE(w.iconButton.IsNormal());
}

TEST_F(Controls, TabsSwitchPagesAndNoPressLeavesAStrayPage) {
    // Reads the visibility of the three pages in order, for comparison with a whole expected
    // vector.
    auto shown = [&] { return std::vector<bool>{PageShown(0), PageShown(1), PageShown(2)}; };
    using Shown = std::vector<bool>;
    // At the start only page 0, that of the selected tab 0, is shown.
    ASSERT_EQ(shown(), (Shown{true, false, false}));
    Click(sample::kTab[1]);
    EXPECT_EQ(w.tabs->GetSelectedIndex(), 1);
    EXPECT_EQ(shown(), (Shown{false, true, false}));

    // the page shows at the press...
    Move(sample::kTab[2]);
    Down(sample::kTab[2]);
    EXPECT_TRUE(PageShown(2));
    // ...and goes again when the release is somewhere else
    Move(sample::kEmpty);
    Up(sample::kEmpty);
    // Selection stays at 1, and page 2, shown at the press, is hidden again.
    EXPECT_EQ(w.tabs->GetSelectedIndex(), 1);
    EXPECT_EQ(shown(), (Shown{false, true, false}));

    Move(sample::kTab[2]);
    Down(sample::kTab[2]);
    Move(sample::kTab[1]);
    Up(sample::kTab[1]);
    // A press on tab 2 released on tab 1, which is already selected, changes nothing.
    EXPECT_EQ(w.tabs->GetSelectedIndex(), 1) << "released on the selected tab";
    EXPECT_EQ(shown(), (Shown{false, true, false}));

    Move(sample::kTab[0]);
    Down(sample::kTab[0]);
    Move(sample::kTab[2]);
    Up(sample::kTab[2]);
    // Unlike a button, a tab press released on another tab is not lost: the tab under the release
    // becomes selected and its page shows.
    EXPECT_EQ(w.tabs->GetSelectedIndex(), 2) << "released on another tab selects it";
    EXPECT_EQ(shown(), (Shown{false, false, true}));
}

TEST_F(Controls, HiddenTabBarTakesNoClicks) {
    w.tabs->Hide();
    // Hiding the bar hides the selected page with it.
    EXPECT_FALSE(PageShown(0));
    Click(sample::kTab[1]);
    // The click on a hidden bar neither changes the selection nor shows page 1.
    EXPECT_EQ(w.tabs->GetSelectedIndex(), 0);
    EXPECT_FALSE(PageShown(1));
    w.tabs->Show();
    // Show brings back the page of the tab still selected, page 0.
    EXPECT_TRUE(PageShown(0));
}

TEST_F(Controls, PanelBarReportsThePress) {
    Move(sample::kPanelItem[1]);
    Down(sample::kPanelItem[1]);
    // Panel item 1 reports as 31, at the press.
    EXPECT_EQ(w.clicks, Strings{"panel 31"});
    Up(sample::kPanelItem[1]);
    EXPECT_TRUE(w.panelItems[1].IsSelected());
    Click(sample::kPanelItem[2]);
    // Clicking item 2 reports 32 and takes the Selected look off item 1.
    EXPECT_TRUE(w.panelItems[1].IsNormal());
    // The visibility field is set directly. The click that follows on item 0 adds no report, so
    // the log keeps only the two earlier ones.
    w.panelBar.m_visibility = Dravo::UI::DRControl::Hidden;
    Click(sample::kPanelItem[0]);
    EXPECT_EQ(w.clicks, (Strings{"panel 31", "panel 32"}));
}

TEST_F(Controls, ProbeShowsEveryControl) {
    // Clicking box A first changes its state, so the snapshot shows a state set by the mouse.
    Click(sample::kBoxA);
    const std::string json = CProbe::Snapshot(h);
    // captions arrive as UTF-8; states as the controls keep them
    EXPECT_NE(json.find("\"kind\":\"button\",\"index\":1,\"caption\":\"\xE7\xA1\xAE\xE5\xAE\x9A\""),
              std::string::npos)
        << json.substr(0, 2000);
    EXPECT_NE(json.find("\"caption\":\"\xE8\x87\xAA\xE5\x8A\xA8\xE7\x99\xBB\xE5\xBD\x95\",\"state\":4"),
              std::string::npos);
    EXPECT_NE(json.find("\"kind\":\"tab\""), std::string::npos);
    EXPECT_NE(json.find("\"kind\":\"link\""), std::string::npos);
    EXPECT_NE(json.find("\"kind\":\"panel\""), std::string::npos);
    EXPECT_NE(json.find("\"kind\":\"iconbutton\""), std::string::npos);
}

// The tab layout needs no window.
TEST(TabLayout, TabsAndPagesFromTheBar) {
    Kestrin::UI::Controls::KNTabCtrl bar;
    bar.SetRect(CRect(0, 0, 280, 38));
    for (int i = 0; i < 5; ++i) bar.AddItem(i, "", "", "", nullptr);
    // Tabs go left to right, each 53 wide with 2 between, so tab i starts at 55*i. The fifth spans
    // 220 to 273, inside the 280 width.
    bar.LayoutItems(280, 470);
    const CRect expected[] = {{0, 0, 53, 38}, {55, 0, 108, 38}, {110, 0, 163, 38}, {165, 0, 218, 38}, {220, 0, 273, 38}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bar.GetItem(i)->m_rect, expected[i]) << i;
        // Every page gets the same rectangle: the full width, from the bar's bottom at 38 down to
        // the 470 passed in.
        EXPECT_EQ(bar.GetItem(i)->m_pageRect, CRect(0, 38, 280, 470)) << i;
    }
    bar.SelectItem(1);
    bar.SelectItem(5);
    bar.SelectItem(-1);
    // With five tabs, 5 and -1 are out of range, and neither call moves the selection from 1.
    EXPECT_EQ(bar.GetSelectedIndex(), 1);
}

TEST(TabLayout, ReskinReplacesTheImages) {
    Kestrin::UI::Controls::KNTabCtrl bar;
    Kestrin::UI::SkinInfo* skin = Kestrin::UI::SkinManager::Instance()->GetSkinInfo();
    bar.ApplySkin(skin);
    bar.ApplySkin(skin);
    // Applying the skin twice leaves three images, not six, so the second application replaced the
    // first set.
    EXPECT_EQ(bar.m_tabImages.GetCount(), 3);
    EXPECT_TRUE(bar.m_tabImages.GetAt(2)->IsLoaded());
}

TEST(PanelBarLayout, ItemsInAColumn) {
    Kestrin::UI::Controls::KNPanelBar bar;
    SamplePanelItem items[3];
    for (auto& i : items) bar.m_items.push_back(&i);
    // Items stack from 2 below the top, each 29 high with 2 between: y runs 22 to 51, 53 to 82,
    // then 84 to 113. Each is 29 wide, from x 10 to 39.
    bar.Layout(CRect(10, 20, 40, 200));
    EXPECT_EQ(items[0].m_rect, CRect(10, 22, 39, 51));
    EXPECT_EQ(items[1].m_rect, CRect(10, 53, 39, 82));
    EXPECT_EQ(items[2].m_rect, CRect(10, 84, 39, 113));
}

TEST(ButtonCollection, ClearForgetsHotPressedAndSelected) {
    Kestrin::UI::Controls::KNButtonCollection c;
    KNButton b;
    b.Create(1, "x", CRect(0, 0, 10, 10), "", "", "");
    c.Add(&b);
    c.OnMouseMove(CPoint(5, 5));
    c.OnLButtonDown(CPoint(5, 5));
    c.OnLButtonUp(CPoint(5, 5));
    // The move, press and release select the button, so Clear has a hot, pressed-then-released and
    // selected button to forget.
    ASSERT_NE(c.m_selectedButton, nullptr);
    c.Clear();
    EXPECT_EQ(c.m_hotButton, nullptr);
    EXPECT_EQ(c.m_pressedButton, nullptr);
    EXPECT_EQ(c.m_selectedButton, nullptr);
    // After Clear the collection no longer hits the button at all, not just its pointers.
    EXPECT_EQ(c.HitTest(CPoint(5, 5)), nullptr);
}

TEST(ButtonCollection, ReskinFreesThePicturesItReplaces) {
    Kestrin::UI::Controls::KNButtonCollection buttons;
    Kestrin::UI::Controls::KNCheckBoxCollection boxes;
    KNButton b[4];
    KNCheckBox x[2];
    for (auto& one : b) {
        one.Create(1, "x", CRect(0, 0, 69, 24), "WndBtnNormal_Normal.png", "CheckBox_Normal.bmp", "Button_Down.bmp");
        buttons.Add(&one);
    }
    // The boxes are added without Create. ApplySkin must still load their pictures.
    for (auto& one : x) boxes.Add(&one);
    Kestrin::UI::SkinInfo* skin = Kestrin::UI::SkinManager::Instance()->GetSkinInfo();
    buttons.ApplySkin(skin);
    boxes.ApplySkin(skin);
    ASSERT_TRUE(b[0].m_hoverBitmap.IsLoaded());
    ASSERT_NE(x[0].m_downBitmap->GetSafeHandle(), nullptr);
    // Counts are taken after the first application, so only growth from applying again is
    // measured.
    const DWORD objects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const long images = Dravo::Drawing::GdiplusSession::LiveImages();
    for (int i = 0; i < 50; ++i) {
        buttons.ApplySkin(skin);
        boxes.ApplySkin(skin);
    }
    // Two GDI objects of slack are allowed. GDI+ images must match exactly.
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objects + 2);
    EXPECT_EQ(Dravo::Drawing::GdiplusSession::LiveImages(), images);
}

TEST(ButtonCollection, ButtonsDrawingOneFileDrawOneDecodedPicture) {
    const char* normalFile = "WndBtnNormal_Normal.png";
    const char* overFile = "WndBtnNormal_Over.png";
    const char* downFile = "WndBtnNormal_Down.png";
    Kestrin::UI::Controls::KNButtonCollection buttons;
    KNButton b[3];
    b[0].Create(1, "x", CRect(0, 0, 69, 24), normalFile, normalFile, downFile);
    b[1].Create(2, "y", CRect(0, 0, 69, 24), normalFile, overFile, downFile);
    // b[0] uses one file for normal and hover, b[1] three files, and b[2] the over file for every
    // face.
    b[2].Create(3, "z", CRect(0, 0, 69, 24), overFile, overFile, overFile);
    for (auto& one : b) buttons.Add(&one);
    buttons.ApplySkin(Kestrin::UI::SkinManager::Instance()->GetSkinInfo());
    for (auto& one : b) {
        ASSERT_TRUE(one.m_normalBitmap.IsLoaded());
        ASSERT_TRUE(one.m_hoverBitmap.IsLoaded());
        ASSERT_TRUE(one.m_downBitmap.IsLoaded());
    }
    const Gdiplus::Image* normal = b[0].m_normalBitmap.Image();
    const Gdiplus::Image* over = b[1].m_hoverBitmap.Image();
    const Gdiplus::Image* down = b[0].m_downBitmap.Image();
    // Expected image per button and face, taken from the buttons that first load each file.
    const Gdiplus::Image* drawn[][3] = {{normal, normal, down}, {normal, over, down}, {over, over, over}};
    for (int i = 0; i < 3; ++i) {
        // Pointer equality: every face loaded from one file, on any button, draws the same decoded
        // image.
        EXPECT_EQ(b[i].m_normalBitmap.Image(), drawn[i][0]) << i;
        EXPECT_EQ(b[i].m_hoverBitmap.Image(), drawn[i][1]) << i;
        EXPECT_EQ(b[i].m_downBitmap.Image(), drawn[i][2]) << i;
    }
    EXPECT_NE(normal, over);
    EXPECT_NE(normal, down);
    // Different files still give different images.
    EXPECT_NE(over, down);
}
