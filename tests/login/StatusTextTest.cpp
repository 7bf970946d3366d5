// The host's reading of the SIP library's texts, its call timers and its
// other callbacks, with the call panel and incoming-call window recorded.
#include "FakeWindows.h"
#include "LoginTestSupport.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "../support/TempDir.h"

#include <afx/IConnectivity.h>

using namespace Kestrin::UI::Dialogs;

namespace {

// Reports no connection: it clears the flags when a pointer is given and returns FALSE. The
// network-loss test installs it through CScopedSeam so that the host's next check finds the
// network gone.
class NoNetwork : public IConnectivity {
public:
    BOOL GetConnectedState(DWORD* flags, DWORD) override {
        if (flags != nullptr) *flags = 0;
        return FALSE;
    }
};

// Starts the host and plugs two recorders into the main window's call-panel and incoming-call
// slots, so each call the host makes on those windows is recorded as a "|"-joined text. The tests
// call Take() both to read what was recorded and to discard it before the step they check.
class CallStateTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // ASSERT_NO_FATAL_FAILURE stops SetUp here if the host failed to start, before
        // MainWindow() is reached.
        ASSERT_NO_FATAL_FAILURE(StartHost());
        Inside(MainWindow()).CallPanelSlot() = &panel_;
        Inside(MainWindow()).IncomingCallSlot() = &incoming_;
    }
    void TearDown() override {
        // host_ can be null when SetUp stopped early. The slots are cleared before the base
        // TearDown so nothing run while the host goes away can reach the recorders through them.
        if (host_ != nullptr) {
            Inside(MainWindow()).CallPanelSlot() = nullptr;
            Inside(MainWindow()).IncomingCallSlot() = nullptr;
        }
        HostTest::TearDown();
    }
    // A core of our own, so that the missed-call count can be set; the host
    // does not drive it.
    void UseOwnCore() {
        // Stored in the global g_core, which the tests pass to the static callbacks. With the host
        // handed in, OnStatusText(g_core, ...) reaches it, while a null core reaches no host, as
        // later tests show.
        g_core = linphone_core_new(&g_sipCallbacks, "sipvn.ini", "", host_.get(), "login_tests");
        ASSERT_NE(nullptr, g_core);
    }
    // A connected call as the host sees it: in call, timers 101 and 106 live,
    // two seconds counted.
    void PrepareCall(bool flashing) {
        // Kills a countdown left over from an earlier row. The other two timers get an interval of
        // 3600000 ms, one hour, so their real ticks never fire during a test and only Tick()
        // drives them.
        host_->KillTimer(CKestrinIMDlg::kPostCallTimer);
        host_->SetTimer(CKestrinIMDlg::kCallTimer, 3600000, nullptr);
        host_->SetTimer(CKestrinIMDlg::kRingingTimer, 3600000, nullptr);
        MainWindow()->CallUnderWay();
        MainWindow()->CallConnected();
        MainWindow()->SetHistoryLoaded(true);
        while (host_->GetCallSeconds() < 2) Tick(CKestrinIMDlg::kCallTimer);
        host_->SetFlashing(flashing);
        // Hidden so that a notice from an earlier row is not read as this row's.
        NoticeBox()->ShowWindow(SW_HIDE);
        // Drops what the set-up itself recorded, so each row's expectation covers only its
        // OnStatusText call.
        panel_.Take();
        incoming_.Take();
    }

    RecordingCallPanel panel_;
    RecordingIncomingCall incoming_;
};

