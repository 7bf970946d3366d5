// 更改账号 by hand: the next subscriber finds nothing of what the last one
// typed or was answered.
#include "CallStory.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"

#include "DisplayFocusWatch.h"
#include "../support/TestPaths.h"

namespace {

using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;
using Kestrin::UI::Dialogs::KNCallInComeDialog;
using Kestrin::UI::Dialogs::KNMainDialog;
using Kestrin::UI::Dialogs::KNSearcherDialog;

const char kNext[] = "13900139000";
const char kNextPassword[] = "654321";
const char kFamilyId[] = "6f1c2a10-2b7e-11ef-8a01-080027a1b2c3";  // 家人: 李娜, 王芳
const char kGroupPath[] = "/Application/vonari/confgroup.jsp";
const int kGroupPageTree = 1094;
const char kCaller[] = "13700137000";
const char kSyncPath[] = "/Application/contact/download.do";
const int kToTray = 1078;  // the close notice's 最小化到托盘区

// A shown control of the snapshot, or of a window inside it, whose caption
// holds the text (UTF-8).
bool HoldsCaption(const Json::Value& snapshot, const std::string& text) {
    for (const Json::Value& c : snapshot["state"]["controls"]) {
        if (c["caption"].asString().find(text) != std::string::npos) return true;
    }
    for (const Json::Value& child : snapshot["children"]) {
        if (HoldsCaption(child, text)) return true;
    }
    return false;
}

class AccountChange : public CallStory {
protected:
    // 更改账号 from the settings menu: the question, once it shows.
    HWND AskToChange(const ProgramRun& run, HWND main) {
        HWND confirm = nullptr;
        if (!ClickIndexed(main, "button", KNMainDialog::SettingsButton)) return nullptr;
        // 设置, 帮助, 费率, 充值, 更改账号, 关于Vonari.
        if (!PickMenuItem(run, 6, 1)) return nullptr;
        WaitUntil([&] { return (confirm = WindowShowing(run, "您确定要退出，更换其他用户登录吗？")) != nullptr; });
        return confirm;
    }
    void ChangeAccount(const ProgramRun& run, HWND main) {
        HWND confirm = AskToChange(run, main);
        ASSERT_NE(nullptr, confirm) << "no question";
        ASSERT_TRUE(ClickCaptioned(confirm, "button", "确定"));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main); }));
    }
    // A shown window of the run saying the text (GBK), in part or whole.
    static HWND Saying(const ProgramRun& run, const std::string& text) {
        const std::string said = Utf8(text);
        return WindowWhere(run, [&](const Json::Value& w) { return HoldsCaption(w, said); });
    }
    // The login window back, in front of the program's windows.
    static HWND LoginWindowBack(const ProgramRun& run) { return run.WaitForWindow("登录", true, 60000); }
    void LogInAs(ProgramRun& run, HWND main, const char* account, const char* password) {
        ASSERT_NO_FATAL_FAILURE(LogInByHand(run, account, password));
        ASSERT_TRUE(WaitUntil([&] {
            return ::IsWindowVisible(main) && Probe(main)["state"]["account"].asString() == account;
        })) << "not logged in as " << account;
    }
    static HWND ContactPage(HWND main) {
        return ChildWhere(main, [](const Json::Value& s) { return s.isMember("callRequests"); });
    }
    static HWND Editor(const ProgramRun& run) {
        return WindowWhere(run, [](const Json::Value& w) { return w["state"].isMember("oldGroupName"); });
    }
    static std::string TextOf(HWND edit) {
        // The control's own text: another process's edit answers only its message.
        char text[256] = {};
        ::SendMessageA(edit, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return text;
    }
    // 添加 on the contact page: the editor, once it shows in add mode.
    HWND OpenAddForm(const ProgramRun& run, HWND page) {
        HWND editor = nullptr;
        if (!ClickIndexed(page, "button", CContact::AddButton)) return nullptr;
        WaitUntil([&] {
            editor = Editor(run);
            return editor != nullptr && ::IsWindowVisible(editor) && Probe(editor)["state"]["addMode"].asBool();
        });
        return editor;
    }
    // The advertisement window comes once, a while after the first login,
    // and takes the keyboard: put away before anyone types.
    void PutAwayTheAdvert(const ProgramRun& run) {
        HWND advert = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            return (advert = ShownTopWindow(run, [](HWND h) {
                        char title[64] = {};
                        ::GetWindowTextA(h, title, sizeof title);
                        return std::string(title) == "Vonari资讯";
                    })) != nullptr;
        })) << "no advertisement window";
        ASSERT_TRUE(ClickIndexed(advert, "button", KNWebAdvDialog::CloseButton));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(advert); }));
    }
    // The demo account's group requests of an operation the service logged
    // as a kind of record ("held", "request").
    size_t GroupRecords(const char* kind, const char* operation) const {
        size_t count = 0;
        for (const Json::Value& r : services_->LogRecords("account", kind)) {
            if (r["path"].asString() != kGroupPath) continue;
            const Json::Value& body = r["body_json"];
            if (body["context"][0]["user_number"].asString() == kDemo && body["oper_type"].asString() == operation) {
                ++count;
            }
        }
        return count;
    }
    // No group reload of the main window or its group page under way.
    static bool ReloadAnswered(HWND main) {
        const Json::Value state = Probe(main)["state"];
        HWND page = ChildWhere(main, [](const Json::Value& s) { return s.isMember("refreshPending"); });
        return page != nullptr && !Probe(page)["state"]["refreshPending"].asBool() &&
               !state["groupReloadRunning"].asBool() && !state["loginGroupReloadRunning"].asBool();
    }
    // The demo account's 家人 as the service holds it.
    Json::Value ServiceFamily() const {
        const Json::Value state = services_->GetJson(std::string("/state/account?number=") + kDemo);
        for (const Json::Value& g : state["groups"]) {
            if (g["group_id"].asString() == kFamilyId) return g;
        }
        return Json::Value();
    }
};

