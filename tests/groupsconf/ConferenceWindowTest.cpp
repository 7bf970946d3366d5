// The conference window against the conference stand-in: a conference of
// the demo account's group 家人 from start to end, member states, refusals,
// members invited and dropped while it runs, removing, saving on close, and
// what a lost or refused connection does.
// Before windows.h, which the fixture brings.
#include <winsock2.h>

#include "ConferenceFixture.h"
#include "../support/WindowPicture.h"

#include "core/KNAccountRequests.h"
#include "core/ServiceSettings.h"

#include <map>

namespace {

TEST_F(ConferenceWindowTest, AConferenceOfThreeFollowsTheServiceAndEndsWithTheEndButton) {
    OpenFamily();
    Shot(Window(), "conference-idle");
    Start();
    ASSERT_TRUE(PumpUntil([this] { return Running(); }));
    // Once Running() is true, the StartTimer must already be armed; ExpectIdle later checks that
    // it is gone again.
    EXPECT_TRUE(HasTimer(KNCallFriendGroupDialog::StartTimer));
    const std::vector<Json::Value> starts = ConferenceRequests("CONF_START");
    ASSERT_EQ(1u, starts.size());
    // The decoded tail is the comma-joined call list, own number first and then the members in row
    // order: "13800138000,13612345678,13798765432".
    EXPECT_EQ(std::string(kDemo) + "," + kLi + "," + kWang, starts[0]["decoded"]["tail"].asString());
    // Only kLi's ringing is awaited; after that, each of the three, the own number included, must
    // reach talking.
    EXPECT_TRUE(WaitForStatus(kLi, "ringing"));
    for (const char* n : {kDemo, kLi, kWang}) EXPECT_TRUE(WaitForStatus(n, "talking")) << n;
    EXPECT_TRUE(Snapshot(MemberTree())["state"]["conferenceRunning"].asBool());
    Shot(Window(), "conference-running");

    ClickButton(Window(), KNCallFriendGroupDialog::EndButton);
    ASSERT_TRUE(PumpUntil([this] { return !ConferenceRequests("CONF_STOP").empty(); }));
    ExpectIdle(3);
    EXPECT_FALSE(Snapshot(MemberTree())["state"]["conferenceRunning"].asBool());
}

TEST_F(ConferenceWindowTest, MemberNamesKeepOffTheLeftEdgeOfTheirRows) {
    OpenFamily();
    ASSERT_EQ(3u, Rows(MemberTree()).size());
    // Highlighted rows ("1") and a plain one ("0") alike.
    ASSERT_TRUE(ClickRow(MemberTree(), Utf8("王芳")));
    // Clicking 王芳 deselects it, so its status turns "0" while the other rows stay "1"; the ink
    // check below then covers both kinds of row.
    ASSERT_TRUE(WaitForStatus(kWang, "0"));
    // The leftmost member text must start between 6 and 19 pixels into its row.
    const int leftmost = LeftmostTextInk(MemberTree());
    EXPECT_GE(leftmost, 6) << "a member's text starts " << leftmost << " px from the row's edge";
    EXPECT_LT(leftmost, 20);
    Shot(Window(), "conference-member-rows");
}

TEST_F(ConferenceWindowTest, AMemberNumberFromTheServiceThatIsNotAllDigitsIsLeftOutOfTheStart) {
    // The service splits the start list at commas: this one row would ring two phones.
    const std::string twoInOne = "13800000001,13800000002";
    // The group list is replaced before OpenFamily logs in, so the window loads it; the second
    // member's phone holds two numbers joined by a comma.
    ASSERT_TRUE(Services().ReplaceBody("account", KNAccountRequests::kGroupPath, Utf8(
        "{\"group_list\":[{\"group_id\":\"6f1c2a10\",\"group_name\":\"家人\",\"group_type\":\"private\","
        "\"update_time\":\"2024-06-01 09:30:00\",\"member\":[{\"phone\":\"" + std::string(kLi) +
        "\",\"name\":\"李娜\"},{\"phone\":\"" + twoInOne + "\",\"name\":\"两个号\"}]}]}")));
    OpenFamily();
    Start();
    ASSERT_TRUE(PumpUntil([this] { return Running(); }));
    const std::vector<Json::Value> starts = ConferenceRequests("CONF_START");
    ASSERT_EQ(1u, starts.size());
    // Only the own number and kLi are called: the row whose number is not all digits is left out,
    // so the comma-split tail cannot ring its two phones.
    EXPECT_EQ(std::string(kDemo) + "," + kLi, starts[0]["decoded"]["tail"].asString());
    EXPECT_TRUE(WaitForStatus(kLi, "talking"));
    Shot(Window(), "conference-member-left-out");
}

// Here kLi is listed twice and the own number once as a member. The page counts four listings plus
// the own entry, giving 家人(5), just as two members give 家人(3) elsewhere.
TEST_F(ConferenceWindowTest, ANumberTheServiceListsTwiceIsOneRowAndOneCall) {
    ASSERT_TRUE(Services().ReplaceBody("account", KNAccountRequests::kGroupPath, Utf8(
        "{\"group_list\":[{\"group_id\":\"6f1c2a10\",\"group_name\":\"家人\",\"group_type\":\"private\","
        "\"update_time\":\"2024-06-01 09:30:00\",\"member\":[{\"phone\":\"" + std::string(kLi) +
        "\",\"name\":\"娜娜\"},{\"phone\":\"" + std::string(kLi) + "\",\"name\":\"李娜\"},{\"phone\":\"" +
        kDemo + "\",\"name\":\"我\"},{\"phone\":\"" + kWang + "\",\"name\":\"王芳\"}]}]}")));
    LogInAs(kDemo, kDemoPassword);
    PressGroupTab();
    ASSERT_TRUE(DoubleClickRow(PageTree(), Utf8("家人(5)")));
    ASSERT_TRUE(PumpUntil([this] { return Conference()->IsWindowVisible() != FALSE; }));
    const std::vector<TreeRow> rows = Rows(MemberTree());
    // The window has three rows: kLi appears once and kWang follows it, so the own number's
    // listing as a member adds no row.
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(kLi, rows[1].number);
    // Of kLi's two listings, the first name, 娜娜, is the one shown.
    EXPECT_EQ(Utf8("娜娜"), rows[1].name);
    EXPECT_EQ(kWang, rows[2].number);
    Start();
    ASSERT_TRUE(PumpUntil([this] { return Running(); }));
    const std::vector<Json::Value> starts = ConferenceRequests("CONF_START");
    ASSERT_EQ(1u, starts.size());
    // Each number is called once: kLi is not called twice, and kDemo is called only as the own
    // number.
    EXPECT_EQ(std::string(kDemo) + "," + kLi + "," + kWang, starts[0]["decoded"]["tail"].asString());
    ClickButton(Window(), KNCallFriendGroupDialog::EndButton);
    ASSERT_TRUE(PumpUntil([this] { return !Running(); }));
}

// The records of kind 0 carry each row's action: "" for the own row and for a deselected row,
// "hangup" for a talking member, and "call" once that member has quit.
TEST_F(ConferenceWindowTest, EachRowShowsWhatAClickOnItsRightEndDoes) {
    OpenFamily();
    ASSERT_TRUE(ClickRow(MemberTree(), Utf8("李娜")));  // deselected: not called
    Start();
    ASSERT_TRUE(PumpUntil([this] { return Running(); }));
    ASSERT_TRUE(WaitForStatus(kWang, "talking"));
    ASSERT_TRUE(WaitForStatus(kDemo, "talking"));
    auto actions = [this] {
        std::map<std::string, std::string> out;
        const Json::Value snapshot = Snapshot(MemberTree());
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0) out[r["number"].asString()] = r["action"].asString();
        }
        return out;
    };
    EXPECT_EQ((std::map<std::string, std::string>{{kDemo, ""}, {kLi, ""}, {kWang, "hangup"}}), actions());
    Shot(Window(), "conference-deselected-member");
    // A click where nothing is shown calls nobody.
    ASSERT_TRUE(ClickRow(MemberTree(), Utf8("李娜"), 20));
    PumpPending();
    EXPECT_TRUE(ConferenceRequests("CONF_ADD_MEM").empty());
    // PushStatus sends a type 9 message with the text "number:state". "13798765432:2" reports
    // kWang in state 2, which the row shows as quit.
    PushStatus(std::string(kWang) + ":2");
    ASSERT_TRUE(WaitForStatus(kWang, "quit"));
    EXPECT_EQ("call", actions()[kWang]);
    ClickButton(Window(), KNCallFriendGroupDialog::EndButton);
    ASSERT_TRUE(PumpUntil([this] { return !Running(); }));
}

