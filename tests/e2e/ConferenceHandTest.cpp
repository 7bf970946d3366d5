// The conference window by hand, where what is under the pointer changes
// between the two presses of a double-click: 开始群呼 and 结束群呼 share a
// place, and a member's 呼叫 and 挂断 stay until the service reports. Each
// double-click is one request, and a click where a row shows nothing asks
// for nothing.
#include "SubscriberStory.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNMemManagerDialog.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;
using Kestrin::UI::Dialogs::KNMemManagerDialog;

const char kLi[] = "13612345678";    // 李娜
const char kWang[] = "13798765432";  // 王芳
const char kYang[] = "15011112222";  // 杨磊
const char kTyped[] = "13911112222";  // no contact
const int kPageTree = 1094;
const int kMemberTree = KNCallFriendGroupDialog::IDC_MEMBER_TREE;

class ConferenceHand : public SubscriberStory {
protected:
    void SetUp() override {
        SubscriberStory::SetUp();
        const std::vector<Json::Value> earlier = services_->LogRecords("conference");
        if (!earlier.empty()) mark_ = earlier.back()["seq"].asInt();
        // The service answers the subscriber's own leg and reports nothing of
        // the members until the story says so.
        ASSERT_EQ(200, services_->Post("/conference/reset", "{}"));
        ASSERT_EQ(200, services_->Post("/conference/script",
                                       "{\"on_start\":[{\"after\":0.2,\"member\":\"own\",\"status\":1}],"
                                       "\"on_add\":[],\"on_del\":[]}"));
    }
    // The conference requests of one type that reached the service in this story.
    std::vector<Json::Value> Requests(const std::string& typeName) const {
        std::vector<Json::Value> out;
        for (const Json::Value& r : services_->LogRecords("conference", "message")) {
            if (r["seq"].asInt() > mark_ && r["dir"].asString() == "in" && r["type_name"].asString() == typeName) {
                out.push_back(r);
            }
        }
        return out;
    }
    void Report(const std::string& number, int status) {
        int conference = 0;
        ASSERT_TRUE(WaitUntil([&] {
            const Json::Value state = services_->GetJson("/conference/state");
            if (state["conferences"].size() > 0) conference = state["conferences"][0]["conf_number"].asInt();
            return conference != 0;
        }));
        ASSERT_EQ(200, services_->Post("/conference/send", "{\"type\":9,\"conf_number\":" +
                                                                std::to_string(conference) + ",\"text\":\"" +
                                                                number + ":" + std::to_string(status) + "\"}"));
    }
    // Logged in by hand, the group 家人 opened from the call-group page.
    void OpenFamily() {
        run_ = Start();
        ASSERT_NO_FATAL_FAILURE(LogInByHand(*run_, kDemo, kDemoPassword));
        main_ = run_->WaitForWindow("Vonari", true, 60000);
        ASSERT_NE(nullptr, main_);
        ASSERT_TRUE(MoveTo(main_, 0, 80));
        ASSERT_TRUE(ClickCaptioned(main_, "tab", "群呼"));
        HWND pageTree = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            return (pageTree = FoundIn(Probe(main_), [](const Json::Value& w) {
                        return w["id"].asInt() == kPageTree && w["visible"].asBool();
                    })) != nullptr;
        }));
        POINT row{};
        ASSERT_TRUE(RowOf(pageTree, "家人(3)", &row));
        ASSERT_TRUE(ClickOn(pageTree, row, true));
        ASSERT_TRUE(WaitUntil([&] {
            return (window_ = WindowWhere(*run_, [](const Json::Value& w) { return HasChildId(w, kMemberTree); })) !=
                   nullptr;
        }));
        ASSERT_TRUE(OnScreenWhole(window_));
        members_ = ::GetDlgItem(window_, kMemberTree);
        ASSERT_NE(nullptr, members_);
        ASSERT_TRUE(WaitUntil([&] { return Status(kLi) == "1" && Status(kWang) == "1"; }));
    }
    Json::Value State() const { return Probe(window_)["state"]; }
    static std::string WindowTitle(HWND h) {
        char title[64] = {};
        ::GetWindowTextA(h, title, sizeof title);
        return title;
    }
    std::string Status(const std::string& number) const { return Member(number)["status"].asString(); }
    std::string Action(const std::string& number) const { return Member(number)["action"].asString(); }
    Json::Value Member(const std::string& number) const {
        const Json::Value snapshot = Probe(members_);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0 && r["number"].asString() == number) return r;
        }
        return Json::Value();
    }
    // Where a row shows its 呼叫 or 挂断 picture: its right end, toward its bottom.
    POINT ActionOf(const std::string& name) const {
        const Json::Value snapshot = Probe(members_);
        for (const Json::Value& r : snapshot["state"]["rows"]) {
            if (r["shows"].asString() != Utf8(name)) continue;
            POINT at{r["rect"][2].asInt() - 24, r["rect"][3].asInt() - 16};
            ::ClientToScreen(members_, &at);
            return at;
        }
        return POINT{-1, -1};
    }
    // A double-click as a hand makes it, its presses far enough apart for a
    // quick answer to come between them, near enough to be a double-click.
    bool SlowDoubleClick(POINT at) { return hand_.DoubleClick(at, 300); }
    // The centre of a shown button of a window on the screen, once the window shows it.
    static POINT ButtonOf(HWND window, int index) {
        POINT at{-1, -1};
        WaitUntil([&] {
            const Json::Value snapshot = Probe(window);
            for (const Json::Value& c : snapshot["state"]["controls"]) {
                if (c["kind"].asString() == "button" && c["index"].asInt() == index &&
                    c["rect"][2].asInt() > c["rect"][0].asInt())
                    at = OnScreen(window, c["rect"]);
            }
            return at.x >= 0;
        });
        return at;
    }
    POINT Button(int index) const { return ButtonOf(window_, index); }
    void StartByHand() {
        // Off the bar's middle, where the clicks before it went: a click
        // there soon after another would be a double-click.
        POINT at = Button(KNCallFriendGroupDialog::StartButton);
        at.x -= 60;
        ASSERT_TRUE(ClickOn(window_, at));
        ASSERT_TRUE(WaitUntil([&] { return State()["running"].asBool() && Status(kDemo) == "talking"; }));
    }
    // A click on the member row whose effect shows: the hand's earlier
    // presses have been handled by then.
    void ToggleWang(const std::string& expected) {
        POINT row{};
        ASSERT_TRUE(RowOf(members_, "王芳", &row));
        ASSERT_TRUE(ClickOn(members_, row));
        ASSERT_TRUE(WaitUntil([&] { return Status(kWang) == expected; }));
    }

    int mark_ = 0;
    std::unique_ptr<ProgramRun> run_;
    HWND main_ = nullptr;
    HWND window_ = nullptr;
    HWND members_ = nullptr;
};

