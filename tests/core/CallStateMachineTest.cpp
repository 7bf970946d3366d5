// The host's call states without any window: what each report, tick and
// window call, after a given history, does to the pad, the main window, the
// timers, the tray and the core, in order.
#include <gtest/gtest.h>

#include "core/CallStateMachine.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using sipua::StatusKind;
using Timer = ICallEffects::Timer;

// Every effect as one short word, with its argument; the flags the machine
// reads follow what it sets.
class RecordedEffects : public ICallEffects {
public:
    // Read by the machine through IsFlashing and IsInCall; set by its SetFlashing and SetInCall
    // and, without a log entry, by the FlashingFlag and InCallFlag steps that stand for the
    // windows.
    bool flashing = false;
    bool inCall = false;

    // Joins the logged effects with "|" in call order and clears them, so each Take sees only what
    // happened since the last one.
    std::string Take() {
        std::string joined;
        for (const std::string& entry : log_) joined += (joined.empty() ? "" : "|") + entry;
        log_.clear();
        return joined;
    }

    bool IsFlashing() const override { return flashing; }
    bool IsInCall() const override { return inCall; }
    void StartTimer(Timer timer) override { Add("Start", Name(timer)); }
    void StopTimer(Timer timer) override { Add("Stop", Name(timer)); }
    void SetFlashing(bool on) override {
        flashing = on;
        Add("Flashing", on);
    }
    void ShowNotice(const CString& text) override { Add("Notice", text); }
    void TerminateCall() override { Add("Terminate"); }
    void SetInCall(bool on) override {
        inCall = on;
        Add("InCall", on);
    }
    void SetCallConnected(bool on) override { Add("Connected", on); }
    void MarkHistoryStale() override { Add("HistoryStale"); }
    void UpdateCallRecord() override { Add("Record"); }
    void ShowIncoming(const CString& number) override { Add("Incoming", number); }
    void HideIncoming() override { Add("NoIncoming"); }
    void SelectDialTab() override { Add("DialTab"); }
    void ShowCallState(const CString& text) override { Add("State", text); }
    void ShowMissedCaller(const CString& number) override { Add("MissedCaller", number); }
    void SetNumberLock(bool locked) override { Add("Lock", locked); }
    void StampConnectTime() override { Add("ConnectTime"); }
    void ShowDuration(int seconds) override { Add("Duration", seconds); }
    void ResetCallerLine() override { Add("CallerLine"); }
    void ResetCallButtons() override { Add("CallButtons"); }
    void KeepCallSeconds(int seconds) override { Add("Keep", seconds); }
    void ShowRatingPanel() override { Add("Rating"); }
    void HideRatingPanel() override { Add("NoRating"); }
    void ReturnToIdle() override { Add("Idle"); }
    void SetStatusText(const CString& text) override { Add("Status", text); }
    void RepaintPad() override { Add("Repaint"); }
    void TakeBackInvitation() override { Add("TakeBack"); }
    void TalkedCallEnded() override { Add("Talked"); }

private:
    // The log name of a timer; "?" for a value outside the three cases.
    static const char* Name(Timer timer) {
        switch (timer) {
        case Timer::CallDuration: return "duration";
        case Timer::PostCall: return "postcall";
        case Timer::Ringing: return "ringing";
        }
        return "?";
    }
    // Effects are logged as Name or Name(argument): numbers in decimal, bools as 1 or 0, CStrings
    // by their text.
    void Add(const char* what) { log_.emplace_back(what); }
    void Add(const char* what, const char* argument) { log_.push_back(std::string(what) + "(" + argument + ")"); }
    void Add(const char* what, const CString& argument) { Add(what, argument.GetString()); }
    void Add(const char* what, int argument) { Add(what, std::to_string(argument).c_str()); }
    void Add(const char* what, bool argument) { Add(what, argument ? "1" : "0"); }

    std::vector<std::string> log_;
};

using Step = std::function<void(CallStateMachine&, RecordedEffects&)>;