TEST_F(AccountChange, TheNextSubscriberFindsNothingOfWhatTheLastOneTyped) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    ASSERT_TRUE(ClickCaptioned(main, "tab", "通讯录"));
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (page = ContactPage(main)) != nullptr && Probe(page)["state"]["contacts"].asInt() == 8; }))
        << "the synced contacts are not listed";
    HWND tree = ::GetDlgItem(page, CContact::IDC_TREE);
    HWND search = ::GetDlgItem(page, CContact::IDC_SEARCH);

    // 编辑 on a contact; the editor is put away with its minimise button,
    // which keeps its fields.
    POINT row{};
    ASSERT_TRUE(RowOf(tree, "刘洋", &row));
    ASSERT_TRUE(ClickOn(tree, row));
    ASSERT_TRUE(hand_.RightClick(row));
    ASSERT_TRUE(PickMenuItem(*run, 5, 0)) << "no menu";
    HWND editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        editor = Editor(*run);
        return editor != nullptr && Probe(editor)["state"]["nameText"].asString() == Utf8("刘洋");
    })) << "the editor does not hold the contact";
    ASSERT_TRUE(ClickIndexed(editor, "button", KNSearcherDialog::MinimizeButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(editor); }));

    // 添加 opens an empty form, not the contact last edited.
    ASSERT_EQ(editor, OpenAddForm(*run, page));
    Json::Value form = Probe(editor)["state"];
    EXPECT_EQ("", form["nameText"].asString()) << "添加 opened with the last edited contact";
    EXPECT_EQ("", form["numberText"].asString()) << "添加 opened with the last edited contact";

    // A new contact half typed and put away, and a search typed.
    ASSERT_TRUE(TypeInto(::GetDlgItem(editor, KNSearcherDialog::IDC_NAME), "xiaoli"));
    ASSERT_TRUE(TypeInto(::GetDlgItem(editor, KNSearcherDialog::IDC_NUMBER), "13512345678"));
    ASSERT_TRUE(ClickIndexed(editor, "button", KNSearcherDialog::MinimizeButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(editor); }));
    ASSERT_TRUE(TypeInto(search, "zzq"));
    ASSERT_TRUE(WaitUntil([&] { return Probe(page)["state"]["contacts"].asInt() == 0; })) << "the search found something";

    ASSERT_NO_FATAL_FAILURE(ChangeAccount(*run, main));
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kNext, kNextPassword));
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) && Probe(main)["state"]["account"].asString() == kNext; }));

    // Its list, unsearched, with its one contact.
    ASSERT_TRUE(ClickCaptioned(main, "tab", "通讯录"));
    EXPECT_EQ("", TextOf(search)) << "the last subscriber's search stayed in the box";
    EXPECT_TRUE(WaitUntil([&] { return Probe(page)["state"]["contacts"].asInt() == 1; }))
        << Probe(page)["state"]["contacts"].asInt() << " contacts listed";
    // 添加 opens empty: 确定 cannot store the last subscriber's contact.
    ASSERT_EQ(editor, OpenAddForm(*run, page));
    form = Probe(editor)["state"];
    EXPECT_EQ("", form["nameText"].asString()) << "the form holds the last subscriber's text";
    EXPECT_EQ("", form["numberText"].asString()) << "the form holds the last subscriber's text";
    EXPECT_EQ(0, run->Close());
}

