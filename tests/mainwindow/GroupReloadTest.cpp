// The account's call groups: loaded at every login through the real host,
// reloaded by the group-call tab, against the account service stand-in and
// its log.
#include "HostedMainWindow.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "core/ServiceSettings.h"

#include <functional>

namespace {

using Kestrin::UI::Dialogs::KNMainDialog;

const char kGroupPath[] = "/Application/vonari/confgroup.jsp";

// Keeps, in logged order, the account requests on the group path whose JSON body has the given
// oper_type; the tests count before an action and compare against that count.
std::vector<Json::Value> GroupRequests(const char* operation) {
    std::vector<Json::Value> out;
    for (const Json::Value& r : Services().RequestsFor("account", kGroupPath)) {
        if (r["body_json"]["oper_type"].asString() == operation) out.push_back(r);
    }
    return out;
}

// Reads the loaded group list from the probe snapshot, while TreeRows reads the tree's row texts;
// the two can differ, as the defaults test shows.
std::vector<std::string> GroupNames(const Json::Value& probe) {
    std::vector<std::string> names;
    for (const Json::Value& g : probe["state"]["groups"]) names.push_back(g["name"].asString());
    return names;
}

std::vector<std::string> TreeRows(const Json::Value& probe) {
    std::vector<std::string> rows;
    for (const Json::Value& row : probe["state"]["groupTreeRows"]) rows.push_back(row.asString());
    return rows;
}

TEST_F(HostedMainWindowTest, ALoginLoadsTheAccountsGroupsAndAddsNone) {
    // Counted before the host exists, so this login's query and any adds show up as the
    // difference.
    const size_t queries = GroupRequests("query").size();
    const size_t adds = GroupRequests("add").size();
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    const Json::Value seen = ProbeMain();
    EXPECT_EQ((std::vector<std::string>{u8"家人", u8"同事"}), GroupNames(seen));
    EXPECT_EQ((std::vector<std::string>{u8"家人(3)", u8"同事(4)"}), TreeRows(seen));
    EXPECT_EQ(queries + 1, GroupRequests("query").size());
    EXPECT_EQ(adds, GroupRequests("add").size());
    EXPECT_FALSE(Main()->IsGroupNameUnused("家人"));
}

TEST_F(HostedMainWindowTest, AnAccountWithoutGroupsGetsTheTwoDefaultsOnTheService) {
    const size_t queries = GroupRequests("query").size();
    const size_t addsBefore = GroupRequests("add").size();
    MakeHost();
    ASSERT_TRUE(LogIn("13700137000", "111111"));
    EXPECT_EQ(queries + 1, GroupRequests("query").size());
    std::vector<Json::Value> adds = GroupRequests("add");
    // This account has no groups on the service, so its login adds exactly two.
    ASSERT_EQ(addsBefore + 2, adds.size());
    // Drops the adds logged before this login, so that adds[0] and adds[1] are this login's two,
    // checked in that order.
    adds.erase(adds.begin(), adds.begin() + static_cast<long>(addsBefore));
    const struct {
        const char* name;
        const char* id;
    } wanted[] = {{u8"我的家人", "137001370001"}, {u8"我的朋友", "137001370002"}};
    for (size_t i = 0; i < 2; ++i) {
        // Each add carries its group as the first entry of the body's context array.
        const Json::Value& group = adds[i]["body_json"]["context"][0];
        EXPECT_EQ(wanted[i].name, group["group_name"].asString());
        EXPECT_EQ(wanted[i].id, group["group_id"].asString());
        EXPECT_EQ("private", group["group_type"].asString());
        EXPECT_EQ(0u, group["member"].size());
    }
    // The rows show them; the list itself waits for the next query.
    EXPECT_EQ((std::vector<std::string>{u8"我的家人(1)", u8"我的朋友(1)"}), TreeRows(ProbeMain()));
    // The loaded list stays empty after the adds, so even a default's name counts as unused, while
    // the service's own state already holds both groups.
    EXPECT_TRUE(GroupNames(ProbeMain()).empty());
    EXPECT_TRUE(Main()->IsGroupNameUnused("我的家人"));
    const Json::Value state = Services().GetJson("/state/account?number=13700137000");
    EXPECT_EQ(2u, state["groups"].size());
}

TEST_F(HostedMainWindowTest, AGroupQueryThatFailsAddsNothingAndTheLoginGoesOn) {
    const char* faults[] = {
        R"({"mode":"failure_text","text":"maintenance"})", R"({"mode":"not_json"})", R"({"mode":"http500"})",
        R"({"mode":"empty"})",                          R"({"mode":"close"})",
    };
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        Services().ResetState();
        Services().ClearFaults();
        std::string f = fault;
        // Aims each fault at the group path by inserting after the opening brace:
        // {"mode":"http500"} becomes {"party":"account","path":...,"mode":"http500"}. With no
        // "times", the fault stays for the whole case.
        f.insert(1, "\"party\":\"account\",\"path\":\"/Application/vonari/confgroup.jsp\",");
        ASSERT_TRUE(Services().AddFault(f));
        const size_t addsBefore = GroupRequests("add").size();
        MakeHost();
        ASSERT_TRUE(LogIn("13700137000", "111111"));
        // The login still finishes, and a failed query adds no defaults, unlike a reply that lacks
        // the list (next test).
        EXPECT_EQ(addsBefore, GroupRequests("add").size());
        EXPECT_TRUE(TreeRows(ProbeMain()).empty());
        EXPECT_TRUE(GroupNames(ProbeMain()).empty());
        // Each case gets a fresh fixture: TearDown ends the host and its SIP core, and SetUp
        // clears state and faults before the next fault goes in.
        TearDown();
        SetUp();
    }
}

