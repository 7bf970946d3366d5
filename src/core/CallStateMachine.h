// The call as the host sees it: what the SIP library's reports, the host's
// call timers and the windows' calls mean for the call under way, and what
// comes next. It decides and keeps the call's counters; every effect goes
// through ICallEffects, so it knows no window and runs in a test without one.
//
// A call on the pad: idle -> dialling -> ringing (the ringing check) ->
// connected (the seconds counted) -> ended or failed (the pad locked, the
// countdown) -> idle on the countdown's eighth tick. An offered call: the
// incoming-call window and the blinking tray -> answered, declined (its look
// kept through the countdown) or missed.
//
// User-interface thread only: the host feeds it from its timers and from
// the library's callbacks, which run inside its iterate timer.
#pragma once

#include "core/ICallEffects.h"

#include <SipStatus.h>

#include <afx/CString.h>

class CallStateMachine {
public:
    static constexpr int kPostCallCount = 7;

    explicit CallStateMachine(ICallEffects& effects) : m_effects(effects) {}
    CallStateMachine(const CallStateMachine&) = delete;
    CallStateMachine& operator=(const CallStateMachine&) = delete;

    // A status text of the library, read into its kind. missed: the count a
    // missed-call text gives; coreMissed: the core's own count (0 without a
    // core), since a text of another count is stale. Kinds of the login and
    // the registration are the host's: they change nothing here.
    void OnStatusText(sipua::StatusKind kind, int missed = 0, int coreMissed = 0);
    // A call offered to us, from the caller's number.
    void OnIncomingCall(const CString& number);
    // The library refused the invitation the pad just sent.
    void OnCallRefused();

    // The host's timers ticked; online: the system says it is connected.
    void OnCallTick(bool online);
    void OnPostCallTick(bool online);
    void OnRingingTick(bool online);

    // The windows' calls: the countdown after a call the pad ended itself,
    // always from its full count; a new call takes the pad before the
    // countdown ends; the user declined the offered call.
    void StartPostCallCountdown();
    void StopPostCallCountdown();
    void OnIncomingDeclined();

    // A login starts; a logout turns a call still offered away.
    void OnLogin();
    void OnLogout();

    int GetCallSeconds() const { return m_callSeconds; }
    int GetPostCallCountdown() const { return m_postCallCountdown; }

private:
    void OnConnected();
    // The library's end of a call: its end look, unless the call was one the
    // user declined, whose look stays.
    void OnCallEnding(bool rating);
    void OnCallEnded(const CString& text, bool rating);
    // stateFirst: the state line before the duration (the far end declined).
    void OnCallFailed(const CString& text, bool stateFirst);
    void OnMissedCalls(int count);
    void OnNetworkLost(bool stopRinging, bool stopPostCall, bool resetButtons);
    // The countdown's end: the pad idle and free for typing again.
    void ReturnPadToIdle();

    ICallEffects& m_effects;
    int m_callSeconds = 0;
    int m_postCallCountdown = kPostCallCount;
    // The library's end report of a call the user declined is still to come.
    bool m_declinedCallEnding = false;
    // A logout turned an offered call away: the library's end report for it
    // is no end of a call of the pad.
    bool m_offeredCallEnding = false;
    // The call under way has been connected.
    bool m_talking = false;
    // The caller of the call offered last, until a login.
    CString m_offeredNumber;
};
