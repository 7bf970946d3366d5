// A newcomer's first start: the login window, a mistyped password, the demo
// account, and the main window filled from the service.
#include "SubscriberStory.h"

#include "core/ContactDatabase.h"

namespace {

bool HasGroup(const Json::Value& main, const std::string& name) {
    for (const Json::Value& g : main["state"]["groups"]) {
        if (g["name"].asString() == Utf8(name)) return true;
    }
    return false;
}

// The program's contact file read from a copy, so the running program's
// handle and locks are left alone.
size_t StoredContacts(const std::string& file, const std::string& copy) {
    if (!::CopyFileA(file.c_str(), copy.c_str(), FALSE)) return 0;
    ContactDatabase db;
    db.Open(copy.c_str());
    return db.GetContacts().size();
}

class FirstStart : public SubscriberStory {};

TEST_F(FirstStart, ANumberTooLongForAnAccountIsRefusedAtOnce) {
    auto run = Start();
    HWND login = run->WaitForWindow("登录", true);
    ASSERT_NE(nullptr, login) << "no login window at the first start";
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, "1234567890123456789012", "123456"));
    // The server knows no such account: the refusal, well inside the 30 s
    // the login time-out would take, and the login window back with it.
    HWND notice = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (notice = WindowShowing(*run, "用户账号或密码错误，请重试！")) != nullptr; }, 15000))
        << "no notice of the refusal";
    EXPECT_TRUE(::IsWindowVisible(login));
    EXPECT_EQ(nullptr, run->FindWindowTitled("Vonari登录", true));
    EXPECT_EQ(nullptr, WindowShowing(*run, " 登录超时,请重新登录！"));
    EXPECT_EQ(0, run->Close());
}

TEST_F(FirstStart, AWrongPasswordIsRefusedThenTheDemoAccountOpensAFilledMainWindow) {
    auto run = Start();
    HWND login = run->WaitForWindow("登录", true);
    ASSERT_NE(nullptr, login) << "no login window at the first start";
    ShootIfAsked("login-window", login);

    // A mistyped password: the service refuses it and the user is told.
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kDemo, "000000"));
    HWND notice = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (notice = WindowShowing(*run, "用户账号或密码错误，请重试！")) != nullptr; }))
        << "no notice of the wrong password";
    EXPECT_EQ(nullptr, run->FindWindowTitled("Vonari", true));
    // The refusal ended the login: the login window is back at once, and no
    // progress window is left waiting for a time-out.
    // (Well inside the 30 s the login time-out would take.)
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(login) != FALSE; }, 10000)) << "the login window did not come back";
    EXPECT_EQ(nullptr, run->FindWindowTitled("Vonari登录", true));
    ASSERT_TRUE(ClickCaptioned(notice, "button", "确定"));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(notice); }));

    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kDemo, kDemoPassword));
    HWND main = run->WaitForWindow("Vonari", true, 60000);
    ASSERT_NE(nullptr, main) << "the demo account did not reach the main window";
    EXPECT_EQ(kDemo, Probe(main)["state"]["account"].asString());

    // The SIP server's balance and level, the account service's groups.
    Json::Value state;
    EXPECT_TRUE(WaitUntil([&] {
        state = Probe(main)["state"];
        return state["balance"].asString() == "12.50" && state["userLevel"].asInt() == 2 &&
               HasGroup(Probe(main), "家人") && HasGroup(Probe(main), "同事");
    })) << "balance " << state["balance"] << " level " << state["userLevel"] << " groups " << state["groups"];

    // The contacts reach the account's own file.
    const std::string contacts = ProgramFile("local\\contact\\13800138000.db");
    const std::string copy = start_->file("contacts-copy.db");
    EXPECT_TRUE(WaitUntil([&] { return StoredContacts(contacts, copy) == 8; })) << "contacts not synced";
    // The stand-in may log its request after the reply is on its way.
    EXPECT_TRUE(WaitUntil([&] { return !services_->RequestsFor("account", "/Application/contact/download.do").empty(); }))
        << "no contact download in the account service's log";
    ShootIfAsked("main-window", main);

    // Every tab answers the hand.
    for (const char* tab : {"通讯录", "群呼", "历史", "赚话费", "拨号"}) {
        ASSERT_TRUE(ClickCaptioned(main, "tab", tab));
        Json::Value shown;
        EXPECT_TRUE(WaitUntil([&] {
            shown = Probe(main);
            for (const Json::Value& c : shown["state"]["controls"]) {
                if (c["kind"].asString() == "tab" && c["caption"].asString() == Utf8(tab)) {
                    return shown["state"]["selectedTab"].asInt() == c["index"].asInt();
                }
            }
            return false;
        })) << tab << " not selected by a click";
    }
    EXPECT_EQ(0, run->Close());
}

