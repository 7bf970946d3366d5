// The close-notice box alone: what a user's clicks and keys make of it.
#include "MainWindowTestSupport.h"

#include "Kestrin.UI.Dialogs/MainWindow/KNCloseNoticeBox.h"
#include "skin/DialogRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

HWND Item(HWND box, int id) { return ::GetDlgItem(box, id); }

// Returns a step for RunModalWith that clicks the child with this id in the box handle the step is
// given.
std::function<void(HWND)> Click(int id) {
    return [id](HWND box) { ClickControl(Item(box, id)); };
}

struct BoxCase {
    const char* name;
    // result is RunModalWith's return value; choice and remember are read from GetChoice and
    // GetRemember after the box has closed.
    std::vector<int> clicks;  // controls clicked in order, the closing button last
    INT_PTR result;
    int choice;
    int remember;
};

class CloseNoticeBoxAnswers : public testing::TestWithParam<BoxCase> {};

TEST_P(CloseNoticeBoxAnswers, GiveWhatTheUserChose) {
    const BoxCase& c = GetParam();
    KNCloseNoticeBox box;
    std::vector<std::function<void(HWND)>> steps;
    for (int id : c.clicks) steps.push_back(Click(id));
    EXPECT_EQ(c.result, RunModalWith(box, steps));
    EXPECT_EQ(c.choice, box.GetChoice());
    EXPECT_EQ(c.remember, box.GetRemember());
}

// For example, TrayRemembered clicks 1078 and then 1068 to give choice 1 and remember 1.
// QuitAgainAfterTray picks 1078 and then 174 again, so the choice returns to 0. RememberThenCancel
// gives 0 and 0 even though boxes were clicked.
INSTANTIATE_TEST_SUITE_P(
    Clicks, CloseNoticeBoxAnswers,
    testing::Values(BoxCase{"OkUntouched", {IDOK}, IDOK, 0, 0},
                    BoxCase{"TrayRemembered", {1078, 1068, IDOK}, IDOK, 1, 1},
                    BoxCase{"TrayNotRemembered", {1078, IDOK}, IDOK, 1, 0},
                    BoxCase{"QuitAgainAfterTray", {1078, 174, 1068, IDOK}, IDOK, 0, 1},
                    BoxCase{"RememberThenCancel", {1068, 1078, IDCANCEL}, IDCANCEL, 0, 0}),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST(CloseNoticeBox, OpensWithQuitSelectedAndItsOwnTitleDrawn) {
    KNCloseNoticeBox box;
    Json::Value seen;
    bool quitChecked = false;
    // These flags start opposite to what the test expects, so a step that never ran fails the
    // checks instead of passing them.
    bool trayChecked = true;
    bool rememberChecked = true;
    LONG_PTR exStyle = 0;
    // The state is read inside the first step while the box is still open. The second step then
    // closes the box with cancel.
    RunModalWith(box, {[&](HWND h) {
                           seen = Snapshot(h);
                           quitChecked = ::SendMessageA(Item(h, 174), BM_GETCHECK, 0, 0) == BST_CHECKED;
                           trayChecked = ::SendMessageA(Item(h, 1078), BM_GETCHECK, 0, 0) == BST_CHECKED;
                           rememberChecked = ::SendMessageA(Item(h, 1068), BM_GETCHECK, 0, 0) == BST_CHECKED;
                           exStyle = ::GetWindowLongPtrA(h, GWL_EXSTYLE);
                           SaveShotIfAsked(h, "close_notice_box");
                       },
                       Click(IDCANCEL)});
    EXPECT_TRUE(quitChecked);
    EXPECT_FALSE(trayChecked);
    EXPECT_FALSE(rememberChecked);
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
    // The window's own text is empty: the title is painted, not captioned.
    EXPECT_EQ("", seen["text"].asString());
    std::vector<std::string> texts;
    for (const Json::Value& child : seen["children"]) texts.push_back(child["text"].asString());
    EXPECT_NE(std::find(texts.begin(), texts.end(), u8"记住选择，下次不再提醒"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), u8"最小化到托盘区"), texts.end());
}

TEST(CloseNoticeBox, EnterAndEscapeKeepItOpen) {
    KNCloseNoticeBox box;
    bool openAfterKeys = false;
    const INT_PTR result = RunModalWith(
        box, {[](HWND h) {
                  ::SetFocus(Item(h, IDOK));
                  PostKey(Item(h, IDOK), VK_RETURN);
                  PostKey(h, VK_ESCAPE);
                  PostKey(Item(h, 1068), VK_ESCAPE);
              },
              [&](HWND h) { openAfterKeys = ::IsWindowVisible(h) != FALSE; }, Click(1078), Click(IDOK)});
    EXPECT_TRUE(openAfterKeys);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(1, box.GetChoice());
}

TEST(CloseNoticeBox, DragsByItsTopStripOnly) {
    KNCloseNoticeBox box;
    RECT start{}, afterLow{}, afterTop{};
    RunModalWith(box, {[&](HWND h) {
                           ::GetWindowRect(h, &start);
                           // Lower down the press moves nothing.
                           PostPress(h, POINT{40, 40});
                           ::PostMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 80));
                           ::PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(70, 80));
                       },
                       [&](HWND h) {
                           ::GetWindowRect(h, &afterLow);
                           // A press at y 10 falls in the top strip. Dragging from (40,10) to
                           // (70,50) moves by 30 across and 40 down, which is what the two checks
                           // below expect. The earlier press at y 40 is below the strip and moves
                           // nothing.
                           PostPress(h, POINT{40, 10});
                           ::PostMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 50));
                           ::PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(70, 50));
                       },
                       [&](HWND h) {
                           ::GetWindowRect(h, &afterTop);
                           ClickControl(Item(h, IDCANCEL));
                       }});
    EXPECT_EQ(start.left, afterLow.left);
    EXPECT_EQ(start.top, afterLow.top);
    EXPECT_EQ(start.left + 30, afterTop.left);
    EXPECT_EQ(start.top + 40, afterTop.top);
}

TEST(CloseNoticeBox, LeavesTheSkinRegistryWhenDestroyed) {
    // Constructing the box adds it to DialogRegistry and destroying it removes it, so the count
    // rises by one inside the block and falls back after it.
    const size_t before = DialogRegistry::Instance()->Dialogs.size();
    {
        KNCloseNoticeBox box;
        EXPECT_EQ(before + 1, DialogRegistry::Instance()->Dialogs.size());
        RunModalWith(box, {Click(IDOK)});
        // A skin change while it is gone must not reach it.
    }
    EXPECT_EQ(before, DialogRegistry::Instance()->Dialogs.size());
    // Sent after the box is destroyed. A registry entry still pointing at the box would reach an
    // object that no longer exists.
    DialogRegistry::Instance()->NotifySkinChanged();
}

}  // namespace
