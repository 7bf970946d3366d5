// 更改账号 while the service still sits on the first account's replies: the
// next account's requests go out at once and the first one's answers reach
// nobody; its header texts, its balance watchdog and its conference window's
// group go with it; a running conference that refuses the change says so
// where it can be seen.
#include "GroupsConfFixture.h"

#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginBKDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "resources/resource.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "core/AppGlobals.h"

#include <afx/CWinApp.h>
#include <afx/HandleOwners.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Kestrin::UI::Dialogs::IMainWindowHost;
using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;
using Kestrin::UI::Dialogs::KNMainDialog;
using Kestrin::UI::Dialogs::KNMemManagerDialog;
using Kestrin::UI::Dialogs::KNMessageBox;
using Kestrin::UI::Dialogs::KNRechargeDialog;
using Kestrin::UI::Dialogs::KNSearcherDialog;

const char kFirst[] = "13800138000";
const char kFirstPassword[] = "123456";
const char kNext[] = "13900139000";
const char kNextPassword[] = "654321";
const char kGroupPath[] = "/Application/vonari/confgroup.jsp";

// How long the next account's answer may take: far below both the held
// reply and the request time-out, so a request queued behind a held one
// never comes in time.
const DWORD kPromptMs = 15000;

class LogoutTest : public GroupsConfTest {
protected:
    // The host made as the program makes it, nothing logged in yet.
    void MakeHost() {
        host_ = std::make_unique<CKestrinIMDlg>(nullptr);
        ASSERT_TRUE(host_->Create(CKestrinIMDlg::IDD, CWnd::GetDesktopWindow()));
        AfxGetApp()->m_pMainWnd = host_.get();
        ASSERT_NE(nullptr, Main());
        PumpPending();
    }
    // Every reply to the account waits until LetGo.
    void HoldRepliesTo(const char* account) {
        ASSERT_TRUE(Services().AddFault(std::string(R"({"party":"account","mode":"delay","delay":300,"account":")") +
                                        account + "\"}"));
    }
    void LetGo() { ASSERT_TRUE(Services().ClearFaults("account")); }

    // Requests of a path for an account (the body's user_number, or the
    // recharged number), of one operation when given.
    static size_t RequestsOf(const char* path, const char* account, const char* operation = nullptr) {
        size_t count = 0;
        for (const Json::Value& r : Services().RequestsFor("account", path)) {
            const Json::Value& context = r["body_json"]["context"][0];
            const std::string who =
                context.isMember("telnumber") ? context["telnumber"].asString() : context["user_number"].asString();
            if (who != account) continue;
            if (operation == nullptr || r["body_json"]["oper_type"].asString() == operation) ++count;
        }
        return count;
    }

    // ---- the requests a subscriber makes

    KNRechargeDialog* Recharge() const { return Inside(Main()).CreditPage()->GetRechargePanel(); }
    // A card on the recharge panel, "充值" clicked; the answer's strip, when
    // one comes, is read and dismissed.
    void PressRecharge(const char* card, const char* password) {
        Inside(Main()).TabBar()->SelectItem(KNMainDialog::CreditTab);
        PumpPending();
        ClickAt(Inside(Main()).CreditPage()->GetSafeHwnd(), 100, 147);
        HWND panel = Recharge()->GetSafeHwnd();
        ASSERT_TRUE(::IsWindowVisible(panel));
        ::SetDlgItemTextA(panel, KNRechargeDialog::IDC_CARD, card);
        ::SetDlgItemTextA(panel, KNRechargeDialog::IDC_PASSWORD, password);
        stripText_.clear();
        dismiss_ = std::make_unique<ScriptedSteps>(
            [this]() -> HWND { return Recharge()->IsStripShown() ? Recharge()->GetSafeHwnd() : nullptr; },
            std::vector<std::function<void(HWND)>>{[this](HWND shown) {
                stripText_ = Recharge()->GetMessageText().GetString();
                PostKey(shown, VK_SPACE);
            }});
        ClickAt(panel, 142, 111);
    }
    // A new group named in the contact editor and saved.
    void SaveNewGroup(const char* name) {
        Main()->SendMessage(WM_COMMAND, ID_GROUPCALL_NEW);
        KNSearcherDialog* editor = Main()->ContactEditor();
        ASSERT_TRUE(editor->IsWindowVisible());
        Inside(editor).NameEdit().SetWindowText(name);
        const CPoint ok = editor->GetButton(KNSearcherDialog::OkButton).m_rect.CenterPoint();
        ClickAt(editor->GetSafeHwnd(), ok.x, ok.y);
    }
    // The group-call tab pressed: its page reloads the groups.
    void PressGroupTabOnce() { ClickAt(Main()->GetSafeHwnd(), 140, 108); }
    // The page's row of a group, by its identifier.
    std::string PageRow(const std::string& id) {
        for (const TreeRow& row : Rows(PageTree())) {
            if (row.number == id) return row.name;
        }
        return std::string();
    }
    // Renamed from the page's menu and the editor, as the user does it.
    void RenameFromPage(const std::string& id, const char* newName) {
        const std::string row = PageRow(id);
        ASSERT_TRUE(ClickRow(PageTree(), row)) << row;
        ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(row, 2));
        KNSearcherDialog* editor = Main()->ContactEditor();
        ASSERT_TRUE(PumpUntil([editor] { return editor->IsWindowVisible() != FALSE; }));
        Inside(editor).NameEdit().SetWindowText(newName);
        const CPoint ok = editor->GetButton(KNSearcherDialog::OkButton).m_rect.CenterPoint();
        ClickAt(editor->GetSafeHwnd(), ok.x, ok.y);
    }
    void DeleteFromPage(const std::string& id) {
        const std::string row = PageRow(id);
        ASSERT_TRUE(ClickRow(PageTree(), row)) << row;
        ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(row, 1));
    }
    // The names of the groups the service holds for an account, UTF-8.
    static std::vector<std::string> ServiceGroupNames(const char* account) {
        std::vector<std::string> names;
        const Json::Value state = Services().GetJson(std::string("/state/account?number=") + account);
        for (const Json::Value& g : state["groups"]) names.push_back(g["group_name"].asString());
        return names;
    }
    // Group requests of an operation for an account, of a kind of log
    // record ("held", "dropped", "request"), after the log's record `after`.
    static size_t GroupRecords(const char* kind, const char* account, const char* operation, int after) {
        size_t count = 0;
        for (const Json::Value& r : Services().LogRecords("account", kind)) {
            if (r["seq"].asInt() <= after || r["path"].asString() != kGroupPath) continue;
            if (r["body_json"]["context"][0]["user_number"].asString() != account) continue;
            if (r["body_json"]["oper_type"].asString() == operation) ++count;
        }
        return count;
    }
    static int LastAccountRecord() {
        const std::vector<Json::Value> records = Services().LogRecords("account");
        return records.empty() ? 0 : records.back()["seq"].asInt();
    }

    std::unique_ptr<ScriptedSteps> dismiss_;
    std::string stripText_;
};

