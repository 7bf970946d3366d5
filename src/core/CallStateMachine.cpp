#include "core/CallStateMachine.h"

using sipua::StatusKind;
using Timer = ICallEffects::Timer;

namespace {

const char kConnected[] = "通话中...";
const char kRinging[] = "振铃中...";
const char kCallOver[] = "通话结束！";
const char kDialFailed[] = "拨号失败，请重试！";
const char kDeclined[] = "拒绝接听！";
const char kNoNetwork[] = "网络不可用";

}  // namespace

void CallStateMachine::OnStatusText(StatusKind kind, int missed, int coreMissed) {
    switch (kind) {
    case StatusKind::Connected:
        OnConnected();
        break;
    case StatusKind::CallTerminated:
        // While a call is offered, the far end's end is the library's
        // missed-call report's business.
        if (!m_effects.IsFlashing()) {
            OnCallEnding(true);
        }
        break;
    case StatusKind::CallEnded:
        OnCallEnding(false);
        break;
    case StatusKind::EarlyMedia:
    case StatusKind::RemoteRinging:
        m_effects.ShowCallState(kRinging);
        m_effects.StartTimer(Timer::Ringing);
        break;
    case StatusKind::UserBusy:
    case StatusKind::CallFailed:
    case StatusKind::NotFound:
        OnCallFailed(kDialFailed, false);
        break;
    case StatusKind::CallDeclined:
        OnCallFailed(kDeclined, true);
        m_effects.StopTimer(Timer::Ringing);
        break;
    case StatusKind::MissedCalls:
        if (missed > 0 && missed == coreMissed) {
            OnMissedCalls(missed);
        }
        break;
    case StatusKind::RegistrationSucceeded:
    case StatusKind::RegistrationRefused:
    case StatusKind::RegistrationNoResponse:
    case StatusKind::PasswordRequestAccepted:
    case StatusKind::PasswordRequestNoResponse:
    case StatusKind::CallInProgress:
    case StatusKind::Other:
        break;
    }
}

void CallStateMachine::OnConnected() {
    m_talking = true;
    m_effects.ShowCallState(kConnected);
    m_effects.SetNumberLock(true);
    m_effects.SetInCall(true);
    m_effects.SetFlashing(false);
    m_effects.SetCallConnected(true);
    m_effects.StartTimer(Timer::CallDuration);
    // Answered: the ringing check would otherwise outlive the call.
    m_effects.StopTimer(Timer::Ringing);
    m_effects.StampConnectTime();
}

void CallStateMachine::OnCallEnding(bool rating) {
    if (m_declinedCallEnding) {
        // Our own hang-up of a declined call: no new outcome to show.
        m_declinedCallEnding = false;
        m_effects.StopTimer(Timer::CallDuration);
        m_callSeconds = 0;
        m_effects.SetInCall(false);
        m_effects.MarkHistoryStale();
        return;
    }
    OnCallEnded(kCallOver, rating);
}

void CallStateMachine::OnCallEnded(const CString& text, bool rating) {
    if (m_offeredCallEnding) {
        // The end of the call a logout turned away: no row, no countdown.
        m_offeredCallEnding = false;
        return;
    }
    m_effects.UpdateCallRecord();
    m_effects.ShowDuration(0);
    m_effects.ShowCallState(text);
    m_effects.ResetCallerLine();
    m_effects.ResetCallButtons();
    m_effects.SetNumberLock(true);
    m_effects.StopTimer(Timer::CallDuration);
    m_effects.KeepCallSeconds(m_callSeconds);
    m_callSeconds = 0;
    m_effects.SetInCall(false);
    m_effects.MarkHistoryStale();
    StartPostCallCountdown();
    if (rating) {
        m_effects.ShowRatingPanel();
    }
    if (m_talking) {
        m_talking = false;
        m_effects.TalkedCallEnded();
    }
}

void CallStateMachine::OnCallFailed(const CString& text, bool stateFirst) {
    m_effects.UpdateCallRecord();
    if (stateFirst) {
        m_effects.ShowCallState(text);
        m_effects.ShowDuration(0);
    } else {
        m_effects.ShowDuration(0);
        m_effects.ShowCallState(text);
    }
    m_effects.ResetCallerLine();
    m_effects.ResetCallButtons();
    m_effects.SetNumberLock(true);
    m_effects.SetInCall(false);
    StartPostCallCountdown();
    m_effects.SetFlashing(false);
    m_effects.MarkHistoryStale();
    // A failure is this call's end as much as a hang-up: the mark must not
    // make the next call's end look talked.
    if (m_talking) {
        m_talking = false;
        m_effects.TalkedCallEnded();
    }
}

