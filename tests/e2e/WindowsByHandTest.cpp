// Windows other than the dial pad under a real hand: quick clicks on the
// conference window's member rows, presses on the settings window's boxes
// let go outside it, a tab clicked while the recharge answer is shown or
// pressed and let go outside, the contact list walked with the arrow keys
// and searched through a synchronisation.
#include "CallStory.h"

#include "Dravo.UI/DRControl.h"
#include "Kestrin.UI.Controls/KNCheckBox.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include <map>

namespace {

using Kestrin::UI::Controls::KNCheckBox;
using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;
using Kestrin::UI::Dialogs::KNChargeDialog;
using Kestrin::UI::Dialogs::KNRechargeDialog;
using Kestrin::UI::Dialogs::KNMainDialog;

const char kLi[] = "13612345678";    // 李娜
const char kWang[] = "13798765432";  // 王芳
const int kGroupPageTree = 1094;
const char kAutoRun[] = "开机时自动启动Vonari";
const char kAutoLogin[] = "自动登录";

class WindowsByHand : public CallStory {
protected:
    void TearDown() override { RemoveOwnRunValue(); }
    // Number -> status text of a tree's entries.
    static std::map<std::string, std::string> States(HWND tree) {
        std::map<std::string, std::string> states;
        const Json::Value snapshot = Probe(tree);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0) states[r["number"].asString()] = r["status"].asString();
        }
        return states;
    }
    // The contact page, opened by hand with the main window at (0,80), once
    // the synchronised book's eight contacts are listed; null when not.
    HWND OpenSyncedContacts(HWND main) {
        if (!MoveTo(main, 0, 80) || !ClickCaptioned(main, "tab", "通讯录")) {
            ADD_FAILURE() << "no contact tab to click";
            return nullptr;
        }
        HWND page = nullptr;
        if (!WaitUntil([&] {
                page = ChildWhere(main, [](const Json::Value& s) { return s.isMember("callRequests"); });
                return page != nullptr && Probe(page)["state"]["contacts"].asInt() == 8;
            })) {
            ADD_FAILURE() << "the synced contacts are not listed";
            return nullptr;
        }
        return page;
    }
    // The conference window with the group 家人, opened by hand from the
    // call-group page; its member tree, or null.
    HWND OpenFamilyGroup(const ProgramRun& run, HWND main) {
        if (!ClickCaptioned(main, "tab", "群呼")) {
            ADD_FAILURE() << "no tab 群呼";
            return nullptr;
        }
        HWND pageTree = nullptr;
        if (!WaitUntil([&] {
                return (pageTree = FoundIn(Probe(main), [](const Json::Value& w) {
                            return w["id"].asInt() == kGroupPageTree && w["visible"].asBool();
                        })) != nullptr;
            })) {
            ADD_FAILURE() << "no call-group page";
            return nullptr;
        }
        POINT row{};
        if (!RowOf(pageTree, "家人(3)", &row) || !ClickOn(pageTree, row, true)) {
            ADD_FAILURE() << "no row of the group 家人";
            return nullptr;
        }
        HWND window = nullptr;
        if (!WaitUntil([&] {
                return (window = WindowWhere(run, [](const Json::Value& w) {
                            return HasChildId(w, KNCallFriendGroupDialog::IDC_MEMBER_TREE);
                        })) != nullptr;
            }) ||
            !OnScreenWhole(window)) {
            return nullptr;
        }
        return ::GetDlgItem(window, KNCallFriendGroupDialog::IDC_MEMBER_TREE);
    }
};

