// The notice pop-up: its text and buttons, the picture that may open a
// profile, the friend-request form, and its end.
#include "AuxTestSupport.h"
#include "ChatTestSupport.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUserInfoLookerDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNWarnDialog.h"

#include <gtest/gtest.h>

using Kestrin::UI::Dialogs::KNUserInfoLookerDialog;
using Kestrin::UI::Dialogs::KNWarnDialog;

namespace {

// Make may return null, in which case the caller gets null and its ASSERT ends the test. Otherwise
// the notice is moved to screen (300, 200), keeping its size and z-order, then shown and pumped.
KNWarnDialog* ShownNotice() {
    KNWarnDialog* notice = KNWarnDialog::Make();
    if (notice != nullptr) {
        notice->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        notice->ShowWindow(SW_SHOW);
        PumpPending();
    }
    return notice;
}

POINT Centre(HWND h, int index) {
    // The midpoint of the probe's rect for the button at index, in the notice's coordinates for
    // PostClick.
    const Json::Value r = ProbeControl(Probe(h), "button", index)["rect"];
    return POINT{(r[0].asInt() + r[2].asInt()) / 2, (r[1].asInt() + r[3].asInt()) / 2};
}

}  // namespace

TEST(WarnDialog, ANoticeShowsItsDefaultLineUntilGivenOne) {
    KNWarnDialog* notice = ShownNotice();
    ASSERT_NE(nullptr, notice);
    const HWND h = notice->GetSafeHwnd();
    RECT r{};
    ::GetWindowRect(h, &r);
    EXPECT_EQ(340, r.right - r.left);
    EXPECT_EQ(150, r.bottom - r.top);
    Json::Value probe = Probe(h);
    // Until SetText is called, the message is kDefaultText and no picture is shown.
    EXPECT_EQ(Utf8(KNWarnDialog::kDefaultText), probe["state"]["message"].asString());
    EXPECT_EQ(Utf8("确定"), ProbeControl(probe, "button", KNWarnDialog::OkButton)["caption"].asString());
    EXPECT_EQ(Utf8("取消"), ProbeControl(probe, "button", KNWarnDialog::CancelButton)["caption"].asString());
    EXPECT_FALSE(probe["state"]["picture"].asBool());

    notice->SetText("余额不足");
    notice->SetOkButtonText("去充值");
    notice->SetWindowText("Vonari提示");
    probe = Probe(h);
    EXPECT_EQ(Utf8("余额不足"), probe["state"]["message"].asString());
    EXPECT_EQ(Utf8("去充值"), ProbeControl(probe, "button", KNWarnDialog::OkButton)["caption"].asString());
    // The probe's top-level text is the window title set by SetWindowText.
    EXPECT_EQ(Utf8("Vonari提示"), probe["text"].asString());
    // A picture that cannot be read leaves the area blank.
    notice->SetUserImage("./Skins/Default/no-such-picture.gif");
    // A path that cannot be read leaves picture false, while a readable one sets it to true.
    EXPECT_FALSE(Probe(h)["state"]["picture"].asBool());
    notice->SetUserImage("./Skins/Default/UserImage_Chat.gif");
    EXPECT_TRUE(Probe(h)["state"]["picture"].asBool());
    ::DestroyWindow(h);
}

TEST(WarnDialog, EveryButtonButMinimiseClosesAndFreesTheNotice) {
    const struct {
        int index;
        bool closes;
    } cases[] = {{KNWarnDialog::MinimizeButton, false},
                 {KNWarnDialog::CloseButton, true},
                 {KNWarnDialog::OkButton, true},
                 {KNWarnDialog::CancelButton, true}};
    for (const auto& c : cases) {
        const int before = KNWarnDialog::Instances();
        KNWarnDialog* notice = ShownNotice();
        ASSERT_NE(nullptr, notice);
        const HWND h = notice->GetSafeHwnd();
        const POINT p = Centre(h, c.index);
        PostClick(h, p.x, p.y);
        // A closing button destroys the window and brings the count back. Minimise keeps the
        // window, iconic, with the count one higher until DestroyWindow, after which the count
        // drops, so destroying the window frees the notice.
        EXPECT_EQ(!c.closes, ::IsWindow(h) != FALSE) << c.index;
        EXPECT_EQ(c.closes ? before : before + 1, KNWarnDialog::Instances()) << c.index;
        if (!c.closes) {
            EXPECT_TRUE(::IsIconic(h));
            ::DestroyWindow(h);
            EXPECT_EQ(before, KNWarnDialog::Instances());
        }
    }
}