TEST_F(HostedMainWindowTest, AReplyWithoutAGroupListIsAnAccountWithoutGroups) {
    ASSERT_TRUE(Services().AddFault(
        R"({"party":"account","path":"/Application/vonari/confgroup.jsp","mode":"missing_fields","fields":["group_list"],"times":1})"));
    const size_t adds = GroupRequests("add").size();
    MakeHost();
    ASSERT_TRUE(LogIn("13700137000", "111111"));
    // A reply without group_list counts as an account without groups, so the two defaults are
    // added.
    EXPECT_EQ(adds + 2, GroupRequests("add").size());
    EXPECT_EQ((std::vector<std::string>{u8"我的家人(1)", u8"我的朋友(1)"}), TreeRows(ProbeMain()));
}

TEST_F(HostedMainWindowTest, ASlowGroupServiceHoldsTheLoginNoLongerThanTheTimeOut) {
    // The short time-out is in force only while the host is made; it is put back right after
    // MakeHost, so later code sees the saved settings.
    ServiceSettings quick = ServiceSettings::Get();
    const ServiceSettings saved = quick;
    quick.accountRequestTimeoutMs = 2000;
    ServiceSettings::Set(quick);
    // Far longer than the test would wait for the login.
    ASSERT_TRUE(Services().AddFault(
        R"({"party":"account","path":"/Application/vonari/confgroup.jsp","mode":"delay","delay":200,"times":1})"));
    const size_t adds = GroupRequests("add").size();
    MakeHost();
    ServiceSettings::Set(saved);
    // The login must finish although the delayed reply never comes in time; no groups load and
    // none are added.
    EXPECT_TRUE(LogIn("13800138000", "123456"));
    EXPECT_TRUE(GroupNames(ProbeMain()).empty());
    EXPECT_EQ(adds, GroupRequests("add").size());
}

// ---- the group-call tab's reload

// A click of its own on the group tab, `dx` right of its middle; not pumped.
void PressGroupTab(HWND main, int dx = 0) {
    // For tab index n, x is 5 + 55n + 26 = 31 + 55n, plus dx; with dx of -12 and +12, alternate
    // presses land 24 pixels apart. y is fixed at 109.
    const POINT at{5 + 55 * KNMainDialog::GroupTab + 26 + dx, 109};
    PostPress(main, at);
    ::PostMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

TEST_F(HostedMainWindowTest, QuickPressesOnTheGroupTabNeverQueryTwiceAtOnce) {
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    const size_t before = GroupRequests("query").size();
    // No "times" here, so every query of this test is delayed, which keeps a reload running while
    // later presses arrive.
    ASSERT_TRUE(Services().AddFault(R"({"party":"account","path":"/Application/vonari/confgroup.jsp","mode":"delay","delay":1})"));
    // Twenty quick clicks, each its own: every other one on the tab's other
    // side, so that no two make a double-click.
    for (int i = 0; i < 20; ++i) {
        PressGroupTab(MainHwnd(), i % 2 == 0 ? -12 : 12);
        PumpPending();
    }
    // First waits for at least one query to reach the service, then for the reload to end, so that
    // the count below is final.
    ASSERT_TRUE(PumpUntil([&] { return GroupRequests("query").size() > before; }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return !Main()->IsGroupReloadRunning(); }, 20000));
    const std::vector<Json::Value> queries = GroupRequests("query");
    // Every logged query must show path_in_progress of 0: none came in while another one on the
    // path was open.
    for (const Json::Value& q : queries) EXPECT_EQ(0, q["path_in_progress"].asInt());
    // Twenty presses, far fewer queries: a press while one runs starts none.
    EXPECT_LT(queries.size() - before, 20u);
    EXPECT_EQ((std::vector<std::string>{u8"家人", u8"同事"}), GroupNames(ProbeMain()));
    std::vector<std::string> pageRows;
    for (const CString& row : Inside(Main()).GroupPage()->GroupRows()) pageRows.push_back(row.GetString());
    EXPECT_EQ((std::vector<std::string>{"家人(3)", "同事(4)"}), pageRows);
}

HWND ShownMenu() {
    // "#32768" is the system class of popup menus. A menu counts only while it is visible.
    HWND menu = ::FindWindowA("#32768", nullptr);
    return menu != nullptr && ::IsWindowVisible(menu) ? menu : nullptr;
}