// A library report; missed and coreMissed only matter for MissedCalls, where (1, 1) acts while (2,
// 1) and (1, 0) do nothing.
Step Status(StatusKind kind, int missed = 0, int coreMissed = 0) {
    return [=](CallStateMachine& m, RecordedEffects&) { m.OnStatusText(kind, missed, coreMissed); };
}
// An offered call; the missed-call rows show MissedCaller naming the last number offered, and
// nobody after a logout and login.
Step Incoming(const char* number) {
    return [=](CallStateMachine& m, RecordedEffects&) { m.OnIncomingCall(number); };
}
// count call-duration ticks with one network state; online false stands for the network gone.
Step CallTicks(int count, bool online = true) {
    return [=](CallStateMachine& m, RecordedEffects&) {
        for (int i = 0; i < count; ++i) m.OnCallTick(online);
    };
}
Step PostCallTicks(int count, bool online = true) {
    return [=](CallStateMachine& m, RecordedEffects&) {
        for (int i = 0; i < count; ++i) m.OnPostCallTick(online);
    };
}
Step RingingTick(bool online) {
    return [=](CallStateMachine& m, RecordedEffects&) { m.OnRingingTick(online); };
}
// The windows' calls.
const Step kDeclined = [](CallStateMachine& m, RecordedEffects&) { m.OnIncomingDeclined(); };
// The pad's hang-up starts the post-call countdown from its full count; a dial stops it, keeping
// its count.
const Step kHungUpOnThePad = [](CallStateMachine& m, RecordedEffects&) { m.StartPostCallCountdown(); };
const Step kDialled = [](CallStateMachine& m, RecordedEffects&) { m.StopPostCallCountdown(); };
const Step kRefused = [](CallStateMachine& m, RecordedEffects&) { m.OnCallRefused(); };
const Step kLogin = [](CallStateMachine& m, RecordedEffects&) { m.OnLogin(); };
const Step kLogout = [](CallStateMachine& m, RecordedEffects&) { m.OnLogout(); };
// What the dial pad and the incoming-call window set themselves.
Step InCallFlag(bool on) {
    return [=](CallStateMachine&, RecordedEffects& e) { e.inCall = on; };
}
Step FlashingFlag(bool on) {
    return [=](CallStateMachine&, RecordedEffects& e) { e.flashing = on; };
}

// kEnded is an end on this side, kTerminated the far end hanging up, which also brings the rating
// panel after a talked call.
const Step kConnected = Status(StatusKind::Connected);
const Step kEnded = Status(StatusKind::CallEnded);
const Step kTerminated = Status(StatusKind::CallTerminated);

// Every countdown start in the rows is followed by stopping the ringing check.
const std::string kCountdown = "Start(postcall)|Stop(ringing)";
// The look of a pad call's end, in order; seconds is what Keep receives, the call's counted
// seconds, e.g. 3 after three ticks, while the shown counter drops to 0.
std::string EndLook(int seconds) {
    return "Record|Duration(0)|State(通话结束！)|CallerLine|CallButtons|Lock(1)|Stop(duration)|Keep(" +
           std::to_string(seconds) + ")|InCall(0)|HistoryStale|" + kCountdown;
}
// A failed dial: like the end look but with no duration timer to stop or seconds to keep, and the
// flashing turned off after the countdown starts.
const std::string kDialFailed = "Record|Duration(0)|State(拨号失败，请重试！)|CallerLine|CallButtons|Lock(1)|InCall(0)|" +
                                kCountdown + "|Flashing(0)|HistoryStale";
// Back to the idle pad: the countdown stops, the connected state clears and the number unlocks.
const std::string kIdle = "Idle|Stop(postcall)|Connected(0)|Lock(0)";
// The start of every network-loss reaction; the rows add what the current state needs after it.
const std::string kNetworkLost = "Notice(网络不可用)|Stop(duration)|State(网络不可用)|InCall(0)";

// One history and one event sequence; effects holds only what the sequence causes, joined as Take
// joins them.
struct Row {
    const char* name;
    std::vector<Step> given;  // what happened before; its effects are not looked at
    std::vector<Step> when;
    std::string effects;
    // The machine's call seconds and post-call countdown after the sequence: 7 is the full count,
    // 0 the count after seven ticks, and 2 after five ticks and a dial.
    int callSeconds;
    int countdown;
};

