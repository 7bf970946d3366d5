// What the host's call states do to the dial pad's call panel. The dial pad
// implements it and registers itself on the main window; until it exists the
// host skips these effects.
#pragma once

#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class ICallPanel {
public:
    // The state line, with the panel's hint restored and the rating hidden.
    virtual void ShowCallState(const CString& text) = 0;
    virtual void ShowRatingPanel() = 0;
    // The other party's line: a name or a number, or no one when empty.
    virtual void ShowCallerName(const CString& name) = 0;
    // The rating prompt and its three buttons hidden (an incoming call).
    virtual void HideRatingPanel() = 0;
    // The free-call and charged-call buttons shown, hang-up hidden; the
    // number box as it was before the call's digits were sent.
    virtual void ResetCallButtons() = 0;
    // The caller line back at (5, 48), hidden.
    virtual void ResetCallerLine() = 0;
    // The idle pad: hints shown, call texts and rating hidden.
    virtual void ReturnToIdle() = 0;
    virtual void SetNumberLock(bool locked) = 0;
    virtual void SetOwnNumber(const CString& number) = 0;
    virtual void ClearNumberBox() = 0;
    // The key of the current call's history row.
    virtual CString GetCallRecordKey() const = 0;
    virtual CString GetDurationText() const = 0;
    virtual void SetDurationText(const CString& text) = 0;
    virtual void SetConnectTime(const CString& text) = 0;
    // The seconds of the call that just ended, kept for the quality report
    // before the host counts from 0 again.
    virtual void KeepCallSeconds(int seconds) = 0;
    // The current call, or the one that just ended, is one this pad placed
    // on the charged route.
    virtual bool PlacedOnChargedRoute() const = 0;
    virtual void Repaint() = 0;
    // The library refused the invitation the pad just started (a call
    // exists already): the pad ends the dialling as a failed call.
    virtual void OnInvitationFailed() {}
    // The status line under the call panel.
    virtual void SetStatusText(const CString& text) {}

protected:
    ~ICallPanel() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