TEST_F(WindowsByHand, QuickClicksOnAConferenceMemberRowAreEveryOneAClick) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    HWND members = OpenFamilyGroup(*run, main);
    ASSERT_NE(nullptr, members) << "no conference window for 家人";
    const std::map<std::string, std::string> loaded{{kDemo, "1"}, {kLi, "1"}, {kWang, "1"}};
    ASSERT_TRUE(WaitUntil([&] { return States(members) == loaded; }));
    ShootIfAsked("conference-rows-before", ::GetParent(members));

    // Each step ends with one click on 王芳's row, so once her row has
    // changed, the clicks on 李娜's row before it have been handled too.
    struct Step {
        int clicksOnLi;
        const char* li;
        const char* wang;
    };
    const Step steps[] = {{2, "1", "0"}, {3, "0", "1"}, {4, "0", "0"}, {1, "1", "1"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.clicksOnLi << " quick clicks on 李娜");
        POINT li{}, wang{};
        ASSERT_TRUE(RowOf(members, "李娜", &li));
        ASSERT_TRUE(RowOf(members, "王芳", &wang));
        for (int left = s.clicksOnLi; left > 0; left -= 2) {
            ASSERT_TRUE(left >= 2 ? hand_.DoubleClick(li) : hand_.Click(li));
        }
        ASSERT_TRUE(hand_.Click(wang));
        std::map<std::string, std::string> shown;
        ASSERT_TRUE(WaitUntil([&] { return (shown = States(members))[kWang] == s.wang; })) << shown[kWang];
        EXPECT_EQ(s.li, shown[kLi]);
        EXPECT_EQ("1", shown[kDemo]);
    }
    ShootIfAsked("conference-rows-after", ::GetParent(members));
    EXPECT_EQ(0, run->Close());
}

TEST_F(WindowsByHand, APressOnASettingsBoxLetGoOutsideTheWindowChangesNothing) {
    const std::string quotedExe = "\"" + folder_->Exe() + "\"";
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    // The settings menu's first item, by hand.
    ASSERT_TRUE(ClickIndexed(main, "button", KNMainDialog::SettingsButton));
    ASSERT_TRUE(PickMenuItem(*run, 6, 5)) << "no settings menu";
    HWND settings = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (settings = WindowWhere(*run, [](const Json::Value& w) { return w["state"].isMember("upgradePage"); })) !=
               nullptr;
    })) << "no settings window";
    // At the screen's top right, clear of the advertisement window that
    // shows itself in the middle a while after the login.
    RECT frame{};
    ::GetWindowRect(settings, &frame);
    ASSERT_TRUE(MoveTo(settings, ::GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left) - 20, 20));
    ShootIfAsked("settings-before", settings);

    auto boxAt = [&](const char* caption) {
        return OnScreen(settings, ControlCaptioned(Probe(settings), "checkbox", caption)["rect"]);
    };
    ::GetWindowRect(settings, &frame);
    const POINT outside{frame.left - 40, (frame.top + frame.bottom) / 2};
    // A move over the page button after each step: once it shows hovered,
    // the release before it has been handled.
    const std::string pageButton = "软件升级";
    const POINT overButton = OnScreen(settings, ControlCaptioned(Probe(settings), "button", pageButton)["rect"]);
    auto settled = [&] {
        return hand_.MoveTo(overButton) &&
               WaitUntil([&] { return ControlState(settings, "button", pageButton) == Dravo::UI::DRControl::Hover; });
    };

    struct Step {
        const char* box;
        bool letGoOutside;
        int autoRunState;
        int autoLoginState;
    };
    const Step steps[] = {
        {kAutoRun, false, KNCheckBox::Checked, KNCheckBox::Unchecked},
        {kAutoLogin, false, KNCheckBox::Checked, KNCheckBox::Checked},
        {kAutoRun, true, KNCheckBox::Checked, KNCheckBox::Checked},
        {kAutoLogin, true, KNCheckBox::Checked, KNCheckBox::Checked},
        {kAutoRun, false, KNCheckBox::Unchecked, KNCheckBox::Checked},
        {kAutoRun, true, KNCheckBox::Unchecked, KNCheckBox::Checked},
        {kAutoLogin, false, KNCheckBox::Unchecked, KNCheckBox::Unchecked},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << Utf8(s.box) << (s.letGoOutside ? " let go outside" : " clicked"));
        const POINT box = boxAt(s.box);
        ASSERT_TRUE(hand_.MoveTo(box));
        ASSERT_TRUE(WaitUntil([&] { return ControlState(settings, "button", pageButton) != Dravo::UI::DRControl::Hover; }));
        ASSERT_TRUE(s.letGoOutside ? hand_.Drag(box, outside) : hand_.Click(box));
        ASSERT_TRUE(settled()) << "the page button is drawn " << ControlState(settings, "button", pageButton) << "; "
                               << MouseTarget(overButton);
        const Json::Value state = Probe(settings)["state"];
        EXPECT_EQ(s.autoRunState, ControlState(settings, "checkbox", kAutoRun));
        EXPECT_EQ(s.autoLoginState, ControlState(settings, "checkbox", kAutoLogin));
        // Each setting is what its box shows.
        EXPECT_EQ(s.autoRunState == KNCheckBox::Checked, state["autoRun"].asBool());
        EXPECT_EQ(s.autoLoginState == KNCheckBox::Checked, state["autoLogin"].asBool());
        EXPECT_EQ(s.autoRunState == KNCheckBox::Checked ? quotedExe : std::string(), RunValue());
    }
    ShootIfAsked("settings-after", settings);
    EXPECT_EQ(0, run->Close());
}