TEST_F(ConferenceHand, ADoubleClickOnStartOrEndIsOneStartOrOneEnd) {
    ASSERT_NO_FATAL_FAILURE(OpenFamily());
    // 开始群呼: the service answers at once, and 结束群呼 is in its place
    // before the second press.
    const POINT bar = Button(KNCallFriendGroupDialog::StartButton);
    ASSERT_TRUE(SlowDoubleClick(bar));
    ASSERT_TRUE(WaitUntil([&] { return Requests("CONF_START").size() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return State()["running"].asBool() && Status(kDemo) == "talking"; }));
    // The second press has been handled once a later click has.
    ASSERT_TRUE(ClickOn(window_, bar));
    ASSERT_TRUE(WaitUntil([&] { return !Requests("CONF_STOP").empty(); }));
    EXPECT_EQ(1u, Requests("CONF_STOP").size()) << "the double-click ended the conference it started";
    ASSERT_TRUE(WaitUntil([&] { return !State()["running"].asBool(); }));
    EXPECT_EQ(1u, Requests("CONF_START").size());

    // Again, and 结束群呼 double-clicked: 开始群呼 comes back under the second press.
    StartByHand();
    ASSERT_EQ(2u, Requests("CONF_START").size());
    ASSERT_TRUE(SlowDoubleClick(Button(KNCallFriendGroupDialog::EndButton)));
    ASSERT_TRUE(WaitUntil([&] { return Requests("CONF_STOP").size() == 2; }));
    ASSERT_NO_FATAL_FAILURE(ToggleWang("0"));
    EXPECT_FALSE(State()["running"].asBool());
    EXPECT_FALSE(State()["starting"].asBool()) << "the double-click on 结束群呼 started another conference";
    EXPECT_EQ(2u, Requests("CONF_START").size());
    ShootIfAsked("conference-double-clicks", window_);
    EXPECT_EQ(0, run_->Close());
}

