// What the main window and its pads reach of the host window, which makes
// them and stores itself in the main window right after creating it. The
// windows sit below the host and know it only through this.
#pragma once

#include "Kestrin.UI.Dialogs/Login/ILoginHost.h"

#include <afx/CRect.h>
#include <afx/CString.h>

#include <windows.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNMessageBox;

class IMainWindowHost : public ILoginHost {
public:
    // The host's timers that the windows start and stop.
    enum HostTimer : UINT_PTR {
        kCallTimer = 101,      // call duration, every second
        kPostCallTimer = 102,  // countdown back to the idle dial pad
        kBalanceTimer = 104,   // balance-reply watchdog
    };

    // False once the host's window is gone (while the program ends).
    virtual bool HasHostWindow() const = 0;
    // The host's notice boxes, made at their first use.
    virtual KNMessageBox* GetNoticeBox() = 0;
    virtual KNMessageBox* GetLogoutBox() = 0;
    virtual KNMessageBox* GetThirdBox() = 0;
    // A notice in the host's first box, shown.
    virtual void ShowNotice(const CString& first, const CString& second) = 0;
    // A notice of an answer that came late for the subscriber's earlier
    // change: with the program in front it takes the keys, as a notice of a
    // press does, and gives them back where they were when it closes.
    virtual void ShowAnswerNotice(const CString& text) = 0;
    virtual void StartHostTimer(UINT_PTR id, UINT elapse) = 0;
    virtual void StopHostTimer(UINT_PTR id) = 0;
    // rect: the main window's client rectangle in screen coordinates. False
    // when a call refuses the change.
    virtual bool ConfirmSwitchUser(CRect rect) = 0;
    virtual void SetFlashing(bool on) = 0;
    virtual int GetCallSeconds() const = 0;
    // The countdown back to the idle dial pad, always from its full count.
    virtual void StartPostCallCountdown() = 0;
    // A new call takes the pad before the countdown ends.
    virtual void StopPostCallCountdown() = 0;
    // The user declined the offered call: its look stays through the countdown.
    virtual void OnIncomingDeclined() = 0;
    // A balance question, watched by the host's timer 104: it goes out now,
    // or once the one still unanswered is settled, with five seconds of its
    // own.
    virtual void AskBalance() = 0;

protected:
    ~IMainWindowHost() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
