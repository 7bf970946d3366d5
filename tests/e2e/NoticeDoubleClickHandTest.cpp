// Quick double clicks by hand on a button that takes its window away from
// under the pointer: the double-click is one click of that button, and its
// second press does nothing to what the window uncovers.
#include "PopupStory.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"

namespace {

using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;
using Kestrin::UI::Dialogs::KNSearcherDialog;
using Kestrin::UI::Dialogs::KNMainDialog;
using Kestrin::UI::Dialogs::KNMessageBox;

bool HasCaptionStarting(const Json::Value& snapshot, const std::string& start) {
    for (const Json::Value& c : snapshot["state"]["controls"]) {
        if (c["caption"].asString().compare(0, start.size(), start) == 0) return true;
    }
    return false;
}

class NoticeDoubleClickHand : public PopupStory {
protected:
    // The service's sign-in notice, pushed over the main window.
    HWND PushSignInNotice(const ProgramRun& run) {
        if (services_->Post("/sip/signin", std::string("{\"to\":\"") + kDemo + "\",\"reward\":\"1.00\",\"result\":0}") !=
            200) {
            return nullptr;
        }
        HWND notice = nullptr;
        WaitUntil([&] {
            return (notice = WindowWhere(run, [](const Json::Value& s) {
                        return HasCaptionStarting(s, Utf8("签到成功"));
                    })) != nullptr;
        });
        return notice;
    }
    // The centre of the notice's button on the screen.
    static POINT ButtonOn(HWND notice, int index) {
        const Json::Value snapshot = Probe(notice);
        for (const Json::Value& c : snapshot["state"]["controls"]) {
            if (c["kind"].asString() == "button" && c["index"].asInt() == index) return OnScreen(notice, c["rect"]);
        }
        return POINT{-1, -1};
    }
    // The index of the pad's shown key under the screen point; -1 when none.
    static int PadKeyAt(HWND pad, POINT screen) {
        ::ScreenToClient(pad, &screen);
        const Json::Value snapshot = Probe(pad);
        for (const Json::Value& b : snapshot["state"]["buttons"]) {
            const RECT r{b["rect"][0].asInt(), b["rect"][1].asInt(), b["rect"][2].asInt(), b["rect"][3].asInt()};
            if (b["shown"].asBool() && ::PtInRect(&r, screen)) return b["index"].asInt();
        }
        return -1;
    }