void CallStateMachine::OnMissedCalls(int count) {
    CString text;
    text.Format("您有%d个未接电话", count);
    // The pad is the only trace of a missed call: the earlier call's party
    // must not stand over it.
    m_effects.ShowMissedCaller(m_offeredNumber);
    m_effects.ShowCallState(text);
    m_effects.SetInCall(false);
    m_effects.HideIncoming();
    m_effects.SelectDialTab();
    m_effects.SetFlashing(false);
    StartPostCallCountdown();
    m_effects.MarkHistoryStale();
    m_effects.SetCallConnected(false);
}

void CallStateMachine::OnIncomingCall(const CString& number) {
    m_offeredNumber = number;
    m_offeredCallEnding = false;
    m_effects.StopTimer(Timer::PostCall);
    m_postCallCountdown = kPostCallCount;
    m_declinedCallEnding = false;
    // An earlier call's end look goes first: the ringing call is shown on
    // an idle pad, not across the old call's lines.
    if (!m_effects.IsInCall()) {
        ReturnPadToIdle();
    }
    m_effects.ShowIncoming(number);
    m_effects.SetFlashing(true);
    m_effects.HideRatingPanel();
}

void CallStateMachine::OnCallRefused() {
    // The pad already shows "拨号中..." and holds a history row: it must
    // take the failure back.
    m_effects.TakeBackInvitation();
}

void CallStateMachine::StartPostCallCountdown() {
    m_postCallCountdown = kPostCallCount;
    m_effects.StartTimer(Timer::PostCall);
    m_effects.StopTimer(Timer::Ringing);
}

void CallStateMachine::StopPostCallCountdown() {
    m_effects.StopTimer(Timer::PostCall);
    m_declinedCallEnding = false;
}

void CallStateMachine::OnIncomingDeclined() {
    m_declinedCallEnding = true;
    m_effects.SetNumberLock(true);
    m_effects.SetInCall(false);
    StartPostCallCountdown();
}

void CallStateMachine::ReturnPadToIdle() {
    m_effects.ReturnToIdle();
    m_effects.StopTimer(Timer::PostCall);
    m_postCallCountdown = kPostCallCount;
    m_declinedCallEnding = false;
    m_effects.SetCallConnected(false);
    m_effects.SetNumberLock(false);
}

void CallStateMachine::OnLogin() {
    m_offeredNumber.Empty();
    m_offeredCallEnding = false;
    m_talking = false;
}

void CallStateMachine::OnLogout() {
    // A call still offered ends with the login: its window and the blinking
    // go, and the library's end report for it belongs to no call of the pad.
    if (!m_effects.IsFlashing()) {
        return;
    }
    m_effects.HideIncoming();
    m_effects.SetFlashing(false);
    m_offeredCallEnding = true;
    m_effects.TerminateCall();
}

void CallStateMachine::OnNetworkLost(bool stopRinging, bool stopPostCall, bool resetButtons) {
    // The call is lost: nothing it cost can be asked for offline, and its
    // mark must not make the next call's end look talked.
    m_talking = false;
    m_effects.ShowNotice(kNoNetwork);
    m_effects.StopTimer(Timer::CallDuration);
    m_effects.ShowCallState(kNoNetwork);
    m_effects.SetInCall(false);
    if (resetButtons) {
        m_effects.ResetCallButtons();
        m_effects.RepaintPad();
    }
    if (stopPostCall) {
        m_effects.StopTimer(Timer::PostCall);
    }
    if (stopRinging) {
        m_effects.StopTimer(Timer::Ringing);
    }
}

void CallStateMachine::OnCallTick(bool online) {
    if (!online) {
        // The hang-up button is hidden now: the call must not go on (and be
        // charged) out of the user's reach.
        OnNetworkLost(false, false, true);
        m_effects.TerminateCall();
        return;
    }
    ++m_callSeconds;
    m_effects.ShowDuration(m_callSeconds);
    m_effects.RepaintPad();
}

void CallStateMachine::OnPostCallTick(bool online) {
    if (!online) {
        OnNetworkLost(false, true, false);
        // Cut short, the countdown must still give the pad back: idle, with
        // the loss on its status line.
        ReturnPadToIdle();
        m_effects.SetStatusText(kNoNetwork);
    } else if (m_postCallCountdown > 0) {
        --m_postCallCountdown;
    } else {
        ReturnPadToIdle();
    }
}

void CallStateMachine::OnRingingTick(bool online) {
    if (!online) {
        OnNetworkLost(true, false, true);
        m_effects.TerminateCall();
    }
}
