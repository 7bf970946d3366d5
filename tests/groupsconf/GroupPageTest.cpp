// The call-group page: its rows as the service holds the groups, the default
// groups, failed queries, deleting by identifier, the editor's group modes
// and opening a group in the conference window.
#include "GroupsConfFixture.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "core/AppGlobals.h"

#include <algorithm>
#include <cstdio>

namespace {

// The tester's account holds the six groups that the first test lists. The empty account's page
// shows only the two default groups.
const char kTester[] = "13600136000";
const char kTesterPassword[] = "222222";
const char kEmpty[] = "13700137000";
const char kEmptyPassword[] = "111111";

// The match is exact, so a row name is found only with its member count, as in "空组(1)", never by
// the bare group name.
bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

using GroupPageTest = GroupsConfTest;

// Rows follow the service's order and carry the group identifier as their number. That is how the
// two rows of one shared name are told apart: by identifier and by count. The eleven-character
// stored name is shown shortened.
TEST_F(GroupPageTest, RowsShowTheGroupsAsTheServiceHoldsThemEachWithItsIdentifier) {
    LogInAs(kTester, kTesterPassword);
    PressGroupTab();
    const std::vector<TreeRow> rows = Rows(PageTree());
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"同名组(2)", "same-name-a"},  {"同名组(3)", "same-name-b"},
        {"老同学(高中)(2)", "bracket"}, {"一二三四五六七八九十...(4)", "eleven"},
        {"空组(1)", "empty"},           {"大组(81)", "eighty"}};
    ASSERT_EQ(expected.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(Utf8(expected[i].first), rows[i].name) << i;
        EXPECT_EQ(expected[i].second, rows[i].number) << i;
    }
    const Json::Value tree = Snapshot(PageTree());
    EXPECT_EQ(1, tree["state"]["style"].asInt());
    // Each row shows on the screen, the first one in the top row.
    EXPECT_EQ(Utf8("同名组(2)"), tree["state"]["rows"][0]["shows"].asString());
    // An account that already has groups gets no defaults made. A single add request here would
    // mean the page took the account for an empty one.
    EXPECT_TRUE(GroupRequests("add").empty());
    SaveShotIfAsked(Main()->GetSafeHwnd(), "group-page");
}

// The page makes the defaults itself only when its own query finds no groups. Resetting the
// service after the login forces that case on the tab press that follows.
TEST_F(GroupPageTest, AnAccountWithoutGroupsGetsTheTwoDefaultRowsAndMakesThemOnTheService) {
    LogInAs(kEmpty, kEmptyPassword);
    // The login made the defaults; the service forgets them again.
    Services().ResetState();
    PressGroupTab();
    const std::vector<TreeRow> rows = Rows(PageTree());
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(Utf8("我的家人(1)"), rows[0].name);
    // Default identifiers are the account number with 1 or 2 appended, so the family group here is
    // "137001370001".
    EXPECT_EQ(std::string(kEmpty) + "1", rows[0].number);
    EXPECT_EQ(Utf8("我的朋友(1)"), rows[1].name);
    EXPECT_EQ(std::string(kEmpty) + "2", rows[1].number);
    const std::vector<Json::Value> adds = GroupRequests("add");
    ASSERT_EQ(2u, adds.size());
    const char* names[] = {"我的家人", "我的朋友"};
    for (size_t i = 0; i < adds.size(); ++i) {
        const Json::Value& context = adds[i]["body_json"]["context"][0];
        EXPECT_EQ(Utf8(names[i]), context["group_name"].asString());
        EXPECT_EQ(std::string(kEmpty) + std::to_string(i + 1), context["group_id"].asString());
        EXPECT_EQ("private", context["group_type"].asString());
        EXPECT_EQ(0u, context["member"].size());
    }
    const std::vector<std::string> ids = GroupIdsOnService(kEmpty);
    EXPECT_TRUE(Contains(ids, std::string(kEmpty) + "1") && Contains(ids, std::string(kEmpty) + "2"));
}

