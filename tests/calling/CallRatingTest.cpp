// The call-quality rating: each of its three buttons sends the rated call's
// report to the account service and brings the hints back; the duration
// text; the report's wire form.
#include "CallingFixture.h"

#include "core/KNAccountRequests.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/FormatDuration.h"

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;

// One row of the parameterised rating test. name becomes the test's suffix, incoming decides who
// calls whom, button is the pad key that is clicked, and quality is the value the report must
// carry, e.g. RatingGood gives 3.
struct RatingCase {
    const char* name;
    bool incoming;
    bool ownHangUp;  // the user hangs up, else the far end
    int button;
    int quality;
};

// Mixing in WithParamInterface makes each TEST_P body run once for every RatingCase listed in
// INSTANTIATE_TEST_SUITE_P.
class CallRating : public CallingTest, public testing::WithParamInterface<RatingCase> {};

TEST_P(CallRating, SendsTheRatedCallAndBringsTheHintsBack) {
    const RatingCase& c = GetParam();
    StartLoggedIn();
    // The account service's log runs on over the whole test run.
    const size_t reportsBefore = QualityReports().size();
    // The two directions use different far-end numbers, so CallWith cannot pick up an earlier call
    // of the other kind.
    const std::string other = c.incoming ? "13900139000" : "13612340080";
    std::string id;
    // An incoming call is answered through the accept button's rectangle. The call timer is then
    // stopped and ticked by hand six times, so the duration is exactly 6, as checked below.
    if (c.incoming) {
        id = CallFrom(other);
        ASSERT_TRUE(WaitFor([this] { return Incoming()->IsWindowVisible() != FALSE; }));
        PumpPending();
        const CRect r = Incoming()->GetButton(Kestrin::UI::Dialogs::KNCallInComeDialog::AcceptSlot).m_rect;
        ClickAt(Incoming()->GetSafeHwnd(), r.CenterPoint().x, r.CenterPoint().y);
        ASSERT_TRUE(WaitFor([this] { return Main()->IsCallConnected(); }));
        Host()->KillTimer(CKestrinIMDlg::kCallTimer);
        HostTick(CKestrinIMDlg::kCallTimer, 6);
    } else {
        // ConnectCall already ticks six seconds; the call's id is looked up only once the call
        // exists on the SIP side.
        ConnectCall(other, CKeyBoard::FreeCallKey, 6);
        id = CallWith(other);
    }
    // Both values are read before the hang-up, because the report must carry the call as it was
    // while connected.
    const std::string connectTime = PadState()["connectTime"].asString();
    const std::string callTimeKey = PadState()["callTimeKey"].asString();
    if (c.ownHangUp) {
        HangUp();
    } else {
        HangUpFarEnd(id);
    }
    // Both conditions are needed: the end text appears before the rating buttons are offered.
    ASSERT_TRUE(WaitFor([this] { return State() == u8"通话结束！" && PadState()["ratingOffered"].asBool(); }));
    // Neither a new number in the box nor the end of the call changes what is rated.
    Type("555");
    ClickKey(c.button);
    // The report goes out on the pad's worker.
    ASSERT_TRUE(WaitFor([this] { return !PadState()["reportsUnderWay"].asBool(); }));

    // Once the worker is done, the pad is back on its idle look: prompt and buttons gone, hints
    // and rates link shown.
    const Json::Value state = PadState();
    EXPECT_FALSE(state["ratingOffered"].asBool());
    EXPECT_FALSE(state["panels"]["ratingPrompt"]["shown"].asBool());
    for (int rating : {CKeyBoard::RatingGood, CKeyBoard::RatingFair, CKeyBoard::RatingBad}) {
        EXPECT_FALSE(state["buttons"][rating]["shown"].asBool());
    }
    EXPECT_TRUE(state["panels"]["hintMobile"]["shown"].asBool());
    EXPECT_TRUE(state["panels"]["hintFixed"]["shown"].asBool());
    EXPECT_TRUE(state["panels"]["hintInternational"]["shown"].asBool());
    EXPECT_TRUE(state["ratesLink"]["shown"].asBool());

    const std::vector<Json::Value> reports = QualityReports();
    // Exactly one new request per click; the count is taken against the earlier total.
    ASSERT_EQ(reportsBefore + 1, reports.size());
    const Json::Value& report = reports.back();
    // The service's own check: the body is the compact, key-sorted form.
    EXPECT_TRUE(report["body_compact"].asBool()) << StandIns::Base64Decode(report["body_b64"].asString());
    EXPECT_TRUE(report["body_ends_with_line_feed"].asBool());
    EXPECT_TRUE(report["header_problems"].empty()) << report["header_problems"];
    EXPECT_EQ(200, report["reply"]["status"].asInt());
    const Json::Value& json = report["body_json"];
    // clgnum is the caller and cldnum the called number, so an incoming call swaps the account and
    // the other party.
    EXPECT_EQ(c.incoming ? other : kAccount, json["clgnum"].asString());
    EXPECT_EQ(c.incoming ? kAccount : other, json["cldnum"].asString());
    // For outgoing calls calltime is the first 16 characters of callTimeKey, e.g. "2026-01-01
    // 08:30"; incoming calls send an empty calltime.
    EXPECT_EQ(c.incoming ? "" : callTimeKey.substr(0, 16), json["calltime"].asString());
    EXPECT_EQ(c.incoming ? 2 : 1, json["calltype"].asInt());
    EXPECT_EQ(c.incoming ? 2 : 1, json["type"].asInt());
    EXPECT_EQ(6, json["duration"].asInt());
    EXPECT_EQ(connectTime, json["conntiontime"].asString());
    // 19 characters is the "YYYY-MM-DD HH:MM:SS" form, e.g. "2026-01-01 08:30:05".
    EXPECT_EQ(19u, connectTime.size());
    EXPECT_EQ(c.quality, json["quality"].asInt());
    EXPECT_EQ("wifi", json["nettype"].asString());
    EXPECT_EQ("just feedback", json["context"].asString());
    EXPECT_EQ("Asia/Shanghai", json["timezone"].asString());
    const Json::Value stored = Services().GetJson("/state/quality_reports");
    EXPECT_FALSE(stored.empty()) << "the service kept the report";
}

