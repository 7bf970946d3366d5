/*
 * Carries out the call states' effects on the host by forwarding each one to the host window, its
 * main window, the dial pad, the incoming-call window or the SIP core. The pad and the
 * incoming-call window come through PadOf and IncomingOf, which give null while the host has no
 * main window, so those effects are skipped until then. The call-flag, history and call-record
 * methods dereference the main window directly, so it must exist whenever they are called.
 */
#include "host/HostCallEffects.h"

#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/FormatDuration.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/ICallPanel.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/IIncomingCallView.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "core/AppGlobals.h"
#include "core/ContactDatabase.h"
#include "host/CKestrinIMDlg.h"

#include <afx/CTime.h>

using namespace Kestrin::UI::Dialogs;

namespace {

// The main window's pad and incoming-call window, without making the main
// window for them.
ICallPanel* PadOf(CKestrinIMDlg& host) {
    return host.HasMainWindow() ? host.GetMainWindow()->CallPanel() : nullptr;
}

IIncomingCallView* IncomingOf(CKestrinIMDlg& host) {
    return host.HasMainWindow() ? host.GetMainWindow()->IncomingCall() : nullptr;
}

}  // namespace

UINT_PTR HostCallEffects::TimerId(Timer timer) {
    switch (timer) {
    case Timer::CallDuration: return CKestrinIMDlg::kCallTimer;
    case Timer::PostCall: return CKestrinIMDlg::kPostCallTimer;
    case Timer::Ringing: return CKestrinIMDlg::kRingingTimer;
    }
    // Reached only for a value outside the three enumerators; 0 is then passed on to SetTimer and
    // KillTimer.
    return 0;
}

bool HostCallEffects::IsFlashing() const { return m_host.IsFlashing(); }

bool HostCallEffects::IsInCall() const { return m_host.GetMainWindow()->IsInCall(); }

// Fires every 1000 ms, and the null callback sends WM_TIMER to the host window; starting a timer
// that is already running restarts it under the same id.
void HostCallEffects::StartTimer(Timer timer) { m_host.SetTimer(TimerId(timer), 1000, nullptr); }

void HostCallEffects::StopTimer(Timer timer) { m_host.KillTimer(TimerId(timer)); }

void HostCallEffects::SetFlashing(bool on) { m_host.SetFlashing(on); }

void HostCallEffects::ShowNotice(const CString& text) { m_host.ShowNotice(text); }

void HostCallEffects::TerminateCall() {
    // While g_core is null, ending a call does nothing.
    if (g_core != nullptr) {
        linphone_core_terminate_call(g_core, nullptr);
    }
}

void HostCallEffects::SetInCall(bool on) {
    KNMainDialog& main = *m_host.GetMainWindow();
    if (on) main.CallUnderWay();
    else main.CallOver();
}

void HostCallEffects::SetCallConnected(bool on) {
    KNMainDialog& main = *m_host.GetMainWindow();
    if (on) main.CallConnected();
    else main.CallConnectionForgotten();
}

void HostCallEffects::MarkHistoryStale() { m_host.GetMainWindow()->SetHistoryLoaded(false); }

void HostCallEffects::UpdateCallRecord() {
    KNMainDialog& main = *m_host.GetMainWindow();
    if (ICallPanel* panel = main.CallPanel()) {
        // Stores the pad's current duration text under the pad's record key through the database's
        // queue; with no pad, no record is touched.
        main.GetContactDatabase()->QueueCallRecordTime(panel->GetCallRecordKey(), panel->GetDurationText());
    }
}

void HostCallEffects::ShowIncoming(const CString& number) {
    if (IIncomingCallView* view = IncomingOf(m_host)) {
        view->SetCaller(number);
        view->ShowIncoming();
    }
}

void HostCallEffects::HideIncoming() {
    if (IIncomingCallView* view = IncomingOf(m_host)) {
        view->HideIncoming();
    }
}

void HostCallEffects::SelectDialTab() {
    // Unlike the other calls that go straight to the main window, this one checks for the main
    // window itself.
    if (m_host.HasMainWindow()) m_host.GetMainWindow()->SelectTab(KNMainDialog::DialTab);
}

void HostCallEffects::ShowCallState(const CString& text) {
    if (ICallPanel* panel = PadOf(m_host)) panel->ShowCallState(text);
}

void HostCallEffects::ShowMissedCaller(const CString& number) {
    ICallPanel* panel = PadOf(m_host);
    if (panel == nullptr) return;
    // The window was filled for this caller: their contact name, or the number.
    IIncomingCallView* view = IncomingOf(m_host);
    // An empty number, or no incoming-call window, shows the number exactly as given, so
    // ShownCaller is never asked about an empty number.
    panel->ShowCallerName(view != nullptr && !number.IsEmpty() ? view->ShownCaller(number) : number);
}

void HostCallEffects::SetNumberLock(bool locked) {
    if (ICallPanel* panel = PadOf(m_host)) panel->SetNumberLock(locked);
}

void HostCallEffects::StampConnectTime() {
    if (ICallPanel* panel = PadOf(m_host)) {
        // Local clock, 24-hour, zero-padded year-month-day hour:minute:second text.
        panel->SetConnectTime(CTime::GetCurrentTime().Format("%Y-%m-%d %H:%M:%S"));
    }
}

void HostCallEffects::ShowDuration(int seconds) {
    // FormatDuration turns the whole seconds into the pad's text; nothing is shown while there is
    // no pad.
    if (ICallPanel* panel = PadOf(m_host)) panel->SetDurationText(FormatDuration(seconds));
}

void HostCallEffects::ResetCallerLine() {
    if (ICallPanel* panel = PadOf(m_host)) panel->ResetCallerLine();
}

void HostCallEffects::ResetCallButtons() {
    if (ICallPanel* panel = PadOf(m_host)) panel->ResetCallButtons();
}

void HostCallEffects::KeepCallSeconds(int seconds) {
    if (ICallPanel* panel = PadOf(m_host)) panel->KeepCallSeconds(seconds);
}

void HostCallEffects::ShowRatingPanel() {
    if (ICallPanel* panel = PadOf(m_host)) panel->ShowRatingPanel();
}

void HostCallEffects::HideRatingPanel() {
    if (ICallPanel* panel = PadOf(m_host)) panel->HideRatingPanel();
}

void HostCallEffects::ReturnToIdle() {
    if (ICallPanel* panel = PadOf(m_host)) panel->ReturnToIdle();
}

void HostCallEffects::SetStatusText(const CString& text) {
    if (ICallPanel* panel = PadOf(m_host)) panel->SetStatusText(text);
}

void HostCallEffects::RepaintPad() {
    if (ICallPanel* panel = PadOf(m_host)) panel->Repaint();
}

void HostCallEffects::TakeBackInvitation() {
    if (ICallPanel* panel = PadOf(m_host)) panel->OnInvitationFailed();
}

void HostCallEffects::TalkedCallEnded() {
    // Only the charged route costs money; the new balance comes as the
    // balance button brings it.
    ICallPanel* panel = PadOf(m_host);
    // All three must hold: the pad exists, the call went out on the charged route, and a user is
    // logged in; otherwise no balance query is sent.
    if (panel != nullptr && panel->PlacedOnChargedRoute() && m_host.IsLoggedIn()) {
        m_host.GetMainWindow()->QueryBalanceAfterCall();
    }
}