// Loading a name that is not among the groups shows the not-found text, hides the member count and
// leaves the member tree with no rows.
TEST_F(ConferenceWindowTest, AGroupThatIsGoneSaysSoInsteadOfAMemberCount) {
    OpenFamily();
    Conference()->LoadGroup("没有这个组");
    PumpPending();
    // StatusLine returns the panel's caption only while the panel's state is 0 and an empty string
    // otherwise, so this comparison checks that state too.
    EXPECT_EQ(Utf8("该组群不存在"), StatusLine());
    EXPECT_FALSE(Snapshot(Window())["state"]["memberCountShown"].asBool());
    EXPECT_TRUE(Rows(MemberTree()).empty());
    Shot(Window(), "conference-group-gone");
}

// A member's quit leaves the conference running; the own number's quit ends it and sends exactly
// one CONF_STOP.
TEST_F(ConferenceWindowTest, AMemberThatQuitsShowsQuitAndTheOwnNumberQuittingEndsTheConference) {
    OpenFamily();
    StartAndTalk();
    PushStatus(std::string(kLi) + ":2");
    EXPECT_TRUE(WaitForStatus(kLi, "quit"));
    EXPECT_TRUE(Running());
    PushStatus(std::string(kDemo) + ":2");
    ASSERT_TRUE(PumpUntil([this] { return !Running(); }));
    ExpectIdle(3);
    // The stop travels to the stand-in after the window went idle.
    ASSERT_TRUE(PumpUntil([this] { return !ConferenceRequests("CONF_STOP").empty(); }));
    EXPECT_EQ(1u, ConferenceRequests("CONF_STOP").size());
}