    // The demo account's compact main window at the screen's left, its pad
    // and its contact list loaded: windows opened from it stand over them.
    void OpenCompactMain(ProgramRun& run) {
        main_ = LogInToMain(run);
        ASSERT_NE(nullptr, main_);
        ASSERT_TRUE(MoveTo(main_, 0, 80));
        ASSERT_TRUE(ClickIndexed(main_, "button", KNMainDialog::WidthButton));
        ASSERT_TRUE(WaitUntil([&] { return Probe(main_)["state"]["compact"].asInt() == 1; }));
        ASSERT_TRUE(ClickCaptioned(main_, "tab", "拨号"));
        pad_ = DialPad(main_);
        ASSERT_NE(nullptr, pad_);
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(pad_) != FALSE; }));
        contacts_ = ContactPage(main_);
        ASSERT_NE(nullptr, contacts_);
        ASSERT_TRUE(WaitUntil([&] { return Probe(contacts_)["state"]["contacts"].asInt() == 8; }));
        tree_ = ::GetDlgItem(contacts_, CContact::IDC_TREE);
        ASSERT_NE(nullptr, tree_);
    }
    bool ChooseTab(const char* caption, int index) {
        return ClickCaptioned(main_, "tab", caption) &&
               WaitUntil([&] { return Probe(main_)["state"]["selectedTab"].asInt() == index; });
    }
    // What a press on the pad would change, as one line.
    std::string PadState() {
        return Probe(pad_)["state"]["numberText"].asString() + " invites " + std::to_string(SipLog("invite").size());
    }
    // What a press on the contact list would change, as one line.
    std::string TreeState() {
        std::string picked;
        const Json::Value snapshot = Probe(tree_);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["selected"].asBool()) picked += r["number"].asString() + " ";
        }
        return picked + "calls " + std::to_string(Probe(contacts_)["state"]["callRequests"].asInt());
    }
    bool OnPadKey(POINT at) { return PadKeyAt(pad_, at) >= 0; }
    bool OnTreeRow(POINT at) {
        ::ScreenToClient(tree_, &at);
        RECT client{};
        ::GetClientRect(tree_, &client);
        const Json::Value snapshot = Probe(tree_);
        for (const Json::Value& r : snapshot["state"]["rows"]) {
            if (r["shows"].asString().empty()) continue;
            const RECT row{client.left, r["rect"][1].asInt(), client.right, r["rect"][3].asInt()};
            if (::PtInRect(&row, at)) return true;
        }
        return false;
    }
    // The hand double-clicks the point, which `gone` shows to take its
    // window away; then nothing beneath has changed by `state`.
    void DoubleClickAway(POINT at, const std::function<bool()>& gone, const std::function<std::string()>& state,
                         int gapMs = 100) {
        const std::string before = state();
        ASSERT_TRUE(hand_.MoveTo(at));
        ASSERT_TRUE(hand_.DoubleClick(at, gapMs));
        ASSERT_TRUE(WaitUntil(gone)) << "the window stayed";
        // The double-click has been handled whole once a click after it has.
        ASSERT_TRUE(ChooseTab("历史", KNMainDialog::HistoryTab));
        EXPECT_EQ(before, state()) << "the double-click's second press acted beneath";
    }

    HWND main_ = nullptr;
    HWND pad_ = nullptr;
    HWND contacts_ = nullptr;
    HWND tree_ = nullptr;
};

// A notice pushed over the compact main window stands over the dial pad's
// keys, and over the contact list's rows: a double-click on its 确定 or its
// close cross closes it and presses nothing beneath (no digit typed, no call
// placed, no row picked).
TEST_F(NoticeDoubleClickHand, ADoubleClickThatClosesANoticePressesNothingBeneathIt) {
    auto run = Start();
    ASSERT_NO_FATAL_FAILURE(OpenCompactMain(*run));
    struct BeneathCase {
        const char* name;
        const char* tab;
        int tabIndex;
        int button;  // of the notice
        bool onPad;  // else over the contact list
    };
    const BeneathCase cases[] = {
        {"确定 over a key of the pad", "拨号", KNMainDialog::DialTab, KNMessageBox::OkButton, true},
        {"确定 over a contact", "通讯录", KNMainDialog::ContactTab, KNMessageBox::OkButton, false},
        {"the cross over a contact", "通讯录", KNMainDialog::ContactTab, KNMessageBox::CloseButton, false},
    };
    for (const BeneathCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ChooseTab(c.tab, c.tabIndex));
        HWND notice = PushSignInNotice(*run);
        ASSERT_NE(nullptr, notice) << "no notice";
        const POINT at = ButtonOn(notice, c.button);
        ASSERT_TRUE(c.onPad ? OnPadKey(at) : OnTreeRow(at)) << "nothing that acts lies under " << at.x << "," << at.y;
        ASSERT_TRUE(WaitUntil([&] { return ShownOver(notice).empty(); })) << Stacking(main_);
        DoubleClickAway(
            at, [&] { return !::IsWindowVisible(notice); },
            [&] { return c.onPad ? PadState() : TreeState(); });
    }
    EXPECT_EQ(0, run->Close());
}