TEST_F(WindowsByHand, OneClickOnATabWhileTheRechargeAnswerShowsShowsThatTabsPage) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    auto partWith = [main](const char* member) {
        return FoundIn(Probe(main), [member](const Json::Value& w) { return w["state"].isMember(member); });
    };

    // A card recharged on the credit page: the answer strip waits for a click.
    ASSERT_TRUE(ClickCaptioned(main, "tab", "赚话费"));
    HWND credit = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (credit = partWith("signPanelShown")) != nullptr && ::IsWindowVisible(credit); }));
    ASSERT_TRUE(ClickIndexed(credit, "button", KNChargeDialog::RechargeBar));
    HWND recharge = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (recharge = partWith("stripShown")) != nullptr && ::IsWindowVisible(recharge); }));
    ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_CARD), "8800000000000002"));
    ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_PASSWORD), "12345678"));
    ASSERT_TRUE(ClickCaptioned(recharge, "button", "充值"));
    ASSERT_TRUE(WaitUntil([&] { return Probe(recharge)["state"]["stripShown"].asBool(); })) << "no answer shown";
    ShootIfAsked("recharge-answer", main);

    // One click on each other tab in turn, the first while the strip shows.
    struct TabCase {
        const char* caption;
        int index;
    };
    const TabCase tabs[] = {{"拨号", KNMainDialog::DialTab}, {"通讯录", KNMainDialog::ContactTab}};
    for (const TabCase& t : tabs) {
        SCOPED_TRACE(Utf8(t.caption));
        // The pointer comes to rest on the tab first: the strip holds the
        // mouse, so the tab sees no hover before the click.
        const POINT at = OnScreen(main, ControlCaptioned(Probe(main), "tab", t.caption)["rect"]);
        ASSERT_TRUE(hand_.MoveTo(at));
        ASSERT_TRUE(hand_.Click(at));
        // The tab is chosen at the release: once it is, the click is handled.
        ASSERT_TRUE(WaitUntil([&] { return Probe(main)["state"]["selectedTab"].asInt() == t.index; }));
        EXPECT_FALSE(Probe(recharge)["state"]["stripShown"].asBool());
        const HWND page = t.index == KNMainDialog::DialTab
                              ? DialPad(main)
                              : partWith("callRequests");
        ASSERT_NE(nullptr, page);
        EXPECT_TRUE(::IsWindowVisible(page)) << "the chosen tab shows no page";
        EXPECT_FALSE(::IsWindowVisible(credit));
    }
    ShootIfAsked("tab-after-recharge-answer", main);
    EXPECT_EQ(0, run->Close());
}

TEST_F(WindowsByHand, APressOnATabLetGoOutsideTheWindowLeavesTheChosenTabsPageAlone) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    ASSERT_TRUE(ClickCaptioned(main, "tab", "通讯录"));
    ASSERT_TRUE(WaitUntil([&] { return Probe(main)["state"]["selectedTab"].asInt() == KNMainDialog::ContactTab; }));
    const HWND contacts = FoundIn(Probe(main), [](const Json::Value& w) { return w["state"].isMember("callRequests"); });
    ASSERT_NE(nullptr, contacts);
    const HWND pad = DialPad(main);
    ASSERT_NE(nullptr, pad);

    // Pressed on 拨号, whose page shows at the press, then slid off the
    // window and let go there.
    const POINT tab = OnScreen(main, ControlCaptioned(Probe(main), "tab", "拨号")["rect"]);
    RECT frame{};
    ::GetWindowRect(main, &frame);
    ASSERT_TRUE(hand_.Drag(tab, POINT{frame.right + 150, tab.y}));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(pad); }))
        << "the release outside never ended the press: two pages show";
    EXPECT_EQ(KNMainDialog::ContactTab, Probe(main)["state"]["selectedTab"].asInt());
    EXPECT_TRUE(::IsWindowVisible(contacts));
    ShootIfAsked("tab-pressed-and-let-go-outside", main);
    EXPECT_EQ(0, run->Close());
}