TEST_F(ConferenceWindowTest, ARefusedStartShowsTheServiceTextAndStaysIdle) {
    OpenFamily();
    struct Case {
        int result;
        const char* text;
    };
    for (const Case& c : {Case{301, "线路繁忙，请稍候再试"}, Case{100, "您没有权限进行此操作"}}) {
        SCOPED_TRACE(c.result);
        ASSERT_EQ(200, Services().Post("/conference/script", "{\"start_result\":" + std::to_string(c.result) + "}"));
        Start();
        ASSERT_TRUE(PumpUntil([&] { return StatusLine() == Utf8(c.text); })) << StatusLine();
        ASSERT_TRUE(PumpUntil([this] { return !Running(); }));
        ExpectIdle(3);
    }
}

TEST_F(ConferenceWindowTest, AStartInACallOrWithNobodyChosenSendsNothing) {
    OpenFamily();
    // CallDialling puts the main window into a call, and CallOver ends it so that the second
    // refusal is reached.
    Main()->CallDialling();
    Start();
    EXPECT_EQ(Utf8("正在通话，不能发起会议！"), StatusLine());
    Main()->CallOver();
    // Both members clicked off: only the own number is left.
    for (const char* name : {"李娜", "王芳"}) {
        ASSERT_TRUE(ClickRow(MemberTree(), Utf8(name)));
    }
    EXPECT_EQ("0", StatusOf(kLi));
    EXPECT_EQ("0", StatusOf(kWang));
    EXPECT_EQ("1", StatusOf(kDemo));
    // The own row is still "1", yet with no member selected the start is refused as nobody chosen.
    Start();
    EXPECT_EQ(Utf8("未选中群呼成员！"), StatusLine());
    EXPECT_FALSE(Running());
    EXPECT_TRUE(ConferenceRequests("CONF_START").empty());
    // No connection to the conference service was opened either, not only no request sent.
    EXPECT_EQ(0u, ConferenceConnects());
}