std::vector<std::string> GroupNamesOf(KNMainDialog* main) {
    std::vector<std::string> names;
    for (const auto* group : main->Groups()) names.push_back(group->group_name.GetString());
    return names;
}

TEST_F(LogoutTest, TheFirstAccountsHeldRequestsNeitherHoldNorReachTheNext) {
    struct Case {
        const char* name;
        // The request is the login's own group query.
        bool atLogin;
        // Made by the logged-in account; nothing for the login's query.
        std::function<void(const char* account)> make;
        // The program's own word that it is under way.
        std::function<bool()> underWay;
        // Sent for the account and answered, as its window shows it.
        std::function<bool(const char* account, size_t before)> answered;
        // How many of the account's requests the service had before.
        std::function<size_t(const char* account)> count;
    };
    const Case cases[] = {
        {"login group list", true, nullptr, [&] { return Main()->IsLoginGroupReloadRunning(); },
         [&](const char*, size_t) {
             return !Main()->IsLoginGroupReloadRunning() &&
                    GroupNamesOf(Main()) == std::vector<std::string>{"好友"};
         },
         [&](const char* account) { return RequestsOf(kGroupPath, account, "query"); }},
        {"recharge", false,
         [&](const char* account) {
             const bool first = std::string(account) == kFirst;
             PressRecharge(first ? "8800000000000001" : "8800000000000002", first ? "12345678" : "87654321");
         },
         [&] { return Recharge()->IsRechargeRunning(); },
         [&](const char* account, size_t before) {
             return RequestsOf(KNRechargeDialog::kRechargePath, account) > before && !stripText_.empty() &&
                    !Recharge()->IsRechargeRunning();
         },
         [&](const char* account) { return RequestsOf(KNRechargeDialog::kRechargePath, account); }},
        {"new group", false, [&](const char*) { SaveNewGroup("新组"); },
         [&] { return Main()->IsGroupChangeRunning(); },
         [&](const char* account, size_t before) {
             return RequestsOf(kGroupPath, account, "add") > before && !Main()->IsGroupChangeRunning();
         },
         [&](const char* account) { return RequestsOf(kGroupPath, account, "add"); }},
        {"group tab", false, [&](const char*) { PressGroupTabOnce(); },
         [&] { return Main()->IsGroupReloadRunning(); },
         [&](const char* account, size_t before) {
             return RequestsOf(kGroupPath, account, "query") > before && !Main()->IsGroupReloadRunning();
         },
         [&](const char* account) { return RequestsOf(kGroupPath, account, "query"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(MakeHost());
        if (c.atLogin) {
            ASSERT_NO_FATAL_FAILURE(HoldRepliesTo(kFirst));
        }
        ASSERT_TRUE(LogIn(kFirst, kFirstPassword, !c.atLogin));
        if (!c.atLogin) {
            ASSERT_NO_FATAL_FAILURE(HoldRepliesTo(kFirst));
            const size_t before = c.count(kFirst);
            c.make(kFirst);
            ASSERT_TRUE(PumpUntil([&] { return c.count(kFirst) > before; }, kPromptMs)) << "nothing was sent";
        }
        ASSERT_TRUE(c.underWay()) << "the first account's request is not under way";

        ASSERT_NO_FATAL_FAILURE(ChangeAccount());
        const size_t before = c.count(kNext);
        ASSERT_TRUE(LogIn(kNext, kNextPassword, !c.atLogin));
        if (!c.atLogin) c.make(kNext);
        EXPECT_TRUE(PumpUntil([&] { return c.answered(kNext, before); }, kPromptMs))
            << "the next account's request waited behind the first one's";

        // The first account's answers go out now, and reach nobody.
        ASSERT_NO_FATAL_FAILURE(LetGo());
        PumpPending();
        EXPECT_EQ(kNext, std::string(Main()->Account()));
        EXPECT_FALSE(c.underWay());
        for (const std::string& name : GroupNamesOf(Main())) {
            EXPECT_TRUE(name != "家人" && name != "同事") << "the first account's groups came back";
        }
        dismiss_.reset();
        TearDown();
        SetUp();
    }
}

// 更改账号 while the service sits on the account's replies and its first
// synchronisation writes the book (a write nothing stops): the login window
// is back as soon as 确定 is clicked, while all of it is still under way.
TEST_F(LogoutTest, TheLoginWindowComesBackWhileTheAccountsWorkIsStillUnderWay) {
    ASSERT_NO_FATAL_FAILURE(MakeHost());
    struct Gate {
        afx::KernelHandle reached{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
        afx::KernelHandle release{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
        std::atomic<bool> done{false};
        std::atomic<bool> releasedInTime{false};
    };
    auto gate = std::make_shared<Gate>();
    Inside(Main()).AccountWorkers()->SetBookWriteGate([gate] {
        ::SetEvent(gate->reached.get());
        gate->releasedInTime = ::WaitForSingleObject(gate->release.get(), 30000) == WAIT_OBJECT_0;
        gate->done = true;
    });
    // The account's first synchronisation: its book is new.
    ::DeleteFileA(GetAppDirectory() + "local\\contact\\" + kFirst + ".db");
    ASSERT_TRUE(LogIn(kFirst, kFirstPassword, true));
    ASSERT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(gate->reached.get(), 0) == WAIT_OBJECT_0; }, kPromptMs))
        << "the first synchronisation never came to its write";

    // Requests the service sits on: a recharge and the group tab's reload.
    ASSERT_NO_FATAL_FAILURE(HoldRepliesTo(kFirst));
    ASSERT_NO_FATAL_FAILURE(PressRecharge("8800000000000001", "12345678"));
    ASSERT_TRUE(PumpUntil([&] { return RequestsOf(KNRechargeDialog::kRechargePath, kFirst) == 1; }, kPromptMs));
    const size_t queries = RequestsOf(kGroupPath, kFirst, "query");
    PressGroupTabOnce();
    ASSERT_TRUE(PumpUntil([&] { return RequestsOf(kGroupPath, kFirst, "query") > queries; }, kPromptMs));
    ASSERT_TRUE(Recharge()->IsRechargeRunning());
    ASSERT_TRUE(Main()->IsGroupReloadRunning());

    const DWORD asked = ::GetTickCount();
    ASSERT_NO_FATAL_FAILURE(ChangeAccount());
    const DWORD took = ::GetTickCount() - asked;
    EXPECT_TRUE(host_->GetLoginWindow()->IsWindowVisible());
    EXPECT_FALSE(Main()->IsWindowVisible());
    // Nothing of it was waited for: the write still waits for its gate.
    EXPECT_FALSE(gate->done.load()) << "the logout waited for the book's write";
    // The other stopped workers (the message poll waiting for its next turn,
    // a held request giving up) end on their own threads after the logout,
    // which waited for none of them; the write alone stays.
    EXPECT_TRUE(PumpUntil([&] { return Inside(Main()).AccountWorkers()->EndingWorkers() == 1; }, kPromptMs))
        << Inside(Main()).AccountWorkers()->EndingWorkers() << " workers still ending";
    EXPECT_FALSE(gate->done.load());
    std::printf("login window %lu ms after the logout was confirmed\n", static_cast<unsigned long>(took));
    RecordProperty("logout_ms", static_cast<int>(took));

    ::SetEvent(gate->release.get());
    ASSERT_NO_FATAL_FAILURE(LetGo());
    EXPECT_TRUE(PumpUntil([&] { return Inside(Main()).AccountWorkers()->EndingWorkers() == 0; }, kPromptMs));
    EXPECT_TRUE(gate->releasedInTime.load());
    // The next account logs in as always, and nothing of the first reaches it.
    ASSERT_TRUE(LogIn(kNext, kNextPassword, true));
    PumpPending();
    EXPECT_EQ(kNext, std::string(Main()->Account()));
    for (const std::string& name : GroupNamesOf(Main())) {
        EXPECT_TRUE(name != "家人" && name != "同事") << "the first account's groups came back";
    }
    dismiss_.reset();
}

TEST_F(LogoutTest, TheHeaderShowsNothingOfTheAccountThatWent) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kFirst, kFirstPassword));
    ASSERT_TRUE(PumpUntil([&] { return Main()->BalanceText() == "12.50" && Inside(Main()).UserLevel() == 2; }, 15000));
    ASSERT_NO_FATAL_FAILURE(ChangeAccount());
    EXPECT_TRUE(Main()->BalanceText().IsEmpty());
    EXPECT_EQ(" ", std::string(Inside(Main()).BalancePanel().m_text));
    EXPECT_EQ(11, Inside(Main()).UserLevel());
    EXPECT_TRUE(Inside(Main()).HeaderName().IsEmpty());
    EXPECT_TRUE(Inside(Main()).AccountPanel().m_text.IsEmpty());

    // The next account's window never shows the first one's money.
    ASSERT_TRUE(LogIn(kNext, kNextPassword, true));
    EXPECT_NE("12.50", std::string(Main()->BalanceText()));
    EXPECT_EQ(kNext, std::string(Inside(Main()).HeaderName()));
    EXPECT_TRUE(PumpUntil([&] { return Main()->BalanceText() == "3.00" && Inside(Main()).UserLevel() == 0; }, 15000));
}

