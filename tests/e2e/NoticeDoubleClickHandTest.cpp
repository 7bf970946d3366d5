// Quick double clicks by hand on a button that takes its window away from
// under the pointer: the double-click is one click of that button, and its
// second press does nothing to what the window uncovers.
#include "PopupStory.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"

namespace {

using Kestrin::UI::Dialogs::CContact;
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
};

// A notice pushed over the compact main window stands over the dial pad's
// keys, and over the contact list's rows: a double-click on its 确定 or its
// close cross closes it and presses nothing beneath (no digit typed, no call
// placed, no row picked).
TEST_F(NoticeDoubleClickHand, ADoubleClickThatClosesANoticePressesNothingBeneathIt) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    // The compact window: the notice stands over the pages, not beside them.
    ASSERT_TRUE(ClickIndexed(main, "button", KNMainDialog::WidthButton));
    ASSERT_TRUE(WaitUntil([&] { return Probe(main)["state"]["compact"].asInt() == 1; }));
    ASSERT_TRUE(ClickCaptioned(main, "tab", "拨号"));
    HWND pad = DialPad(main);
    ASSERT_NE(nullptr, pad);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(pad) != FALSE; }));
    HWND contacts = ContactPage(main);
    ASSERT_NE(nullptr, contacts);
    ASSERT_TRUE(WaitUntil([&] { return Probe(contacts)["state"]["contacts"].asInt() == 8; }));
    HWND tree = ::GetDlgItem(contacts, CContact::IDC_TREE);
    ASSERT_NE(nullptr, tree);

    // What a press beneath would change, as one line.
    const auto padState = [&] {
        return Probe(pad)["state"]["numberText"].asString() + " invites " + std::to_string(SipLog("invite").size());
    };
    const auto treeState = [&] {
        std::string picked;
        const Json::Value snapshot = Probe(tree);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["selected"].asBool()) picked += r["number"].asString() + " ";
        }
        return picked + "calls " + std::to_string(Probe(contacts)["state"]["callRequests"].asInt());
    };
    // Whether a point of the screen is on something of the page that acts.
    const auto onPadKey = [&](POINT at) { return PadKeyAt(pad, at) >= 0; };
    const auto onTreeRow = [&](POINT at) {
        ::ScreenToClient(tree, &at);
        RECT client{};
        ::GetClientRect(tree, &client);
        const Json::Value snapshot = Probe(tree);
        for (const Json::Value& r : snapshot["state"]["rows"]) {
            if (r["shows"].asString().empty()) continue;
            const RECT row{client.left, r["rect"][1].asInt(), client.right, r["rect"][3].asInt()};
            if (::PtInRect(&row, at)) return true;
        }
        return false;
    };

    struct BeneathCase {
        const char* name;
        const char* tab;
        int tabIndex;
        int button;  // of the notice
        std::function<bool(POINT)> acts;
        std::function<std::string()> state;
    };
    const BeneathCase cases[] = {
        {"确定 over a key of the pad", "拨号", KNMainDialog::DialTab, KNMessageBox::OkButton, onPadKey, padState},
        {"确定 over a contact", "通讯录", KNMainDialog::ContactTab, KNMessageBox::OkButton, onTreeRow, treeState},
        {"the cross over a contact", "通讯录", KNMainDialog::ContactTab, KNMessageBox::CloseButton, onTreeRow, treeState},
    };
    for (const BeneathCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ClickCaptioned(main, "tab", c.tab));
        ASSERT_TRUE(WaitUntil([&] { return Probe(main)["state"]["selectedTab"].asInt() == c.tabIndex; }));
        HWND notice = PushSignInNotice(*run);
        ASSERT_NE(nullptr, notice) << "no notice";
        const POINT at = ButtonOn(notice, c.button);
        ASSERT_TRUE(c.acts(at)) << "nothing that acts lies under the button at " << at.x << "," << at.y;
        ASSERT_TRUE(WaitUntil([&] { return ShownOver(notice).empty(); })) << Stacking(main);

        const std::string before = c.state();
        ASSERT_TRUE(hand_.MoveTo(at));
        ASSERT_TRUE(hand_.DoubleClick(at));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(notice); })) << "the notice stayed";
        // The double-click has been handled whole once a click after it has.
        ASSERT_TRUE(ClickCaptioned(main, "tab", "历史"));
        ASSERT_TRUE(WaitUntil([&] { return Probe(main)["state"]["selectedTab"].asInt() == KNMainDialog::HistoryTab; }));
        EXPECT_EQ(before, c.state()) << "the double-click's second press acted beneath the notice";
    }
    EXPECT_EQ(0, run->Close());
}

}  // namespace