// Each subscriber in turn saves a contact from the editor, which puts its
// number in the dial box's list, and changes the account: the next one types
// the number's first digits into the box and gets them alone, nothing of the
// last one's list completed or listed.
TEST_F(AccountChange, TheDialBoxCompletesNoNumberTheLastSubscriberSaved) {
    struct Turn {
        const char* account;
        const char* password;
        const char* contact;
        int contacts;  // listed once synced
        std::string number;
        std::string prefix;  // typed by the next subscriber
        const char* next;
        const char* nextPassword;
    };
    const Turn turns[] = {
        {kDemo, kDemoPassword, "杨磊", 8, "15011112222", "15", kNext, kNextPassword},
        {kNext, kNextPassword, "演示用户", 1, "13800138000", "138", kDemo, kDemoPassword},
    };
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.account);
        ASSERT_TRUE(ClickCaptioned(main, "tab", "通讯录"));
        HWND page = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            return (page = ContactPage(main)) != nullptr && Probe(page)["state"]["contacts"].asInt() == turn.contacts;
        })) << "the synced contacts are not listed";
        // The contact found by its number, as a subscriber finds it in a long list.
        ASSERT_TRUE(TypeInto(::GetDlgItem(page, CContact::IDC_SEARCH), turn.number));
        ASSERT_TRUE(WaitUntil([&] { return Probe(page)["state"]["contacts"].asInt() == 1; })) << "the search found no one";
        HWND tree = ::GetDlgItem(page, CContact::IDC_TREE);
        POINT row{};
        ASSERT_TRUE(RowOf(tree, turn.contact, &row)) << Probe(tree)["state"]["rows"].toStyledString();
        ASSERT_TRUE(ClickOn(tree, row));
        ASSERT_TRUE(hand_.RightClick(row));
        ASSERT_TRUE(PickMenuItem(*run, 5, 0)) << "no menu";
        HWND editor = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            editor = Editor(*run);
            return editor != nullptr && ::IsWindowVisible(editor) &&
                   Probe(editor)["state"]["numberText"].asString() == turn.number;
        })) << "the editor does not hold the contact";
        ASSERT_TRUE(ClickIndexed(editor, "button", KNSearcherDialog::OkButton));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(editor); })) << "the contact was not saved";

        // The saving subscriber's own box completes the number.
        ASSERT_TRUE(ClickCaptioned(main, "tab", "拨号"));
        HWND pad = DialPad(main);
        ASSERT_NE(nullptr, pad);
        HWND box = ::GetDlgItem(pad, CKeyBoard::IDC_NUMBER_BOX);
        ASSERT_TRUE(TypeInto(box, turn.prefix));
        ASSERT_TRUE(WaitUntil([&] { return Probe(pad)["state"]["numberText"].asString() == turn.number; }))
            << "the saved number is not in the list: " << Probe(pad)["state"]["numberText"].asString();

        if (&turn == &turns[0]) {
            // The advertisement window comes once, a while after the first
            // login, and takes the keyboard: put away before anyone types.
            HWND advert = nullptr;
            ASSERT_TRUE(WaitUntil([&] {
                return (advert = ShownTopWindow(*run, [](HWND h) {
                            char title[64] = {};
                            ::GetWindowTextA(h, title, sizeof title);
                            return std::string(title) == "Vonari资讯";
                        })) != nullptr;
            })) << "no advertisement window";
            ASSERT_TRUE(ClickIndexed(advert, "button", KNWebAdvDialog::CloseButton));
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(advert); }));
        }

        ASSERT_NO_FATAL_FAILURE(ChangeAccount(*run, main));
        ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, turn.next, turn.nextPassword));
        ASSERT_TRUE(WaitUntil(
            [&] { return ::IsWindowVisible(main) && Probe(main)["state"]["account"].asString() == turn.next; }));
        ASSERT_TRUE(ClickCaptioned(main, "tab", "拨号"));
        EXPECT_EQ(0u, Probe(pad)["state"]["numberList"].size()) << "the last subscriber's numbers are listed";
        // The box clicked, and typed into once the keyboard is there: the
        // login window has only just given the keyboard back.
        ASSERT_TRUE(ClickOn(box, CentreOnScreen(box)));
        ASSERT_TRUE(DisplayKeysReachTheProgram()) << "the display keeps the keys away from the program";
        HWND edit = ::FindWindowExA(box, nullptr, "Edit", nullptr);
        ASSERT_TRUE(WaitUntil([&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            return ::GetForegroundWindow() == main &&
                   ::GetGUIThreadInfo(::GetWindowThreadProcessId(main, nullptr), &info) && info.hwndFocus == edit;
        })) << KeyboardTarget();
        ASSERT_TRUE(hand_.ClearField() && hand_.Type(turn.prefix));
        const std::string afterTyping = KeyboardTarget();
        std::string typed;
        ASSERT_TRUE(WaitUntil([&] {
            typed = Probe(pad)["state"]["numberText"].asString();
            return typed.size() >= turn.prefix.size() && typed.compare(0, turn.prefix.size(), turn.prefix) == 0;
        })) << "\"" << typed << "\"; " << KeyboardTarget() << "; after typing: " << afterTyping << "; pad "
            << Probe(pad)["state"]["editedText"].asString() << " locked "
            << Probe(pad)["state"]["callTextsLocked"].asInt();
        EXPECT_EQ(turn.prefix, typed) << "completed from the last subscriber's list";
    }
    EXPECT_EQ(0, run->Close());
}

// The balance button's answer for the first subscriber comes only after the
// second has logged in and been answered: the header keeps the second's.
TEST_F(AccountChange, ABalanceAnsweredAfterTheChangeStaysOutOfTheNextHeader) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(WaitUntil([&] {
        const Json::Value state = Probe(main)["state"];
        return state["balance"].asString() == "12.50" && state["userLevel"].asInt() == 2;
    })) << "the first subscriber's balance";

    ASSERT_EQ(200, services_->Post("/sip/service_hold", std::string("{\"number\":\"") + kDemo + "\"}"));
    ASSERT_TRUE(ClickIndexed(main, "button", KNMainDialog::BalanceButton));
    ASSERT_TRUE(WaitUntil([&] { return SipLog("service_held").size() == 1; })) << "no balance asked";
    ASSERT_NO_FATAL_FAILURE(ChangeAccount(*run, main));
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kNext, kNextPassword));
    ASSERT_TRUE(WaitUntil([&] {
        const Json::Value state = Probe(main)["state"];
        return ::IsWindowVisible(main) && state["account"].asString() == kNext && state["balance"].asString() == "3.00" &&
               state["userLevel"].asInt() == 0;
    })) << "the second subscriber's balance";

    // The first one's answer now, then a sign-in result for the second: the
    // library reports them in that order.
    ASSERT_EQ(200, services_->Post("/sip/service_hold", std::string("{\"number\":\"") + kDemo + "\",\"release\":true}"));
    ASSERT_TRUE(WaitUntil([&] { return SipLog("service_released").size() == 1; }));
    ASSERT_EQ(200, services_->Post("/sip/signin", std::string("{\"to\":\"") + kNext + "\",\"reward\":\"1.00\",\"result\":1}"));
    ASSERT_TRUE(WaitUntil([&] { return WindowShowing(*run, "您今天已经签到，请明天再来！") != nullptr; }))
        << "the sign-in result never came";
    const Json::Value state = Probe(main)["state"];
    EXPECT_EQ("3.00", state["balance"].asString()) << "the first subscriber's balance shows in the second's header";
    EXPECT_EQ(0, state["userLevel"].asInt());
    EXPECT_EQ(0, run->Close());
}