// The other windows that a click of theirs takes away from over the main
// window: the settings, the 更改账号 question and the contact editor.
TEST_F(NoticeDoubleClickHand, ADoubleClickThatClosesAWindowOverTheMainWindowPressesNothingBeneathIt) {
    auto run = Start();
    ASSERT_NO_FATAL_FAILURE(OpenCompactMain(*run));
    const auto windowWith = [&](const char* member) {
        HWND found = nullptr;
        WaitUntil([&] { return (found = WindowWhere(*run, [member](const Json::Value& s) { return s["state"].isMember(member); })) != nullptr; });
        return found;
    };
    const auto question = [&] {
        HWND box = nullptr;
        if (PickSettingsItem(*run, main_, 1)) {
            WaitUntil([&] { return (box = WindowShowing(*run, "您确定要退出，更换其他用户登录吗？")) != nullptr; });
        }
        return box;
    };
    const auto editor = [&] {
        return ClickIndexed(contacts_, "button", CContact::AddButton) ? windowWith("addMode") : nullptr;
    };
    // The editor holding a new contact: its 确定 stores it, and the editor
    // goes once the book has answered.
    int added = 0;
    const auto filledEditor = [&]() -> HWND {
        HWND window = editor();
        const std::string number = "1331234000" + std::to_string(++added);
        if (window == nullptr || !TypeInto(::GetDlgItem(window, KNSearcherDialog::IDC_NAME), "Li Lei") ||
            !TypeInto(::GetDlgItem(window, KNSearcherDialog::IDC_NUMBER), number)) {
            return nullptr;
        }
        return window;
    };
    struct WindowCase {
        const char* name;
        const char* tab;
        int tabIndex;
        std::function<HWND()> open;
        const char* caption;  // of the button; null: by index
        int index;
        bool onPad;  // else over the contact list
        int gapMs;   // between the two clicks
    };
    const WindowCase cases[] = {
        {"更改账号 取消", "拨号", KNMainDialog::DialTab, question, nullptr, KNMessageBox::CancelButton, true, 100},
        {"更改账号 cross", "拨号", KNMainDialog::DialTab, question, nullptr, KNMessageBox::CloseButton, true, 100},
        {"添加联系人 取消", "通讯录", KNMainDialog::ContactTab, editor, nullptr, KNSearcherDialog::CancelButton, false, 100},
        // The editor goes when the book has stored the contact, between the
        // two clicks of an unhurried hand.
        {"添加联系人 确定", "通讯录", KNMainDialog::ContactTab, filledEditor, nullptr, KNSearcherDialog::OkButton, false,
         300},
    };
    const auto doubleClickAway = [&](const WindowCase& c) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ChooseTab(c.tab, c.tabIndex));
        HWND window = c.open();
        ASSERT_NE(nullptr, window) << "it did not open";
        ASSERT_TRUE(WaitUntil([&] { return ShownOver(window).empty(); })) << Stacking(main_);
        const POINT at = c.caption != nullptr ? OnScreen(window, ControlCaptioned(Probe(window), "button", c.caption)["rect"])
                                              : ButtonOn(window, c.index);
        ASSERT_TRUE(c.onPad ? OnPadKey(at) : OnTreeRow(at)) << "nothing that acts lies under " << at.x << "," << at.y;
        DoubleClickAway(
            at, [&] { return !::IsWindowVisible(window); }, [&] { return PadState() + " / " + TreeState(); }, c.gapMs);
        EXPECT_FALSE(::IsWindowVisible(window)) << "it came back";
    };
    for (const WindowCase& c : cases) ASSERT_NO_FATAL_FAILURE(doubleClickAway(c));
    // The same after the conference window has come and gone.
    HWND conference = OpenConference(*run, main_);
    ASSERT_NE(nullptr, conference);
    ASSERT_TRUE(ClickIndexed(conference, "button", KNCallFriendGroupDialog::HideButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(conference); }));
    for (const WindowCase& c : cases) ASSERT_NO_FATAL_FAILURE(doubleClickAway(c));
    EXPECT_EQ(0, run->Close());
}

}  // namespace