TEST_F(LogoutTest, TheBalanceWatchdogEndsWithTheAccount) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kFirst, kFirstPassword));
    // The balance button's query, and 更改账号 confirmed before its answer
    // can come: the library answers only inside the host's timer, and no
    // message is pumped in between.
    Main()->QueryBalance();
    ASSERT_EQ(1u, host_->GetLiveTimers().count(IMainWindowHost::kBalanceTimer)) << "no balance asked";
    Main()->SendMessage(WM_COMMAND, ID_SETTINGS_SWITCH_USER);
    KNMessageBox* box = host_->GetLogoutBox();
    ASSERT_TRUE(box->IsWindowVisible());
    const CPoint ok = box->GetButton(KNMessageBox::OkButton).m_rect.CenterPoint();
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) {
        box->SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(ok.x, ok.y));
    }
    ASSERT_FALSE(host_->IsLoggedIn());
    EXPECT_EQ(0u, host_->GetLiveTimers().count(IMainWindowHost::kBalanceTimer));
    EXPECT_FALSE(Inside(Main()).BusyAnimation().IsWindowVisible());
}

TEST_F(LogoutTest, TheConferenceWindowsGroupAndItsEditsGoWithTheAccount) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kFirst, kFirstPassword));
    KNCallFriendGroupDialog* conference = Conference();
    ASSERT_NE(nullptr, conference);

    // Unsaved edits of the first account's group, then 更改账号.
    conference->LoadGroup("家人");
    conference->ShowWindow(SW_SHOW);
    ASSERT_FALSE(conference->GetGroupId().IsEmpty());
    conference->AddMember("新朋友", "13500135000");
    ASSERT_NO_FATAL_FAILURE(ChangeAccount());
    EXPECT_FALSE(conference->IsWindowVisible());
    EXPECT_TRUE(conference->GetGroupId().IsEmpty());
    EXPECT_TRUE(Rows(MemberTree()).empty());

    // The next account closes the window: nothing is saved, least of all
    // the first account's group under its number.
    ASSERT_TRUE(LogIn(kNext, kNextPassword, true));
    const size_t updates = GroupRequests("update").size();
    conference->ShowWindow(SW_SHOW);
    ClickButton(conference->GetSafeHwnd(), KNCallFriendGroupDialog::CloseButton);
    PumpPending();
    EXPECT_FALSE(conference->IsWindowVisible());
    EXPECT_FALSE(conference->IsSaving());
    EXPECT_EQ(updates, GroupRequests("update").size());

    // A save the service sits on when the account goes: the next account's
    // save goes out at once.
    conference->LoadGroup("好友");
    conference->ShowWindow(SW_SHOW);
    conference->AddMember("新朋友", "13500135000");
    ASSERT_NO_FATAL_FAILURE(HoldRepliesTo(kNext));
    ClickButton(conference->GetSafeHwnd(), KNCallFriendGroupDialog::CloseButton);
    ASSERT_TRUE(PumpUntil([&] { return RequestsOf(kGroupPath, kNext, "update") > 0; }, kPromptMs));
    ASSERT_TRUE(conference->IsSaving());
    ASSERT_NO_FATAL_FAILURE(ChangeAccount());
    EXPECT_FALSE(conference->IsSaving());

    ASSERT_TRUE(LogIn(kFirst, kFirstPassword, true));
    conference->LoadGroup("家人");
    conference->ShowWindow(SW_SHOW);
    conference->AddMember("新朋友", "13500135000");
    ClickButton(conference->GetSafeHwnd(), KNCallFriendGroupDialog::CloseButton);
    EXPECT_TRUE(PumpUntil([&] { return RequestsOf(kGroupPath, kFirst, "update") > 0 && !conference->IsSaving(); },
                          kPromptMs))
        << "the save waited behind the last account's";
    ASSERT_NO_FATAL_FAILURE(LetGo());
    for (const Json::Value& update : GroupRequests("update")) {
        const Json::Value& group = update["body_json"]["context"][0];
        const bool first = group["user_number"].asString() == kFirst;
        EXPECT_EQ(first ? "6f1c2a10-2b7e-11ef-8a01-080027a1b2c3" : "7a2d3b20-2b7e-11ef-8a01-080027a1b2c3",
                  group["group_id"].asString());
    }
}