// Each row starts from a fresh connected call made by PrepareCall and feeds one status text. It
// then checks the calls recorded on the panel and the incoming window, which host timers run or
// stop, and four state flags. The missed-call rows show that such a text has its effect only when
// it matches the count set on the core: "1 call." for one, "2 calls." for two. The singular form
// with a count of two changes nothing, and so does any text whose count differs from the core's.
TEST_F(CallStateTest, EveryEndingOfTheStatusTextsHasItsEffect) {
    UseOwnCore();
    // The common end of a call. The duration text goes back to zero, the seconds counted by
    // PrepareCall are kept, and the number field is locked.
    const char* kEnded = "SetDurationText(00:00:00)|ShowCallState(通话结束！)|ResetCallerLine|ResetCallButtons|"
                         "SetNumberLock(1)|KeepCallSeconds(2)";
    const char* kFailed = "SetDurationText(00:00:00)|ShowCallState(拨号失败，请重试！)|ResetCallerLine|"
                          "ResetCallButtons|SetNumberLock(1)";
    // Only the non-flashing "Call terminated." row shows the rating panel. When flashing, that
    // text changes nothing, while "Call ended" ends the call either way.
    const std::string kEndedWithRating = std::string(kEnded) + "|ShowRatingPanel";
    const struct {
        const char* text;
        bool flashing;
        int missed;
        std::string panel;      // the calls on the call panel, in order
        const char* incoming;   // the calls on the incoming-call window
        const char* timersOn;   // host timers running afterwards ("101,106")
        const char* timersOff;  // and stopped
        bool inCall, connected, flashingAfter, historyLoaded;
    } rows[] = {
        {"Registration on 127.0.0.1 refused: Decline", false, 0, "", "", "101,106", "102", true, true, false, true},
        // A call that connects or ends rings no more: the ringing check stops.
        {"Connected.", true, 0, "ShowCallState(通话中...)|SetNumberLock(1)|SetConnectTime", "", "101", "102,106",
         true, true, false, true},
        {"Call terminated.", false, 0, kEndedWithRating, "", "102", "101,106", false, true, false, false},
        {"Call terminated.", true, 0, "", "", "101,106", "102", true, true, true, true},
        {"Call ended", false, 0, kEnded, "", "102", "101,106", false, true, false, false},
        {"Call ended", true, 0, kEnded, "", "102", "101,106", false, true, true, false},
        {"Remote ringing.", false, 0, "ShowCallState(振铃中...)", "", "101,106", "102", true, true, false, true},
        {"Early media.", false, 0, "ShowCallState(振铃中...)", "", "101,106", "102", true, true, false, true},
        {"User is busy.", true, 0, kFailed, "", "101,102", "106", false, true, false, false},
        {"Call failed.", false, 0, kFailed, "", "101,102", "106", false, true, false, false},
        {"Not found", false, 0, kFailed, "", "101,102", "106", false, true, false, false},
        {"Call declined.", true, 0,
         "ShowCallState(拒绝接听！)|SetDurationText(00:00:00)|ResetCallerLine|ResetCallButtons|SetNumberLock(1)", "",
         "101,102", "106", false, true, false, false},
        {"Connected. again", false, 0, "", "", "101,106", "102", true, true, false, true},
        {"You have missed 1 call.", true, 1, "ShowCallerName()|ShowCallState(您有1个未接电话)", "HideIncoming", "101,102", "106",
         false, false, false, false},
        {"You have missed 2 call.", true, 2, "", "", "101,106", "102", true, true, true, true},
        {"You have missed 2 calls.", true, 2, "ShowCallerName()|ShowCallState(您有2个未接电话)", "HideIncoming", "101,102", "106",
         false, false, false, false},
        {"You have missed 1 call.", true, 0, "", "", "101,106", "102", true, true, true, true},
        {"Registration on 127.0.0.1 failed: no response", false, 0, "", "", "101,106", "102", true, true, false,
         true},
        {"Registration on 127.0.0.1 successful.", false, 0, "", "", "101,106", "102", true, true, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + (row.flashing ? " (flashing)" : "") + " missed " +
                     std::to_string(row.missed));
        PrepareCall(row.flashing);
        // Set straight on the core, which is why this test makes its own core with UseOwnCore.
        g_core->missed_calls = row.missed;
        CKestrinIMDlg::OnStatusText(g_core, row.text);

        EXPECT_EQ(row.panel, panel_.Take());
        EXPECT_EQ(row.incoming, incoming_.Take());
        // Passes over both lists. The comparison of list with row.timersOn is a pointer
        // comparison, true only on the first pass, so timers in that list must be running and
        // those in the other must not.
        for (const char* list : {row.timersOn, row.timersOff}) {
            std::string ids = list;
            // Splits "101,106" this way: at=0 finds the comma at 3, reads 101, and moves at to 4.
            // The next find gives npos, so substr takes the rest, "106", and at jumps to 7, which
            // ends the loop.
            for (size_t at = 0; at < ids.size();) {
                const size_t comma = ids.find(',', at);
                const UINT_PTR id = std::stoul(ids.substr(at, comma - at));
                EXPECT_EQ(list == row.timersOn, HostHasTimer(id)) << "timer " << id;
                at = comma == std::string::npos ? ids.size() : comma + 1;
            }
        }
        EXPECT_EQ(row.inCall, MainWindow()->IsInCall());
        EXPECT_EQ(row.connected, MainWindow()->IsCallConnected());
        EXPECT_EQ(row.flashingAfter, host_->IsFlashing());
        EXPECT_EQ(row.historyLoaded, MainWindow()->IsHistoryLoaded());
    }
    // The refused registration's notice, and no login came of the stray
    // success.
    EXPECT_FALSE(MainWindow()->IsWindowVisible());
    // The "successful." registration row arrived during a call and counted as no login.
    EXPECT_EQ(0, host_->GetLoginSuccesses());
}