// What the last subscriber was told, or had come up, goes with the account:
// at 更改账号 none of it stays over the login window, and none of it shows
// over the next subscriber's main window. Each comes as it comes to a
// subscriber: asked for and answered late, pushed by the service, or
// arriving by itself while the question to change stands open.
TEST_F(AccountChange, WhatTheAccountWasToldGoesWithIt) {
    struct Turn {
        const char* account;
        const char* password;
        int contacts;  // listed once synced
    };
    const Turn turns[] = {{kDemo, kDemoPassword, 8}, {kNext, kNextPassword, 1}};
    struct Case {
        const char* name;
        // The text it says; empty for the incoming-call window.
        std::string says;
        // It comes after the question is open, while the hand is on 确定.
        bool whileAsked;
        // Brings it for the account logged in; the window it is in, or null.
        std::function<HWND(ProgramRun&, HWND main, const char* account)> bring;
        // Once the account has changed: what was held back for it goes.
        std::function<void(const char* account)> after;
    };
    const std::vector<Case> cases = {
        {"the balance's watchdog", "查询余额失败！！", false,
         [&](ProgramRun& run, HWND main, const char* account) -> HWND {
             // The SIP service keeps the balance to itself.
             if (services_->Post("/sip/service_hold", std::string("{\"number\":\"") + account + "\"}") != 200) {
                 return nullptr;
             }
             if (!ClickIndexed(main, "button", KNMainDialog::BalanceButton)) return nullptr;
             HWND notice = nullptr;
             WaitUntil([&] { return (notice = Saying(run, "查询余额失败！！")) != nullptr; });
             return notice;
         },
         [&](const char* account) {
             services_->Post("/sip/service_hold", std::string("{\"number\":\"") + account + "\",\"release\":true}");
         }},
        {"a sign-in pushed by the service", "您今天已经签到，请明天再来！", false,
         [&](ProgramRun& run, HWND, const char* account) -> HWND {
             if (services_->Post("/sip/signin", std::string("{\"to\":\"") + account +
                                                     "\",\"reward\":\"1.00\",\"result\":1}") != 200) {
                 return nullptr;
             }
             HWND notice = nullptr;
             WaitUntil([&] { return (notice = Saying(run, "您今天已经签到，请明天再来！")) != nullptr; });
             return notice;
         },
         nullptr},
        {"the synchronisation's answer while asked", "同步通讯录成功！", true,
         [&](ProgramRun& run, HWND main, const char*) -> HWND {
             HWND page = ContactPage(main);
             // Offered once the login's own synchronisation is over.
             if (page == nullptr || !WaitUntil([&] { return Probe(page)["state"]["syncButtonShown"].asBool(); }) ||
                 !ClickIndexed(page, "button", CContact::SyncButton) ||
                 !WaitUntil([&] { return Probe(page)["state"]["syncRunning"].asBool(); })) {
                 ADD_FAILURE() << "no 同步 pressed";
                 return nullptr;
             }
             // The question is opened at once: the answer comes while it stands.
             HWND confirm = AskToChange(run, main);
             if (confirm == nullptr) {
                 ADD_FAILURE() << "no question";
                 return nullptr;
             }
             HWND notice = nullptr;
             WaitUntil([&] { return (notice = Saying(run, "同步通讯录成功！")) != nullptr; });
             return notice;
         },
         nullptr},
        {"the about box", "Vonari 3.2.0", false,
         [&](ProgramRun& run, HWND main, const char*) -> HWND {
             // 关于Vonari, the settings menu's last item.
             if (!ClickIndexed(main, "button", KNMainDialog::SettingsButton) || !PickMenuItem(run, 6, 0)) return nullptr;
             HWND about = nullptr;
             WaitUntil([&] { return (about = Saying(run, "Vonari 3.2.0")) != nullptr; });
             return about;
         },
         nullptr},
        {"a call that rings while asked", std::string(), true,
         [&](ProgramRun& run, HWND main, const char* account) -> HWND {
             if (AskToChange(run, main) == nullptr || CallFrom(kCaller, account).empty()) return nullptr;
             HWND incoming = nullptr;
             WaitUntil([&] { return (incoming = IncomingWindow(run)) != nullptr; });
             return incoming;
         },
         nullptr},
    };

    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    ASSERT_NO_FATAL_FAILURE(PutAwayTheAdvert(*run));
    ASSERT_TRUE(ClickCaptioned(main, "tab", "通讯录"));
    ASSERT_TRUE(WaitUntil([&] {
        HWND page = ContactPage(main);
        return page != nullptr && Probe(page)["state"]["contacts"].asInt() == 8;
    })) << "the synced contacts are not listed";
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Turn& now = turns[i % 2];
        const Turn& next = turns[(i + 1) % 2];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ClickCaptioned(main, "tab", "通讯录"));
        // Shown and filled: laid out for the account, its buttons in place.
        ASSERT_TRUE(WaitUntil([&] {
            HWND page = ContactPage(main);
            return page != nullptr && ::IsWindowVisible(page) &&
                   Probe(page)["state"]["contacts"].asInt() == now.contacts;
        })) << "the contact page does not show the account's contacts";
        HWND shown = c.bring(*run, main, now.account);
        ASSERT_NE(nullptr, shown) << "it never came";
        HWND confirm = c.whileAsked ? WindowShowing(*run, "您确定要退出，更换其他用户登录吗？") : AskToChange(*run, main);
        ASSERT_NE(nullptr, confirm) << "no question";
        ASSERT_TRUE(ClickCaptioned(confirm, "button", "确定"));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main); }));
        ASSERT_NE(nullptr, LoginWindowBack(*run));
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(shown); }, 10000)) << "it stayed over the login window";
        if (c.after) c.after(now.account);
        ASSERT_NO_FATAL_FAILURE(LogInAs(*run, main, next.account, next.password));
        EXPECT_FALSE(::IsWindowVisible(shown)) << "it shows over the next subscriber's main window";
        if (!c.says.empty()) {
            EXPECT_EQ(nullptr, Saying(*run, c.says)) << "the next subscriber is told it";
        }
        EXPECT_EQ(nullptr, IncomingWindow(*run)) << "a call of the last subscriber rings for the next";
    }
    EXPECT_EQ(0, run->Close());
}