TEST_F(ConferenceHand, ADoubleClickOnAMembersCallOrHangUpIsOneRequest) {
    ASSERT_NO_FATAL_FAILURE(OpenFamily());
    ASSERT_NO_FATAL_FAILURE(StartByHand());
    // 李娜 hangs up: her row shows 呼叫, and keeps it until the service reports again.
    ASSERT_NO_FATAL_FAILURE(Report(kLi, 2));
    ASSERT_TRUE(WaitUntil([&] { return Action(kLi) == "call"; }));
    ASSERT_TRUE(hand_.MoveTo(ActionOf("李娜")));
    ASSERT_TRUE(hand_.DoubleClick(ActionOf("李娜")));
    ASSERT_TRUE(WaitUntil([&] { return !Requests("CONF_ADD_MEM").empty(); }));
    // 王芳 talks: her row shows 挂断.
    ASSERT_NO_FATAL_FAILURE(Report(kWang, 1));
    ASSERT_TRUE(WaitUntil([&] { return Action(kWang) == "hangup"; }));
    ASSERT_TRUE(hand_.MoveTo(ActionOf("王芳")));
    ASSERT_TRUE(hand_.DoubleClick(ActionOf("王芳")));
    ASSERT_TRUE(WaitUntil([&] { return !Requests("CONF_DEL_MEM").empty(); }));
    // Both double-clicks have been handled once 结束群呼 has.
    ASSERT_TRUE(ClickIndexed(window_, "button", KNCallFriendGroupDialog::EndButton));
    ASSERT_TRUE(WaitUntil([&] { return !Requests("CONF_STOP").empty(); }));
    const std::vector<Json::Value> adds = Requests("CONF_ADD_MEM");
    const std::vector<Json::Value> removals = Requests("CONF_DEL_MEM");
    EXPECT_EQ(1u, adds.size()) << "李娜 was rung " << adds.size() << " times";
    EXPECT_EQ(1u, removals.size()) << "王芳 was dropped " << removals.size() << " times";
    for (const Json::Value& r : adds) EXPECT_EQ(kLi, r["decoded"]["tail"].asString());
    for (const Json::Value& r : removals) EXPECT_EQ(kWang, r["decoded"]["tail"].asString());
    EXPECT_EQ(0, run_->Close());
}

TEST_F(ConferenceHand, BeforeTheFirstReportAClickWhereARowShowsNothingRingsNobody) {
    ASSERT_NO_FATAL_FAILURE(OpenFamily());
    ASSERT_NO_FATAL_FAILURE(StartByHand());
    // The service has said nothing of 李娜 yet: she is being called, and her
    // row shows nothing at its right end.
    ASSERT_EQ("1", Status(kLi));
    ASSERT_EQ("", Action(kLi));
    ASSERT_TRUE(ClickOn(members_, ActionOf("李娜")));
    // Then 王芳 hangs up and is called back from her row: that request is
    // the first the service gets after the start.
    ASSERT_NO_FATAL_FAILURE(Report(kWang, 2));
    ASSERT_TRUE(WaitUntil([&] { return Action(kWang) == "call"; }));
    ASSERT_TRUE(ClickOn(members_, ActionOf("王芳")));
    ASSERT_TRUE(WaitUntil([&] { return !Requests("CONF_ADD_MEM").empty(); }));
    const std::vector<Json::Value> adds = Requests("CONF_ADD_MEM");
    ASSERT_EQ(1u, adds.size());
    EXPECT_EQ(kWang, adds[0]["decoded"]["tail"].asString()) << "李娜 was rung a second time";
    ASSERT_TRUE(ClickIndexed(window_, "button", KNCallFriendGroupDialog::EndButton));
    EXPECT_EQ(0, run_->Close());
}