// While the conference runs, a typed number joins as a row with status "2" and is called only when
// its action area is clicked; a talking member's action area drops that member.
TEST_F(ConferenceWindowTest, WhileItRunsATypedMemberIsInvitedAndATalkingOneDropped) {
    OpenFamily();
    StartAndTalk();
    // The picker, a typed number, OK.
    ClickButton(Window(), KNCallFriendGroupDialog::PickerButton);
    ASSERT_TRUE(PumpUntil([this] { return Picker()->IsWindowVisible() != FALSE; }));
    // Item 1004 is the picker's field for a typed number. TypedButton adds the number to the
    // picker, and OK hands it to the window.
    HWND field = ::GetDlgItem(Picker()->GetSafeHwnd(), 1004);
    ::SetWindowTextA(field, "15900001111");
    ClickButton(Picker()->GetSafeHwnd(), Kestrin::UI::Dialogs::KNMemManagerDialog::TypedButton);
    ClickButton(Picker()->GetSafeHwnd(), Kestrin::UI::Dialogs::KNMemManagerDialog::OkButton);
    EXPECT_FALSE(Picker()->IsWindowVisible());
    ASSERT_EQ("2", StatusOf("15900001111"));
    // Adding the row alone sends no CONF_ADD_MEM.
    EXPECT_TRUE(ConferenceRequests("CONF_ADD_MEM").empty());

    // Its action area invites it.
    ASSERT_TRUE(ClickRow(MemberTree(), Utf8("无姓名"), 20));
    // The typed number's row shows the name 无姓名, and the click at offset 20 on that row invited
    // it, as the CONF_ADD_MEM tail confirms.
    ASSERT_TRUE(PumpUntil([this] { return !ConferenceRequests("CONF_ADD_MEM").empty(); }));
    EXPECT_EQ("15900001111", ConferenceRequests("CONF_ADD_MEM")[0]["decoded"]["tail"].asString());
    EXPECT_TRUE(WaitForStatus("15900001111", "ringing"));
    EXPECT_TRUE(WaitForStatus("15900001111", "talking"));

    // A talking member's action area drops it.
    ASSERT_TRUE(ClickRow(MemberTree(), Utf8("李娜"), 20));
    ASSERT_TRUE(PumpUntil([this] { return !ConferenceRequests("CONF_DEL_MEM").empty(); }));
    EXPECT_EQ(kLi, ConferenceRequests("CONF_DEL_MEM")[0]["decoded"]["tail"].asString());
    EXPECT_TRUE(WaitForStatus(kLi, "quit"));
    // A click beside the action area does nothing.
    ASSERT_TRUE(ClickRow(MemberTree(), Utf8("王芳")));
    // A plain click on 王芳's row lands outside the action area, so no second CONF_DEL_MEM follows.
    PumpPending();
    EXPECT_EQ(1u, ConferenceRequests("CONF_DEL_MEM").size());

    // Removing is refused while it runs; so is closing.
    ClickButton(Window(), KNCallFriendGroupDialog::RemoveButton);
    // Remove and Close are both refused with a status text while the conference runs, and the
    // window stays visible.
    EXPECT_EQ(Utf8("正在通话，不能删除成员！"), StatusLine());
    ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
    EXPECT_EQ(Utf8("正在群呼通话，无法关闭！"), StatusLine());
    EXPECT_TRUE(Conference()->IsWindowVisible());
    ClickButton(Window(), KNCallFriendGroupDialog::EndButton);
    ASSERT_TRUE(PumpUntil([this] { return !Running(); }));
}