// The refusal answers the subscriber's own login: it stands over the login
// window with the keyboard, and Enter closes it and goes no further (the
// login page behind it, its password emptied by the refusal, would say the
// input was wrong).
TEST_F(FirstStart, EnterClosesTheLoginRefusalAndGoesNoFurther) {
    auto run = Start();
    HWND login = run->WaitForWindow("登录", true);
    ASSERT_NE(nullptr, login) << "no login window at the first start";
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kDemo, "000000"));
    HWND notice = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (notice = WindowShowing(*run, "用户账号或密码错误，请重试！")) != nullptr; }))
        << "no notice of the wrong password";
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(login) != FALSE; })) << "the login window did not come back";
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == notice; }, 10000)) << KeyboardTarget();
    ASSERT_TRUE(DisplayKeysReachTheProgram()) << "the display keeps the keys away from the program";
    RECT box{}, under{};
    ::GetWindowRect(notice, &box);
    ::GetWindowRect(login, &under);
    const POINT middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    EXPECT_TRUE(::PtInRect(&under, middle)) << "the notice is not over the login window";

    ASSERT_TRUE(hand_.Key("Return"));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(notice); }, 10000)) << "Enter did not close the notice";
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == login; }, 10000)) << KeyboardTarget();
    EXPECT_EQ(nullptr, WindowShowing(*run, "您的输入有误，请重新输入！")) << "the Enter reached the login page too";
    EXPECT_EQ(nullptr, run->FindWindowTitled("Vonari登录", true)) << "the Enter logged in again";
    EXPECT_EQ(0, run->Close());
}

// The time-out answers the login the same way: Enter closes it and goes no
// further.
TEST_F(FirstStart, EnterClosesTheLoginTimeOutAndGoesNoFurther) {
    ASSERT_EQ(200, services_->Post("/sip/register_fault", std::string("{\"number\":\"") + kDemo + "\",\"never\":true}"));
    auto run = Start();
    HWND login = run->WaitForWindow("登录", true);
    ASSERT_NE(nullptr, login) << "no login window at the first start";
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kDemo, kDemoPassword));
    HWND notice = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (notice = WindowShowing(*run, " 登录超时,请重新登录！")) != nullptr; }, 90000))
        << "no notice of the login's time-out";
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(login) != FALSE; })) << "the login window did not come back";
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == notice; }, 10000)) << KeyboardTarget();
    ASSERT_TRUE(DisplayKeysReachTheProgram()) << "the display keeps the keys away from the program";

    ASSERT_TRUE(hand_.Key("Return"));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(notice); }, 10000)) << "Enter did not close the notice";
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == login; }, 10000)) << KeyboardTarget();
    EXPECT_EQ(nullptr, WindowShowing(*run, "您的输入有误，请重新输入！")) << "the Enter reached the login page too";
    EXPECT_EQ(nullptr, run->FindWindowTitled("Vonari登录", true)) << "the Enter logged in again";
    ASSERT_EQ(200, services_->Post("/sip/register_fault", "{\"clear\":true}"));
    EXPECT_EQ(0, run->Close());
}

TEST_F(FirstStart, TheMainWindowIsMadeWhileTheSubscriberTypesAndShowsSoonAfterTheClick) {
    auto run = Start();
    ASSERT_NE(nullptr, run->WaitForWindow("登录", true)) << "no login window at the first start";
    HWND host = run->FindWindowTitled("KestrinIM");
    ASSERT_NE(nullptr, host);

    // The hand types while the program makes the main window behind the login
    // window: every key arrives.
    HWND page = nullptr;
    ASSERT_NO_FATAL_FAILURE(TypeLoginByHand(*run, kDemo, kDemoPassword, &page));
    // Before the click the main window stands whole, hidden, and without the
    // title another copy of the program would bring forward.
    EXPECT_TRUE(WaitUntil([&] { return Probe(host)["state"]["mainWindowWhole"].asBool(); }))
        << "the main window was not made while the subscriber typed";
    EXPECT_EQ(nullptr, run->FindWindowTitled("Vonari"));

    const DWORD clicked = ::GetTickCount();
    ASSERT_TRUE(ClickCaptioned(page, "button", "登录"));
    HWND main = run->WaitForWindow("Vonari", true, 60000, 5);
    ASSERT_NE(nullptr, main) << "the demo account did not reach the main window";
    // The machine's load decides the figure; program_bench measures it.
    RecordProperty("click_to_main_window_ms", static_cast<int>(::GetTickCount() - clicked));
    const Json::Value state = Probe(main)["state"];
    EXPECT_TRUE(state["whole"].asBool());
    EXPECT_EQ(kDemo, state["account"].asString());
    EXPECT_EQ(0, run->Close());
}

}  // namespace