// Two saves of one group, the second waiting for the first one's held
// answer, when the account goes: both reach the service after the logout,
// in order and under the account they were made in, and their answers show
// nothing to the next account.
TEST_F(LogoutTest, ASaveWaitingBehindAHeldOneGoesOutAfterTheLogoutUnderItsOwnAccount) {
    const char kFamilyId[] = "6f1c2a10-2b7e-11ef-8a01-080027a1b2c3";
    ASSERT_NO_FATAL_FAILURE(LogInAs(kFirst, kFirstPassword));
    KNCallFriendGroupDialog* conference = Conference();
    ASSERT_NE(nullptr, conference);
    const auto saveWith = [&](const char* name, const char* number) {
        conference->LoadGroup("家人");
        conference->ShowWindow(SW_SHOW);
        conference->AddMember(name, number);
        // Painted once, its buttons are where the probe shows them.
        PumpPending();
        ClickButton(conference->GetSafeHwnd(), KNCallFriendGroupDialog::CloseButton);
    };
    ASSERT_NO_FATAL_FAILURE(HoldRepliesTo(kFirst));
    saveWith("新朋友", "13500135000");
    ASSERT_TRUE(PumpUntil([&] { return GroupRequests("update").size() == 1; }, kPromptMs));
    saveWith("老朋友", "13500135001");
    PumpPending();
    ASSERT_TRUE(conference->IsSaving());
    ASSERT_EQ(1u, GroupRequests("update").size()) << "the second save did not wait for the first";

    ASSERT_NO_FATAL_FAILURE(ChangeAccount());
    ASSERT_TRUE(LogIn(kNext, kNextPassword, true));
    ASSERT_NO_FATAL_FAILURE(LetGo());
    ASSERT_TRUE(PumpUntil([&] { return conference->UnansweredSavesOfEarlierAccounts() == 0; }, kPromptMs))
        << "the first account's saves were not both answered";

    std::vector<std::vector<std::string>> sent;
    for (const Json::Value& update : GroupRequests("update")) {
        const Json::Value& group = update["body_json"]["context"][0];
        EXPECT_EQ(kFirst, group["user_number"].asString());
        EXPECT_EQ(kFamilyId, group["group_id"].asString());
        EXPECT_EQ(Utf8("家人"), group["group_name"].asString());
        std::vector<std::string> phones;
        for (const Json::Value& m : group["member"]) phones.push_back(m["phone"].asString());
        sent.push_back(phones);
    }
    const std::vector<std::vector<std::string>> expected{
        {"13612345678", "13798765432", "13500135000"},
        {"13612345678", "13798765432", "13500135000", "13500135001"}};
    EXPECT_EQ(expected, sent);

    // The next account's window shows nothing of them.
    EXPECT_EQ(kNext, std::string(Main()->Account()));
    EXPECT_FALSE(conference->IsWindowVisible());
    EXPECT_FALSE(conference->IsSaving());
    EXPECT_TRUE(conference->GetGroupId().IsEmpty());
    EXPECT_FALSE(host_->GetNoticeBox()->IsWindowVisible());
    for (const std::string& name : GroupNamesOf(Main())) EXPECT_NE(std::string("家人"), name);
    PressGroupTab();
    for (const std::string& row : Names(PageTree())) EXPECT_EQ(std::string::npos, row.find(Utf8("家人")));
}

