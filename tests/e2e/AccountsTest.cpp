// Coming back and changing hands: auto-login ticked, exit from the tray
// menu and the next start logging in untyped; another subscriber on the same
// program seeing none of the first's data.
#include "SubscriberStory.h"

#include "Kestrin.UI.Controls/KNCheckBox.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "core/ContactDatabase.h"
#include "DisplayFocusWatch.h"
#include "../support/TestPaths.h"

#include <algorithm>

namespace {

using Kestrin::UI::Controls::KNCheckBox;
using Kestrin::UI::Dialogs::KNChargeDialog;
using Kestrin::UI::Dialogs::KNMainDialog;
using Kestrin::UI::Dialogs::KNRechargeDialog;

struct Stored {
    size_t contacts = 0;
    size_t messages = 0;
};

// An account's file read from a copy, leaving the running program's handle alone.
Stored StoredIn(const std::string& file, const std::string& copy) {
    Stored s;
    if (!::CopyFileA(file.c_str(), copy.c_str(), FALSE)) return s;
    ContactDatabase db;
    db.Open(copy.c_str());
    s.contacts = db.GetContacts().size();
    s.messages = db.GetSysMsgs().size();
    return s;
}

std::vector<std::string> GroupNames(const Json::Value& main) {
    std::vector<std::string> names;
    for (const Json::Value& g : main["state"]["groups"]) names.push_back(g["name"].asString());
    return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), Utf8(name)) != names.end();
}

class Accounts : public SubscriberStory {
protected:
    HWND LogInToMain(ProgramRun& run, const char* account, const char* password) {
        LogInByHand(run, account, password);
        if (testing::Test::HasFatalFailure()) return nullptr;
        return run.WaitForWindow("Vonari", true, 60000);
    }
    // 更改账号 from the settings menu, confirmed.
    void ChangeAccount(const ProgramRun& run, HWND main) {
        ASSERT_TRUE(ClickIndexed(main, "button", KNMainDialog::SettingsButton));
        // 设置, 帮助, 费率, 充值, 更改账号, 关于Vonari.
        ASSERT_TRUE(PickMenuItem(run, 6, 1)) << "no settings menu";
        HWND confirm = nullptr;
        ASSERT_TRUE(
            WaitUntil([&] { return (confirm = WindowShowing(run, "您确定要退出，更换其他用户登录吗？")) != nullptr; }));
        ASSERT_TRUE(ClickCaptioned(confirm, "button", "确定"));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main); }));
    }
    static HWND PartWith(HWND main, const char* member) {
        return FoundIn(Probe(main), [member](const Json::Value& w) { return w["state"].isMember(member); });
    }
    // The credit tab, the recharge bar, a card typed and "充值" clicked by hand.
    void Recharge(HWND main, const char* card, const char* password, HWND* panel) {
        ASSERT_TRUE(ClickCaptioned(main, "tab", "赚话费"));
        HWND page = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (page = PartWith(main, "signPanelShown")) != nullptr; }));
        ASSERT_TRUE(ClickIndexed(page, "button", KNChargeDialog::RechargeBar));
        ASSERT_TRUE(WaitUntil([&] { return (*panel = PartWith(main, "stripShown")) != nullptr && ::IsWindowVisible(*panel); }))
            << "no recharge panel";
        ASSERT_TRUE(TypeInto(::GetDlgItem(*panel, KNRechargeDialog::IDC_CARD), card));
        ASSERT_TRUE(TypeInto(::GetDlgItem(*panel, KNRechargeDialog::IDC_PASSWORD), password));
        ASSERT_TRUE(ClickCaptioned(*panel, "button", "充值"));
    }
    size_t RechargesFor(const char* number) const {
        size_t count = 0;
        for (const Json::Value& r : services_->RequestsFor("account", KNRechargeDialog::kRechargePath)) {
            if (r["body_json"]["context"][0]["telnumber"].asString() == number) ++count;
        }
        return count;
    }
};

TEST_F(Accounts, AutoLoginTickedTheTrayMenusExitEndsCleanlyAndTheNextStartLogsInUntyped) {
    auto run = Start();
    HWND login = run->WaitForWindow("登录", true);
    ASSERT_NE(nullptr, login);
    HWND page = nullptr;
    for (HWND c = ::GetWindow(login, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (::GetDlgItem(c, 1003) != nullptr) page = c;
    }
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(ClickCaptioned(page, "checkbox", "自动登录"));
    ASSERT_TRUE(WaitUntil([&] { return ControlState(page, "checkbox", "自动登录") == KNCheckBox::Checked; }))
        << "the tick did not take";
    HWND main = LogInToMain(*run, kDemo, kDemoPassword);
    ASSERT_NE(nullptr, main);

    // Exit from the tray icon's menu: the right button on the icon (Wine's
    // tray has no place on a bare display, so its message is posted), then
    // the hand on the last item.
    HWND host = run->FindWindowTitled("KestrinIM");
    ASSERT_NE(nullptr, host);
    ASSERT_TRUE(Probe(host)["state"]["tray"]["added"].asBool());
    ::PostMessageA(host, WM_USER + 1, 0, WM_RBUTTONDOWN);
    // Two items and a separator: the last item's height is bounded by the
    // whole menu's third.
    ASSERT_TRUE(PickMenuItem(*run, 3, 0)) << "no tray menu";
    EXPECT_EQ(0, run->WaitForExit(60000)) << "the tray menu's exit did not end the program with 0";

    // Nothing of it left running: a new start is a first instance again.
    ASSERT_EQ(200, services_->Post("/sip/reset", "{}"));
    const std::string scratch =
        test_paths::BuildDir() + "tests\\e2e\\focus-" + test_paths::ProcessTag() + "\\";
    DisplayFocusWatch watch(hand_, scratch);
    ASSERT_TRUE(watch.Started());
    auto again = Start();
    HWND nextMain = again->WaitForWindow("Vonari", true, 60000);
    ASSERT_NE(nullptr, nextMain) << "the next start did not log in by itself";
    EXPECT_EQ(nullptr, again->FindWindowTitled("登录", true));
    EXPECT_EQ(kDemo, Probe(nextMain)["state"]["account"].asString());
    EXPECT_EQ(1u, services_->GetJson("/sip/log?kind=register")["records"].size());
    // In front, and no other program's window had the keys on the way.
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == nextMain; })) << KeyboardTarget();
    EXPECT_EQ("", watch.Others()) << "another program's window took the keyboard during the login";
    EXPECT_EQ(0, again->Close());
}

