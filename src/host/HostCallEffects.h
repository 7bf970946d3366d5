// The call states' effects as the host carries them out: on the dial pad and
// the incoming-call window once the main window has them (until then they
// are skipped), on the main window's call flags, the host's timers, its tray
// and notice box, and the SIP core.
#pragma once

#include "core/ICallEffects.h"

#include <windows.h>

class CKestrinIMDlg;

class HostCallEffects : public ICallEffects {
public:
    explicit HostCallEffects(CKestrinIMDlg& host) : m_host(host) {}
    HostCallEffects(const HostCallEffects&) = delete;
    HostCallEffects& operator=(const HostCallEffects&) = delete;

    static UINT_PTR TimerId(Timer timer);

    bool IsFlashing() const override;
    bool IsInCall() const override;
    void StartTimer(Timer timer) override;
    void StopTimer(Timer timer) override;
    void SetFlashing(bool on) override;
    void ShowNotice(const CString& text) override;
    void TerminateCall() override;
    void SetInCall(bool on) override;
    void SetCallConnected(bool on) override;
    void MarkHistoryStale() override;
    void UpdateCallRecord() override;
    void ShowIncoming(const CString& number) override;
    void HideIncoming() override;
    void SelectDialTab() override;
    void ShowCallState(const CString& text) override;
    void ShowMissedCaller(const CString& number) override;
    void SetNumberLock(bool locked) override;
    void StampConnectTime() override;
    void ShowDuration(int seconds) override;
    void ResetCallerLine() override;
    void ResetCallButtons() override;
    void KeepCallSeconds(int seconds) override;
    void ShowRatingPanel() override;
    void HideRatingPanel() override;
    void ReturnToIdle() override;
    void SetStatusText(const CString& text) override;
    void RepaintPad() override;
    void TakeBackInvitation() override;
    void TalkedCallEnded() override;

private:
    CKestrinIMDlg& m_host;
};