// Remove while idle drops only selected ("1") members: from three rows, the own entry and the
// deselected kLi remain, and kLi keeps status "0".
TEST_F(ConferenceWindowTest, RemovingWhileIdleKeepsDeselectedRowsAndTheOwnEntry) {
    OpenFamily();
    ASSERT_TRUE(ClickRow(MemberTree(), Utf8("李娜")));
    ASSERT_EQ("0", StatusOf(kLi));
    ClickButton(Window(), KNCallFriendGroupDialog::RemoveButton);
    const std::vector<TreeRow> rows = Rows(MemberTree());
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(kDemo, rows[0].number);
    EXPECT_EQ(kLi, rows[1].number);
    EXPECT_EQ("0", rows[1].status);
}

TEST_F(ConferenceWindowTest, ClosingSavesAChangedMemberListOnceAndOnlyThen) {
    OpenFamily();
    // Unchanged: nothing is sent.
    ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
    EXPECT_FALSE(Conference()->IsWindowVisible());
    PumpPending();
    // An unchanged list sends no update, even after pending messages are pumped.
    EXPECT_TRUE(GroupRequests("update").empty());

    // 王芳 removed, the list saved in display order, then the groups queried again.
    ASSERT_TRUE(DoubleClickRow(PageTree(), Utf8("家人(3)")));
    // kLi, being deselected, survives Remove, so kWang is the only member removed.
    ASSERT_TRUE(ClickRow(MemberTree(), Utf8("李娜")));  // kept: deselected
    ClickButton(Window(), KNCallFriendGroupDialog::RemoveButton);
    const size_t queries = GroupRequests("query").size();
    ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
    ASSERT_TRUE(PumpUntil([&] { return GroupRequests("query").size() > queries; }, 15000));
    ASSERT_TRUE(WaitForReload());
    const std::vector<Json::Value> updates = GroupRequests("update");
    ASSERT_EQ(1u, updates.size());
    // The update's first context carries the group's id, its name and its member list. The list
    // leaves out the own number, so only kLi remains.
    const Json::Value& context = updates[0]["body_json"]["context"][0];
    EXPECT_EQ("6f1c2a10-2b7e-11ef-8a01-080027a1b2c3", context["group_id"].asString());
    EXPECT_EQ(Utf8("家人"), context["group_name"].asString());
    ASSERT_EQ(1u, context["member"].size());
    EXPECT_EQ(kLi, context["member"][0]["phone"].asString());
    EXPECT_EQ(Utf8("李娜"), context["member"][0]["name"].asString());
    EXPECT_GT(updates[0]["seq"].asInt(), 0);
    EXPECT_LT(updates[0]["seq"].asInt(), GroupRequests("query").back()["seq"].asInt());
    EXPECT_EQ(1u, GroupRequests("query").size() - queries);
    // The page row counts the own entry plus kLi: 家人(2).
    EXPECT_EQ(Utf8("家人(2)"), Rows(PageTree())[0].name);

    // A group that is not there leaves nothing to save.
    Conference()->LoadGroup("没有这个组");
    // A group that was not found has nothing to save, so this close adds no update.
    Conference()->ShowWindow(SW_SHOW);
    ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
    PumpPending();
    EXPECT_EQ(1u, GroupRequests("update").size());
}

TEST_F(ConferenceWindowTest, ARefusedSaveSaysWhyAndTheNextCloseTriesAgain) {
    OpenFamily();
    ClickButton(Window(), KNCallFriendGroupDialog::RemoveButton);  // both members go
    // The failure applies to one request only ("times":1), so the next close's retry reaches the
    // service normally.
    ASSERT_TRUE(Services().AddFault(
        Utf8("{\"party\":\"account\",\"path\":\"/Application/vonari/confgroup.jsp\",\"times\":1,"
             "\"mode\":\"failure_text\",\"text\":\"保存失败\"}")));
    ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
    ASSERT_TRUE(PumpUntil([this] { return NoticeShown(); }, 15000));
    EXPECT_EQ("保存失败", NoticeText());
    HideNotice();
    Conference()->ShowWindow(SW_SHOW);
    ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
    // The retry is the second update, and it carries an empty member list because both members
    // were removed.
    ASSERT_TRUE(PumpUntil([this] { return GroupRequests("update").size() == 2; }, 15000));
    ASSERT_TRUE(PumpUntil([this] { return !Conference()->IsSaving(); }, 15000));
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(0u, GroupRequests("update")[1]["body_json"]["context"][0]["member"].size());
}

