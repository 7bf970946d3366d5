// What the call states do outside themselves: the dial pad's look, the main
// window's call flags, the incoming-call window, the host's timers, the tray's
// blinking, notices and the SIP core. The host implements it; CallStateMachine
// decides which of these happen, and in which order.
#pragma once

#include <afx/CString.h>

class ICallEffects {
public:
    // The host's call timers, each ticking every second.
    enum class Timer {
        CallDuration,  // counts the connected call's seconds
        PostCall,      // the countdown back to the idle pad
        Ringing,       // the network check while the far end rings
    };

    // What the machine reads of the windows: both also change by what the
    // windows do (the dial pad's dialling, the incoming-call window).
    virtual bool IsFlashing() const = 0;  // an offered call waits, the tray blinks
    virtual bool IsInCall() const = 0;    // the main window's in-call flag

    // The host.
    virtual void StartTimer(Timer timer) = 0;
    virtual void StopTimer(Timer timer) = 0;
    virtual void SetFlashing(bool on) = 0;
    virtual void ShowNotice(const CString& text) = 0;
    // Ends the core's current call.
    virtual void TerminateCall() = 0;

    // The main window.
    virtual void SetInCall(bool on) = 0;
    virtual void SetCallConnected(bool on) = 0;
    // The history page reloads on its next visit.
    virtual void MarkHistoryStale() = 0;
    // The length the pad shows goes into the current call's history row.
    virtual void UpdateCallRecord() = 0;
    virtual void ShowIncoming(const CString& number) = 0;
    virtual void HideIncoming() = 0;
    virtual void SelectDialTab() = 0;

    // The dial pad.
    virtual void ShowCallState(const CString& text) = 0;
    // The other party's line names the caller of the call just missed, as
    // the incoming-call window named them; no one for an empty number.
    virtual void ShowMissedCaller(const CString& number) = 0;
    virtual void SetNumberLock(bool locked) = 0;
    // The connection time := now.
    virtual void StampConnectTime() = 0;
    virtual void ShowDuration(int seconds) = 0;
    virtual void ResetCallerLine() = 0;
    virtual void ResetCallButtons() = 0;
    // The ended call's seconds, for its quality report.
    virtual void KeepCallSeconds(int seconds) = 0;
    virtual void ShowRatingPanel() = 0;
    virtual void HideRatingPanel() = 0;
    virtual void ReturnToIdle() = 0;
    virtual void SetStatusText(const CString& text) = 0;
    virtual void RepaintPad() = 0;
    // The invitation the pad just started was refused: it ends the dialling.
    virtual void TakeBackInvitation() = 0;

    // A call that was connected has ended: what it cost, if anything, is
    // asked for.
    virtual void TalkedCallEnded() = 0;

protected:
    ~ICallEffects() = default;
};
