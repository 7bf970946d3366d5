// What the dial pad and the incoming-call window reach of the main window:
// the call flags it owns, the host's call timers and tray, the SIP core's
// call operations, and the dial tab. The pad never writes the flags: it says
// what it did (a dialling begun, a dialling or call over) and the main
// window's call handling keeps them. User-interface thread only.
#pragma once

#include "Kestrin.UI.Dialogs/MainWindow/ISessionRole.h"
#include "Kestrin.UI.Dialogs/Shared/KeysPlace.h"

#include <windows.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNSearcherDialog;

class ICallControl : public ISessionRole {
public:
    // ---- the call flags, written only by the main window's call handling
    virtual bool IsInCall() const = 0;
    virtual bool IsCallConnected() const = 0;
    // The pad dials: a call is under way and has not connected yet (a rating
    // belongs to a call that connects from now on).
    virtual void CallDialling() = 0;
    // The pad's dialling failed or it hung up: no call is under way.
    virtual void CallOver() = 0;

    // The computer's texts the call-quality report carries.
    virtual CString MacText() const = 0;
    virtual CString OsText() const = 0;

    // ---- the host: its timers (`IMainWindowHost`'s ids; nothing while the
    // host has no window), the seconds of the call it times, its tray
    virtual void SetHostTimer(UINT_PTR id, UINT elapse) const = 0;
    virtual void KillHostTimer(UINT_PTR id) const = 0;
    virtual int CallSeconds() const = 0;
    virtual void SetTrayFlashing(bool on) = 0;
    // An answered call takes the pad: a countdown back to the idle pad stops.
    virtual void StopPostCallCountdown() = 0;
    // The user declined the offered call: its look stays through the countdown.
    virtual void IncomingCallDeclined() = 0;

    // ---- the SIP core's current call; nothing without a core
    virtual void SendDtmf(char key) = 0;
    virtual void AcceptCall() = 0;
    virtual void TerminateCall() = 0;

    // ---- the dial pad's look of an incoming call, and the dial tab
    virtual void ShowAnsweredCall(const CString& number, const CString& name, const CString& area,
                                  const CString& recordKey) = 0;
    virtual void ShowDeclinedCall(const CString& name, const CString& area, const CString& recordKey) = 0;
    // The main window restored, in front, on the dial tab; selectFirst selects
    // the tab before it comes up as well. The keys stay where the subscriber
    // had them (`keys`, taken before the answer); with nowhere to type, or
    // the control gone with its page, the dial pad takes them.
    virtual void BringUpDialTab(bool selectFirst, const KeysPlace& keys) = 0;
    // The shared contact editor, made at its first use; null before the
    // window stands and once it goes.
    virtual KNSearcherDialog* ContactEditor() = 0;

protected:
    ~ICallControl() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