TEST_F(CallStateTest, TheConnectionTimeAndTheDeclineNotice) {
    UseOwnCore();
    PrepareCall(false);
    CKestrinIMDlg::OnStatusText(g_core, "Connected.");
    // Only the length and two separators are checked, since the digits come from the clock. A
    // 19-character text with '-' at 4 and ':' at 13 fits a date-and-time layout.
    ASSERT_EQ(19u, panel_.connectTime.size());
    EXPECT_EQ('-', panel_.connectTime[4]);
    EXPECT_EQ(':', panel_.connectTime[13]);

    // Still read as a refused registration with a port after the address, and shown as a two-line
    // notice.
    CKestrinIMDlg::OnStatusText(g_core, "Registration on 127.0.0.1:5060 refused: Decline");
    EXPECT_TRUE(NoticeBox()->IsWindowVisible());
    EXPECT_EQ("        登录失败！", NoticeBox()->GetLine(0));
    EXPECT_EQ("用户账号或密码错误，请重试！", NoticeBox()->GetLine(1));
}

TEST_F(CallStateTest, TheEndOfACallWritesItsLengthIntoItsHistoryRow) {
    TempDir dir("records");
    ContactDatabase& records = *MainWindow()->GetContactDatabase();
    records.Open((dir.path() + "calls.db").c_str());
    // The row is keyed by the panel's recordKey with an empty length, and the end of the call
    // fills it in from panel_.duration.
    records.AddCallRecord("13900139000", 1, "李四", "北京", panel_.recordKey.c_str(), "");
    PrepareCall(false);
    panel_.duration = "00:01:05";
    CKestrinIMDlg::OnStatusText(nullptr, "ignored without a core");  // no host: nothing
    host_->HandleStatusText("Call ended");
    // The length is written off the user-interface thread.
    ASSERT_TRUE(PumpUntil([&] { return !records.WritesPending(); }));
    const CallRecordList list = records.GetCallRecords();
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("00:01:05", std::string(list[0]->time));
    // The pad's duration is reset after its value was taken for the row.
    EXPECT_EQ("00:00:00", panel_.duration);
}

TEST_F(CallStateTest, ThePostCallCountdownIdlesThePadOnTheEighthTick) {
    PrepareCall(false);
    host_->HandleStatusText("Call ended");
    // Only the posted ticks count here.
    host_->SetTimer(CKestrinIMDlg::kPostCallTimer, 3600000, nullptr);
    panel_.Take();
    Tick(CKestrinIMDlg::kPostCallTimer, 7);
    EXPECT_EQ("", panel_.Take());
    // After seven ticks the counter reads 0 and the timer still runs. The eighth tick finds it at
    // 0, returns the pad to idle, kills the timer, and sets the counter back to 7 for the next
    // call.
    EXPECT_EQ(0, host_->GetPostCallCountdown());
    EXPECT_TRUE(HostHasTimer(CKestrinIMDlg::kPostCallTimer));
    Tick(CKestrinIMDlg::kPostCallTimer);
    EXPECT_EQ("ReturnToIdle|SetNumberLock(0)", panel_.Take());
    EXPECT_FALSE(HostHasTimer(CKestrinIMDlg::kPostCallTimer));
    EXPECT_EQ(7, host_->GetPostCallCountdown());
    EXPECT_FALSE(MainWindow()->IsCallConnected());

    // An incoming call in the middle of a countdown starts it afresh.
    host_->HandleStatusText("Call ended");
    host_->SetTimer(CKestrinIMDlg::kPostCallTimer, 3600000, nullptr);
    Tick(CKestrinIMDlg::kPostCallTimer, 3);
    panel_.Take();
    CKestrinIMDlg::OnIncomingCall(nullptr, "<sip:13700137000@127.0.0.1>");  // no core: no host
    EXPECT_EQ("", incoming_.Take());
    // Arriving three ticks into a countdown, the call ends it at once. The idle look and the
    // hidden rating panel come first, the timer goes, the counter is back at 7, and the tray
    // flashes.
    host_->HandleIncomingCall("<sip:13900139000@127.0.0.1>");
    EXPECT_EQ("SetCaller(13900139000)|ShowIncoming", incoming_.Take());
    // The countdown's end look goes before the ringing call shows.
    EXPECT_EQ("ReturnToIdle|SetNumberLock(0)|HideRatingPanel", panel_.Take());
    EXPECT_FALSE(HostHasTimer(CKestrinIMDlg::kPostCallTimer));
    EXPECT_EQ(7, host_->GetPostCallCountdown());
    EXPECT_TRUE(host_->IsFlashing());
}