// A save the service refuses after its account logged out is not lost: the
// account, back, finds the rows in the group and its next close sends them.
TEST_F(LogoutTest, ASaveRefusedAfterTheLogoutWaitsForItsAccountsReturn) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kFirst, kFirstPassword));
    KNCallFriendGroupDialog* conference = Conference();
    ASSERT_NE(nullptr, conference);
    const auto rowNumbers = [&] {
        std::vector<std::string> numbers;
        for (const TreeRow& row : Rows(MemberTree())) numbers.push_back(row.number);
        return numbers;
    };
    const std::vector<std::string> saved{kFirst, "13612345678", "13798765432", "13500135000"};
    conference->LoadGroup("家人");
    conference->ShowWindow(SW_SHOW);
    conference->AddMember("新朋友", "13500135000");
    PumpPending();
    ASSERT_EQ(saved, rowNumbers());
    ASSERT_TRUE(Services().AddFault(Utf8(std::string(R"({"party":"account","path":")") + kGroupPath +
                                         R"(","account":")" + kFirst +
                                         R"(","times":1,"mode":"failure_text","text":"保存失败","delay":300})")));
    const size_t logged = Services().RequestsFor("account", kGroupPath).size();
    ClickButton(conference->GetSafeHwnd(), KNCallFriendGroupDialog::CloseButton);
    // A refusal stands in for the request: the log holds its body's text only.
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::vector<Json::Value> all = Services().RequestsFor("account", kGroupPath);
            for (size_t i = logged; i < all.size(); ++i) {
                if (all[i]["body_text"].asString().find("\"update\"") != std::string::npos) return true;
            }
            return false;
        },
        kPromptMs));
    const size_t updates = GroupRequests("update").size();
    ASSERT_NO_FATAL_FAILURE(ChangeAccount());
    ASSERT_TRUE(LogIn(kNext, kNextPassword, true));
    ASSERT_NO_FATAL_FAILURE(LetGo());
    ASSERT_TRUE(PumpUntil([&] { return conference->UnansweredSavesOfEarlierAccounts() == 0; }, kPromptMs));
    EXPECT_FALSE(host_->GetNoticeBox()->IsWindowVisible()) << "the next account was told of the first one's save";

    // The first account back: 家人 shows the rows it saved, and its close sends them.
    ASSERT_NO_FATAL_FAILURE(ChangeAccount());
    ASSERT_TRUE(LogIn(kFirst, kFirstPassword, true));
    conference->LoadGroup("家人");
    conference->ShowWindow(SW_SHOW);
    PumpPending();
    EXPECT_EQ(saved, rowNumbers());
    ClickButton(conference->GetSafeHwnd(), KNCallFriendGroupDialog::CloseButton);
    ASSERT_TRUE(PumpUntil([&] { return GroupRequests("update").size() > updates && !conference->IsSaving(); },
                          kPromptMs));
    const std::vector<Json::Value> sent = GroupRequests("update");
    ASSERT_FALSE(sent.empty());
    const Json::Value group = sent.back()["body_json"]["context"][0];
    EXPECT_EQ(kFirst, group["user_number"].asString());
    ASSERT_EQ(3u, group["member"].size());
    EXPECT_EQ("13500135000", group["member"][2]["phone"].asString());
}

