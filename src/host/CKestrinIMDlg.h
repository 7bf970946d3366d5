// The hidden host window: the root of the program. It makes and owns the
// notice boxes, the login window, the login-progress window and the main
// window (the boxes and the progress window at their first use, the main
// window part by part while the login window waits), owns the tray icon, drives the SIP core and turns
// its reports into login results, call states and notices, and runs the login
// and call timers.
#pragma once

#include "Dravo.UI/TrayIconPosition.h"
#include "Kestrin.UI.Dialogs/MainWindow/IMainWindowHost.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"
#include "core/AppGlobals.h"
#include "core/BalanceWatch.h"
#include "core/CallStateMachine.h"
#include "core/MachineTexts.h"
#include "core/TrayFlasher.h"
#include "host/HostCallEffects.h"

#include <afx/HandleOwners.h>

#include <linphonecore.h>

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {
class KNLoginBKDialog;
class KNLoginWaitDialog;
class KNMainDialog;
class KNMessageBox;
}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin

// The callback table handed to the core.
extern LinphoneCoreVTable g_sipCallbacks;

class CKestrinIMDlg : public Kestrin::UI::Dialogs::KNDialog, public Kestrin::UI::Dialogs::IMainWindowHost {
public:
    enum { IDD = IDD_KESTRINIM_DIALOG };
    // 101, 102 and 104 are the windows' too (IMainWindowHost).
    enum Timer : UINT_PTR {
        kRingingTimer = 106,     // network check while the far end rings
        kIterateTimer = 107,     // drives the SIP core
        kMakeMainTimer = 108,    // makes the main window a part at a time
        kLoginTimer = 1000,      // login time-out
    };
    static constexpr UINT kTrayMessage = WM_USER + 1;
    static constexpr UINT kAboutCommand = 0x10;
    static constexpr UINT kLoginTimeoutMs = 30000;
    static constexpr UINT kIterateMs = 50;
    // A timer message comes only when no other message waits: a part of the
    // main window is made only while nothing else asks for the thread.
    static constexpr UINT kMakeMainMs = 10;
    // The first part waits until the login window has painted and settled.
    static constexpr UINT kMakeMainFirstMs = 1000;

    explicit CKestrinIMDlg(CWnd* parent = nullptr);
    ~CKestrinIMDlg() override;

    BOOL OnInitDialog() override;
    void PublishProbeState(CProbeWriter& writer) override;

    // ILoginHost
    void Login(CString account, CString password) override;
    bool ConnectForRegistration(CString phone, CString password) override;
    void Logout() override;
    bool IsLoggedIn() const override { return m_loggedIn; }
    void SetSettingsAutoLogin(bool on) override;
    Kestrin::UI::Dialogs::KNLoginBKDialog* GetLoginWindow() override { return m_pLoginBKDlg.get(); }

    // IMainWindowHost
    bool HasHostWindow() const override { return GetSafeHwnd() != nullptr; }
    void ShowNotice(const CString& first, const CString& second = CString()) override;
    void ShowAnswerNotice(const CString& text) override;
    void StartHostTimer(UINT_PTR id, UINT elapse) override;
    void StopHostTimer(UINT_PTR id) override;
    bool ConfirmSwitchUser(CRect rect) override;
    void SetFlashing(bool on) override { m_trayFlasher.SetFlashing(on); }
    int GetCallSeconds() const override { return m_callStates.GetCallSeconds(); }
    void StartPostCallCountdown() override { m_callStates.StartPostCallCountdown(); }
    void StopPostCallCountdown() override { m_callStates.StopPostCallCountdown(); }
    void OnIncomingDeclined() override { m_callStates.OnIncomingDeclined(); }
    void AskBalance() override;

    // A notice that answers the subscriber's login: over the login window,
    // with the keyboard.
    void AnswerLogin(const CString& first, const CString& second);
    void ShowMainWindow();
    void ShowTrayBalloon(const char* title, const char* text);
    void SetupTrayIcon();
    bool IsFlashing() const { return m_trayFlasher.IsFlashing(); }