// Each question starts the balance timer, and the timer is then reset to an hour so only Tick()
// counts. Five ticks pass quietly and the sixth shows the failure notice, kills the timer, and
// leaves the counter reset to 5.
TEST_F(CallStateTest, TheBalanceWatchdogWarnsOnTheSixthTickAndAReplyStopsIt) {
    // Asked as the header asks; the timer's own ticks kept away.
    const auto ask = [&] {
        host_->AskBalance();
        ASSERT_TRUE(HostHasTimer(CKestrinIMDlg::kBalanceTimer));
        host_->SetTimer(CKestrinIMDlg::kBalanceTimer, 3600000, nullptr);
    };
    ask();
    Tick(CKestrinIMDlg::kBalanceTimer, 5);
    EXPECT_FALSE(NoticeBox()->IsWindowVisible());
    Tick(CKestrinIMDlg::kBalanceTimer);
    EXPECT_TRUE(NoticeBox()->IsWindowVisible());
    EXPECT_EQ("     查询余额失败！！", NoticeBox()->GetLine(0));
    EXPECT_FALSE(HostHasTimer(CKestrinIMDlg::kBalanceTimer));
    EXPECT_EQ(5, host_->GetBalanceCountdown());

    // A reply on the second tick stops the watchdog, and the next question
    // has five seconds of its own: its warning comes on its sixth tick.
    NoticeBox()->ShowWindow(SW_HIDE);
    ask();
    Tick(CKestrinIMDlg::kBalanceTimer, 2);
    // A reply is "key:value" lines ending in CR LF. It stops the watchdog and sets both the
    // balance and the level.
    host_->HandleBalanceText("remainmoney:8.20\r\nuserlevel:3\r\n");
    EXPECT_FALSE(HostHasTimer(CKestrinIMDlg::kBalanceTimer));
    EXPECT_EQ("8.20", MainWindow()->BalanceText());
    EXPECT_EQ(3, Inside(MainWindow()).UserLevel());
    // The new question counts from its own start: five quiet ticks, then the warning on the sixth.
    ask();
    Tick(CKestrinIMDlg::kBalanceTimer, 5);
    EXPECT_FALSE(NoticeBox()->IsWindowVisible());
    Tick(CKestrinIMDlg::kBalanceTimer);
    EXPECT_TRUE(NoticeBox()->IsWindowVisible());
}

// A second question while the first is unanswered: the first one's answer
// is no answer to it, and its five seconds start once it goes out.
TEST_F(CallStateTest, AQuestionAskedWhileOneIsUnansweredIsWatchedOnItsOwn) {
    host_->AskBalance();
    host_->SetTimer(CKestrinIMDlg::kBalanceTimer, 3600000, nullptr);
    // Three ticks into the first question's watch, the second question must not inherit them.
    Tick(CKestrinIMDlg::kBalanceTimer, 3);
    host_->AskBalance();
    // Not the first one's count.
    Tick(CKestrinIMDlg::kBalanceTimer, 2);
    EXPECT_FALSE(NoticeBox()->IsWindowVisible());
    host_->HandleBalanceText("remainmoney:8.20\r\nuserlevel:3\r\n");
    EXPECT_EQ("8.20", MainWindow()->BalanceText());
    ASSERT_TRUE(HostHasTimer(CKestrinIMDlg::kBalanceTimer)) << "the first answer stopped the second one's watch";
    // Reset to an hour again, so the count that follows is the second question's own, from the
    // first answer onward.
    host_->SetTimer(CKestrinIMDlg::kBalanceTimer, 3600000, nullptr);
    Tick(CKestrinIMDlg::kBalanceTimer, 5);
    EXPECT_FALSE(NoticeBox()->IsWindowVisible());
    Tick(CKestrinIMDlg::kBalanceTimer);
    EXPECT_TRUE(NoticeBox()->IsWindowVisible());
    EXPECT_FALSE(HostHasTimer(CKestrinIMDlg::kBalanceTimer));
}

