// The host's call timers around redials, ringing, network losses, declined
// and answered incoming calls: the countdown back to the idle pad always
// runs its full length, the ringing check ends with the ringing, a cut-short
// countdown still frees the pad, a declined call keeps its look, and an
// incoming call is shown on a clean panel.
#include "CallingFixture.h"

#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNCallInComeDialog;

class CallStates : public CallingTest {
protected:
    void SetUp() override {
        CallingTest::SetUp();
        StartLoggedIn();
    }
    bool Idle() {
        const Json::Value state = PadState();
        return state["panels"]["hintMobile"]["shown"].asBool() && state["panels"]["hintFixed"]["shown"].asBool() &&
               state["panels"]["hintInternational"]["shown"].asBool() && state["ratesLink"]["shown"].asBool() &&
               !state["panels"]["stateLine"]["shown"].asBool() && !state["panels"]["nameLine"]["shown"].asBool() &&
               !state["panels"]["durationLine"]["shown"].asBool() && state["callTextsLocked"].asInt() == 0;
    }
    // The countdown stopped and ticked by hand: the ticks it took to bring
    // the pad back idle (0 when it never did within twenty).
    int TicksToIdle() {
        if (!HostTimerRuns(CKestrinIMDlg::kPostCallTimer)) {
            ADD_FAILURE() << "no post-call countdown";
            return 0;
        }
        Host()->KillTimer(CKestrinIMDlg::kPostCallTimer);
        for (int tick = 1; tick <= 20; ++tick) {
            HostTick(CKestrinIMDlg::kPostCallTimer);
            if (Idle()) return tick;
        }
        return 0;
    }
};

// ---- the countdown after a redial

enum class End { FarEndHangsUp, UserHangsUp, Busy, Answered, AnsweredThenEnded };

struct RedialCase {
    const char* name;
    End end;  // how the redialled call ends
    const char* endState;
};

class Redials : public CallStates, public testing::WithParamInterface<RedialCase> {};

TEST_P(Redials, RestartTheCountdownFromItsFullCount) {
    ConnectCall("13612340100", CKeyBoard::FreeCallKey, 1);
    HangUpFarEnd(CallWith("13612340100"));
    ASSERT_TRUE(WaitState(u8"通话结束！"));
    // Five ticks of the first call's countdown gone by.
    Host()->KillTimer(CKestrinIMDlg::kPostCallTimer);
    HostTick(CKestrinIMDlg::kPostCallTimer, 5);
    ASSERT_FALSE(Idle());

    const char* number = "13612340101";
    switch (GetParam().end) {
    case End::FarEndHangsUp:
        ConnectCall(number, CKeyBoard::ChargedCallKey, 2);
        HangUpFarEnd(CallWith(number));
        break;
    case End::UserHangsUp:
        ConnectCall(number, CKeyBoard::FreeCallKey, 2);
        PauseSip();
        ClickKey(CKeyBoard::HangUpKey);
        break;
    default:
        QueueOutcome("busy", number, 0);
        DialNumber(number, CKeyBoard::FreeCallKey);
        break;
    }
    ASSERT_TRUE(WaitState(GetParam().endState)) << State();
    SaveShotIfAsked(Main()->GetSafeHwnd(), (std::string("redial-countdown-") + GetParam().name).c_str());
    EXPECT_EQ(7, Host()->GetPostCallCountdown());
    // The end look for the whole count: idle on the eighth tick.
    EXPECT_EQ(8, TicksToIdle());
}

INSTANTIATE_TEST_SUITE_P(ByEnd, Redials,
                         testing::Values(RedialCase{"far_end_hangs_up", End::FarEndHangsUp, u8"通话结束！"},
                                         RedialCase{"user_hangs_up", End::UserHangsUp, u8"通话结束"},
                                         RedialCase{"busy", End::Busy, u8"拨号失败，请重试！"}),
                         [](const testing::TestParamInfo<RedialCase>& info) { return std::string(info.param.name); });

// ---- the ringing network check

struct RingingEndCase {
    const char* name;
    const char* number;
    End end;
    const char* endState;
};

class RingingEnds : public CallStates, public testing::WithParamInterface<RingingEndCase> {};