    static CString GetOsVersionText() { return ::GetOsVersionText(); }
    static CString GetMacAddressText() { return ::GetMacAddressText(); }
    static CString FormatOsVersionText(DWORD major, DWORD minor, DWORD build) {
        return ::FormatOsVersionText(major, minor, build);
    }
    static CString FormatMacAddressText(const BYTE* address, UINT length) {
        return ::FormatMacAddressText(address, length);
    }
    // The text between the first "sip:" and the next '@'; empty without them.
    static CString CallerNumberOf(const char* address);
    static CString MissedCallText(int count);

    // The callback table's functions: the host comes back as the core's user
    // data. The core calls them only from linphone_core_iterate, which the
    // host runs on its own thread from timer 107.
    static void OnNoOp(LinphoneCore* core, const char* text);
    static void OnIncomingCall(LinphoneCore* core, const char* address);
    // Slot 8: the library refused an invitation (another call exists).
    static void OnCallRefused(LinphoneCore* core, const char* text);
    static void OnStatusText(LinphoneCore* core, const char* text);
    static void OnBalanceText(LinphoneCore* core, const char* text);
    static void OnSignInResult(LinphoneCore* core, const char* text);
    static void OnInputError(LinphoneCore* core, const char* text);
    static void OnLevelText(LinphoneCore* core, const char* text);

    // What the callbacks do, on the host.
    void HandleIncomingCall(const char* address);
    void HandleCallRefused();
    void HandleStatusText(const CString& text);
    void HandleBalanceText(const CString& text);
    void HandleSignInResult(const CString& text);
    void HandleInputError();
    void HandleLevelText(const CString& text);

    // The login-progress window is made at its first use: the first login.
    Kestrin::UI::Dialogs::KNLoginWaitDialog* GetLoginWaitWindow();
    Kestrin::UI::Dialogs::KNLoginWaitDialog* LoginWaitWindowIfMade() const { return m_pLoginWaitDlg.get(); }
    // The main window, whole: what the idle turns have not made yet is made
    // now. The first login takes it, and every login after it.
    Kestrin::UI::Dialogs::KNMainDialog* GetMainWindow();
    // A main window that a login has taken (the calls reach no other).
    bool HasMainWindow() const { return MainWindowOfALogin() != nullptr; }
    // One part of the main window, as an idle turn of the login window makes
    // it (the first makes the window's frame); false once it is whole.
    bool MakeMainWindowPart();
    // The main window as far as it is made; null before its frame.
    Kestrin::UI::Dialogs::KNMainDialog* MainWindowIfMade() const { return m_pMainDlg.get(); }
    // The three notice boxes are made together at their first use.
    Kestrin::UI::Dialogs::KNMessageBox* GetNoticeBox() override;
    Kestrin::UI::Dialogs::KNMessageBox* GetLogoutBox() override;
    Kestrin::UI::Dialogs::KNMessageBox* GetThirdBox() override;
    const NOTIFYICONDATAA& GetTrayRecord() const { return m_trayRecord; }
    int GetPostCallCountdown() const { return m_callStates.GetPostCallCountdown(); }
    int GetBalanceCountdown() const { return m_balanceWatch.Countdown(); }
    bool IsAutoLogin() const { return m_autoLogin; }
    bool IsLoginPending() const { return m_loginPending; }
    int GetLoginSuccesses() const { return m_loginSuccesses; }

protected:
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    enum class TrayIcon { Offline, Online, None };