TEST_F(WindowsByHand, TheArrowKeysWalkDownTheContactList) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    HWND page = OpenSyncedContacts(main);
    ASSERT_NE(nullptr, page);
    HWND tree = ::GetDlgItem(page, CContact::IDC_TREE);
    ASSERT_NE(nullptr, tree);
    // The entries top to bottom, and which one is selected (-1 for none).
    auto entries = [&](int* selected) {
        std::vector<std::string> names;
        *selected = -1;
        const Json::Value snapshot = Probe(tree);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() != 0) continue;
            if (r["selected"].asBool()) *selected = static_cast<int>(names.size());
            names.push_back(r["name"].asString());
        }
        return names;
    };

    // The user clicks the first entry (the secretary, which the group's row
    // shows), then walks down with the arrow key.
    POINT first{};
    ASSERT_TRUE(RowOf(tree, "Vonari小秘书", &first));
    ASSERT_TRUE(ClickOn(tree, first));
    int selected = -1;
    ASSERT_TRUE(WaitUntil([&] { return entries(&selected).size() == 9 && selected == 0; })) << selected;
    const int fills = Probe(page)["state"]["fills"].asInt();
    const int steps = 6;
    for (int i = 1; i <= steps; ++i) {
        ASSERT_TRUE(hand_.Key("Down"));
        ASSERT_TRUE(WaitUntil([&] { return entries(&selected), selected == i; }))
            << "after " << i << " presses of Down the selection is at " << selected;
    }
    // No key release built the list again; the selected entry is in view.
    EXPECT_EQ(fills, Probe(page)["state"]["fills"].asInt());
    const std::vector<std::string> names = entries(&selected);
    ASSERT_EQ(steps, selected);
    bool inView = false;
    const Json::Value snapshot = Probe(tree);
    for (const Json::Value& row : snapshot["state"]["rows"]) {
        if (row["shows"].asString() == names[static_cast<size_t>(steps)]) inView = true;
    }
    EXPECT_TRUE(inView) << names[static_cast<size_t>(steps)] << " is not in view";
    ShootIfAsked("contacts-walked-with-arrows", main);
    EXPECT_EQ(0, run->Close());
}

TEST_F(WindowsByHand, ATypedSearchStaysThroughTheSynchronisationsRefill) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    HWND page = OpenSyncedContacts(main);
    ASSERT_NE(nullptr, page);
    HWND tree = ::GetDlgItem(page, CContact::IDC_TREE);
    const auto names = [&] {
        std::vector<std::string> shown;
        const Json::Value snapshot = Probe(tree);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0) shown.push_back(r["name"].asString());
        }
        return shown;
    };
    const std::vector<std::string> found{Utf8("刘洋"), Utf8("王芳")};  // the numbers holding 137
    ASSERT_TRUE(TypeInto(::GetDlgItem(page, CContact::IDC_SEARCH), "137"));
    ASSERT_TRUE(WaitUntil([&] { return names() == found; })) << names().size() << " entries";

    // The user synchronises: the refill lists what the box still asks for.
    const int fills = Probe(page)["state"]["fills"].asInt();
    ASSERT_TRUE(ClickIndexed(page, "button", CContact::SyncButton));
    ASSERT_TRUE(WaitUntil([&] {
        const Json::Value state = Probe(page)["state"];
        return state["fills"].asInt() > fills && !state["syncRunning"].asBool();
    })) << "the synchronisation did not end";
    EXPECT_EQ(found, names());
    ShootIfAsked("contacts-search-after-sync", main);
    EXPECT_EQ(0, run->Close());
}

}  // namespace