// Balance replies need the trailing CR LF and a balance line. A missing level leaves the last
// level in place, as the comments on the rows show.
TEST_F(CallStateTest, BalanceLevelAndSignInTexts) {
    const struct {
        const char* balanceText;
        const char* balance;
        int level;
    } balances[] = {
        {"remainmoney:12.50\r\nuserlevel:2\r\n", "12.50", 2},
        {"remainmoney:0.00\r\n", "0.00", 2},          // no level: the level stays
        {"remainmoney:5.00", "0.00", 2},              // no CR LF: nothing changes
        {"userlevel:4\r\n", "0.00", 2},               // no balance: not even the level
    };
    for (const auto& row : balances) {
        SCOPED_TRACE(row.balanceText);
        host_->HandleBalanceText(row.balanceText);
        EXPECT_EQ(row.balance, MainWindow()->BalanceText());
        EXPECT_EQ(row.level, Inside(MainWindow()).UserLevel());
    }
    // Level texts follow the same rule: "userlevel" with no value and no CR LF keeps level 5.
    host_->HandleLevelText("userlevel:5\r\n");
    EXPECT_EQ(5, Inside(MainWindow()).UserLevel());
    host_->HandleLevelText("userlevel");
    EXPECT_EQ(5, Inside(MainWindow()).UserLevel());

    // Result 0 shows the reward and the new balance and stores the balance, even with spaces after
    // the 0. Result 1 and unreadable text both show the same second message with an empty second
    // line and leave the balance unchanged.
    const struct {
        const char* text;
        const char* first;
        const char* second;
        const char* balance;
    } signIns[] = {
        {"reward:5.00\r\nbalance:17.50\r\nresult:0\r\n", "签到成功，获赠5.00点Vonari点！", "您的余额为17.50点", "17.50"},
        {"reward:5.00\r\nbalance:22.50\r\nresult:0   \r\n", "签到成功，获赠5.00点Vonari点！", "您的余额为22.50点",
         "22.50"},
        {"reward:5.00\r\nbalance:30.00\r\nresult:1\r\n", "您今天已经签到，请明天再来！", "", "22.50"},
        {"garbage", "您今天已经签到，请明天再来！", "", "22.50"},
    };
    for (const auto& row : signIns) {
        SCOPED_TRACE(row.text);
        host_->HandleSignInResult(row.text);
        EXPECT_TRUE(NoticeBox()->IsWindowVisible());
        EXPECT_EQ(row.first, NoticeBox()->GetLine(0));
        EXPECT_EQ(row.second, NoticeBox()->GetLine(1));
        EXPECT_EQ(row.balance, MainWindow()->BalanceText());
    }
}

// The number is what lies between "sip:" and '@', so a display name and a port do not matter. A
// missing '@', a missing "sip:", nothing between them, an empty text and a null pointer all give
// "".
TEST(CallerNumber, IsTheTextBetweenSipAndTheAtSign) {
    const struct {
        const char* address;
        const char* number;
    } rows[] = {
        {"<sip:13900139000@127.0.0.1>", "13900139000"},
        {"\"张三\" <sip:8613900139000@vonari.example:5060>", "8613900139000"},
        {"sip:123@host", "123"},
        {"<sip:13900139000>", ""},
        {"13900139000@127.0.0.1", ""},
        {"<sip:@host>", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.number, std::string(CKestrinIMDlg::CallerNumberOf(row.address)))
            << (row.address != nullptr ? row.address : "(null)");
    }
}