// A group created, renamed or deleted whose request is still on its way to
// the service when the account goes: it goes on, and the service takes it
// under the account it was made in; its answer, taken or refused, shows
// nothing to the next account.
TEST_F(LogoutTest, AGroupChangeStillOnItsWayAtTheLogoutGoesOnUnderItsOwnAccount) {
    const char kFamilyId[] = "6f1c2a10-2b7e-11ef-8a01-080027a1b2c3";
    const char kColleaguesId[] = "6f1c2a11-2b7e-11ef-8a01-080027a1b2c3";
    struct Case {
        const char* name;
        const char* operation;
        bool refused;
        std::function<void()> make;
        // The first account's groups on the service once it is answered.
        std::vector<std::string> groupsAfter;
    };
    const Case cases[] = {
        {"renamed", "update", false, [&] { RenameFromPage(kFamilyId, "亲人"); }, {Utf8("亲人"), Utf8("同事")}},
        {"created", "add", false, [&] { SaveNewGroup("新组"); }, {Utf8("家人"), Utf8("同事"), Utf8("新组")}},
        {"deleted", "delete", false, [&] { DeleteFromPage(kColleaguesId); }, {Utf8("家人")}},
        {"rename refused", "update", true, [&] { RenameFromPage(kFamilyId, "亲人"); }, {Utf8("家人"), Utf8("同事")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(MakeHost());
        ASSERT_TRUE(LogIn(kFirst, kFirstPassword, true));
        ASSERT_NO_FATAL_FAILURE(PressGroupTab());
        const int mark = LastAccountRecord();
        // The next group request of the first account waits on its way to the
        // service, which takes it only if its sender still waits for it.
        ASSERT_TRUE(Services().AddFault(Utf8(std::string(R"({"party":"account","path":")") + kGroupPath +
                                             R"(","account":")" + kFirst + R"(","times":1,"delay":300,)" +
                                             R"("on_the_way":true,)" +
                                             (c.refused ? R"("mode":"failure_text","text":"改名失败"})"
                                                        : R"("mode":"delay"})"))));
        ASSERT_NO_FATAL_FAILURE(c.make());
        ASSERT_TRUE(PumpUntil([&] { return GroupRecords("held", kFirst, c.operation, mark) == 1; }, kPromptMs))
            << "nothing was sent";
        ASSERT_TRUE(Main()->IsGroupChangeRunning());

        ASSERT_NO_FATAL_FAILURE(ChangeAccount());
        ASSERT_TRUE(LogIn(kNext, kNextPassword, true));
        EXPECT_FALSE(Main()->IsGroupChangeRunning()) << "the next account cannot change its groups";
        EXPECT_EQ(1, Main()->UnansweredGroupChangesOfEarlierAccounts()) << "the change was abandoned at the logout";
        ASSERT_NO_FATAL_FAILURE(LetGo());
        ASSERT_TRUE(PumpUntil(
            [&] {
                return GroupRecords("request", kFirst, c.operation, mark) + GroupRecords("dropped", kFirst, c.operation, mark) > 0;
            },
            kPromptMs));
        EXPECT_EQ(0u, GroupRecords("dropped", kFirst, c.operation, mark)) << "the service never got the change";
        EXPECT_EQ(1u, GroupRecords("request", kFirst, c.operation, mark));
        ASSERT_TRUE(PumpUntil([&] { return Main()->UnansweredGroupChangesOfEarlierAccounts() == 0; }, kPromptMs));
        PumpPending();
        EXPECT_EQ(c.groupsAfter, ServiceGroupNames(kFirst));

        // The next account's windows show nothing of it.
        EXPECT_EQ(kNext, std::string(Main()->Account()));
        EXPECT_FALSE(NoticeShown()) << NoticeText();
        EXPECT_EQ(std::vector<std::string>{"好友"}, GroupNamesOf(Main()));
        ASSERT_NO_FATAL_FAILURE(PressGroupTab());
        const std::vector<std::string> rows = Names(PageTree());
        ASSERT_EQ(1u, rows.size());
        EXPECT_EQ(0u, rows[0].rfind(Utf8("好友("), 0)) << rows[0];
        TearDown();
        SetUp();
    }
}

// A member save waiting behind a held one, and a rename of the group made
// after it, when the account goes: both go out after the logout in the
// order they were made, the rename carrying the members the saves left, so
// the service keeps the rename and the members alike.
TEST_F(LogoutTest, AMemberSaveWaitingAtTheLogoutCarriesTheRenameStillUnanswered) {
    const char kFamilyId[] = "6f1c2a10-2b7e-11ef-8a01-080027a1b2c3";
    ASSERT_NO_FATAL_FAILURE(LogInAs(kFirst, kFirstPassword));
    ASSERT_NO_FATAL_FAILURE(PressGroupTab());
    KNCallFriendGroupDialog* conference = Conference();
    ASSERT_NE(nullptr, conference);
    const auto saveWith = [&](const char* name, const char* number) {
        conference->LoadGroup("家人");
        conference->ShowWindow(SW_SHOW);
        conference->AddMember(name, number);
        PumpPending();
        ClickButton(conference->GetSafeHwnd(), KNCallFriendGroupDialog::CloseButton);
    };
    ASSERT_NO_FATAL_FAILURE(HoldRepliesTo(kFirst));
    saveWith("新朋友", "13500135000");
    ASSERT_TRUE(PumpUntil([&] { return GroupRequests("update").size() == 1; }, kPromptMs));
    saveWith("老朋友", "13500135001");
    PumpPending();
    ASSERT_TRUE(conference->IsSaving());
    ASSERT_EQ(1u, GroupRequests("update").size()) << "the second save did not wait for the first";
    ASSERT_NO_FATAL_FAILURE(RenameFromPage(kFamilyId, "亲人"));
    KNSearcherDialog* editor = Main()->ContactEditor();
    ASSERT_TRUE(PumpUntil([editor] { return editor->IsWindowVisible() == FALSE; }, kPromptMs));
    ASSERT_TRUE(Main()->IsGroupChangeRunning());

    ASSERT_NO_FATAL_FAILURE(ChangeAccount());
    ASSERT_TRUE(LogIn(kNext, kNextPassword, true));
    ASSERT_NO_FATAL_FAILURE(LetGo());
    ASSERT_TRUE(PumpUntil(
        [&] {
            return conference->UnansweredSavesOfEarlierAccounts() == 0 &&
                   Main()->UnansweredGroupChangesOfEarlierAccounts() == 0;
        },
        kPromptMs));

    const std::vector<Json::Value> updates = GroupRequests("update");
    ASSERT_EQ(3u, updates.size());
    for (const Json::Value& update : updates) {
        EXPECT_EQ(kFirst, update["body_json"]["context"][0]["user_number"].asString());
    }
    const Json::Value last = updates.back()["body_json"]["context"][0];
    EXPECT_EQ(Utf8("亲人"), last["group_name"].asString()) << "a change of the group undid the rename";
    EXPECT_EQ(4u, last["member"].size());
    const Json::Value state = Services().GetJson(std::string("/state/account?number=") + kFirst);
    for (const Json::Value& g : state["groups"]) {
        if (g["group_id"].asString() != kFamilyId) continue;
        EXPECT_EQ(Utf8("亲人"), g["group_name"].asString());
        EXPECT_EQ(4u, g["member"].size());
    }
    EXPECT_FALSE(NoticeShown()) << NoticeText();
    EXPECT_EQ(std::vector<std::string>{"好友"}, GroupNamesOf(Main()));
}

TEST_F(LogoutTest, WhatTheMemberPickerHeldGoesWithTheAccount) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kFirst, kFirstPassword));
    // The group's row of the call-group page opened, then the picker from it.
    const auto openPicker = [this](const char* group) {
        PressGroupTab();
        std::string row;
        for (const std::string& name : Names(PageTree())) {
            if (name.rfind(Utf8(group) + "(", 0) == 0) row = name;
        }
        if (row.empty() || !DoubleClickRow(PageTree(), row) ||
            !PumpUntil([this] { return Conference()->IsWindowVisible() != FALSE; })) {
            return false;
        }
        PumpPending();
        ClickButton(Conference()->GetSafeHwnd(), KNCallFriendGroupDialog::PickerButton);
        return PumpUntil([this] { return Picker()->IsWindowVisible() != FALSE; });
    };
    ASSERT_TRUE(openPicker("家人"));
    const HWND picker = Picker()->GetSafeHwnd();
    const HWND field = ::GetDlgItem(picker, KNMemManagerDialog::IDC_NUMBER_FIELD);
    const HWND chosen = ::GetDlgItem(picker, KNMemManagerDialog::IDC_CHOSEN_LIST);
    // One number chosen, the next one typed but not added yet.
    ::SetWindowTextA(field, "15900001111");
    ClickButton(picker, KNMemManagerDialog::TypedButton);
    ::SetWindowTextA(field, "15900002222");
    ASSERT_EQ(1u, Rows(chosen).size());
    ASSERT_NO_FATAL_FAILURE(ChangeAccount());
    EXPECT_FALSE(Picker()->IsWindowVisible());

    ASSERT_TRUE(LogIn(kNext, kNextPassword, true));
    ASSERT_TRUE(openPicker("好友"));
    EXPECT_TRUE(Rows(chosen).empty());
    char typed[32] = {};
    ::GetWindowTextA(field, typed, sizeof typed);
    EXPECT_STREQ("", typed);
    // OK hands the next account's conference nothing of the first's.
    const size_t members = Rows(MemberTree()).size();
    ClickButton(picker, KNMemManagerDialog::OkButton);
    EXPECT_EQ(members, Rows(MemberTree()).size());
}