TEST(WarnDialog, EnterAndEscapeKeepTheNotice) {
    KNWarnDialog* notice = ShownNotice();
    ASSERT_NE(nullptr, notice);
    const HWND h = notice->GetSafeHwnd();
    ::SetFocus(h);
    // Both keys are posted to the focused notice, and it must stay open and visible.
    PostKey(h, VK_RETURN);
    PostKey(h, VK_ESCAPE);
    EXPECT_TRUE(::IsWindow(h));
    EXPECT_TRUE(::IsWindowVisible(h));
    ::DestroyWindow(h);
}

TEST(WarnDialog, ThePictureOpensAProfileOnlyWhenToldTo) {
    KNWarnDialog* notice = ShownNotice();
    ASSERT_NE(nullptr, notice);
    const HWND h = notice->GetSafeHwnd();
    const int profiles = KNUserInfoLookerDialog::Instances();
    RECT before{};
    ::GetWindowRect(h, &before);
    // Without the flag a press on the picture does nothing, not even a drag.
    DragBy(h, POINT{30, 50}, {{30, 20}});
    // The drag starts on the picture at (30, 50), and without the flag the window must not move
    // and no profile may open.
    RECT after{};
    ::GetWindowRect(h, &after);
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.top, after.top);
    EXPECT_EQ(profiles, KNUserInfoLookerDialog::Instances());
    // With it each click opens another profile window.
    notice->SetPictureOpensProfile(1);
    PostClick(h, 44, 70);
    PostClick(h, 44, 70);
    EXPECT_EQ(profiles + 2, KNUserInfoLookerDialog::Instances());
    // Beside the picture the title strip still drags the notice.
    DragBy(h, POINT{150, 10}, {{10, 5}, {20, 15}});
    ::GetWindowRect(h, &after);
    // Drag steps are offsets from the press point, not added together. After (10, 5) then (20,
    // 15), the notice ends 20 right and 15 down.
    EXPECT_EQ(before.left + 20, after.left);
    EXPECT_EQ(before.top + 15, after.top);
    ::DestroyWindow(h);
    // Closing the profile windows the clicks opened returns the count to its starting value.
    CloseProfileWindows();
    EXPECT_EQ(profiles, KNUserInfoLookerDialog::Instances());
}

TEST(WarnDialog, TheFriendRequestNotice) {
    const int notices = KNWarnDialog::Instances();
    const int profiles = KNUserInfoLookerDialog::Instances();
    // ShowFriendRequestRefused builds the message from the given name. It sets the title and OK
    // caption and shows the picture with pictureOpensProfile set to 1.
    KNWarnDialog* notice = KNWarnDialog::ShowFriendRequestRefused("张三");
    ASSERT_NE(nullptr, notice);
    const HWND h = notice->GetSafeHwnd();
    PumpPending();
    EXPECT_TRUE(::IsWindowVisible(h));
    const Json::Value probe = Probe(h);
    EXPECT_EQ(Utf8("张三拒绝加你为好友"), probe["state"]["message"].asString());
    EXPECT_EQ(Utf8("好友验证"), probe["text"].asString());
    EXPECT_EQ(Utf8("再次请求"), ProbeControl(probe, "button", KNWarnDialog::OkButton)["caption"].asString());
    EXPECT_TRUE(probe["state"]["picture"].asBool());
    EXPECT_EQ(1, probe["state"]["pictureOpensProfile"].asInt());
    PostClick(h, 44, 70);
    EXPECT_EQ(profiles + 1, KNUserInfoLookerDialog::Instances());
    // "再次请求" closes the notice like the other buttons; nothing is sent.
    const POINT again = Centre(h, KNWarnDialog::OkButton);
    PostClick(h, again.x, again.y);
    // The OK button destroys and frees this notice like the other closing buttons.
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(notices, KNWarnDialog::Instances());
    CloseProfileWindows();
}