// Each fault has a times value of 1 and hits only the next query. A failed query must not count as
// an empty account: no rows are dropped, no defaults are added, and six groups stay in the main
// window.
TEST_F(GroupPageTest, AFailedQueryMakesNothingAndKeepsTheRows) {
    LogInAs(kTester, kTesterPassword);
    PressGroupTab();
    const std::vector<std::string> before = Names(PageTree());
    ASSERT_EQ(6u, before.size());
    for (const char* mode : {"http500", "not_json", "close"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(Services().AddFault(std::string("{\"party\":\"account\",\"path\":\"/Application/vonari/"
                                                    "confgroup.jsp\",\"times\":1,\"mode\":\"") +
                                        mode + "\"}"));
        PressGroupTab();
        EXPECT_EQ(before, Names(PageTree()));
        EXPECT_EQ(6u, Main()->Groups().size());
        EXPECT_TRUE(GroupRequests("add").empty());
    }
}

// The first account has two groups and the tester has six, so the expected row count shows which
// query's result the page kept.
TEST_F(GroupPageTest, TheRowsAreThoseOfTheAccountLoggedInAndAFailedReloadKeepsWhatItHad) {
    LogInAs("13800138000", "123456");
    PressGroupTab();
    ASSERT_EQ(2u, Rows(PageTree()).size());
    const std::string http500 =
        "{\"party\":\"account\",\"path\":\"/Application/vonari/confgroup.jsp\",\"mode\":\"http500\",\"times\":";
    struct Case {
        const char* name;
        bool loginQueryFails;  // else only the page's reload fails
        size_t rows;
    };
    const Case cases[] = {{"the login's query fails too", true, 0}, {"only the page's reload fails", false, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Logging out empties both the page's rows and the main window's groups. Anything seen
        // after the new login therefore came from that login or from the page's reload.
        host_->Logout();
        PumpPending();
        EXPECT_TRUE(Rows(PageTree()).empty());
        EXPECT_TRUE(Main()->Groups().empty());
        if (c.loginQueryFails) {
            // This fault is added before the login, so the login's own query meets it. With the
            // reload failing too, nothing is loaded and the page shows no rows.
            ASSERT_TRUE(Services().AddFault(http500 + "1}"));
        }
        g_user = kTester;
        g_password = kTesterPassword;
        host_->Login(kTester, kTesterPassword);
        ASSERT_TRUE(PumpUntil([this] { return host_->IsLoggedIn() && Main()->IsWindowVisible(); }, 30000));
        // Added after the login is done, so only the page's reload meets it. In the second case
        // the six groups loaded at login survive the failed reload.
        ASSERT_TRUE(Services().AddFault(http500 + "1}"));
        PressGroupTab();
        EXPECT_EQ(c.rows, Rows(PageTree()).size());
        EXPECT_EQ(c.rows, Main()->Groups().size());
        // Clearing here keeps an unused fault from reaching the next case's login.
        ASSERT_TRUE(Services().ClearFaults("account"));
    }
}

// Groups loaded at login are shown at once. A delayed reload must leave those rows unchanged and
// only raise the busy sign, both in the page's snapshot and as a visible child window.
TEST_F(GroupPageTest, TheGroupsTheLoginLoadedShowAtOnceWithTheBusySignWhileTheReloadWaits) {
    using Kestrin::UI::Dialogs::KNGroupCallDialog;
    LogInAs("13800138000", "123456");
    const std::vector<std::string> loaded{Utf8("家人(3)"), Utf8("同事(4)")};
    ASSERT_EQ(2u, Main()->Groups().size());
    const auto busySign = [this] { return Snapshot(Page()->GetSafeHwnd())["state"]["busySign"].asBool(); };
    EXPECT_FALSE(busySign());
    // The page's reload waits for the service's answer.
    ASSERT_TRUE(Services().AddFault(
        "{\"party\":\"account\",\"path\":\"/Application/vonari/confgroup.jsp\",\"times\":1,"
        "\"mode\":\"delay\",\"delay\":60}"));
    const size_t before = GroupRequests("query").size();
    // A click at this fixed point of the main window has to start a group query, as the wait that
    // follows demands within fifteen seconds.
    ClickAt(Main()->GetSafeHwnd(), 140, 108);
    ASSERT_TRUE(PumpUntil([&] { return GroupRequests("query").size() > before; }, 15000)) << "no group query";
    PumpPending();
    ASSERT_TRUE(Main()->IsGroupReloadRunning());
    EXPECT_EQ(loaded, Names(PageTree()));
    EXPECT_TRUE(busySign());
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(Page()->GetSafeHwnd(), KNGroupCallDialog::IDC_BUSY_SIGN)));
    Shot(Main()->GetSafeHwnd(), "group-page-reload-waits");

    // After the delayed reload ends, the rows are still the two loaded ones and the busy sign is
    // hidden again.
    ASSERT_TRUE(Services().ClearFaults("account"));
    ASSERT_TRUE(WaitForReload());
    EXPECT_EQ(loaded, Names(PageTree()));
    EXPECT_FALSE(busySign());
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(Page()->GetSafeHwnd(), KNGroupCallDialog::IDC_BUSY_SIGN)));
}