// The SIP stand-in calls the account, cancels, and sends a sign-in result.
TEST_F(CallStateTest, AnIncomingCallBlinksTheTrayUntilItIsMissed) {
    // After login the host drives its own core, and SipControl asks the SIP server to place,
    // cancel or push things to the account.
    LogInAndWait("13800138000", "123456");
    incoming_.Take();
    panel_.Take();
    ASSERT_TRUE(SipControl("/sip/call", "{\"to\":\"13800138000\",\"from\":\"13900139000\"}"));
    ASSERT_TRUE(WaitFor([&] { return host_->IsFlashing(); }));
    EXPECT_EQ("SetCaller(13900139000)|ShowIncoming", incoming_.Take());
    // The tray's blinking is read from the host's JSON snapshot, so WaitFor polls it until it
    // changes.
    EXPECT_TRUE(WaitFor([&] { return Snapshot(host_.get())["state"]["tray"]["blinking"].asBool(); }));

    const std::vector<Json::Value> calls = SipLog("incoming");
    ASSERT_EQ(1u, calls.size());
    // The pad names the missed caller as the window named them.
    incoming_.shownCaller = "张伟";
    ASSERT_TRUE(SipControl("/sip/cancel", "{\"id\":\"" + calls[0]["call"].asString() + "\"}"));
    ASSERT_TRUE(WaitFor([&] { return !host_->IsFlashing(); }));
    EXPECT_EQ("HideIncoming", incoming_.Take());
    // A cancelled ringing call counts as missed. The pad goes idle, hides the rating panel, shows
    // the caller name the incoming window held and the missed count, and the post-call countdown
    // starts.
    EXPECT_EQ("ReturnToIdle|SetNumberLock(0)|HideRatingPanel|ShowCallerName(张伟)|ShowCallState(您有1个未接电话)",
              panel_.Take());
    EXPECT_TRUE(HostHasTimer(CKestrinIMDlg::kPostCallTimer));

    // A sign-in result pushed by the server takes the same path as HandleSignInResult, so the
    // balance follows it.
    ASSERT_TRUE(SipControl("/sip/signin", "{\"to\":\"13800138000\",\"reward\":\"5.00\",\"result\":0}"));
    ASSERT_TRUE(WaitFor([&] { return NoticeBox()->GetLine(0) == "签到成功，获赠5.00点Vonari点！"; }));
    EXPECT_EQ("您的余额为17.50点", NoticeBox()->GetLine(1));
    EXPECT_EQ("17.50", MainWindow()->BalanceText());
}

TEST_F(CallStateTest, LosingTheNetworkDuringACallEndsIt) {
    LogInAndWait("13800138000", "123456");
    panel_.Take();
    const std::string address = "sip:9213912345678@" + Services().SipServer();
    // g_core here is the host's own core after login, so the host sees the call ring and connect.
    ASSERT_EQ(0, linphone_core_invite(g_core, address.c_str()));
    ASSERT_TRUE(WaitFor([&] { return HostHasTimer(CKestrinIMDlg::kCallTimer); }));
    EXPECT_TRUE(MainWindow()->IsInCall());
    EXPECT_EQ("ShowCallState(振铃中...)|ShowCallState(通话中...)|SetNumberLock(1)|SetConnectTime", panel_.Take());

    NoNetwork offline;
    // The seam replaces connectivity only while it is in scope, so the next call-timer tick checks
    // the network and finds none.
    CScopedSeam<IConnectivity> seam(&offline);
    Tick(CKestrinIMDlg::kCallTimer);
    EXPECT_TRUE(NoticeBox()->IsWindowVisible());
    EXPECT_EQ("网络不可用", NoticeBox()->GetLine(0));
    EXPECT_FALSE(HostHasTimer(CKestrinIMDlg::kCallTimer));
    EXPECT_FALSE(MainWindow()->IsInCall());
    const std::string calls = panel_.Take();
    // rfind with position 0 matches only at the start, so this checks that the recorded calls
    // begin with these three.
    EXPECT_EQ(0u, calls.rfind("ShowCallState(网络不可用)|ResetCallButtons|Repaint", 0)) << calls;
    ASSERT_TRUE(WaitForSipLog("call_end"));
    // The server records that the program, not the remote side, ended the call.
    EXPECT_EQ("hung_up_by_program", SipLog("call_end")[0]["how"].asString());
}

// What a user's logout from the settings menu's "更改账号" does: the host asks
// in its logout box, and the box's OK is clicked.
void LogOutThroughTheBox(CKestrinIMDlg* host) {
    CRect client;
    host->GetMainWindow()->GetClientRect(&client);
    host->GetMainWindow()->ClientToScreen(&client);
    ASSERT_TRUE(host->ConfirmSwitchUser(client));
    KNMessageBox* box = host->GetLogoutBox();
    ASSERT_TRUE(box->IsWindowVisible());
    ClickAt(box, box->GetButton(KNMessageBox::OkButton).m_rect.CenterPoint());
}