TEST_P(RingingEnds, StopTheRingingNetworkCheck) {
    const RingingEndCase& c = GetParam();
    QueueOutcome("answer", c.number, 600000);
    DialNumber(c.number, CKeyBoard::FreeCallKey);
    ASSERT_TRUE(WaitState(u8"振铃中...")) << State();
    ASSERT_TRUE(HostTimerRuns(CKestrinIMDlg::kRingingTimer));

    const std::string id = CallWith(c.number);
    if (c.end == End::UserHangsUp) {
        ClickKey(CKeyBoard::HangUpKey);
    } else {
        AnswerFarEnd(id);
        if (c.end == End::AnsweredThenEnded) {
            ASSERT_TRUE(WaitState(u8"通话中..."));
            HangUpFarEnd(id);
        }
    }
    ASSERT_TRUE(WaitState(c.endState)) << State();
    EXPECT_FALSE(HostTimerRuns(CKestrinIMDlg::kRingingTimer));
}

INSTANTIATE_TEST_SUITE_P(
    ByEnd, RingingEnds,
    testing::Values(RingingEndCase{"answered", "13612340110", End::Answered, u8"通话中..."},
                    RingingEndCase{"hung_up_by_the_user", "13612340111", End::UserHangsUp, u8"通话结束！"},
                    RingingEndCase{"answered_then_ended", "13612340112", End::AnsweredThenEnded, u8"通话结束！"}),
    [](const testing::TestParamInfo<RingingEndCase>& info) { return std::string(info.param.name); });

TEST_F(CallStates, ANetworkBlipAfterARungCallLeavesTheIdlePadAlone) {
    QueueOutcome("answer", "13612340113", 600000);
    DialNumber("13612340113", CKeyBoard::FreeCallKey);
    ASSERT_TRUE(WaitState(u8"振铃中..."));
    AnswerFarEnd(CallWith("13612340113"));
    ASSERT_TRUE(WaitState(u8"通话中..."));
    HangUpFarEnd(CallWith("13612340113"));
    ASSERT_TRUE(WaitState(u8"通话结束！"));
    ASSERT_EQ(8, TicksToIdle());
    // Long after, the network goes for a moment: a check still running
    // would write its loss over the idle pad.
    network_.connected = false;
    const bool ringingCheck = HostTimerRuns(CKestrinIMDlg::kRingingTimer);
    if (ringingCheck) HostTick(CKestrinIMDlg::kRingingTimer);
    network_.connected = true;
    EXPECT_FALSE(ringingCheck);
    EXPECT_TRUE(Idle());
    EXPECT_NE(u8"网络不可用", State());
}

// ---- a countdown cut short

TEST_F(CallStates, ANetworkLossDuringTheCountdownGivesThePadBackIdle) {
    ConnectCall("13612340120", CKeyBoard::FreeCallKey, 1);
    HangUpFarEnd(CallWith("13612340120"));
    ASSERT_TRUE(WaitState(u8"通话结束！"));
    Host()->KillTimer(CKestrinIMDlg::kPostCallTimer);
    HostTick(CKestrinIMDlg::kPostCallTimer, 2);

    network_.connected = false;
    HostTick(CKestrinIMDlg::kPostCallTimer);
    network_.connected = true;
    EXPECT_TRUE(Host()->GetNoticeBox()->IsWindowVisible());
    EXPECT_EQ(u8"网络不可用", Utf8(Host()->GetNoticeBox()->GetLine(0)));
    EXPECT_FALSE(HostTimerRuns(CKestrinIMDlg::kPostCallTimer));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(u8"网络不可用", Panel("statusLine"));
    EXPECT_TRUE(Shown("statusLine"));
    EXPECT_EQ(7, Host()->GetPostCallCountdown());
    EXPECT_EQ("", OverlappingTexts());

    // The pad answers keys again: the number shows its home, and the
    // delete key takes a character.
    Pad()->SetNumberText("");
    Type("1380013");
    EXPECT_EQ(u8"国内手机：1380013", Panel("hintMobile"));
    EXPECT_TRUE(Shown("locationLine"));
    ClickKey(CKeyBoard::DeleteKey);
    EXPECT_EQ("138001", NumberText());
}

// ---- incoming calls