// Each case deletes one group, by the row menu's item 1 or by the page's delete command. The
// request and the result are checked by identifier, so removing same-name-b must leave same-name-a
// in place.
TEST_F(GroupPageTest, DeletingAGroupRemovesExactlyItsIdentifierWhateverItsName) {
    LogInAs(kTester, kTesterPassword);
    PressGroupTab();
    struct Case {
        const char* row;
        const char* id;
        bool byMenu;
    };
    const Case cases[] = {{"同名组(3)", "same-name-b", true},
                          {"老同学(高中)(2)", "bracket", false},
                          {"一二三四五六七八九十...(4)", "eleven", false},
                          {"空组(1)", "empty", true}};
    size_t left = GroupIdsOnService(kTester).size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(ClickRow(PageTree(), Utf8(c.row)));
        if (c.byMenu) {
            ChooseFromMenu(Utf8(c.row), 1);
        } else {
            Page()->SendMessage(WM_COMMAND, Kestrin::UI::Dialogs::KNGroupCallDialog::DeleteGroupCommand, 0);
        }
        ASSERT_TRUE(WaitForGroupChange());
        const std::vector<std::string> ids = GroupIdsOnService(kTester);
        // The pre-decrement makes the expected counts 5, 4, 3 and 2 over the four cases, starting
        // from the six groups.
        EXPECT_EQ(--left, ids.size());
        EXPECT_FALSE(Contains(ids, c.id));
        EXPECT_FALSE(Contains(Names(PageTree()), Utf8(c.row)));
        const std::vector<Json::Value> deletes = GroupRequests("delete");
        ASSERT_FALSE(deletes.empty());
        EXPECT_EQ(c.id, deletes.back()["body_json"]["context"][0]["group_id"].asString());
    }
    // The other group of the shared name is still there, on both sides.
    EXPECT_TRUE(Contains(GroupIdsOnService(kTester), "same-name-a"));
    EXPECT_TRUE(Contains(Names(PageTree()), Utf8("同名组(2)")));
    EXPECT_FALSE(NoticeShown());
}

// A default group is refused before any request is sent. So there is no wait for a group change,
// and the delete list stays empty.
TEST_F(GroupPageTest, ADefaultGroupIsNeverDeleted) {
    LogInAs(kEmpty, kEmptyPassword);
    PressGroupTab();
    ASSERT_TRUE(ClickRow(PageTree(), Utf8("我的家人(1)")));
    Page()->SendMessage(WM_COMMAND, Kestrin::UI::Dialogs::KNGroupCallDialog::DeleteGroupCommand, 0);
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ("默认分组不能删除", NoticeText());
    EXPECT_TRUE(GroupRequests("delete").empty());
    EXPECT_EQ(2u, Rows(PageTree()).size());
}