TEST_F(CallStateTest, ALogoutWhileACallRingsEndsItAndItsEndIsNoCallOfThePad) {
    UseOwnCore();
    TempDir dir("records");
    ContactDatabase& records = *MainWindow()->GetContactDatabase();
    records.Open((dir.path() + "calls.db").c_str());
    // The pad's last call, over: its row and the pad's idle length.
    records.AddCallRecord("13900139000", 1, "李四", "北京", panel_.recordKey.c_str(), "00:01:05");
    for (const char* end : {"Call ended", "Call terminated."}) {
        SCOPED_TRACE(end);
        // Each round starts idle: no countdown left and no call under way.
        host_->KillTimer(CKestrinIMDlg::kPostCallTimer);
        MainWindow()->CallOver();
        panel_.duration = "00:00:00";
        CKestrinIMDlg::OnIncomingCall(g_core, "sip:13612340091@127.0.0.1");
        ASSERT_TRUE(host_->IsFlashing());
        EXPECT_EQ("SetCaller(13612340091)|ShowIncoming", incoming_.Take());
        panel_.Take();

        ASSERT_NO_FATAL_FAILURE(LogOutThroughTheBox(host_.get()));
        EXPECT_FALSE(host_->IsLoggedIn());
        EXPECT_EQ("HideIncoming", incoming_.Take());
        EXPECT_FALSE(host_->IsFlashing());
        panel_.Take();

        // The library's report of the call the logout ended.
        CKestrinIMDlg::OnStatusText(g_core, end);
        // The end the logout caused touches neither the panel nor the countdown, and it leaves the
        // row's length at 00:01:05 rather than writing the pad's 00:00:00.
        EXPECT_EQ("", panel_.Take());
        EXPECT_FALSE(HostHasTimer(CKestrinIMDlg::kPostCallTimer));
        ASSERT_TRUE(PumpUntil([&] { return !records.WritesPending(); }));
        const CallRecordList list = records.GetCallRecords();
        ASSERT_EQ(1u, list.size());
        EXPECT_EQ("00:01:05", std::string(list[0]->time));

        // The next end is a call's of the pad again.
        CKestrinIMDlg::OnStatusText(g_core, "Call ended");
        // Only that one end is set aside, and the following "Call ended" is handled normally.
        EXPECT_NE(std::string::npos, panel_.Take().find("ShowCallState(通话结束！)"));
        EXPECT_TRUE(HostHasTimer(CKestrinIMDlg::kPostCallTimer));
        ASSERT_TRUE(PumpUntil([&] { return !records.WritesPending(); }));
        // This end wrote the pad's length into the row, so the row is put back to 00:01:05 before
        // the next round checks it.
        records.UpdateCallRecordTime(panel_.recordKey.c_str(), "00:01:05");
    }
}

// The SIP stand-in calls the account, and the subscriber logs out while it rings.
TEST_F(CallStateTest, ALogoutTurnsARingingCallAway) {
    LogInAndWait("13800138000", "123456");
    ASSERT_TRUE(SipControl("/sip/call", "{\"to\":\"13800138000\",\"from\":\"13900139000\"}"));
    ASSERT_TRUE(WaitFor([&] { return host_->IsFlashing(); }));
    incoming_.Take();

    ASSERT_NO_FATAL_FAILURE(LogOutThroughTheBox(host_.get()));
    EXPECT_EQ("HideIncoming", incoming_.Take());
    EXPECT_FALSE(host_->IsFlashing());
    EXPECT_TRUE(WaitFor([&] { return !Snapshot(host_.get())["state"]["tray"]["blinking"].asBool(); }));
    ASSERT_TRUE(WaitForSipLog("call_end"));
    // The call the server logged as ended is the one it placed, matched by call id.
    EXPECT_EQ(SipLog("incoming")[0]["call"].asString(), SipLog("call_end")[0]["call"].asString());
}