// The subscriber asks for a synchronisation, the service is slow, and the
// account changes meanwhile: the answer that comes once the service lets it
// go is the last account's, and says nothing to anyone.
TEST_F(AccountChange, ASynchronisationAnsweredAfterTheChangeSaysNothing) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    ASSERT_TRUE(ClickCaptioned(main, "tab", "通讯录"));
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (page = ContactPage(main)) != nullptr && Probe(page)["state"]["contacts"].asInt() == 8; }));
    ASSERT_TRUE(WaitUntil([&] { return Probe(main)["state"]["syncsFinished"].asInt() >= 1; }));

    ASSERT_TRUE(services_->AddFault(std::string(R"({"party":"account","mode":"delay","delay":60,"on_the_way":true,"path":")") +
                                    kSyncPath + "\"}"));
    const size_t held = services_->LogRecords("account", "held").size();
    ASSERT_TRUE(ClickIndexed(page, "button", CContact::SyncButton));
    ASSERT_TRUE(WaitUntil([&] { return services_->LogRecords("account", "held").size() > held; })) << "nothing asked";
    ASSERT_NO_FATAL_FAILURE(ChangeAccount(*run, main));
    ASSERT_NE(nullptr, LoginWindowBack(*run));
    // The service lets it go, and the synchronisation's thread ends: what it
    // had to say is on its way to the windows before anything said later.
    ASSERT_TRUE(services_->ClearFaults("account"));
    ASSERT_TRUE(WaitUntil([&] { return Probe(main)["state"]["accountWorkersEnding"].asInt() == 0; }))
        << "the synchronisation's thread never ended";

    // The next subscriber's own synchronisation is delivered after it.
    const int syncs = Probe(main)["state"]["syncsFinished"].asInt();
    ASSERT_NO_FATAL_FAILURE(LogInAs(*run, main, kNext, kNextPassword));
    ASSERT_TRUE(WaitUntil([&] { return Probe(main)["state"]["syncsFinished"].asInt() > syncs; }))
        << "the next login's synchronisation never finished";
    EXPECT_EQ(nullptr, Saying(*run, "同步通讯录成功！")) << "the last subscriber's answer was shown";
    EXPECT_EQ(0, run->Close());
}

// The question to change stands open and the subscriber presses ✕ on the
// main window, then 确定 on the question: the close notice goes with the
// account, and the next subscriber's main window takes clicks.
TEST_F(AccountChange, TheCloseNoticeOpenAtTheChangeGoesWithTheAccount) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    HWND confirm = AskToChange(*run, main);
    ASSERT_NE(nullptr, confirm) << "no question";
    ASSERT_TRUE(ClickIndexed(main, "button", KNMainDialog::CloseButton));
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (box = WindowWhere(*run, [](const Json::Value& s) { return HasChildId(s, kToTray); })) != nullptr;
    })) << "no close notice";
    ASSERT_TRUE(ClickCaptioned(confirm, "button", "确定"));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main); }));
    ASSERT_NE(nullptr, LoginWindowBack(*run));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 10000))
        << "the close notice stayed over the login window";

    ASSERT_NO_FATAL_FAILURE(LogInAs(*run, main, kNext, kNextPassword));
    EXPECT_TRUE(::IsWindowEnabled(main)) << "the next subscriber's main window is still held by the close notice";
    // A click reaches it: the tab it names comes up.
    ASSERT_TRUE(ClickCaptioned(main, "tab", "通讯录"));
    EXPECT_TRUE(WaitUntil([&] { return ContactPage(main) != nullptr && ::IsWindowVisible(ContactPage(main)); }, 10000));
    EXPECT_EQ(0, run->Close());
}