// Each case breaks the connection in a different way. The window must show the disconnect text,
// return to idle and then allow closing again.
TEST_F(ConferenceWindowTest, ALostOrRefusedConnectionSaysSoAndReturnsToIdle) {
    OpenFamily();
    struct Case {
        const char* name;
        const char* fault;  // empty: the stand-in drops the connection itself
    };
    const Case cases[] = {
        {"oversize", "{\"party\":\"conference\",\"mode\":\"oversize\",\"types\":[9],\"times\":1}"},
        {"close_mid", "{\"party\":\"conference\",\"mode\":\"close_mid\",\"types\":[9],\"times\":1}"},
        {"drop", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults are cleared first so that a fault one case did not use cannot reach the next
        // case.
        Services().ClearFaults();
        if (*c.fault != '\0') {
            ASSERT_TRUE(Services().AddFault(c.fault));
            Start();
        } else {
            StartAndTalk();
            ASSERT_EQ(200, Services().Post("/conference/drop", std::string("{\"own_number\":\"") + kDemo + "\"}"));
        }
        ASSERT_TRUE(PumpUntil([this] { return StatusLine() == Utf8("群呼连接已断开"); })) << StatusLine();
        ASSERT_TRUE(PumpUntil([this] { return !Running(); }));
        ExpectIdle(3);
    }
    // Closing is allowed again.
    ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
    EXPECT_FALSE(Conference()->IsWindowVisible());
}

TEST_F(ConferenceWindowTest, StatesCutIntoPiecesStillArriveWhole) {
    OpenFamily();
    // Each type 9 state arrives in three pieces, 0.05 s apart. The window must join them, so every
    // leg still reaches talking and the status line stays empty.
    ASSERT_TRUE(Services().AddFault("{\"party\":\"conference\",\"mode\":\"split\",\"types\":[9],"
                                    "\"pieces\":3,\"gap\":0.05}"));
    StartAndTalk();
    EXPECT_EQ(Utf8(""), StatusLine());
}

TEST_F(ConferenceWindowTest, AServiceThatDoesNotListenFailsTheStartAtOnce) {
    OpenFamily();
    // A port that was free a moment ago: nothing listens there.
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 lets the system pick a free port; getsockname reads that port back, and
    // closing the socket leaves nothing listening on it.
    ASSERT_EQ(0, ::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at));
    int length = sizeof at;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&at), &length);
    ::closesocket(s);
    const ServiceSettings saved = ServiceSettings::Get();
    ServiceSettings closed = saved;
    // ntohs turns the port from network byte order into the plain number the settings take.
    closed.conferencePort = ntohs(at.sin_port);
    ServiceSettings::Set(closed);
    Start();
    // The settings are restored right after Start. The status line is then read without pumping,
    // so the failure must already show when Start returns.
    ServiceSettings::Set(saved);
    EXPECT_EQ(Utf8("发起群呼失败"), StatusLine());
    ExpectIdle(3);
}

// A group of 81 rows is refused with the over-limit text before anything goes out: no CONF_START
// is sent and no connection is opened.
TEST_F(ConferenceWindowTest, AGroupTooLargeForTheStartRequestIsRefusedUnsent) {
    LogInAs("13600136000", "222222");
    PressGroupTab();
    ASSERT_TRUE(DoubleClickRow(PageTree(), Utf8("大组(81)")));
    ASSERT_TRUE(PumpUntil([this] { return Conference()->IsWindowVisible() != FALSE; }));
    ASSERT_EQ(81u, Rows(MemberTree()).size());
    Start();
    EXPECT_EQ(Utf8("群呼成员的数量超过限制"), StatusLine());
    EXPECT_FALSE(Running());
    EXPECT_TRUE(ConferenceRequests("CONF_START").empty());
    EXPECT_EQ(0u, ConferenceConnects());
}

}  // namespace