    // Makes the core at the first need and starts driving it; false when the
    // library gives none.
    bool EnsureCore(const CString& userAgent);
    CString MakeUserAgent() const;
    // A new registering configuration for the identity, not yet added.
    LinphoneProxyConfig* NewProxyConfig(const CString& identity, const CString& password) const;
    // A login that cannot start: the login page back with the reason.
    void RefuseLogin();
    // A running conference refuses a logout, in the conference window's status
    // line as it refuses the close button; true when it refused.
    bool RefuseForConference();
    // A logout asked from the main window that would cut a conference or a
    // call is refused, and the notice says why; true when it refused.
    bool RefuseSwitchUser();
    void OnLoginSucceeded();
    // What the balance watch decided: the question sent with the watchdog
    // (re)started, the watchdog stopped, or the warning.
    void ActOnBalance(BalanceWatch::Step step);
    // What a logout and a refused login share: the login and balance timers
    // stop, the main window ends the account's work and the SIP library
    // forgets the account.
    void EndAccount();
    void SetTrayIcon(TrayIcon icon);
    void RemoveTrayIcon();
    void StopWorkers();
    // The main window, made if it was not yet.
    Kestrin::UI::Dialogs::KNMainDialog& Main() { return *GetMainWindow(); }
    // The main window once a login has taken it; before that it is still
    // being made for the login window's subscriber, and nothing shows it.
    Kestrin::UI::Dialogs::KNMainDialog* MainWindowOfALogin() const {
        return m_mainWindowTaken ? m_pMainDlg.get() : nullptr;
    }
    void MakeNoticeBoxes();
    // The three boxes hidden where they are shown: a logout ends what they said.
    void HideNoticeBoxes();
    // Hides the login-progress window where one was made.
    void HideLoginWaitWindow();
    // The window a notice opens on: the main window while it is shown,
    // else the login window.
    HWND NoticeOpener() const;
    // The window a notice answers: the program's window in front, else the
    // one the subscriber sees.
    HWND AnsweredWindow() const;
    void ShowNoticeOver(const CString& first, const CString& second, HWND answered,
                        Kestrin::UI::Dialogs::PopupFocus focus);
    // Right-button presses the tray reported, for the probe.
    int m_trayRightPresses = 0;

    // Owned windows; deleted in the destructor in the order the program
    // always used.
    std::unique_ptr<Kestrin::UI::Dialogs::KNLoginWaitDialog> m_pLoginWaitDlg;
    std::unique_ptr<Kestrin::UI::Dialogs::KNLoginBKDialog> m_pLoginBKDlg;
    std::unique_ptr<Kestrin::UI::Dialogs::KNMainDialog> m_pMainDlg;
    bool m_mainWindowTaken = false;
    std::unique_ptr<Kestrin::UI::Dialogs::KNMessageBox> m_pNoticeBox;
    std::unique_ptr<Kestrin::UI::Dialogs::KNMessageBox> m_pLogoutBox;
    std::unique_ptr<Kestrin::UI::Dialogs::KNMessageBox> m_pThirdBox;
    NOTIFYICONDATAA m_trayRecord{};
    bool m_trayAdded = false;
    TrayIcon m_trayIcon = TrayIcon::Offline;
    CTrayIconPosition m_trayPosition;
    afx::IconHandle m_onlineIcon;
    afx::IconHandle m_offlineIcon;
    CString m_account;
    CString m_password;
    UINT_PTR m_loginTimer = 0;
    bool m_loggedIn = false;
    bool m_autoLogin = false;
    bool m_autoLoginStored = false;
    bool m_threadsStarted = false;
    // A login waits for its outcome: only then does "successful." count.
    bool m_loginPending = false;
    int m_loginSuccesses = 0;
    // The balance questions and their watchdog, timer 104.
    BalanceWatch m_balanceWatch;
    HICON m_hIcon = nullptr;  // the program's icon, shared: never destroyed
    TrayFlasher m_trayFlasher;
    // The account text the core points at; it lives until the next login.
    std::string m_coreAccount;
    // The call under way: the state machine decides, the effects act on the
    // windows, the timers and the core. It keeps the call seconds and the
    // post-call countdown.
    HostCallEffects m_callEffects{*this};
    CallStateMachine m_callStates{m_callEffects};
};