TEST_F(CallStates, ADeclinedCallKeepsItsLookThroughTheCountdown) {
    const std::string caller = "13612340130";
    Ring(caller);
    PauseSip();
    ClickIncoming(KNCallInComeDialog::DeclineSlot);
    const Json::Value declined = PadState();
    ASSERT_EQ(u8"拒绝接听！", declined["panels"]["stateLine"]["text"].asString());
    // The library's report of our own hang-up is handled when the history
    // page is marked stale again.
    Main()->SetHistoryLoaded(true);
    ResumeSip();
    ASSERT_TRUE(WaitFor([this] { return !Main()->IsHistoryLoaded(); })) << "the end was never reported";
    SaveShotIfAsked(Main()->GetSafeHwnd(), "declined-countdown");

    const Json::Value state = PadState();
    EXPECT_EQ(u8"拒绝接听！", State());
    for (const char* line : {"nameLine", "stateLine", "locationLine", "durationLabel", "durationLine"}) {
        EXPECT_TRUE(state["panels"][line]["shown"].asBool()) << line;
        EXPECT_EQ(declined["panels"][line]["text"], state["panels"][line]["text"]) << line;
        EXPECT_EQ(declined["panels"][line]["rect"], state["panels"][line]["rect"]) << line;
    }
    EXPECT_FALSE(state["ratingOffered"].asBool());
    EXPECT_EQ("", OverlappingTexts());
    // Typing during the countdown leaves the look alone.
    EXPECT_EQ(1, state["callTextsLocked"].asInt());
    // The row keeps the missed call as written: no length.
    const std::vector<HistoryRow> rows = Rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("", rows[0].time);
    EXPECT_EQ(8, TicksToIdle());
}

TEST_F(CallStates, AnIncomingCallDuringAFailedCallsCountdownShowsOnAnIdlePad) {
    QueueOutcome("busy", "13612340140", 0);
    DialNumber("13612340140", CKeyBoard::FreeCallKey);
    ASSERT_TRUE(WaitState(u8"拨号失败，请重试！"));
    ASSERT_TRUE(HostTimerRuns(CKestrinIMDlg::kPostCallTimer));

    Ring("13900139000");
    EXPECT_FALSE(HostTimerRuns(CKestrinIMDlg::kPostCallTimer));
    EXPECT_EQ("", OverlappingTexts());
    EXPECT_TRUE(Idle());
    SaveShotIfAsked(Main()->GetSafeHwnd(), "incoming-after-failed-call");
}

TEST_F(CallStates, AnsweringStopsTheTrayFlashingAndRestoresTheMinimisedWindow) {
    Main()->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(Main()->IsIconic());
    Ring("13900139000");
    ASSERT_TRUE(Host()->IsFlashing());
    // What answering itself does, before the library reports the connection.
    PauseSip();
    ClickIncoming(KNCallInComeDialog::AcceptSlot);
    EXPECT_FALSE(Host()->IsFlashing());
    EXPECT_FALSE(Main()->IsIconic());
    EXPECT_TRUE(Main()->IsWindowVisible());
    EXPECT_TRUE(ButtonShown(CKeyBoard::HangUpKey));
    ResumeSip();
    ASSERT_TRUE(WaitFor([this] { return Main()->IsInCall(); }));
    HangUpFarEnd(CallWith("13900139000"));
    EXPECT_TRUE(WaitState(u8"通话结束！"));
}

// ---- the balance

TEST_F(CallStates, TheBalanceWatchdogGivesTheLastBalanceBackAndStopsTheAnimation) {
    ASSERT_TRUE(WaitFor([this] { return !Main()->BalanceText().IsEmpty(); })) << "no balance at login";
    const std::string last = Utf8(Main()->BalanceText());
    // A query the library never answers.
    PauseSip();
    Main()->QueryBalance();
    ASSERT_TRUE(Inside(Main()).BusyAnimation().IsWindowVisible());
    ASSERT_FALSE(Inside(Main()).BalancePanel().m_state == Kestrin::UI::Controls::KNTextPanel::Normal);
    Host()->KillTimer(CKestrinIMDlg::kBalanceTimer);
    HostTick(CKestrinIMDlg::kBalanceTimer, 6);
    EXPECT_EQ(u8"     查询余额失败！！", Utf8(Host()->GetNoticeBox()->GetLine(0)));
    EXPECT_FALSE(HostTimerRuns(CKestrinIMDlg::kBalanceTimer));
    EXPECT_FALSE(Inside(Main()).BusyAnimation().IsWindowVisible());
    EXPECT_TRUE(Inside(Main()).BalancePanel().m_state == Kestrin::UI::Controls::KNTextPanel::Normal);
    EXPECT_EQ(last, Utf8(Inside(Main()).BalancePanel().m_text));
    ResumeSip();
}

}  // namespace