// Each login hands the keyboard from the login window to the progress window
// and on to the main window: no window of another program takes it in
// between. A login window hidden while it was the active window gave the
// front to the tray's window (another process), which could keep the
// display's keys, and what the subscriber typed next went nowhere.
TEST_F(AccountChange, EachLoginKeepsTheKeysWithTheProgram) {
    struct Turn {
        const char* account;
        const char* password;
    };
    const Turn turns[] = {{kDemo, kDemoPassword}, {kNext, kNextPassword}, {kDemo, kDemoPassword}};
    const std::string scratch = test_paths::BuildDir() + "tests\\e2e\\focus-" + test_paths::ProcessTag() + "\\";
    auto run = Start();
    HWND main = nullptr;
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.account);
        if (main != nullptr) {
            ASSERT_NO_FATAL_FAILURE(ChangeAccount(*run, main));
        }
        HWND page = nullptr;
        ASSERT_NO_FATAL_FAILURE(TypeLoginByHand(*run, turn.account, turn.password, &page));
        DisplayFocusWatch watch(hand_, scratch);
        ASSERT_TRUE(watch.Started());
        ASSERT_TRUE(ClickCaptioned(page, "button", "登录"));
        if (main == nullptr) main = run->WaitForWindow("Vonari", true, 60000);
        ASSERT_NE(nullptr, main);
        ASSERT_TRUE(WaitUntil([&] {
            return ::IsWindowVisible(main) && Probe(main)["state"]["account"].asString() == turn.account;
        })) << "not logged in";
        EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == main; })) << KeyboardTarget();
        ASSERT_TRUE(DisplayKeysReachTheProgram()) << "the display keeps the keys away from the program";
        EXPECT_EQ("", watch.Others()) << "another program's window took the keyboard during the login";
    }
    EXPECT_EQ(0, run->Close());
}