// The member picker stands over the conference window's start bar, and its
// 添加 and remove arrow change what is under the pointer: a double-click on
// any of them is one click.
TEST_F(ConferenceHand, ADoubleClickInTheMemberPickerIsOneClick) {
    ASSERT_NO_FATAL_FAILURE(OpenFamily());
    ASSERT_TRUE(ClickIndexed(window_, "button", KNCallFriendGroupDialog::PickerButton));
    HWND picker = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (picker = ShownTopWindow(*run_, [](HWND h) {
                    char title[64] = {};
                    ::GetWindowTextA(h, title, sizeof title);
                    return std::string(title) == "成员管理";
                })) != nullptr;
    }));
    HWND contacts = ::GetDlgItem(picker, KNMemManagerDialog::IDC_CONTACT_LIST);
    HWND chosen = ::GetDlgItem(picker, KNMemManagerDialog::IDC_CHOSEN_LIST);
    HWND field = ::GetDlgItem(picker, KNMemManagerDialog::IDC_NUMBER_FIELD);
    ASSERT_TRUE(contacts != nullptr && chosen != nullptr && field != nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Probe(picker)["state"]["contacts"].asInt() > 0; }));
    const auto chosenNumbers = [&] {
        std::vector<std::string> numbers;
        const Json::Value snapshot = Probe(chosen);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0) numbers.push_back(r["number"].asString());
        }
        return numbers;
    };
    const auto pickerButton = [&](int index) { return ButtonOf(picker, index); };

    // 添加 with a typed number: the first click takes it and empties the
    // field; the second press would find the field empty.
    ASSERT_TRUE(ClickOn(field, CentreOnScreen(field)));
    ASSERT_TRUE(WaitUntil([&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return ::GetGUIThreadInfo(::GetWindowThreadProcessId(field, nullptr), &info) && info.hwndFocus == field &&
               info.hwndCaret == field;
    })) << KeyboardTarget();
    ASSERT_TRUE(hand_.Type(kTyped));
    ASSERT_TRUE(WaitUntil([&] { return Probe(field)["text"].asString() == kTyped; })) << KeyboardTarget();
    const POINT add = pickerButton(KNMemManagerDialog::TypedButton);
    ASSERT_TRUE(hand_.MoveTo(add));
    ASSERT_TRUE(hand_.DoubleClick(add));
    ASSERT_TRUE(WaitUntil([&] { return chosenNumbers() == std::vector<std::string>{kTyped}; }));

    // 李娜 and 杨磊 chosen from the contacts beside it, and 李娜 taken off
    // again by a double-click on the remove arrow: the row after hers, which
    // the list selects in her place, stays.
    POINT row{};
    for (const char* name : {"李娜", "杨磊"}) {
        ASSERT_TRUE(RowOf(contacts, name, &row));
        ASSERT_TRUE(ClickOn(contacts, row));
        ASSERT_TRUE(ClickOn(picker, pickerButton(KNMemManagerDialog::ChooseButton)));
    }
    ASSERT_TRUE(WaitUntil([&] { return chosenNumbers().size() == 3; }));
    EXPECT_EQ(nullptr, WindowShowing(*run_, "号码不能为空！")) << "the double-click on 添加 added twice";
    ASSERT_TRUE(RowOf(chosen, "李娜", &row));
    ASSERT_TRUE(ClickOn(chosen, row));
    const POINT remove = pickerButton(KNMemManagerDialog::UnchooseButton);
    ASSERT_TRUE(hand_.MoveTo(remove));
    ASSERT_TRUE(hand_.DoubleClick(remove));
    ASSERT_TRUE(WaitUntil([&] { return chosenNumbers().size() < 3; }));
    // The second press has been handled once a later click has.
    ASSERT_TRUE(ClickOn(field, CentreOnScreen(field)));
    ASSERT_TRUE(WaitUntil([&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return ::GetGUIThreadInfo(::GetWindowThreadProcessId(field, nullptr), &info) && info.hwndCaret == field;
    }));
    EXPECT_EQ((std::vector<std::string>{kTyped, kYang}), chosenNumbers()) << "the remove arrow took a second row";

    // 确定 stands over 开始群呼: its double-click hands the chosen number
    // over and hides the picker, and starts no conference.
    const POINT ok = pickerButton(KNMemManagerDialog::OkButton);
    RECT bar{};
    {
        const POINT barCentre = Button(KNCallFriendGroupDialog::StartButton);
        const Json::Value snapshot = Probe(window_);
        for (const Json::Value& c : snapshot["state"]["controls"]) {
            if (c["kind"].asString() == "button" && c["index"].asInt() == KNCallFriendGroupDialog::StartButton) {
                POINT from{c["rect"][0].asInt(), c["rect"][1].asInt()};
                POINT to{c["rect"][2].asInt(), c["rect"][3].asInt()};
                ::ClientToScreen(window_, &from);
                ::ClientToScreen(window_, &to);
                bar = RECT{from.x, from.y, to.x, to.y};
            }
        }
        ASSERT_TRUE(::PtInRect(&bar, barCentre));
    }
    ASSERT_TRUE(::PtInRect(&bar, ok)) << "确定 no longer stands over 开始群呼";
    ASSERT_TRUE(hand_.MoveTo(ok));
    ASSERT_TRUE(hand_.DoubleClick(ok));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(picker) && Status(kTyped) == "1"; }));
    // Not fatal: a conference started under the pointer says so below.
    EXPECT_NO_FATAL_FAILURE(ToggleWang("0"));
    EXPECT_FALSE(State()["running"].asBool()) << "the double-click on 确定 started the conference";
    EXPECT_FALSE(State()["starting"].asBool()) << "the double-click on 确定 started the conference";
    EXPECT_TRUE(Requests("CONF_START").empty());
    ShootIfAsked("member-picker-double-clicks", window_);
    EXPECT_EQ(0, run_->Close());
}