// ---- opening a group again, from the page, as the user does ----------------------

TEST_F(ConferenceReopenTest, TheRunningGroupComesBackAsItIsAndAnotherGroupIsRefused) {
    // A running conference's hidden window is brought back unchanged by the main window's close
    // and by its own group's row; another group's row is refused and leaves 家人 in place.
    OpenFamily();
    StartAndTalk();
    ClickButton(Window(), KNCallFriendGroupDialog::HideButton);
    ASSERT_FALSE(Conference()->IsWindowVisible());

    // The main window's close is refused where the user sees why.
    ClickButton(Main()->GetSafeHwnd(), Kestrin::UI::Dialogs::KNMainDialog::CloseButton);
    // The refused main-window close shows the conference window with its reason, and the main
    // window stays up.
    ASSERT_TRUE(PumpUntil([this] { return Conference()->IsWindowVisible() != FALSE; }));
    EXPECT_EQ(Utf8("正在群呼通话，无法关闭！"), StatusLine());
    EXPECT_TRUE(Main()->IsWindowVisible());
    ClickButton(Window(), KNCallFriendGroupDialog::HideButton);
    // Hiding clears the status line, which the loop's first case expects to be empty.
    ASSERT_TRUE(PumpUntil([this] { return StatusLine().empty(); }));

    struct Case {
        const char* row;
        const char* status;  // what the status line says, UTF-8
    };
    const Case cases[] = {{"家人(3)", ""}, {"同事(4)", "正在群呼通话，无法打开其他组群！"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Reopen(Utf8(c.row));
        PumpPending();
        EXPECT_TRUE(Running());
        EXPECT_EQ(Utf8("家人"), std::string(Utf8(Conference()->GetGroupName().GetString())));
        EXPECT_EQ((std::vector<std::string>{kDemo, kLi, kWang}), Numbers());
        for (const char* n : {kDemo, kLi, kWang}) EXPECT_EQ("talking", StatusOf(n)) << n;
        EXPECT_EQ(Utf8(c.status), StatusLine());
        Shot(Window(), *c.status == '\0' ? "conference-brought-back" : "conference-other-group-refused");
        ClickButton(Window(), KNCallFriendGroupDialog::HideButton);
    }
    // FamilyRow finds the row by its 家人( prefix, whatever count the row shows.
    Reopen(FamilyRow());
    // Nothing was sent for rows that were never clicked.
    EXPECT_TRUE(ConferenceRequests("CONF_ADD_MEM").empty());
    EXPECT_TRUE(ConferenceRequests("CONF_DEL_MEM").empty());
    ClickButton(Window(), KNCallFriendGroupDialog::EndButton);
    ASSERT_TRUE(PumpUntil([this] { return !Running(); }));
}

// Edits from a refused save survive in the window: reopening shows only the own number, and the
// next close sends them as a second update with no members.
TEST_F(ConferenceReopenTest, AFailedSavesEditsSurviveOpeningTheGroupAgainAndTheNextCloseSendsThem) {
    OpenFamily();
    ClickButton(Window(), KNCallFriendGroupDialog::RemoveButton);  // both members go
    ASSERT_TRUE(Services().AddFault(
        Utf8("{\"party\":\"account\",\"path\":\"/Application/vonari/confgroup.jsp\",\"times\":1,"
             "\"mode\":\"failure_text\",\"text\":\"保存失败\"}")));
    ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
    ASSERT_TRUE(PumpUntil([this] { return NoticeShown(); }, 15000));
    HideNotice();
    Reopen(FamilyRow());
    EXPECT_EQ(std::vector<std::string>{kDemo}, Numbers());
    ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
    ASSERT_TRUE(PumpUntil([this] { return GroupRequests("update").size() == 2; }, 15000));
    EXPECT_EQ(0u, GroupRequests("update")[1]["body_json"]["context"][0]["member"].size());
}

// A save still waiting for the service's answer when the group page opens a
// group: the answer neither undoes the change nor lands on another group.
TEST_F(ConferenceReopenTest, ASaveAnsweredLateBelongsToTheLoadItWasMadeFrom) {
    struct Case {
        const char* name;
        bool deselectLi;     // 李娜 kept, 王芳 removed; else every member removed
        const char* reopen;  // the row opened while the save waits; empty: 家人 again
        // rows lists the numbers the window must show once the held answer has come back and the
        // page has reloaded.
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"the same group", true, "", {kDemo, kLi}},
        {"another group", false, "同事(4)", {kDemo, "13900139000", "15011112222", "18622223333"}},
    };
    // The login happens once. Each case reopens 家人 from the page, so the second case starts from
    // what the first one saved.
    LogInAs(kDemo, kDemoPassword);
    PressGroupTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen(FamilyRow());
        // The baseline is taken per case, because the first case's update stays in the log.
        const size_t updates = GroupRequests("update").size();
        if (c.deselectLi) {
            ASSERT_TRUE(ClickRow(MemberTree(), Utf8("李娜")));
        }
        ClickButton(Window(), KNCallFriendGroupDialog::RemoveButton);
        HoldNextGroupAnswer();
        ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
        ASSERT_TRUE(PumpUntil([&] { return GroupRequests("update").size() == updates + 1; }, 15000));
        Reopen(*c.reopen == '\0' ? FamilyRow() : Utf8(c.reopen));
        // Clearing the account faults releases the held answer.
        ReleaseHeldAnswer();
        ASSERT_TRUE(PumpUntil([this] { return !Conference()->IsSaving(); }, 15000));
        ASSERT_TRUE(WaitForReload());
        // After the answer and the reload, the same group shows the saved list (the own number and
        // kLi), while another group shows its own four numbers, untouched by the late answer.
        EXPECT_EQ(c.rows, Numbers());
        ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
        PumpPending();
        // Closing an unchanged list sends no further update.
        EXPECT_EQ(updates + 1, GroupRequests("update").size());
    }
}