// Only choosing the group-call tab asks the service for the groups: presses
// elsewhere on the window while the tab is shown ask nothing, however often.
// After each case the tab is chosen again (from 拨号): that one press asks
// once, and being the last asked, its reload ends after any a case started.
TEST_F(HostedMainWindowTest, OnlyChoosingTheGroupTabReloadsTheGroups) {
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    // The login's own reload must be over first, or its query would fall into the counts below.
    ASSERT_TRUE(PumpUntil([&] { return !Main()->IsLoginGroupReloadRunning(); }, 20000));
    Kestrin::UI::Dialogs::KNGroupCallDialog* page = Inside(Main()).GroupPage();
    // Settled means that no reload runs and that the group page's probe shows no refresh pending.
    const auto settled = [&] {
        return !Main()->IsGroupReloadRunning() && !Snapshot(page->GetSafeHwnd())["state"]["refreshPending"].asBool();
    };
    // Selects the dial tab first, so the group-tab press that follows is a real change of tab. Its
    // ASSERTs return only from the lambda, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    const auto chooseGroupTab = [&] {
        const LPARAM dial = MAKELPARAM(5 + 55 * KNMainDialog::DialTab + 26, 109);
        ::PostMessageA(MainHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, dial);
        ::PostMessageA(MainHwnd(), WM_LBUTTONUP, 0, dial);
        PumpPending();
        ASSERT_EQ(KNMainDialog::DialTab, Main()->GetSelectedTab());
        PressGroupTab(MainHwnd());
        PumpPending();
        ASSERT_EQ(KNMainDialog::GroupTab, Main()->GetSelectedTab());
    };
    size_t before = GroupRequests("query").size();
    chooseGroupTab();
    ASSERT_TRUE(PumpUntil([&] { return GroupRequests("query").size() > before && settled(); }, 20000));
    EXPECT_EQ(before + 1, GroupRequests("query").size()) << "the tab chosen";

    // The menu case moves the real cursor, which needs screen coordinates, so the client origin is
    // converted once here.
    POINT origin{0, 0};
    ::ClientToScreen(MainHwnd(), &origin);
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"the settings menu opened and closed with Esc",
         [&] {
             ::SetCursorPos(origin.x + 21, origin.y + 487);
             // Once ShownMenu finds the menu, the scripted step posts Esc to it. The wait ends
             // when the script has run and no menu shows.
             ScriptedSteps script(ShownMenu, {[](HWND menu) { PostKey(menu, VK_ESCAPE); }});
             ClickAt(MainHwnd(), 21, 487);
             ASSERT_TRUE(PumpUntil([&] { return script.Done() && ShownMenu() == nullptr; }, 15000));
         }},
        // Where the press that takes the window back from another lands, or
        // the one that closes a menu by a press beside it.
        {"a press on the title strip", [&] { ClickAt(MainHwnd(), 400, 12); }},
        {"a press above the tabs", [&] { ClickAt(MainHwnd(), 140, 80); }},
    };
    // Each case presses three times, and the group tab must stay selected. Choosing the tab again
    // must then add exactly one query over the count taken before the presses, so the presses
    // themselves asked for nothing.
    for (const Case& c : cases) {
        before = GroupRequests("query").size();
        for (int i = 0; i < 3; ++i) {
            ASSERT_NO_FATAL_FAILURE(c.press()) << c.name;
            PumpPending();
            ASSERT_EQ(KNMainDialog::GroupTab, Main()->GetSelectedTab()) << c.name;
        }
        ASSERT_NO_FATAL_FAILURE(chooseGroupTab());
        ASSERT_TRUE(PumpUntil([&] { return GroupRequests("query").size() > before && settled(); }, 20000)) << c.name;
        EXPECT_EQ(before + 1, GroupRequests("query").size()) << c.name;
    }
}

TEST_F(HostedMainWindowTest, AReloadForAnAccountThatLoggedOutMeanwhileIsDropped) {
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    // Emptied first, so an empty list at the end shows that the delayed reply was not applied over
    // the groups the login loaded.
    Inside(Main()).GroupList().Clear();
    ASSERT_TRUE(Services().AddFault(
        R"({"party":"account","path":"/Application/vonari/confgroup.jsp","mode":"delay","delay":1,"times":1})"));
    const size_t before = GroupRequests("query").size();
    PressGroupTab(MainHwnd());
    ASSERT_TRUE(PumpUntil([&] { return GroupRequests("query").size() > before; }, 10000));
    // The account changes while the reply is on its way.
    Inside(Main()).AccountNumber() = "13900139000";
    // The reply answers the earlier account, so once the reload ends the list must still be empty.
    ASSERT_TRUE(PumpUntil([&] { return !Main()->IsGroupReloadRunning(); }, 20000));
    EXPECT_TRUE(GroupNames(ProbeMain()).empty());
}

}  // namespace