// The member picker goes with the conference window that opened it. Closed
// with ✕ or given another group, the window takes the picker along and what
// was chosen in it; put away with –, the picker goes too and keeps it, as
// its own – does. Nothing of it stays over the dial pad's keys, and the
// group it was opened for keeps its members.
TEST_F(ConferenceHand, TheMemberPickerGoesWithItsConferenceWindow) {
    ASSERT_NO_FATAL_FAILURE(OpenFamily());
    HWND pageTree = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (pageTree = FoundIn(Probe(main_), [](const Json::Value& w) { return w["id"].asInt() == kPageTree; })) !=
               nullptr;
    }));
    // The group's row of the call-group page double-clicked.
    const auto openGroup = [&](const char* row, const char* name) {
        POINT at{};
        return ClickCaptioned(main_, "tab", "群呼") && WaitUntil([&] { return ::IsWindowVisible(pageTree) != FALSE; }) &&
               RowOf(pageTree, row, &at) && ClickOn(pageTree, at, true) && WaitUntil([&] {
                   return ::IsWindowVisible(window_) && State()["groupName"].asString() == Utf8(name);
               });
    };
    HWND picker = nullptr;
    const auto openPicker = [&] {
        return ClickIndexed(window_, "button", KNCallFriendGroupDialog::PickerButton) && WaitUntil([&] {
                   return (picker = ShownTopWindow(
                               *run_, [](HWND h) { return WindowTitle(h) == "成员管理"; })) != nullptr;
               });
    };
    const auto chosenNumbers = [&] {
        std::vector<std::string> numbers;
        const Json::Value snapshot = Probe(::GetDlgItem(picker, KNMemManagerDialog::IDC_CHOSEN_LIST));
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0) numbers.push_back(r["number"].asString());
        }
        return numbers;
    };
    const auto groupChanges = [&] {
        size_t changes = 0;
        for (const Json::Value& r : services_->RequestsFor("account", "/Application/vonari/confgroup.jsp")) {
            if (r["body_json"]["oper_type"].asString() != "query") ++changes;
        }
        return changes;
    };

    struct Way {
        const char* name;
        std::function<bool()> go;
        bool keepsTheChoice;
    };
    const Way ways[] = {
        {"closed with its x", [&] { return ClickIndexed(window_, "button", KNCallFriendGroupDialog::CloseButton); }, false},
        {"another group opened in it", [&] { return openGroup("同事(4)", "同事"); }, false},
        {"put away with its -", [&] { return ClickIndexed(window_, "button", KNCallFriendGroupDialog::HideButton); }, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(Utf8(way.name));
        ASSERT_TRUE(openGroup("家人(3)", "家人"));
        ASSERT_TRUE(openPicker()) << "no member picker";
        // 杨磊 chosen for 家人.
        HWND contacts = ::GetDlgItem(picker, KNMemManagerDialog::IDC_CONTACT_LIST);
        ASSERT_TRUE(WaitUntil([&] { return Probe(picker)["state"]["contacts"].asInt() > 0; }));
        if (chosenNumbers().empty()) {
            POINT row{};
            ASSERT_TRUE(RowOf(contacts, "杨磊", &row));
            ASSERT_TRUE(ClickOn(contacts, row));
            ASSERT_TRUE(ClickIndexed(picker, "button", KNMemManagerDialog::ChooseButton));
        }
        ASSERT_TRUE(WaitUntil([&] { return chosenNumbers() == std::vector<std::string>{kYang}; }));

        ASSERT_TRUE(way.go());
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(picker); }, 10000)) << "the picker stayed";

        // The keys of the dial pad's right column, under the hand.
        ASSERT_TRUE(ClickCaptioned(main_, "tab", "拨号"));
        HWND pad = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            return (pad = FoundIn(Probe(main_), [](const Json::Value& w) {
                        return w["state"].isMember("numberText") && w["visible"].asBool();
                    })) != nullptr;
        }));
        for (const int key : {CKeyBoard::Key3, CKeyBoard::Key6, CKeyBoard::Key9, CKeyBoard::KeyHash}) {
            const std::string before = Probe(pad)["state"]["numberText"].asString();
            const POINT at = OnScreen(pad, Probe(pad)["state"]["buttons"][key]["rect"]);
            if (::WindowFromPoint(at) != pad) {
                ADD_FAILURE() << "the key " << key << " is covered by \""
                              << Utf8(WindowTitle(::GetAncestor(::WindowFromPoint(at), GA_ROOT))) << "\"";
                continue;
            }
            ASSERT_TRUE(ClickOn(pad, at));
            EXPECT_TRUE(WaitUntil([&] { return Probe(pad)["state"]["numberText"].asString().size() == before.size() + 1; }))
                << "the key " << key << " did not type";
        }

        // 家人 again, and the picker: what was chosen went with the window,
        // or waits with it after –.
        ASSERT_TRUE(openGroup("家人(3)", "家人"));
        EXPECT_EQ(nullptr, ShownTopWindow(*run_, [picker](HWND h) { return h == picker; }))
            << "the picker came back without 添加成员";
        ASSERT_TRUE(openPicker());
        EXPECT_EQ(way.keepsTheChoice ? std::vector<std::string>{kYang} : std::vector<std::string>{}, chosenNumbers());
        ASSERT_TRUE(ClickIndexed(picker, "button", KNMemManagerDialog::CancelButton));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(picker); }));
    }
    // Closed unchanged, 家人 is saved nowhere, and its row still counts three.
    ASSERT_TRUE(ClickIndexed(window_, "button", KNCallFriendGroupDialog::CloseButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(window_); }));
    POINT row{};
    EXPECT_TRUE(RowOf(pageTree, "家人(3)", &row));
    EXPECT_EQ(0u, groupChanges()) << "a group was changed on the service";
    EXPECT_EQ(0, run_->Close());
}

}  // namespace