// 家人 renamed by hand while the service is slow to take the rename, and
// 王芳 removed from it in the conference window before the rename lands: the
// service keeps both, whether the subscriber stays or changes the account
// before the rename lands. A call that rings meanwhile is declined. Renamed
// once more after that, with the member save's answer lost though the
// service took it: the last rename keeps 王芳 out, and the page shows it.
TEST_F(AccountChange, AGroupRenamedAndThinnedWhileTheServiceIsSlowKeepsBoth) {
    struct Case {
        const char* name;
        bool changeAccount;
        const char* renamedAgain;  // the second name, with the save's answer lost; null: no second rename
    };
    const Case cases[] = {{"staying", false, nullptr},
                          {"with 更改账号 before the rename lands", true, nullptr},
                          {"renamed again, the save's answer lost", false, "jiaren"},
                          {"renamed again, the save's answer lost, 更改账号 between", true, "jiaren"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(200, services_->Post("/state/reset", "{}"));
        const size_t updatesBefore = GroupRecords("request", "update");
        const size_t heldBefore = GroupRecords("held", "update");
        auto run = Start();
        HWND main = LogInToMain(*run);
        ASSERT_NE(nullptr, main);
        ASSERT_TRUE(MoveTo(main, 0, 80));
        ASSERT_NO_FATAL_FAILURE(PutAwayTheAdvert(*run));
        // A tour of the pages first, as a subscriber looks around.
        for (const char* tab : {"通讯录", "拨号", "历史", "赚话费", "群呼"}) ASSERT_TRUE(ClickCaptioned(main, "tab", tab));
        HWND pageTree = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            return (pageTree = FoundIn(Probe(main), [](const Json::Value& w) {
                        return w["id"].asInt() == kGroupPageTree && w["visible"].asBool();
                    })) != nullptr;
        }));
        // The page's reload answered: the next group request is the rename.
        ASSERT_TRUE(WaitUntil([&] { return ReloadAnswered(main); })) << "the group page never finished its reload";

        // The next group request waits on its way to the service.
        ASSERT_TRUE(services_->AddFault(std::string(R"({"party":"account","path":")") + kGroupPath +
                                        R"(","account":")" + kDemo +
                                        R"(","times":1,"delay":300,"on_the_way":true,"mode":"delay"})"));
        // 重命名组群 from the row's menu, the new name typed, 确定.
        POINT row{};
        ASSERT_TRUE(RowOf(pageTree, "家人(3)", &row));
        ASSERT_TRUE(ClickOn(pageTree, row));
        ASSERT_TRUE(hand_.RightClick(row));
        // 新建组群, 删除组群, 重命名组群.
        ASSERT_TRUE(PickMenuItem(*run, 3, 0)) << "no menu";
        HWND editor = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            editor = Editor(*run);
            return editor != nullptr && ::IsWindowVisible(editor) && Probe(editor)["state"]["renameMode"].asBool();
        })) << "no rename";
        ASSERT_TRUE(TypeInto(::GetDlgItem(editor, KNSearcherDialog::IDC_NAME), "laoyou"));
        ASSERT_TRUE(WaitUntil([&] { return Probe(editor)["state"]["nameText"].asString() == "laoyou"; }));
        ASSERT_TRUE(ClickIndexed(editor, "button", KNSearcherDialog::OkButton));
        ASSERT_TRUE(WaitUntil([&] { return GroupRecords("held", "update") == heldBefore + 1; }))
            << "the rename was not sent";
        const size_t queriesBefore = GroupRecords("request", "query");

        if (!c.changeAccount) {
            // A caller meanwhile, declined.
            ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));
            CallFrom("13612340091");
            HWND incoming = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return (incoming = IncomingWindow(*run)) != nullptr; })) << "no call";
            ASSERT_TRUE(ClickIndexed(incoming, "button", KNCallInComeDialog::DeclineButton));
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(incoming); }));
            ASSERT_TRUE(ClickCaptioned(main, "tab", "群呼"));
        }

        // 家人 opened by a double-click, 李娜 clicked off, the rest removed, closed.
        ASSERT_TRUE(RowOf(pageTree, "家人(3)", &row));
        ASSERT_TRUE(ClickOn(pageTree, row, true));
        HWND conference = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            return (conference = WindowWhere(*run, [](const Json::Value& w) {
                        return HasChildId(w, KNCallFriendGroupDialog::IDC_MEMBER_TREE);
                    })) != nullptr;
        }));
        ASSERT_TRUE(OnScreenWhole(conference));
        HWND members = ::GetDlgItem(conference, KNCallFriendGroupDialog::IDC_MEMBER_TREE);
        const auto numbers = [&] {
            std::vector<std::string> shown;
            const Json::Value snapshot = Probe(members);
            for (const Json::Value& r : snapshot["state"]["records"]) {
                if (r["kind"].asInt() == 0) shown.push_back(r["number"].asString());
            }
            return shown;
        };
        ASSERT_TRUE(WaitUntil([&] { return numbers().size() == 3; }));
        ASSERT_TRUE(RowOf(members, "李娜", &row));
        ASSERT_TRUE(ClickOn(members, row));
        ASSERT_TRUE(ClickIndexed(conference, "button", KNCallFriendGroupDialog::RemoveButton));
        ASSERT_TRUE(WaitUntil([&] { return numbers() == std::vector<std::string>{kDemo, "13612345678"}; }))
            << "王芳 was not removed";
        ASSERT_TRUE(ClickIndexed(conference, "button", KNCallFriendGroupDialog::CloseButton));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(conference); }));
        // Back to the page by way of the dial pad: its reload is answered
        // while the rename is still held.
        ASSERT_TRUE(ClickCaptioned(main, "tab", "拨号"));
        ASSERT_TRUE(ClickCaptioned(main, "tab", "群呼"));
        ASSERT_TRUE(WaitUntil([&] { return GroupRecords("request", "query") > queriesBefore; }));
        ASSERT_TRUE(WaitUntil([&] { return ReloadAnswered(main); })) << "the group page never finished its reload";

        if (c.renamedAgain != nullptr) {
            // 重命名组群 once more; its row counts the members being saved.
            ASSERT_TRUE(RowOf(pageTree, "家人(2)", &row));
            ASSERT_TRUE(ClickOn(pageTree, row));
            ASSERT_TRUE(hand_.RightClick(row));
            ASSERT_TRUE(PickMenuItem(*run, 3, 0)) << "no menu";
            ASSERT_TRUE(WaitUntil([&] {
                return ::IsWindowVisible(editor) && Probe(editor)["state"]["renameMode"].asBool();
            })) << "no rename";
            ASSERT_TRUE(TypeInto(::GetDlgItem(editor, KNSearcherDialog::IDC_NAME), c.renamedAgain));
            ASSERT_TRUE(WaitUntil([&] { return Probe(editor)["state"]["nameText"].asString() == c.renamedAgain; }));
            ASSERT_TRUE(ClickIndexed(editor, "button", KNSearcherDialog::OkButton));
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(editor); }));
            // The member save, next after the first rename, is taken but
            // its answer is lost: the connection closes without one.
            ASSERT_TRUE(services_->AddFault(std::string(R"({"party":"account","path":")") + kGroupPath +
                                            R"(","account":")" + kDemo +
                                            R"(","operation":"update","times":1,"mode":"close","process":true})"));
        }
        if (c.changeAccount) {
            ASSERT_NO_FATAL_FAILURE(ChangeAccount(*run, main));
            ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kNext, kNextPassword));
            ASSERT_TRUE(WaitUntil(
                [&] { return ::IsWindowVisible(main) && Probe(main)["state"]["account"].asString() == kNext; }));
        }
        // The rename lands; whatever waited behind it follows.
        if (c.renamedAgain != nullptr) {
            // The fault for the save stays: only what is held goes on.
            ASSERT_EQ(200, services_->Post("/faults/release", "{}"));
        } else {
            ASSERT_TRUE(services_->ClearFaults("account"));
        }
        const size_t changes = c.renamedAgain != nullptr ? 3 : 2;
        ASSERT_TRUE(WaitUntil([&] { return GroupRecords("request", "update") == updatesBefore + changes; }))
            << "not every change reached the service";
        const std::string lastName = c.renamedAgain != nullptr ? c.renamedAgain : "laoyou";
        const Json::Value family = ServiceFamily();
        ASSERT_TRUE(family.isObject()) << "the group is gone";
        EXPECT_EQ(lastName, family["group_name"].asString()) << "the rename was lost";
        std::vector<std::string> phones;
        for (const Json::Value& m : family["member"]) phones.push_back(m["phone"].asString());
        EXPECT_EQ(std::vector<std::string>{"13612345678"}, phones) << "the removed member came back";
        if (!c.changeAccount) {
            // The page shows the group as the service now holds it.
            ASSERT_TRUE(RowOf(pageTree, lastName + "(2)", &row)) << Probe(pageTree)["state"]["rows"].toStyledString();
        }
        ASSERT_TRUE(services_->ClearFaults("account"));
        EXPECT_EQ(0, run->Close());
    }
}

}  // namespace