// While the first save's answer is held, a second edit and close hides the window at once. The
// second update goes out only after the first answer arrives, and it carries no members.
TEST_F(ConferenceReopenTest, ASecondCloseDuringASaveDoesNotWaitForItAndIsSentAfterIt) {
    OpenFamily();
    ASSERT_TRUE(ClickRow(MemberTree(), Utf8("李娜")));
    ClickButton(Window(), KNCallFriendGroupDialog::RemoveButton);
    HoldNextGroupAnswer();
    ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
    ASSERT_TRUE(PumpUntil([this] { return GroupRequests("update").size() == 1; }, 15000));
    Reopen(FamilyRow());
    // The reopened window shows the list of the save still in flight.
    ASSERT_EQ((std::vector<std::string>{kDemo, kLi}), Numbers());
    ASSERT_TRUE(ClickRow(MemberTree(), Utf8("李娜")));
    ClickButton(Window(), KNCallFriendGroupDialog::RemoveButton);
    // The first answer is held for a minute: a close that waited for it
    // would keep the window up that long.
    const DWORD pressed = ::GetTickCount();
    ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
    ASSERT_TRUE(PumpUntil([this] { return Conference()->IsWindowVisible() == FALSE; }));
    EXPECT_LT(::GetTickCount() - pressed, 30000u);
    EXPECT_TRUE(Conference()->IsSaving());
    // The second update has not been sent while the first answer is still held.
    EXPECT_EQ(1u, GroupRequests("update").size());
    ReleaseHeldAnswer();
    ASSERT_TRUE(PumpUntil([this] { return GroupRequests("update").size() == 2; }, 15000));
    ASSERT_TRUE(PumpUntil([this] { return !Conference()->IsSaving(); }, 15000));
    EXPECT_EQ(0u, GroupRequests("update")[1]["body_json"]["context"][0]["member"].size());
    // Neither save was refused, so no notice appears.
    EXPECT_FALSE(NoticeShown());
}