// Every row starts from a fresh machine and recorder, so no state carries over between rows.
TEST(CallStateMachine, EachEventAfterItsHistoryHasItsEffectsInOrder) {
    // Rows are grouped by outgoing calls, the countdown to idle, network loss, offered calls and
    // logout; e.g. after an end, seven countdown ticks log nothing and leave 0, and the eighth
    // logs kIdle and resets the count to 7.
    const std::vector<Row> rows = {
        // An outgoing call.
        {"ringing", {}, {Status(StatusKind::RemoteRinging)}, "State(振铃中...)|Start(ringing)", 0, 7},
        {"early media rings too", {}, {Status(StatusKind::EarlyMedia)}, "State(振铃中...)|Start(ringing)", 0, 7},
        {"connected",
         {FlashingFlag(true)},
         {kConnected},
         "State(通话中...)|Lock(1)|InCall(1)|Flashing(0)|Connected(1)|Start(duration)|Stop(ringing)|ConnectTime",
         0, 7},
        {"each second counted", {kConnected}, {CallTicks(2)}, "Duration(1)|Repaint|Duration(2)|Repaint", 2, 7},
        {"the far end hangs up: the end look and the rating", {kConnected, CallTicks(3)}, {kTerminated},
         EndLook(3) + "|Rating|Talked", 0, 7},
        {"the call ended here: no rating", {kConnected, CallTicks(1)}, {kEnded}, EndLook(1) + "|Talked", 0, 7},
        {"ended before it was answered: nothing talked", {Status(StatusKind::RemoteRinging)}, {kEnded}, EndLook(0), 0,
         7},
        {"the next call's end after a talked one is talked only once answered",
         {kConnected, kEnded, kDialled, Status(StatusKind::RemoteRinging)},
         {kEnded, kDialled, kConnected, kEnded},
         EndLook(0) + "|Stop(postcall)|State(通话中...)|Lock(1)|InCall(1)|Flashing(0)|Connected(1)|Start(duration)|"
                      "Stop(ringing)|ConnectTime|" +
             EndLook(0) + "|Talked",
         0, 7},
        {"busy", {}, {Status(StatusKind::UserBusy)}, kDialFailed, 0, 7},
        {"a talked call that fails ends talked, and the next unanswered call's end does not",
         {kConnected, CallTicks(1)},
         {Status(StatusKind::CallFailed), kDialled, Status(StatusKind::RemoteRinging), kEnded},
         kDialFailed + "|Talked|Stop(postcall)|State(振铃中...)|Start(ringing)|" + EndLook(1), 0, 7},
        {"failed", {}, {Status(StatusKind::CallFailed)}, kDialFailed, 0, 7},
        {"not found", {}, {Status(StatusKind::NotFound)}, kDialFailed, 0, 7},
        {"the far end declines: the state line first, the ringing check stopped",
         {Status(StatusKind::RemoteRinging)},
         {Status(StatusKind::CallDeclined)},
         "Record|State(拒绝接听！)|Duration(0)|CallerLine|CallButtons|Lock(1)|InCall(0)|" + kCountdown +
             "|Flashing(0)|HistoryStale|Stop(ringing)",
         0, 7},
        {"the library refuses the invitation", {}, {kRefused}, "TakeBack", 0, 7},
        {"reports the program does not act on",
         {},
         {Status(StatusKind::CallInProgress), Status(StatusKind::Other), Status(StatusKind::RegistrationSucceeded),
          Status(StatusKind::RegistrationRefused), Status(StatusKind::RegistrationNoResponse),
          Status(StatusKind::PasswordRequestAccepted), Status(StatusKind::PasswordRequestNoResponse)},
         "", 0, 7},

        // The countdown back to the idle pad.
        {"the countdown runs seven ticks", {kEnded}, {PostCallTicks(7)}, "", 0, 0},
        {"its eighth tick gives the pad back", {kEnded, PostCallTicks(7)}, {PostCallTicks(1)}, kIdle, 0, 7},
        {"the pad's own hang-up starts it from its full count", {kEnded, PostCallTicks(5)}, {kHungUpOnThePad},
         kCountdown, 0, 7},
        {"dialling stops it and keeps its count", {kEnded, PostCallTicks(5)}, {kDialled}, "Stop(postcall)", 0, 2},
        {"the next call's end counts from seven again", {kEnded, PostCallTicks(5), kDialled, kConnected}, {kEnded},
         EndLook(0) + "|Talked", 0, 7},

        // The network goes.
        {"during a call: the call ended for the user",
         {kConnected, CallTicks(4)},
         {CallTicks(1, false)},
         kNetworkLost + "|CallButtons|Repaint|Terminate", 4, 7},
        {"while ringing: the check stops and the call ends",
         {Status(StatusKind::RemoteRinging)},
         {RingingTick(false)},
         kNetworkLost + "|CallButtons|Repaint|Stop(ringing)|Terminate", 0, 7},
        {"a talked call lost to the network leaves the next unanswered call's end untalked",
         {kConnected, CallTicks(2), CallTicks(1, false), kDialled, Status(StatusKind::RemoteRinging)},
         {kEnded},
         EndLook(2), 0, 7},
        {"a ringing check with the network there does nothing", {Status(StatusKind::RemoteRinging)}, {RingingTick(true)},
         "", 0, 7},
        {"during the countdown: the pad back idle with the loss on its status line",
         {kEnded, PostCallTicks(2)},
         {PostCallTicks(1, false)},
         kNetworkLost + "|Stop(postcall)|" + kIdle + "|Status(网络不可用)", 0, 7},

        // An offered call.
        {"offered on an idle pad: the old end look goes first",
         {Status(StatusKind::UserBusy), PostCallTicks(3)},
         {Incoming("13900139000")},
         "Stop(postcall)|" + kIdle + "|Incoming(13900139000)|Flashing(1)|NoRating", 0, 7},
        {"offered during a call: the call's look stays", {InCallFlag(true)}, {Incoming("13900139000")},
         "Stop(postcall)|Incoming(13900139000)|Flashing(1)|NoRating", 0, 7},
        {"the far end's end while it is offered is the missed call's", {Incoming("13900139000")}, {kTerminated}, "", 0,
         7},
        {"missed, with the core's count",
         {Incoming("13900139000")},
         {Status(StatusKind::MissedCalls, 1, 1)},
         "MissedCaller(13900139000)|State(您有1个未接电话)|InCall(0)|NoIncoming|DialTab|Flashing(0)|" + kCountdown + "|HistoryStale|Connected(0)",
         0, 7},
        {"missed after an answered call: the caller named is the one who rang last",
         {Incoming("13900139000"), FlashingFlag(false), InCallFlag(true), kConnected, kTerminated, FlashingFlag(false),
          InCallFlag(false), Incoming("13612340092")},
         {Status(StatusKind::MissedCalls, 1, 1)},
         "MissedCaller(13612340092)|State(您有1个未接电话)|InCall(0)|NoIncoming|DialTab|Flashing(0)|" + kCountdown +
             "|HistoryStale|Connected(0)",
         0, 7},
        {"missed with nothing offered since the login: no one named",
         {Incoming("13900139000"), kLogout, kLogin, InCallFlag(false)},
         {Status(StatusKind::MissedCalls, 1, 1)},
         "MissedCaller()|State(您有1个未接电话)|InCall(0)|NoIncoming|DialTab|Flashing(0)|" + kCountdown +
             "|HistoryStale|Connected(0)",
         0, 7},
        {"missed, with a stale count", {Incoming("13900139000")}, {Status(StatusKind::MissedCalls, 2, 1)}, "", 0, 7},
        {"missed, with no core", {Incoming("13900139000")}, {Status(StatusKind::MissedCalls, 1, 0)}, "", 0, 7},
        {"declined by the user", {Incoming("13900139000"), FlashingFlag(false)}, {kDeclined},
         "Lock(1)|InCall(0)|" + kCountdown, 0, 7},
        {"the library's end of the declined call keeps its look",
         {Incoming("13900139000"), FlashingFlag(false), kDeclined, PostCallTicks(2)},
         {kEnded},
         "Stop(duration)|InCall(0)|HistoryStale", 0, 5},
        {"and a far end's end of it too",
         {Incoming("13900139000"), FlashingFlag(false), kDeclined},
         {kTerminated},
         "Stop(duration)|InCall(0)|HistoryStale", 0, 7},
        {"a dial after the decline makes the next end a call's of the pad again",
         {Incoming("13900139000"), FlashingFlag(false), kDeclined, kDialled},
         {kEnded},
         EndLook(0), 0, 7},
        {"answered: connected and counted",
         {Incoming("13900139000"), FlashingFlag(false), InCallFlag(true)},
         {kConnected, CallTicks(1)},
         "State(通话中...)|Lock(1)|InCall(1)|Flashing(0)|Connected(1)|Start(duration)|Stop(ringing)|ConnectTime|"
         "Duration(1)|Repaint",
         1, 7},

        // Logging out.
        {"a logout turns the offered call away", {Incoming("13900139000")}, {kLogout},
         "NoIncoming|Flashing(0)|Terminate", 0, 7},
        {"its end report is no call of the pad", {Incoming("13900139000"), kLogout}, {kEnded}, "", 0, 7},
        {"nor as the far end's end", {Incoming("13900139000"), kLogout}, {kTerminated}, "", 0, 7},
        {"the end after it is the pad's again", {Incoming("13900139000"), kLogout, kEnded}, {kEnded}, EndLook(0), 0, 7},
        {"a new login forgets the call turned away", {Incoming("13900139000"), kLogout, kLogin}, {kEnded}, EndLook(0), 0,
         7},
        {"so does the next offered call", {Incoming("13900139000"), kLogout, Incoming("13700137000"), InCallFlag(true)},
         {kConnected, kEnded},
         "State(通话中...)|Lock(1)|InCall(1)|Flashing(0)|Connected(1)|Start(duration)|Stop(ringing)|ConnectTime|" +
             EndLook(0) + "|Talked",
         0, 7},
        {"a logout with no call offered does nothing", {kConnected}, {kLogout}, "", 0, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordedEffects effects;
        // The recorder is declared before the machine, so it outlives the machine built on it.
        CallStateMachine machine(effects);
        for (const Step& step : row.given) step(machine, effects);
        // Discards the history's effects, so only the event sequence is compared.
        effects.Take();
        for (const Step& step : row.when) step(machine, effects);
        EXPECT_EQ(row.effects, effects.Take());
        // After an end the call seconds read 0 again, even though Keep got the counted value.
        EXPECT_EQ(row.callSeconds, machine.GetCallSeconds());
        EXPECT_EQ(row.countdown, machine.GetPostCallCountdown());
    }
}

}  // namespace