TEST_F(CallStateTest, ALogoutDuringAConferenceIsRefusedAsTheCloseButtonIs) {
    LogInAndWait("13800138000", "123456");
    KNCallFriendGroupDialog* conference = MainWindow()->ConferenceWindow();
    ASSERT_NE(nullptr, conference);
    conference->running = true;
    // With a conference running, the command opens no logout box and shows the conference window's
    // refusal instead, and the user stays logged in.
    MainWindow()->SendMessage(WM_COMMAND, 32795);  // "更改账号"
    EXPECT_FALSE(host_->GetLogoutBox()->IsWindowVisible());
    EXPECT_TRUE(conference->IsStatusShown());
    EXPECT_EQ("正在群呼通话，无法关闭！", std::string(conference->GetStatusText()));
    EXPECT_TRUE(host_->IsLoggedIn());

    // A conference started while the logout box stood open holds its OK too.
    conference->running = false;
    MainWindow()->SendMessage(WM_COMMAND, 32795);
    KNMessageBox* box = host_->GetLogoutBox();
    ASSERT_TRUE(box->IsWindowVisible());
    // Set after the box opened, so the OK click itself must check for a running conference.
    conference->running = true;
    ClickAt(box, box->GetButton(KNMessageBox::OkButton).m_rect.CenterPoint());
    EXPECT_TRUE(host_->IsLoggedIn());
    EXPECT_TRUE(MainWindow()->IsWindowVisible());
    EXPECT_FALSE(MainWindow()->Account().IsEmpty());
    conference->running = false;
}

TEST_F(CallStateTest, AnsweringStopsTheBlinkingAndBringsBackAMinimisedMainWindow) {
    KNCallInComeDialog* window = Inside(MainWindow()).IncomingCallWindow();
    ASSERT_NE(nullptr, window);
    // The real incoming-call window replaces the recorder so that its accept button can be
    // clicked.
    Inside(MainWindow()).IncomingCallSlot() = window;
    MainWindow()->ShowWindow(SW_SHOW);
    MainWindow()->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(WaitFor([&] { return MainWindow()->IsIconic() != FALSE; }));

    host_->HandleIncomingCall("sip:13900139000@127.0.0.1");
    ASSERT_TRUE(window->IsWindowVisible());
    ASSERT_TRUE(host_->IsFlashing());
    ClickAt(window, window->GetButton(KNCallInComeDialog::AcceptSlot).m_rect.CenterPoint());

    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_FALSE(host_->IsFlashing());
    EXPECT_TRUE(MainWindow()->IsWindowVisible());
    EXPECT_FALSE(MainWindow()->IsIconic());
    EXPECT_TRUE(HostHasTimer(CKestrinIMDlg::kCallTimer));
    // Put back to the recorder SetUp installed.
    Inside(MainWindow()).IncomingCallSlot() = &incoming_;
}

TEST_F(CallStateTest, AGivenUpBalanceQueryShowsTheLastBalanceAgain) {
    // With no answer ever coming, only the watchdog can end the query.
    UseOwnCore();  // never driven: the query gets no answer
    MainWindow()->ShowWindow(SW_SHOW);
    MainWindow()->ShowBalance("12.50");
    const CPoint at = Inside(MainWindow()).Button(KNMainDialog::BalanceSlot).m_rect.CenterPoint();
    // A press and release at the button's centre, sent as mouse messages, start the query: the
    // timer runs, the busy animation shows, and the balance panel leaves its Normal state.
    MainWindow()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    MainWindow()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    ASSERT_TRUE(HostHasTimer(CKestrinIMDlg::kBalanceTimer));
    EXPECT_TRUE(Inside(MainWindow()).BusyAnimation().IsWindowVisible());
    EXPECT_NE(Dravo::UI::DRControl::Normal, Inside(MainWindow()).BalancePanel().m_state);

    // On the sixth tick the query is given up. The timer goes, the panel returns to Normal with
    // the last balance, 12.50, and the animation is hidden and stopped.
    Tick(CKestrinIMDlg::kBalanceTimer, 6);
    EXPECT_EQ("     查询余额失败！！", NoticeBox()->GetLine(0));
    EXPECT_FALSE(HostHasTimer(CKestrinIMDlg::kBalanceTimer));
    EXPECT_EQ(Dravo::UI::DRControl::Normal, Inside(MainWindow()).BalancePanel().m_state);
    EXPECT_EQ("12.50", std::string(Inside(MainWindow()).BalancePanel().m_text));
    EXPECT_FALSE(Inside(MainWindow()).BusyAnimation().IsWindowVisible());
    EXPECT_FALSE(Inside(MainWindow()).BusyAnimation().IsPlaying());
}

}  // namespace
