// Calls placed from the dial pad: the refusals, both routes through every
// end the far end can give, the history row and its duration, hanging up,
// DTMF, and the invitation that fails.
#include "CallingFixture.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "core/AppGlobals.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/FormatDuration.h"

#include <linphonecore.h>

#include <regex>

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;

// Places calls from the dial pad through the shared calling fixture and checks the pad's panels,
// buttons and host timers, the SIP log per kind, and the history rows. QueueOutcome tells the far
// end what to do with the next invitation to a number. DialNumber, ConnectCall or the pad's own
// methods then place the call. PauseSip and ResumeSip hold the library's reports, so a test can
// read what a click did before the end is reported. The tests cover refused numbers, each route
// through each far-end outcome, races around the invitation thread, hanging up, and DTMF by both
// methods. kKeyWithSeconds is a row's calltime pattern.
const std::regex kKeyWithSeconds(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");

// The main dialog's own home lookup for a number, read from mobile.sqlite and converted to UTF-8.
std::string Location(Kestrin::UI::Dialogs::KNMainDialog* main, const std::string& number) {
    return Utf8(main->LookupNumberLocation(GetAppDirectory() + "mobile\\mobile.sqlite", number.c_str()));
}

class OutgoingCalls : public CallingTest {
protected:
    // Every test of this fixture starts logged in. The DTMF suite below logs in itself, after
    // writing its settings.
    void SetUp() override {
        CallingTest::SetUp();
        StartLoggedIn();
    }
    // The stand-in's records, waited for without running this thread's
    // messages: what arrives was sent by the click itself, not by a timer
    // of the window after it.
    bool SipLogWithoutPumping(const std::string& kind, size_t count) {
        // Polls every 20 ms and returns false after 30000 ms. The unsigned DWORD difference stays
        // right even if the tick count wraps during the wait.
        const DWORD start = ::GetTickCount();
        while (SipLog(kind).size() < count) {
            if (::GetTickCount() - start > 30000) return false;
            ::Sleep(20);
        }
        return true;
    }
};

// ---- refusals

struct RefusalCase {
    // One refused dial. callKey picks the free or the charged route. network is the connection
    // state used for that one click. status is the expected text of the status line.
    const char* name;
    const char* number;  // typed, "*" and "#" by their keys
    int callKey;
    bool network;
    const char* status;
    bool callKeysShown;
};

// Maps each character to its key. keys.at throws std::out_of_range on any other character, so
// numbers may hold only digits, "*" and "#".
void ClickNumber(CallingTest& test, const std::string& number, const std::function<void(int)>& click) {
    static const std::map<char, int> keys{
        {'0', CKeyBoard::Key0}, {'1', CKeyBoard::Key1}, {'2', CKeyBoard::Key2}, {'3', CKeyBoard::Key3},
        {'4', CKeyBoard::Key4}, {'5', CKeyBoard::Key5}, {'6', CKeyBoard::Key6}, {'7', CKeyBoard::Key7},
        {'8', CKeyBoard::Key8}, {'9', CKeyBoard::Key9}, {'*', CKeyBoard::KeyStar}, {'#', CKeyBoard::KeyHash}};
    for (char c : number) click(keys.at(c));
}

// Each refused case must show its reason on the status line only: no call, no state text, no row
// and no hang-up key.
TEST_F(OutgoingCalls, ARefusedNumberOnlyShowsWhyOnTheStatusLine) {
    const RefusalCase cases[] = {
        {"empty box", "", CKeyBoard::FreeCallKey, true, u8"请输入电话号码", true},
        {"a star in the number", "138*0", CKeyBoard::ChargedCallKey, true, u8"您输入的号码有误！", true},
        {"a hash in the number", "1380#", CKeyBoard::FreeCallKey, true, u8"您输入的号码有误！", true},
        {"fifteen digits", "136123456781234", CKeyBoard::FreeCallKey, true, u8"您输入的号码有误！", true},
        {"the own number", "13800138000", CKeyBoard::ChargedCallKey, true, u8"抱歉，您不能拨打本机号码！", true},
        {"no network", "13612345678", CKeyBoard::FreeCallKey, false, u8"网络不可用", true},
        {"no network, charged", "13612345678", CKeyBoard::ChargedCallKey, false, u8"网络不可用", true},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is emptied first so that the cases' digits do not pile up.
        Pad()->SetNumberText("");
        ClickNumber(*this, c.number, [this](int key) { ClickKey(key); });
        ASSERT_EQ(c.number, NumberText());
        // The network is off only for the call-key click. It is then restored so that later cases
        // and the final INVITE go out with a network.
        network_.connected = c.network;
        ClickKey(c.callKey);
        network_.connected = true;
        EXPECT_EQ(c.status, Panel("statusLine"));
        EXPECT_TRUE(Shown("statusLine"));
        EXPECT_FALSE(Main()->IsInCall());
        EXPECT_EQ("", State()) << "the call state is left alone";
        EXPECT_EQ(c.callKeysShown, ButtonShown(CKeyBoard::FreeCallKey));
        EXPECT_FALSE(ButtonShown(CKeyBoard::HangUpKey));
        EXPECT_TRUE(Rows().empty());
        // The next key clears the line.
        ClickKey(CKeyBoard::Key1);
        // Clicking Key1 clears the status line. That digit is wiped by the next case's
        // SetNumberText.
        EXPECT_EQ("", Panel("statusLine"));
    }
    // Fourteen digits pass: the one INVITE of the test.
    QueueOutcome("busy", "13612345678123", 0);
    // Fourteen digits are accepted. The free route puts the 92 prefix in front, as the dialled
    // field shows.
    DialNumber("13612345678123", CKeyBoard::FreeCallKey);
    ASSERT_TRUE(WaitSipLog("invite", 1));
    EXPECT_EQ("9213612345678123", SipLog("invite")[0]["dialled"].asString());
    EXPECT_EQ(1u, SipLog("invite").size());
    EXPECT_TRUE(WaitState(u8"拨号失败，请重试！"));
    // Even a dial that fails after its INVITE writes one row.
    EXPECT_EQ(1u, Rows().size());
}

TEST_F(OutgoingCalls, DuringACallTheCallKeysRefuseAndDialNothing) {
    // The far end is told to answer, so the call rings and stays in progress for the Enter checks
    // below.
    QueueOutcome("answer", "13612345670", 600000);
    DialNumber("13612345670", CKeyBoard::FreeCallKey);
    ASSERT_TRUE(WaitState(u8"振铃中..."));
    ASSERT_TRUE(Main()->IsInCall());
    // The hang-up key covers the call keys: Enter is the way left to try.
    EXPECT_FALSE(ButtonShown(CKeyBoard::FreeCallKey));
    EXPECT_TRUE(ButtonShown(CKeyBoard::HangUpKey));
    // The refusal shows once the key is down and stays after its release:
    // Enter edits no number.
    const UINT scan = ::MapVirtualKeyA(VK_RETURN, MAPVK_VK_TO_VSC);
    ::PostMessageA(Edit(), WM_KEYDOWN, VK_RETURN, 1 | (scan << 16));
    PumpPending();
    // After key-down the refusal is on the status line, while the call state stays on ringing.
    EXPECT_EQ(u8"正在通话中", Panel("statusLine"));
    EXPECT_EQ(u8"振铃中...", State());
    ::PostMessageA(Edit(), WM_KEYUP, VK_RETURN, 1 | (scan << 16) | 0xC0000000u);
    // The key-up posted above sets bits 30 and 31 (0xC0000000), as Windows does for a released
    // key. It also carries a repeat count of 1 and the scan code in bits 16 to 23.
    PumpPending();
    EXPECT_EQ(u8"正在通话中", Panel("statusLine"));
    // Still one INVITE and one row, both from the first dial.
    EXPECT_EQ(1u, SipLog("invite").size());
    EXPECT_EQ(1u, Rows().size());
    HangUp();
    EXPECT_FALSE(Main()->IsInCall());
}

// ---- both routes through every end

struct OutgoingCase {
    // One far-end outcome on one route. prefix is what the dialled string must start with.
    // endState is the state text that ends the call.
    const char* name;
    const char* outcome;
    const char* number;
    int callKey;
    const char* prefix;
    bool contact;      // a stored contact has the number
    bool answered;     // rings, then the far end answers and hangs up
    const char* endState;
};

class OutgoingEnds : public OutgoingCalls, public testing::WithParamInterface<OutgoingCase> {};

TEST_P(OutgoingEnds, ThePanelTheRowAndTheIdleReturnFollowTheFarEnd) {
    const OutgoingCase& c = GetParam();
    if (c.contact) AddContact(u8"张伟", c.number, u8"北京");
    // The third argument is 600000 for the answered cases and 0 otherwise.
    QueueOutcome(c.outcome, c.number, c.answered ? 600000 : 0);
    // The dialling look, read before the library reports anything.
    PauseSip();
    DialNumber(c.number, c.callKey);
    // With the library paused, the pad already shows the dialling state.
    EXPECT_EQ(u8"拨号中...", State());
    EXPECT_EQ("", OverlappingTexts());
    SaveShotIfAsked(Main()->GetSafeHwnd(), ("dialpad-" + std::string(c.name) + "-dialling").c_str());
    ResumeSip();
    // An answered case must be in a call right after dialling. The other cases may already have
    // ended.
    EXPECT_TRUE(Main()->IsInCall() || !c.answered);
    ASSERT_TRUE(WaitSipLog("invite", 1));
    // The free key dials 92 plus the number and the charged key 93 plus the number, as every case
    // in the table shows.
    EXPECT_EQ(std::string(c.prefix) + c.number, SipLog("invite")[0]["dialled"].asString());
    EXPECT_EQ(c.contact ? u8"张伟" : c.number, Panel("nameLine"));
    EXPECT_EQ("F4", PanelFont("nameLine"));

    // The key of the row written at dial time is kept, and the row at the end must carry the same
    // key. So the end updates that row rather than adding another.
    const std::string calltime = Rows().at(0).calltime;
    if (c.answered) {
        ASSERT_TRUE(WaitState(u8"振铃中..."));
        EXPECT_TRUE(HostTimerRuns(CKestrinIMDlg::kRingingTimer));
        EXPECT_EQ("", OverlappingTexts());
        SaveShotIfAsked(Main()->GetSafeHwnd(), ("dialpad-" + std::string(c.name) + "-ringing").c_str());
        const std::string id = CallWith(c.number);
        AnswerFarEnd(id);
        ASSERT_TRUE(WaitState(u8"通话中..."));
        EXPECT_TRUE(Main()->IsCallConnected());
        EXPECT_EQ(1, PadState()["callTextsLocked"].asInt());
        ASSERT_TRUE(HostTimerRuns(CKestrinIMDlg::kCallTimer));
        // Counted by hand from here: each tick adds a second.
        Host()->KillTimer(CKestrinIMDlg::kCallTimer);
        HostTick(CKestrinIMDlg::kCallTimer, 3);
        EXPECT_EQ(Utf8(FormatDuration(Host()->GetCallSeconds())), Panel("durationLine"));
        EXPECT_EQ("00:00:03", Panel("durationLine"));
        EXPECT_TRUE(Shown("durationLine"));
        EXPECT_EQ("", OverlappingTexts());
        ASSERT_TRUE(WaitSipLog("answered", 1));
        HangUpFarEnd(id);
    }
    // The test waits for the case's end state, printing the current state if it never comes.
    ASSERT_TRUE(WaitState(c.endState)) << State();
    EXPECT_EQ("", OverlappingTexts());
    SaveShotIfAsked(Main()->GetSafeHwnd(), ("dialpad-" + std::string(c.name) + "-end").c_str());
    EXPECT_FALSE(Main()->IsInCall());
    EXPECT_TRUE(ButtonShown(CKeyBoard::FreeCallKey));
    EXPECT_TRUE(ButtonShown(CKeyBoard::ChargedCallKey));
    EXPECT_FALSE(ButtonShown(CKeyBoard::HangUpKey));
    EXPECT_FALSE(Shown("locationLine"));
    // The rating is offered only after an answered call. It then replaces the name and state
    // lines.
    EXPECT_EQ(c.answered, PadState()["ratingOffered"].asBool());
    if (c.answered) {
        EXPECT_TRUE(ButtonShown(CKeyBoard::RatingGood));
        EXPECT_FALSE(Shown("nameLine"));
        EXPECT_FALSE(Shown("stateLine"));
    }

    const std::vector<HistoryRow> rows = Rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(c.number, rows[0].phone);
    EXPECT_EQ(1, rows[0].type);
    EXPECT_EQ(c.contact ? u8"张伟" : c.number, rows[0].name);
    // The area is the contact's stored home, or else the lookup result for the number.
    EXPECT_EQ(c.contact ? u8"北京" : Location(Main(), c.number), rows[0].area);
    EXPECT_TRUE(std::regex_match(rows[0].calltime, kKeyWithSeconds)) << rows[0].calltime;
    EXPECT_EQ(calltime, rows[0].calltime);
    // An answered call keeps its three counted seconds. The other cases keep zero, and the pad's
    // length line goes back to zero either way.
    EXPECT_EQ(c.answered ? "00:00:03" : "00:00:00", rows[0].time);
    EXPECT_EQ("00:00:00", Panel("durationLine"));

    EXPECT_TRUE(IdleOnTheLastCountdownTick());
}

// Nine cases cover the outcomes answer, early media, busy, decline, not found and no answer. Each
// name ends in the route, and the prefix follows the key.
INSTANTIATE_TEST_SUITE_P(
    BothRoutes, OutgoingEnds,
    testing::Values(
        OutgoingCase{"answered_free", "answer", "13900139000", CKeyBoard::FreeCallKey, "92", true, true, u8"通话结束！"},
        OutgoingCase{"answered_charged", "answer", "13612340011", CKeyBoard::ChargedCallKey, "93", false, true,
                     u8"通话结束！"},
        OutgoingCase{"early_media_charged", "early_media", "13612340012", CKeyBoard::ChargedCallKey, "93", false, true,
                     u8"通话结束！"},
        OutgoingCase{"busy_free", "busy", "13612340013", CKeyBoard::FreeCallKey, "92", false, false,
                     u8"拨号失败，请重试！"},
        OutgoingCase{"busy_charged", "busy", "13612340014", CKeyBoard::ChargedCallKey, "93", true, false,
                     u8"拨号失败，请重试！"},
        OutgoingCase{"declined_charged", "decline", "13612340015", CKeyBoard::ChargedCallKey, "93", false, false,
                     u8"拒绝接听！"},
        OutgoingCase{"declined_free", "decline", "13612340016", CKeyBoard::FreeCallKey, "92", false, false,
                     u8"拒绝接听！"},
        OutgoingCase{"not_found_free", "not_found", "13612340017", CKeyBoard::FreeCallKey, "92", false, false,
                     u8"拨号失败，请重试！"},
        OutgoingCase{"no_answer_charged", "no_answer", "13612340018", CKeyBoard::ChargedCallKey, "93", false, false,
                     u8"拨号失败，请重试！"}),
    [](const testing::TestParamInfo<OutgoingCase>& info) { return std::string(info.param.name); });

// ---- what the mends keep

TEST_F(OutgoingCalls, TheInvitationDialsTheCheckedNumberThoughTheBoxChangesAtOnce) {
    QueueOutcome("busy", "13612340020", 0);
    // The number is typed before the free key's rectangle is read from the pad's state.
    Type("13612340020");
    const RECT key = RectOf(PadState()["buttons"][CKeyBoard::FreeCallKey]);
    // The click and the next typed key in one go: the invitation thread runs
    // while the box already holds the new digit.
    QueueClick(PadHwnd(), POINT{(key.left + key.right) / 2, (key.top + key.bottom) / 2});
    ::PostMessageA(Edit(), WM_CHAR, '9', 1);
    // One PumpPending handles both the click and the typed "9". So the invitation thread starts
    // while the box already holds the extra digit.
    PumpPending();
    EXPECT_EQ("136123400209", NumberText());
    ASSERT_TRUE(WaitSipLog("invite", 1));
    // The INVITE carries 92 plus the eleven digits as they stood at the click, not the box's new
    // text. The row does the same.
    EXPECT_EQ("9213612340020", SipLog("invite")[0]["dialled"].asString());
    EXPECT_EQ("13612340020", Rows().at(0).phone);
}

TEST_F(OutgoingCalls, TwoCallsInOneSecondKeepTwoRowsAndTwoDurations) {
    // The clock is stopped, and the seam installs it for this test's scope.
    StoppedClock clock(1767225600);  // 2026-01-01 00:00:00 UTC
    CScopedSeam<IClock> seam(&clock);
    const std::string first = Utf8(CTime(clock.Now()).Format("%Y-%m-%d %H:%M:%S"));
    // The expected keys are one second apart. With the clock stopped both calls start in the same
    // second, so the second row's key must be moved on one second rather than clash with the
    // first.
    const std::string second = Utf8((CTime(clock.Now()) + CTimeSpan(0, 0, 0, 1)).Format("%Y-%m-%d %H:%M:%S"));

    ConnectCall("13612340031", CKeyBoard::FreeCallKey, 2);
    HangUpFarEnd(CallWith("13612340031"));
    ASSERT_TRUE(WaitState(u8"通话结束！"));
    ConnectCall("13612340032", CKeyBoard::ChargedCallKey, 5);
    HangUpFarEnd(CallWith("13612340032"));
    // The test waits for the state and also for the call to leave, so both rows are complete
    // before they are read.
    ASSERT_TRUE(WaitFor([&] { return State() == u8"通话结束！" && !Main()->IsInCall(); }));

    const std::vector<HistoryRow> rows = Rows();
    ASSERT_EQ(2u, rows.size());
    // Rows come newest first, each with its own length.
    EXPECT_EQ(second, rows[0].calltime);
    EXPECT_EQ("13612340032", rows[0].phone);
    EXPECT_EQ("00:00:05", rows[0].time);
    EXPECT_EQ(first, rows[1].calltime);
    EXPECT_EQ("13612340031", rows[1].phone);
    EXPECT_EQ("00:00:02", rows[1].time);
}

TEST_F(OutgoingCalls, DiallingWhileACallIsOfferedFailsAndResets) {
    CallFrom("13900139000");
    // The window must be up, so a call is on offer while the pad dials.
    ASSERT_TRUE(WaitFor([this] { return Incoming()->IsWindowVisible() != FALSE; }));
    DialNumber("13612340040", CKeyBoard::FreeCallKey);
    // The dial fails without any INVITE, yet it writes a row with zero length and starts the
    // post-call countdown.
    ASSERT_TRUE(WaitState(u8"拨号失败，请重试！")) << State();
    EXPECT_FALSE(Main()->IsInCall());
    EXPECT_TRUE(ButtonShown(CKeyBoard::FreeCallKey));
    EXPECT_FALSE(ButtonShown(CKeyBoard::HangUpKey));
    EXPECT_EQ(1, PadState()["callTextsLocked"].asInt());
    EXPECT_TRUE(HostTimerRuns(CKestrinIMDlg::kPostCallTimer));
    EXPECT_TRUE(SipLog("invite").empty());
    std::vector<HistoryRow> rows = Rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("13612340040", rows[0].phone);
    EXPECT_EQ("00:00:00", rows[0].time);

    // The offered call is still there to answer, and the countdown of the
    // failed dialling does not end it.
    ASSERT_TRUE(Incoming()->IsCallOffered());
    // Accept is clicked at the centre of its button. Answering stops the post-call countdown.
    const CRect r = Incoming()->GetButton(Kestrin::UI::Dialogs::KNCallInComeDialog::AcceptSlot).m_rect;
    ClickAt(Incoming()->GetSafeHwnd(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(WaitState(u8"通话中..."));
    EXPECT_FALSE(HostTimerRuns(CKestrinIMDlg::kPostCallTimer));
    HangUpFarEnd(CallWith("13900139000"));
    EXPECT_TRUE(WaitState(u8"通话结束！"));
}

TEST_F(OutgoingCalls, HangingUpAConnectedCallOffersTheRatingAndKeepsIt) {
    ConnectCall("13612340050", CKeyBoard::ChargedCallKey, 4);
    PauseSip();
    HangUp();
    // Right after the click the state is the text without the exclamation mark. The library's
    // later report brings the form with it.
    EXPECT_EQ(u8"通话结束", State());
    EXPECT_TRUE(PadState()["ratingOffered"].asBool());
    // The rated call keeps the 4 seconds that ConnectCall counted.
    EXPECT_EQ(4, PadState()["ratedCall"]["seconds"].asInt());
    EXPECT_TRUE(HostTimerRuns(CKestrinIMDlg::kPostCallTimer));
    // The library then reports the end of the call it ended.
    ResumeSip();
    ASSERT_TRUE(WaitState(u8"通话结束！"));
    const Json::Value state = PadState();
    EXPECT_TRUE(state["ratingOffered"].asBool());
    EXPECT_TRUE(state["panels"]["ratingPrompt"]["shown"].asBool());
    EXPECT_FALSE(state["panels"]["nameLine"]["shown"].asBool());
    EXPECT_FALSE(state["panels"]["stateLine"]["shown"].asBool());
    EXPECT_FALSE(state["panels"]["durationLine"]["shown"].asBool());
    // All three rating buttons are shown once the end is reported.
    for (int rating : {CKeyBoard::RatingGood, CKeyBoard::RatingFair, CKeyBoard::RatingBad}) {
        EXPECT_TRUE(state["buttons"][rating]["shown"].asBool()) << rating;
    }
    EXPECT_EQ("", OverlappingTexts());
    SaveShotIfAsked(Main()->GetSafeHwnd(), "dialpad-rating");
    ASSERT_TRUE(WaitSipLog("call_end", 1));
    // The call log records the call as ended by the program, and the row keeps "00:00:04".
    EXPECT_EQ("hung_up_by_program", SipLog("call_end")[0]["how"].asString());
    EXPECT_EQ("00:00:04", Rows().at(0).time);
}

TEST_F(OutgoingCalls, HangingUpARingingCallOffersNoRating) {
    QueueOutcome("answer", "13612340060", 600000);
    DialNumber("13612340060", CKeyBoard::FreeCallKey);
    ASSERT_TRUE(WaitState(u8"振铃中..."));
    PauseSip();
    HangUp();
    // A call that was only ringing ends without a rating offer, both at the click and after the
    // library reports the end.
    EXPECT_EQ(u8"通话结束", State());
    EXPECT_FALSE(PadState()["ratingOffered"].asBool());
    ResumeSip();
    ASSERT_TRUE(WaitSipLog("call_end", 1));
    // The far end records a ringing call hung up as cancelled.
    EXPECT_EQ("cancelled", SipLog("call_end")[0]["how"].asString());
    EXPECT_TRUE(WaitState(u8"通话结束！"));
    EXPECT_FALSE(PadState()["ratingOffered"].asBool());
}

TEST_F(OutgoingCalls, HangingUpAnUnansweredRedialOffersNoRating) {
    ConnectCall("13612340070", CKeyBoard::FreeCallKey, 1);
    HangUpFarEnd(CallWith("13612340070"));
    ASSERT_TRUE(WaitState(u8"通话结束！"));
    ASSERT_TRUE(PadState()["ratingOffered"].asBool());
    // The redial, during the countdown, rings and is hung up.
    QueueOutcome("answer", "13612340071", 600000);
    DialNumber("13612340071", CKeyBoard::FreeCallKey);
    // Dialling again during the countdown withdraws the earlier call's rating offer at once. The
    // redial, never answered, offers none.
    EXPECT_FALSE(PadState()["ratingOffered"].asBool());
    ASSERT_TRUE(WaitState(u8"振铃中..."));
    HangUp();
    EXPECT_FALSE(PadState()["ratingOffered"].asBool());
    EXPECT_FALSE(ButtonShown(CKeyBoard::RatingGood));
    ASSERT_TRUE(WaitState(u8"通话结束！"));
    EXPECT_FALSE(PadState()["ratingOffered"].asBool());
}

// ---- the hang-up at its click, and the invitation's report

TEST_F(OutgoingCalls, AHangUpEndsTheCallAtItsClickWithTheLengthShown) {
    const struct {
        const char* name;
        const char* number;
        bool connected;
        const char* how;  // the stand-in's end of the call
    } cases[] = {
        {"a call that talks", "13612340100", true, "hung_up_by_program"},
        {"a call that rings", "13612340101", false, "cancelled"},
    };
    // The call-end log is not cleared between cases, so the first case waits for one entry and the
    // second for two.
    size_t ends = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.connected) {
            ConnectCall(c.number, CKeyBoard::FreeCallKey, 3);
            // The length counts on by itself from here.
            host_->SetTimer(CKestrinIMDlg::kCallTimer, 1000, nullptr);
        } else {
            QueueOutcome("answer", c.number, 600000);
            DialNumber(c.number, CKeyBoard::FreeCallKey);
            ASSERT_TRUE(WaitState(u8"振铃中..."));
        }
        // The length shown before the click is what the row must end up with.
        const std::string shown = Panel("durationLine");
        // The library's report of the end waits: what follows is the click's own.
        PauseSip();
        ClickKey(CKeyBoard::HangUpKey);
        EXPECT_FALSE(Main()->IsInCall()) << "the call goes on after the click";
        EXPECT_EQ(u8"通话结束", State());
        // The call timer stops at the click, so the shown length no longer changes.
        EXPECT_FALSE(HostTimerRuns(CKestrinIMDlg::kCallTimer)) << "the length still counts";
        EXPECT_EQ(shown, Panel("durationLine"));
        EXPECT_TRUE(ButtonShown(CKeyBoard::FreeCallKey));
        EXPECT_EQ(c.connected, PadState()["ratingOffered"].asBool());
        ++ends;
        // Waiting without pumping messages shows that the BYE or CANCEL was sent while the click
        // was being handled.
        ASSERT_TRUE(SipLogWithoutPumping("call_end", ends)) << "the BYE or CANCEL did not leave at the click";
        EXPECT_EQ(c.how, SipLog("call_end").back()["how"].asString());
        ResumeSip();
        ASSERT_TRUE(WaitState(u8"通话结束！"));
        std::string time = "no row";
        // Rows are polled until this number's row holds the shown length. time reads "no row"
        // until such a row appears.
        ASSERT_TRUE(WaitFor([&] {
            for (const HistoryRow& row : Rows()) {
                if (row.phone == c.number) time = row.time;
            }
            return time == shown;
        })) << time << " kept for " << shown;
    }
}

TEST_F(OutgoingCalls, AFailedInvitationsReportEndsOnlyItsOwnCall) {
    // Without a proxy the invitation fails on its thread; its report waits
    // in the queue while the call is hung up and another placed.
    LinphoneProxyConfig* proxy = nullptr;
    // The default proxy is saved, cleared for the first call only, and restored before the second
    // call.
    linphone_core_get_default_proxy(g_core, &proxy);
    ASSERT_NE(nullptr, proxy);
    linphone_core_set_default_proxy(g_core, nullptr);
    Pad()->SetNumberText("13612340110");
    Pad()->FreeCall();
    const DWORD start = ::GetTickCount();
    while (Pad()->InvitationUnderWay() && ::GetTickCount() - start < 30000) ::Sleep(10);
    ASSERT_FALSE(Pad()->InvitationUnderWay());
    linphone_core_set_default_proxy(g_core, proxy);
    // The first call is hung up and the second placed before that queued report is handled.
    Pad()->HangUp();
    QueueOutcome("answer", "13612340111", 600000);
    Pad()->SetNumberText("13612340111");
    Pad()->ChargedCall();

    ASSERT_TRUE(WaitState(u8"振铃中...")) << State();
    // The first call's report must leave the ringing second call, its hang-up key and an idle
    // countdown untouched.
    EXPECT_TRUE(Main()->IsInCall()) << "the first call's failure ended the second";
    EXPECT_TRUE(ButtonShown(CKeyBoard::HangUpKey));
    EXPECT_FALSE(HostTimerRuns(CKestrinIMDlg::kPostCallTimer));
    // The failed invitation sent no INVITE, so the only one belongs to the second call.
    ASSERT_EQ(1u, SipLog("invite").size());
    HangUp();
    ASSERT_TRUE(WaitSipLog("call_end", 1));
    EXPECT_EQ("cancelled", SipLog("call_end")[0]["how"].asString());
}

// ---- DTMF

class Dtmf : public CallingTest, public testing::WithParamInterface<const char*> {};

TEST_P(Dtmf, EachKeySendsItsOwnDigitWhereverTheCaretIs) {
    const std::string method = GetParam();
    // The DTMF method is written to the SIP settings before logging in. This fixture has no SetUp
    // override, so the order is up to the test.
    WriteSipSettings(method);
    StartLoggedIn();
    AddContact(u8"李娜", "13612345678", u8"上海");
    ConnectCall("13612345678", CKeyBoard::FreeCallKey, 1);
    EXPECT_EQ("", OverlappingTexts());
    SaveShotIfAsked(Main()->GetSafeHwnd(), "dialpad-talking");

    ClickKey(CKeyBoard::Key5);
    ASSERT_TRUE(WaitSipLog("dtmf", 1));
    // With the caret after two characters, "#" goes in there. Trace: "13612345678" plus the first
    // "5" at the end gives "136123456785", and the "#" after "13" then gives "13#6123456785".
    SetCaret(2, 2);
    ClickKey(CKeyBoard::KeyHash);
    ASSERT_TRUE(WaitSipLog("dtmf", 2));
    const std::vector<Json::Value> digits = SipLog("dtmf");
    ASSERT_EQ(2u, digits.size());
    EXPECT_EQ("5", digits[0]["digit"].asString());
    EXPECT_EQ("#", digits[1]["digit"].asString()) << "the key's own digit, not the box's last";
    // Each digit is sent with the method that the instance configured.
    EXPECT_EQ(method, digits[1]["method"].asString());
    // The box takes the keys; the panel stays as it is.
    EXPECT_EQ("13#6123456785", NumberText());
    EXPECT_EQ(u8"李娜", Panel("nameLine"));
    EXPECT_EQ(u8"通话中...", State());
    EXPECT_FALSE(Shown("locationLine"));
    EXPECT_FALSE(Shown("hintMobile"));

    // Typed on the keyboard, a digit is heard as a clicked one is.
    Type("7");
    // A digit typed on the keyboard must reach the SIP log as the third DTMF entry.
    ASSERT_TRUE(WaitSipLog("dtmf", 3)) << "the typed digit was not sent";
    EXPECT_EQ("7", SipLog("dtmf")[2]["digit"].asString());
    EXPECT_EQ(method, SipLog("dtmf")[2]["method"].asString());
    // After the call the box holds the number dialled, without the digits.
    HangUp();
    // Hanging up puts the dialled number back in the box, dropping the digits typed during the
    // call.
    EXPECT_EQ("13612345678", NumberText());
}

// Runs once per DTMF method: rfc4733 and info.
INSTANTIATE_TEST_SUITE_P(BothWays, Dtmf, testing::Values("rfc4733", "info"));

}  // namespace
