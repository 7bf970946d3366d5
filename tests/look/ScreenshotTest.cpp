// Pictures of the skinned windows for people to look at (build tree,
// look-shots folder). Nothing is compared: the test fails only when a
// picture cannot be taken.
#include "SampleSkinWindow.h"

#include "Kestrin.UI.Dialogs/KNMessageBox.h"
#include "LookTestSupport.h"

#include <gtest/gtest.h>

TEST(Screenshots, SampleWindowWithEveryControl) {
    SampleSkinWindow w;
    ASSERT_TRUE(w.Make());
    // Topmost at (30,30) with its own size, so no other window overlaps it while the shot is
    // taken.
    w.SetWindowPos(&CWnd::wndTopMost, 30, 30, 0, 0, SWP_NOSIZE);
    w.ShowWindow(SW_SHOW);
    const HWND h = w.GetSafeHwnd();
    // The click, tab change and two pointer moves leave controls in states other than their
    // resting ones for the picture.
    ClickAt(h, sample::kBoxA.x, sample::kBoxA.y);
    ClickAt(h, sample::kTab[1].x, sample::kTab[1].y);
    MoveTo(h, sample::kLinkB.x, sample::kLinkB.y);
    MoveTo(h, sample::kOk.x, sample::kOk.y);
    // Chinese text in the control with id 9110, so the shot shows how it is drawn.
    w.SetDlgItemText(9110, "输入框");
    // The condition is always false, so only the 300 limit ends this wait, and the window handles
    // the input above first.
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(SaveWindowShot(h, ShotPath("sample-window.png")));
}

TEST(Screenshots, MessageBoxes) {
    Kestrin::UI::Dialogs::KNMessageBox one(nullptr);
    ASSERT_TRUE(one.Create(Kestrin::UI::Dialogs::KNMessageBox::IDD, nullptr));
    one.Setup(260, 110, 0);
    one.SetWindowText("Vonari提示");
    one.ShowMessage("您的余额不足，请及时充值。");
    one.SetWindowPos(nullptr, 480, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    one.ShowWindow(SW_SHOW);
    // The second box differs in Setup's third argument and a second text line, and its shot is
    // saved as the two-button one.
    Kestrin::UI::Dialogs::KNMessageBox two(nullptr);
    ASSERT_TRUE(two.Create(Kestrin::UI::Dialogs::KNMessageBox::IDD, nullptr));
    two.Setup(250, 110, 1);
    two.SetWindowText("Vonari提示");
    two.ShowMessage("确定要注销当前账号吗？");
    two.ShowSecondLine("注销后需要重新登录");
    two.SetWindowPos(nullptr, 480, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    two.ShowWindow(SW_SHOW);
    // The pointer rests inside the second box before either shot is saved.
    MoveTo(two.GetSafeHwnd(), 55 + 30, 72 + 10);
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(SaveWindowShot(one.GetSafeHwnd(), ShotPath("message-box.png")));
    EXPECT_TRUE(SaveWindowShot(two.GetSafeHwnd(), ShotPath("message-box-two-buttons.png")));
}