TEST_F(Accounts, ASecondSubscriberSeesNoneOfTheFirstsDataAndTheFirstsFileStaysWhole) {
    auto run = Start();
    HWND main = LogInToMain(*run, kDemo, kDemoPassword);
    ASSERT_NE(nullptr, main);
    const std::string first = ProgramFile("local\\contact\\13800138000.db");
    const std::string copy = start_->file("copy.db");
    Stored before;
    ASSERT_TRUE(WaitUntil([&] {
        before = StoredIn(first, copy);
        return before.contacts == 8 && before.messages == 3;
    })) << "first account: " << before.contacts << " contacts, " << before.messages << " messages";
    ASSERT_TRUE(WaitUntil([&] { return Contains(GroupNames(Probe(main)), "家人"); }));

    // 更改账号 from the settings menu, confirmed.
    ASSERT_TRUE(ClickIndexed(main, "button", KNMainDialog::SettingsButton));
    // 设置, 帮助, 费率, 充值, 更改账号, 关于Vonari.
    ASSERT_TRUE(PickMenuItem(*run, 6, 1)) << "no settings menu";
    HWND confirm = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (confirm = WindowShowing(*run, "您确定要退出，更换其他用户登录吗？")) != nullptr; }));
    ASSERT_TRUE(ClickCaptioned(confirm, "button", "确定"));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main); }));

    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, "13900139000", "654321"));
    ASSERT_TRUE(WaitUntil([&] {
        const Json::Value m = Probe(main);
        return ::IsWindowVisible(main) && m["state"]["account"].asString() == "13900139000" &&
               Contains(GroupNames(m), "好友");
    })) << "the second account's main window";
    EXPECT_FALSE(Contains(GroupNames(Probe(main)), "家人"));
    EXPECT_FALSE(Contains(GroupNames(Probe(main)), "同事"));
    const std::string second = ProgramFile("local\\contact\\13900139000.db");
    Stored other;
    // Its one contact and only the broadcast message.
    EXPECT_TRUE(WaitUntil([&] {
        other = StoredIn(second, copy);
        return other.contacts == 1 && other.messages == 1;
    })) << "second account: " << other.contacts << " contacts, " << other.messages << " messages";

    EXPECT_EQ(0, run->Close());
    const Stored after = StoredIn(first, copy);
    EXPECT_EQ(before.contacts, after.contacts);
    EXPECT_EQ(before.messages, after.messages);
}

// The service sits on the first subscriber's recharge when the hands change:
// the second one's recharge goes out at once and its answer shows.
TEST_F(Accounts, TheNextSubscribersRechargeGoesOutWhileTheFirstsReplyIsHeld) {
    auto run = Start();
    HWND main = LogInToMain(*run, kDemo, kDemoPassword);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(services_->AddFault(R"({"party":"account","mode":"delay","delay":300,"account":"13800138000"})"));
    HWND panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(Recharge(main, "8800000000000001", "12345678", &panel));
    ASSERT_TRUE(WaitUntil([&] { return RechargesFor(kDemo) == 1; })) << "no recharge reached the service";
    ASSERT_TRUE(Probe(panel)["state"]["busy"].asBool());

    ASSERT_NO_FATAL_FAILURE(ChangeAccount(*run, main));
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, "13900139000", "654321"));
    ASSERT_TRUE(WaitUntil([&] {
        return ::IsWindowVisible(main) && Probe(main)["state"]["account"].asString() == "13900139000";
    }));
    ASSERT_NO_FATAL_FAILURE(Recharge(main, "8800000000000002", "87654321", &panel));
    EXPECT_TRUE(WaitUntil([&] { return RechargesFor("13900139000") == 1; }, 15000))
        << "the press was ignored: no recharge went out";
    EXPECT_TRUE(WaitUntil([&] { return Probe(panel)["state"]["stripShown"].asBool(); }, 15000)) << "no answer shown";
    // A click anywhere puts the strip away.
    ASSERT_TRUE(ClickCaptioned(main, "tab", "拨号"));
    EXPECT_TRUE(WaitUntil([&] { return !Probe(panel)["state"]["stripShown"].asBool(); }));
    ASSERT_TRUE(services_->ClearFaults("account"));
    EXPECT_EQ(0, run->Close());
}

}  // namespace