// A refusal text from the service is shown as it stands. A dropped connection shows the network
// notice instead. Either way the group stays on both the service and the page.
TEST_F(GroupPageTest, ARefusedOrFailedDeleteKeepsTheGroupAndSaysWhy) {
    LogInAs(kTester, kTesterPassword);
    PressGroupTab();
    struct Case {
        const char* fault;
        const char* notice;
    };
    const Case cases[] = {
        {"{\"party\":\"account\",\"path\":\"/Application/vonari/confgroup.jsp\",\"times\":1,"
         "\"mode\":\"failure_text\",\"text\":\"组群正在使用\"}",
         "组群正在使用"},
        {"{\"party\":\"account\",\"path\":\"/Application/vonari/confgroup.jsp\",\"times\":1,\"mode\":\"close\"}",
         "网络不可用"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        ASSERT_TRUE(Services().AddFault(Utf8(c.fault)));
        ASSERT_TRUE(ClickRow(PageTree(), Utf8("空组(1)")));
        Page()->SendMessage(WM_COMMAND, Kestrin::UI::Dialogs::KNGroupCallDialog::DeleteGroupCommand, 0);
        ASSERT_TRUE(WaitForGroupChange());
        EXPECT_TRUE(NoticeShown());
        EXPECT_EQ(c.notice, NoticeText());
        EXPECT_TRUE(Contains(Names(PageTree()), Utf8("空组(1)")));
        EXPECT_TRUE(Contains(GroupIdsOnService(kTester), "empty"));
        EXPECT_EQ(6u, Main()->Groups().size());
        HideNotice();
    }
}

// A delete whose answer is lost on its way back: the service may have taken
// it or not. The page reads the groups again and shows what it holds, so a
// group the service deleted leaves its row, and one it kept stays.
TEST_F(GroupPageTest, ADeleteWhoseAnswerWasLostShowsWhatTheServiceHolds) {
    // When process is true the service applies the delete and then spoils the reply. Only the
    // reload after the notice can show whether the group is gone, which is why the page rereads
    // the groups.
    LogInAs(kTester, kTesterPassword);
    PressGroupTab();
    struct Case {
        const char* name;
        const char* fault;
        bool deleted;  // on the service
    };
    const Case cases[] = {
        {"not taken, the connection dropped", R"("mode":"close")", false},
        {"taken, the connection dropped", R"("mode":"close","process":true)", true},
        {"taken, a reply that is not JSON", R"("mode":"not_json","process":true)", true},
        {"taken, cut short", R"("mode":"cut","process":true)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Services().AddFault(std::string(R"({"party":"account","path":"/Application/vonari/confgroup.jsp",)") +
                                        R"("operation":"delete","times":1,)" + c.fault + "}"));
        ASSERT_TRUE(ClickRow(PageTree(), Utf8("空组(1)")));
        Page()->SendMessage(WM_COMMAND, Kestrin::UI::Dialogs::KNGroupCallDialog::DeleteGroupCommand, 0);
        ASSERT_TRUE(WaitForGroupChange());
        EXPECT_TRUE(NoticeShown());
        EXPECT_EQ("网络不可用", NoticeText());
        HideNotice();
        ASSERT_TRUE(WaitForReload());
        EXPECT_EQ(!c.deleted, Contains(GroupIdsOnService(kTester), "empty"));
        EXPECT_EQ(!c.deleted, Contains(Names(PageTree()), Utf8("空组(1)")));
        // The main window's list follows the service as well: five groups once the delete was
        // taken, six when it was not.
        EXPECT_EQ(c.deleted ? 5u : 6u, Main()->Groups().size());
        // The group back for the next case, as the page shows after a reload.
        Services().ResetState();
        Main()->GroupsChanged();
        ASSERT_TRUE(WaitForReload());
        ASSERT_TRUE(Contains(Names(PageTree()), Utf8("空组(1)")));
    }
}

// Menu item 2 renames and item 0 creates, as the page's first button does. Each check hides the
// editor again, so the next opening is a fresh one.
TEST_F(GroupPageTest, NewGroupAndRenameOpenTheEditorInTheirModes) {
    LogInAs(kTester, kTesterPassword);
    PressGroupTab();
    Kestrin::UI::Dialogs::KNSearcherDialog* editor = Main()->ContactEditor();
    CRect page;
    Page()->GetClientRect(&page);
    Page()->ClientToScreen(&page);

    auto check = [&](const char* title, bool rename) {
        ASSERT_TRUE(PumpUntil([&] { return editor->IsWindowVisible() != FALSE; }));
        CString text;
        editor->GetWindowText(text);
        EXPECT_EQ(title, std::string(text));
        EXPECT_FALSE(editor->IsAddMode());
        EXPECT_TRUE(editor->IsGroupMode());
        EXPECT_EQ(rename, editor->IsRenameMode());
        CRect placed;
        editor->GetWindowRect(&placed);
        // The editor is placed from the page's client rectangle in screen coordinates. It sits 5
        // pixels left of the page and 250 above its bottom, 300 wide and 150 high.
        EXPECT_EQ(CRect(page.left - 5, page.bottom - 250, page.left + 295, page.bottom - 100), placed);
        editor->ShowWindow(SW_HIDE);
    };

    // The page's own button, then the menu's first item.
    ClickButton(Page()->GetSafeHwnd(), 0);
    check("创建组群", false);

    ASSERT_TRUE(ClickRow(PageTree(), Utf8("一二三四五六七八九十...(4)")));
    ChooseFromMenu(Utf8("一二三四五六七八九十...(4)"), 2);
    check("修改群组名称", true);
    // The whole stored name and the identifier, not the shortened row.
    EXPECT_EQ("一二三四五六七八九十百", std::string(editor->GroupNameToRename()));
    EXPECT_EQ("eleven", std::string(editor->GroupIdToRename()));

    ChooseFromMenu(Utf8("一二三四五六七八九十...(4)"), 0);
    check("创建组群", false);
}

// A double-click fills the conference window with the group's identifier, its full stored name and
// a member tree. That tree has one extra first row for the user's own number, which is why the
// count is members plus one.
TEST_F(GroupPageTest, ADoubleClickOpensThatGroupBesideThePage) {
    LogInAs(kTester, kTesterPassword);
    PressGroupTab();
    struct Case {
        const char* row;
        const char* id;
        const char* name;
        size_t members;
    };
    const Case cases[] = {{"同名组(3)", "same-name-b", "同名组", 2},
                          {"同名组(2)", "same-name-a", "同名组", 1},
                          {"一二三四五六七八九十...(4)", "eleven", "一二三四五六七八九十百", 3},
                          {"空组(1)", "empty", "空组", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(DoubleClickRow(PageTree(), Utf8(c.row)));
        ASSERT_TRUE(PumpUntil([this] { return Conference()->IsWindowVisible() != FALSE; }));
        EXPECT_EQ(c.id, std::string(Conference()->GetGroupId()));
        EXPECT_EQ(c.name, std::string(Conference()->GetGroupName()));
        const std::vector<TreeRow> rows = Rows(MemberTree());
        ASSERT_EQ(c.members + 1, rows.size());
        EXPECT_EQ(Utf8("本机号码"), rows[0].name);
        EXPECT_EQ(kTester, rows[0].number);
    }
    CRect page;
    Page()->GetClientRect(&page);
    Page()->ClientToScreen(&page);
    CRect placed;
    Conference()->GetWindowRect(&placed);
    // Checked once, after the last opening. The window sits 280 pixels right of the page's left
    // edge and 470 above its bottom, 320 wide and 500 high.
    EXPECT_EQ(CRect(page.left + 280, page.bottom - 470, page.left + 600, page.bottom + 30), placed);
}

}  // namespace

namespace {

// An account of three thousand groups (about 0.9 MB of reply): every group has
// its row, in the service's order, named and counted as the short lists are,
// and the last shows once the list is scrolled to its end.
TEST_F(GroupPageTest, ThreeThousandGroupsAllHaveTheirRows) {
    // The reply for these groups is posted for the empty account before its login, so both the
    // login and the page load them.
    const int count = 3000;
    Json::Value body(Json::objectValue);
    body["number"] = kEmpty;
    body["groups"] = Json::Value(Json::arrayValue);
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) {
        Json::Value group(Json::objectValue);
        char id[64];
        // The zero-padded index makes each identifier 36 characters long and unique. For i = 7 it
        // ends in "-000000000007".
        std::snprintf(id, sizeof id, "5f0c1d2e-3a4b-4c5d-8e6f-%012d", i);
        group["group_id"] = id;
        // Every hundredth name is too long for a row: 22 bytes and a number.
        const bool longName = i % 100 == 7;
        group["group_name"] = Utf8(longName ? "很长的一个群组名称测试" : "组") + std::to_string(i);
        group["group_type"] = "private";
        group["update_time"] = "2024-07-01 09:00:00";
        group["member"] = Json::Value(Json::arrayValue);
        for (int m = 0; m < i % 5; ++m) {
            Json::Value member(Json::objectValue);
            // The phone stays unique within the account because m stays below 5 and each group
            // gets its own step of ten. For i = 3 and m = 2 the phone is 13000000032. The long
            // literal keeps the sum out of int range.
            member["phone"] = std::to_string(13000000000LL + i * 10 + m);
            member["name"] = Utf8("成员");
            group["member"].append(member);
        }

        body["groups"].append(group);
        // The shown count is the member count plus one: group 7 has two members and shows "(3)".
        // This string shadows the loop bound only inside the body, and the final check uses the
        // integer 3000 again.
        const std::string count = "(" + std::to_string(i % 5 + 1) + ")";
        // A long name is expected as its first ten characters followed by "...", with its index
        // dropped, just as the eleven-character stored name is shortened on the tester's page.
        expected.push_back(longName ? Utf8("很长的一个群组名称测...") + count : Utf8("组") + std::to_string(i) + count);
    }
    // The empty indentation keeps the posted body compact. A status of 200 means the service
    // accepted it.
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    ASSERT_EQ(200, Services().Post("/state/groups", Json::writeString(writer, body)));
    LogInAs(kEmpty, kEmptyPassword);
    PressGroupTab();
    // The rows are compared only after the tree reports it has stopped filling, allowing up to
    // thirty seconds for 3000 rows.
    ASSERT_TRUE(PumpUntil([&] { return !Snapshot(PageTree())["state"]["filling"].asBool(); }, 30000));
    EXPECT_EQ(expected, Names(PageTree()));
    const auto shown = [&] {
        std::vector<std::string> rows;
        const Json::Value snapshot = Snapshot(PageTree());
        for (const Json::Value& row : snapshot["state"]["rows"]) {
            if (!row["shows"].asString().empty()) rows.push_back(row["shows"].asString());
        }
        return rows;
    };
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(expected.front(), shown().front());
    ::SendMessageA(PageTree(), WM_VSCROLL, SB_BOTTOM, 0);
    PumpPending();
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(expected.back(), shown().back());
    // The main window's hidden tree holds a row for each as well.
    EXPECT_TRUE(PumpUntil(
        [&] { return Snapshot(Main()->GetSafeHwnd())["state"]["groupTreeRows"].size() == static_cast<size_t>(count); },
        30000));
}

}  // namespace