// Three cases: one per button, both directions, and both hang-up sides for outgoing calls. The
// lambda turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    ThreeButtons, CallRating,
    testing::Values(RatingCase{"smooth_outgoing", false, false, CKeyBoard::RatingGood, 3},
                    RatingCase{"fair_outgoing_hung_up", false, true, CKeyBoard::RatingFair, 2},
                    RatingCase{"no_call_incoming", true, false, CKeyBoard::RatingBad, 1}),
    [](const testing::TestParamInfo<RatingCase>& info) { return std::string(info.param.name); });

TEST_F(CallingTest, AReportThatFailsIsNeitherShownNorSentAgain) {
    StartLoggedIn();
    const size_t reportsBefore = QualityReports().size();
    ConnectCall("13612340081", CKeyBoard::ChargedCallKey, 2);
    HangUpFarEnd(CallWith("13612340081"));
    ASSERT_TRUE(WaitFor([this] { return PadState()["ratingOffered"].asBool(); }));
    // Added after the rating is offered and before the click, so only the report request meets the
    // closed connection.
    Services().AddFault(R"({"party": "account", "path": "/Application/vonari/cq.jsp", "mode": "close"})");
    ClickKey(CKeyBoard::RatingGood);
    // Checked straight after the click, without waiting for the worker: the prompt goes away
    // whether or not the report succeeds.
    EXPECT_FALSE(PadState()["ratingOffered"].asBool());
    EXPECT_TRUE(Shown("hintMobile"));
    ASSERT_TRUE(WaitFor([this] { return !PadState()["reportsUnderWay"].asBool(); }));
    EXPECT_EQ(reportsBefore + 1, QualityReports().size()) << "sent once, not again";
    // Nothing tells the user; the pad goes on.
    EXPECT_FALSE(Main()->HostNoticeBox(0)->IsWindowVisible());
    // The pad still takes keys after the failed report: the last character of the number box is
    // the typed "1".
    Type("1");
    EXPECT_EQ("1", NumberText().substr(NumberText().size() - 1));
}

// Keys in alphabetical order, no spaces, one trailing line feed. Seconds 75 gives "duration":75,
// and the quality argument 2 gives "quality":2.
TEST(CallQualityReportBody, IsCompactInNameOrderWithALineFeed) {
    RatedCall call;
    call.caller = "13800138000";
    call.called = "13612345678";
    call.callTime = "2026-01-01 08:30";
    call.connectTime = "2026-01-01 08:30:05";
    call.seconds = 75;
    EXPECT_EQ(
        "{\"calltime\":\"2026-01-01 08:30\",\"calltype\":1,\"cldnum\":\"13612345678\",\"clgnum\":\"13800138000\","
        "\"conntiontime\":\"2026-01-01 08:30:05\",\"context\":\"just feedback\",\"duration\":75,\"nettype\":\"wifi\","
        "\"quality\":2,\"timezone\":\"Asia/Shanghai\",\"type\":1}\n",
        KNAccountRequests::CallQualityReportBody(call, 2));
    // Setting incoming blanks calltime even when callTime is filled in, and turns calltype and
    // type from 1 to 2.
    call.incoming = true;
    call.callTime = "2026-01-01 08:30";  // an incoming call reports no time
    const std::string incoming = KNAccountRequests::CallQualityReportBody(call, 1);
    EXPECT_NE(std::string::npos, incoming.find("\"calltime\":\"\",\"calltype\":2,"));
    EXPECT_NE(std::string::npos, incoming.find("\"type\":2}\n"));
}

// Each field is zero-padded to two digits, and hours are not capped: 3661 is 1 h 1 min 1 s, giving
// "01:01:01", and 360000 gives "100:00:00".
TEST(FormatDurationText, HoursMinutesAndSecondsOfTwoDigitsAtLeast) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"},      {9, "00:00:09"},      {59, "00:00:59"},       {60, "00:01:00"},
                 {3599, "00:59:59"},   {3600, "01:00:00"},   {3661, "01:01:01"},     {86399, "23:59:59"},
                 {360000, "100:00:00"}, {360061, "100:01:01"}};
    // The std::string wrap makes EXPECT_EQ compare the text instead of the pointers; a failure
    // prints the seconds of its case.
    for (const auto& c : cases) EXPECT_EQ(c.text, std::string(FormatDuration(c.seconds))) << c.seconds;
}

}  // namespace