// 家人's rename held on its way and its answer lost (the connection closes
// without one), told late by the notice "网络不可用". Over the main window,
// the hand typing in the dial box, it takes the keys: Enter closes it and the
// next digits go on in the box. While the rename box is open again, the name
// typed, it waits: the hand's click on 确定 sends that name, and the notice
// comes after, its Enter closing it.
TEST_F(AccountChange, ALateGroupNoticeTakesTheKeysOverTheMainWindowAndWaitsForTheRenameBox) {
    ASSERT_EQ(200, services_->Post("/state/reset", "{}"));
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    ASSERT_NO_FATAL_FAILURE(PutAwayTheAdvert(*run));
    HWND pageTree = nullptr;
    const auto groupTab = [&] {
        ASSERT_TRUE(ClickCaptioned(main, "tab", "群呼"));
        ASSERT_TRUE(WaitUntil([&] {
            return (pageTree = FoundIn(Probe(main), [](const Json::Value& w) {
                        return w["id"].asInt() == kGroupPageTree && w["visible"].asBool();
                    })) != nullptr;
        }));
        ASSERT_TRUE(WaitUntil([&] { return ReloadAnswered(main); })) << "the group page never finished its reload";
    };
    HWND editor = nullptr;
    const auto openRenameBox = [&] {
        POINT row{};
        ASSERT_TRUE(RowOf(pageTree, "家人(3)", &row));
        ASSERT_TRUE(ClickOn(pageTree, row));
        ASSERT_TRUE(hand_.RightClick(row));
        // 新建组群, 删除组群, 重命名组群.
        ASSERT_TRUE(PickMenuItem(*run, 3, 0)) << "no menu";
        ASSERT_TRUE(WaitUntil([&] {
            editor = Editor(*run);
            return editor != nullptr && ::IsWindowVisible(editor) && Probe(editor)["state"]["renameMode"].asBool();
        })) << "no rename box";
    };
    const auto typeName = [&](const char* name) {
        ASSERT_TRUE(TypeInto(::GetDlgItem(editor, KNSearcherDialog::IDC_NAME), name));
        ASSERT_TRUE(WaitUntil([&] { return Probe(editor)["state"]["nameText"].asString() == name; }));
    };
    // A rename by hand that waits on its way and whose answer is lost.
    const auto renameLost = [&] {
        ASSERT_TRUE(services_->AddFault(std::string(R"({"party":"account","path":")") + kGroupPath +
                                        R"(","account":")" + kDemo +
                                        R"(","operation":"update","times":1,"delay":300,"on_the_way":true,"mode":"close"})"));
        const size_t held = GroupRecords("held", "update");
        ASSERT_NO_FATAL_FAILURE(openRenameBox());
        ASSERT_NO_FATAL_FAILURE(typeName("laoyou"));
        ASSERT_TRUE(ClickIndexed(editor, "button", KNSearcherDialog::OkButton));
        ASSERT_TRUE(WaitUntil([&] { return GroupRecords("held", "update") == held + 1; })) << "the rename was not sent";
    };
    // The notice once it shows, in front with the keys; Enter closes it.
    const auto closeNoticeByEnter = [&] {
        HWND notice = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (notice = Saying(*run, "网络不可用")) != nullptr; })) << "no notice";
        EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == notice; }, 10000))
            << "the notice did not take the keys: " << KeyboardTarget();
        ASSERT_TRUE(DisplayKeysReachTheProgram()) << "the display keeps the keys away from the program";
        ASSERT_TRUE(hand_.Key("Return"));
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(notice); }, 10000))
            << "Enter did not close it; the keys went to " << KeyboardTarget();
        if (::IsWindowVisible(notice)) {
            ASSERT_TRUE(ClickCaptioned(notice, "button", "确定"));
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(notice); }));
        }
    };

    {
        SCOPED_TRACE("over the main window");
        ASSERT_NO_FATAL_FAILURE(groupTab());
        ASSERT_NO_FATAL_FAILURE(renameLost());
        ASSERT_TRUE(ClickCaptioned(main, "tab", "拨号"));
        HWND pad = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (pad = DialPad(main)) != nullptr && ::IsWindowVisible(pad); }));
        HWND box = ::FindWindowExA(::GetDlgItem(pad, CKeyBoard::IDC_NUMBER_BOX), nullptr, "Edit", nullptr);
        const auto number = [&] { return Probe(pad)["state"]["numberText"].asString(); };
        ASSERT_TRUE(TypeInto(box, "138"));
        ASSERT_TRUE(WaitUntil([&] { return number() == "138"; })) << number() << "; " << KeyboardTarget();
        ASSERT_EQ(200, services_->Post("/faults/release", "{}"));
        ASSERT_NO_FATAL_FAILURE(closeNoticeByEnter());
        ASSERT_TRUE(hand_.Type("00"));
        EXPECT_TRUE(WaitUntil([&] { return number() == "13800"; }, 10000))
            << "the box holds " << number() << "; the keys went to " << KeyboardTarget();
    }
    {
        SCOPED_TRACE("while the rename box is open");
        ASSERT_NO_FATAL_FAILURE(groupTab());
        ASSERT_NO_FATAL_FAILURE(renameLost());
        ASSERT_NO_FATAL_FAILURE(openRenameBox());
        ASSERT_NO_FATAL_FAILURE(typeName("jiaren"));
        ASSERT_EQ(200, services_->Post("/faults/release", "{}"));
        ASSERT_TRUE(WaitUntil([&] { return !Probe(main)["state"]["groupChangeRunning"].asBool(); }))
            << "the lost answer was never taken";
        const size_t updates = GroupRecords("request", "update");
        ASSERT_TRUE(ClickIndexed(editor, "button", KNSearcherDialog::OkButton));
        EXPECT_TRUE(WaitUntil([&] { return GroupRecords("request", "update") == updates + 1; }, 10000))
            << "the rename typed was not sent; the keys went to " << KeyboardTarget();
        EXPECT_TRUE(WaitUntil([&] { return ServiceFamily()["group_name"].asString() == "jiaren"; }, 10000))
            << ServiceFamily().toStyledString();
        ASSERT_NO_FATAL_FAILURE(closeNoticeByEnter());
    }
    ASSERT_TRUE(services_->ClearFaults("account"));
    EXPECT_EQ(0, run->Close());
}
