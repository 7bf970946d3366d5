// The login page under a real hand: its auto-login box clicked, clicked
// twice quickly and pressed and let go outside the window, then the login
// started with the Enter key from the password field.
#include "SubscriberStory.h"

#include "Kestrin.UI.Controls/KNCheckBox.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"

namespace {

using Kestrin::UI::Controls::KNCheckBox;
using Kestrin::UI::Dialogs::KNLoginDialog;

const char kAutoLogin[] = "自动登录";
const char kLogin[] = "登录";

// What the box shows: a pressed box is drawn ticked without being ticked;
// the hover look is an unticked box under the pointer.
const char* Look(int state) {
    switch (state) {
    case KNCheckBox::Checked: return "ticked";
    case KNCheckBox::Unchecked:
    case KNCheckBox::CheckHover: return "unticked";
    case KNCheckBox::CheckPressed: return "pressed";
    default: return "absent";
    }
}

class LoginPageHand : public SubscriberStory {};

TEST_F(LoginPageHand, TheAutoLoginBoxShowsWhatTheClicksChoseAndEnterLogsInWithIt) {
    auto run = Start();
    HWND login = run->WaitForWindow(kLogin, true);
    ASSERT_NE(nullptr, login) << "no login window";
    // Clear of the tray's little window at the top left.
    ASSERT_TRUE(OnScreenWhole(login));
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (page = FoundIn(Probe(login), [](const Json::Value& w) {
                    for (const Json::Value& c : w["children"]) {
                        if (c["id"].asInt() == KNLoginDialog::IDC_ACCOUNT) return true;
                    }
                    return false;
                })) != nullptr;
    }));

    // The page publishes its drawn controls once it has made them.
    Json::Value boxControl;
    ASSERT_TRUE(WaitUntil([&] { return (boxControl = ControlCaptioned(Probe(page), "checkbox", kAutoLogin)).isObject(); }));
    const POINT box = OnScreen(page, boxControl["rect"]);
    ShootIfAsked("login-page-before", login);
    RECT frame{};
    ::GetWindowRect(login, &frame);
    const POINT outside{frame.right + 60, box.y};
    // After each step the hand types into the account field, as a user goes
    // on to the fields: once the text has arrived, the step's input has been
    // handled. The field is a window of its own, so the page sees no move.
    HWND account = ::GetDlgItem(page, KNLoginDialog::IDC_ACCOUNT);
    int typed = 0;
    auto settled = [&] {
        const std::string text = "1380013800" + std::to_string(typed++ % 10);
        return TypeInto(account, text) && WaitUntil([&] {
                   return FoundIn(Probe(page), [&](const Json::Value& w) {
                              return w["id"].asInt() == KNLoginDialog::IDC_ACCOUNT && w["text"].asString() == text;
                          }) != nullptr;
               });
    };

    enum Action { Click, DoubleClick, LetGoOutside, AwayAndBack };
    struct Step {
        Action action;
        int shown;
    };
    const Step steps[] = {
        {Click, KNCheckBox::Checked},         {DoubleClick, KNCheckBox::Checked}, {LetGoOutside, KNCheckBox::Checked},
        {Click, KNCheckBox::Unchecked},       {LetGoOutside, KNCheckBox::Unchecked},
        {DoubleClick, KNCheckBox::Unchecked},
        // Taken away and brought back before the release, the press still
        // changes the box.
        {AwayAndBack, KNCheckBox::Checked},   {AwayAndBack, KNCheckBox::Unchecked},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << (&s - steps) << ", action " << s.action);
        ASSERT_TRUE(s.action == Click          ? hand_.Click(box)
                    : s.action == DoubleClick  ? hand_.DoubleClick(box)
                    : s.action == LetGoOutside ? hand_.Drag(box, outside)
                                               : hand_.DragAwayAndBack(box, outside));
        ASSERT_TRUE(settled()) << KeyboardTarget();
        EXPECT_STREQ(Look(s.shown), Look(ControlState(page, "checkbox", kAutoLogin)));
    }
    ShootIfAsked("login-page-after", login);

    // Pressed and let go outside once more, then Enter in the password
    // field: the login goes without auto-login, as the box shows.
    ASSERT_TRUE(hand_.Drag(box, outside));
    ASSERT_TRUE(TypeInto(account, kDemo));
    ASSERT_TRUE(TypeInto(::GetDlgItem(page, KNLoginDialog::IDC_PASSWORD), kDemoPassword));
    ASSERT_TRUE(hand_.Key("Return"));
    EXPECT_NE(nullptr, run->WaitForWindow("Vonari", true, 60000)) << "Enter did not log in; " << KeyboardTarget();
    EXPECT_FALSE(Probe(page)["state"]["autoLogin"].asBool());
    EXPECT_STREQ("unticked", Look(ControlState(page, "checkbox", kAutoLogin)));
    EXPECT_EQ(0, run->Close());
}

}  // namespace