// The conference window in view, its conference running: 更改账号 says why
// it does nothing, at the question and at its 确定 alike.
TEST_F(LogoutTest, ARefusalForARunningConferenceSaysWhyInANotice) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kFirst, kFirstPassword));
    KNCallFriendGroupDialog* conference = Conference();
    ASSERT_NE(nullptr, conference);
    KNMessageBox* notice = host_->GetNoticeBox();
    for (bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "confirmed" : "asked");
        notice->ShowWindow(SW_HIDE);
        conference->ShowWindow(SW_SHOW);
        conference->running = !confirmed;
        Main()->SendMessage(WM_COMMAND, ID_SETTINGS_SWITCH_USER);
        if (confirmed) {
            KNMessageBox* box = host_->GetLogoutBox();
            ASSERT_TRUE(box->IsWindowVisible());
            conference->running = true;
            const CPoint ok = box->GetButton(KNMessageBox::OkButton).m_rect.CenterPoint();
            ClickAt(box->GetSafeHwnd(), ok.x, ok.y);
        }
        EXPECT_TRUE(host_->IsLoggedIn());
        EXPECT_TRUE(notice->IsWindowVisible()) << "nothing says why";
        EXPECT_EQ("群呼中无法更改用户！", std::string(notice->GetLine(0)));
        conference->running = false;
    }
}

// A call placed while the question stood open: its 确定 says why the
// account stays, and the call goes on.
TEST_F(LogoutTest, ACallPlacedWhileTheQuestionStandsKeepsTheAccount) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kFirst, kFirstPassword));
    KNMessageBox* notice = host_->GetNoticeBox();
    notice->ShowWindow(SW_HIDE);
    Main()->SendMessage(WM_COMMAND, ID_SETTINGS_SWITCH_USER);
    KNMessageBox* box = host_->GetLogoutBox();
    ASSERT_TRUE(box->IsWindowVisible());
    Main()->CallDialling();
    const CPoint ok = box->GetButton(KNMessageBox::OkButton).m_rect.CenterPoint();
    ClickAt(box->GetSafeHwnd(), ok.x, ok.y);
    EXPECT_TRUE(host_->IsLoggedIn());
    EXPECT_TRUE(Main()->IsWindowVisible());
    EXPECT_TRUE(Main()->IsInCall());
    EXPECT_TRUE(notice->IsWindowVisible()) << "nothing says why";
    EXPECT_EQ("通话中无法更改用户！", std::string(notice->GetLine(0)));
    Main()->CallOver();
}

TEST_F(LogoutTest, ARefusalForARunningConferenceBringsTheHiddenWindowBack) {
    ASSERT_NO_FATAL_FAILURE(LogInAs(kFirst, kFirstPassword));
    KNCallFriendGroupDialog* conference = Conference();
    ASSERT_NE(nullptr, conference);
    const struct {
        const char* how;
        bool confirmed;  // the conference started while the box stood open
    } ways[] = {{"asked", false}, {"confirmed", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        conference->ShowWindow(SW_HIDE);
        conference->running = !way.confirmed;
        Main()->SendMessage(WM_COMMAND, ID_SETTINGS_SWITCH_USER);
        if (way.confirmed) {
            KNMessageBox* box = host_->GetLogoutBox();
            ASSERT_TRUE(box->IsWindowVisible());
            conference->running = true;
            const CPoint ok = box->GetButton(KNMessageBox::OkButton).m_rect.CenterPoint();
            ClickAt(box->GetSafeHwnd(), ok.x, ok.y);
        }
        EXPECT_TRUE(host_->IsLoggedIn());
        EXPECT_TRUE(conference->IsWindowVisible());
        EXPECT_TRUE(conference->IsStatusShown());
        EXPECT_EQ("正在群呼通话，无法关闭！", std::string(conference->GetStatusText()));
        conference->running = false;
    }
}

}  // namespace
