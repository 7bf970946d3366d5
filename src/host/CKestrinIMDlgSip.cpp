// The host's side of the SIP service: logging in and out, the registration
// request, the callbacks that turn the library's texts into login results
// and notices, and the login and balance timers. What the call reports and
// the call timers mean is CallStateMachine's; HostCallEffects carries it out.
#include "host/CKestrinIMDlg.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/ICallPanel.h"
#include "Kestrin.UI.Dialogs/MainWindow/IMainWindowThreads.h"
#include "Kestrin.UI.Dialogs/AccountPanels/IRechargeFields.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginBKDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginWaitDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRegDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSysMsgDialog.h"
#include "core/AppGlobals.h"
#include "core/ConfigFile.h"
#include "core/ServiceSettings.h"
#include "core/StartupTrace.h"

#include <afx/IConnectivity.h>

#include <SipStatus.h>

#include <cstdlib>
#include <cstring>

using namespace Kestrin::UI::Dialogs;

LinphoneCoreVTable g_sipCallbacks = {};

namespace {

const char kVersion[] = "3.2.0";
const char kMarket[] = "301";
const char kConfigFile[] = "config.ini";
const char kLoginFailed[] = "        登录失败！";
// The text between `key` and the next CR LF after it; false when either is
// missing.
bool ValueAfter(const CString& text, const char* key, CString& value) {
    const int start = text.Find(key);
    if (start < 0) {
        return false;
    }
    const int from = start + static_cast<int>(std::strlen(key));
    const int end = text.Find("\r\n", from);
    if (end < 0) {
        return false;
    }
    value = text.Mid(from, end - from);
    return true;
}

bool Connected() {
    DWORD flags = 0;
    return AfxInternetGetConnectedState(&flags, 0) != FALSE;
}

CKestrinIMDlg* HostOf(LinphoneCore* core) {
    return core != nullptr ? static_cast<CKestrinIMDlg*>(linphone_core_get_user_data(core)) : nullptr;
}

}  // namespace

// ---- the library's callbacks ---------------------------------------------

void CKestrinIMDlg::OnNoOp(LinphoneCore*, const char*) {}

void CKestrinIMDlg::OnIncomingCall(LinphoneCore* core, const char* address) {
    if (CKestrinIMDlg* host = HostOf(core)) {
        host->HandleIncomingCall(address);
    }
}

void CKestrinIMDlg::OnCallRefused(LinphoneCore* core, const char* text) {
    ::OutputDebugStringA(text != nullptr ? text : "");
    if (CKestrinIMDlg* host = HostOf(core)) {
        host->HandleCallRefused();
    }
}

void CKestrinIMDlg::OnStatusText(LinphoneCore* core, const char* text) {
    ::OutputDebugStringA(text != nullptr ? text : "");
    if (CKestrinIMDlg* host = HostOf(core)) {
        host->HandleStatusText(text);
    }
}

void CKestrinIMDlg::OnBalanceText(LinphoneCore* core, const char* text) {
    ::OutputDebugStringA(text != nullptr ? text : "");
    if (CKestrinIMDlg* host = HostOf(core)) {
        host->HandleBalanceText(text);
    }
}

void CKestrinIMDlg::OnSignInResult(LinphoneCore* core, const char* text) {
    ::OutputDebugStringA(text != nullptr ? text : "");
    if (CKestrinIMDlg* host = HostOf(core)) {
        host->HandleSignInResult(text);
    }
}

void CKestrinIMDlg::OnInputError(LinphoneCore* core, const char* text) {
    ::OutputDebugStringA(text != nullptr ? text : "");
    if (CKestrinIMDlg* host = HostOf(core)) {
        host->HandleInputError();
    }
}

void CKestrinIMDlg::OnLevelText(LinphoneCore* core, const char* text) {
    ::OutputDebugStringA(text != nullptr ? text : "");
    if (CKestrinIMDlg* host = HostOf(core)) {
        host->HandleLevelText(text);
    }
}

// ---- logging in and out ----------------------------------------------------

CString CKestrinIMDlg::MakeUserAgent() const {
    char buffer[256] = {};
    std::snprintf(buffer, sizeof buffer, "(%s.%s) for Windows OS:%s Mac:%s", kVersion, kMarket,
                  GetOsVersionText().GetString(), GetMacAddressText().GetString());
    return buffer;
}

bool CKestrinIMDlg::EnsureCore(const CString& userAgent) {
    if (g_core != nullptr) {
        return true;
    }
    g_core = linphone_core_new(&g_sipCallbacks, "sipvn.ini", "", this, userAgent);
    if (g_core == nullptr) {
        return false;
    }
    linphone_core_set_playback_gain_db(g_core, 1.0f);
    // The callbacks come only from iterate: run on this thread, they act on
    // the windows in the library's order with no lock.
    SetTimer(kIterateTimer, kIterateMs, nullptr);
    return true;
}

LinphoneProxyConfig* CKestrinIMDlg::NewProxyConfig(const CString& identity, const CString& password) const {
    LinphoneProxyConfig* config = linphone_proxy_config_new();
    if (LinphoneAddress* address = linphone_address_new(identity)) {
        LinphoneAuthInfo* auth =
            linphone_auth_info_new(linphone_address_get_username(address), nullptr, password, nullptr, nullptr);
        linphone_core_add_auth_info(g_core, auth);
        linphone_auth_info_destroy(auth);
        linphone_address_destroy(address);
    }
    linphone_proxy_config_set_identity(config, identity);
    linphone_proxy_config_set_server_addr(config, ServiceSettings::Get().sipServer);
    linphone_proxy_config_enable_register(config, TRUE);
    linphone_proxy_config_set_dial_escape_plus(config, TRUE);
    return config;
}

void CKestrinIMDlg::RefuseLogin() {
    m_loginPending = false;
    m_pLoginBKDlg->ShowLoginOrRegister(true);
    HideLoginWaitWindow();
    AnswerLogin(kLoginFailed, "无法连接服务器，请检查设置！");
}

void CKestrinIMDlg::Login(CString account, CString password) {
    StartupTrace trace;
    trace.Mark("login asked");
    KNLoginWaitDialog& wait = *GetLoginWaitWindow();
    wait.MoveAnimation(250, 194, 38, 14);
    wait.SetAccountText(account);
    wait.ShowTip("登录中,请稍后", 20);
    wait.ShowWindow(SW_SHOW);
    wait.SetForegroundWindow();
    // The login window goes once this one is in front: hidden while active,
    // it would hand the keyboard to another program's window.
    m_pLoginBKDlg->ShowWindow(SW_HIDE);

    const CString userAgent = MakeUserAgent();
    m_account = account;
    m_password = password;
    m_callStates.OnLogin();

    // Without a server, a core or a usable account nothing would ever end
    // the wait: say so and give the login page back.
    const CString& server = ServiceSettings::Get().sipServer;
    if (account.IsEmpty() || password.IsEmpty() || server.IsEmpty() || !IsDigitsOnly(account) ||
        !EnsureCore(userAgent)) {
        RefuseLogin();
        return;
    }
    trace.Mark("SIP core ready");
    CString identity;
    identity.Format("sip:%s@%s", account.GetString(), server.GetString());

    g_core->reg_request = 0;
    LinphoneProxyConfig* current = nullptr;
    linphone_core_get_default_proxy(g_core, &current);
    if (current != nullptr && linphone_proxy_config_is_registered(current)) {
        WriteConfigValueScrambled("user_info", "user", account, kConfigFile);
        WriteConfigValueProtected("user_info", "pwd", password, kConfigFile);
        return;
    }
    if (current != nullptr) {
        linphone_core_clear_proxy_config(g_core);
    }
    LinphoneProxyConfig* config = NewProxyConfig(identity, password);
    linphone_core_add_proxy_config(g_core, config);
    linphone_core_set_default_proxy(g_core, config);
    m_loginPending = true;

    // The login's balance is watched as the balance button's is.
    AskBalance();
    linphone_core_vip_received(g_core);

    // The login window's idle turns have made the main window while the
    // subscriber typed; what they had not made yet is made now, while the
    // service answers: the balance asked above lands in it. The progress
    // window paints first.
    wait.UpdateWindow();
    Main().SetLoginAccount(m_account, m_password);
    m_loginTimer = SetTimer(kLoginTimer, kLoginTimeoutMs, nullptr);
}

bool CKestrinIMDlg::ConnectForRegistration(CString phone, CString password) {
    const CString userAgent = MakeUserAgent();
    const CString& server = ServiceSettings::Get().sipServer;
    if (phone.IsEmpty() || password.IsEmpty() || server.IsEmpty() || !EnsureCore(userAgent)) {
        return false;
    }
    CString identity;
    identity.Format("sip:%s@%s", phone.GetString(), server.GetString());
    g_core->reg_request = 1;
    LinphoneProxyConfig* current = nullptr;
    linphone_core_get_default_proxy(g_core, &current);
    if (current != nullptr && linphone_proxy_config_is_registered(current)) {
        return false;
    }
    linphone_core_add_proxy_config(g_core, NewProxyConfig(identity, password));
    return true;
}

void CKestrinIMDlg::Logout() {
    // A conference would go on (and be charged) into the next account, and
    // a call placed since the question was asked would be cut.
    if (RefuseSwitchUser()) {
        return;
    }
    StartupTrace trace;
    trace.Mark("logout asked");
    // A call still offered ends with the login: its window and the blinking
    // go, and the library's end report for it belongs to no call of the pad.
    m_callStates.OnLogout();
    KNMainDialog* main = MainWindowOfALogin();
    m_loggedIn = false;
    KNLoginDialog* page = m_pLoginBKDlg->GetLoginPage();
    if (page != nullptr) {
        page->SetLoggedIn(false);
        // Empty before the login window shows it.
        page->SetDlgItemText(KNLoginDialog::IDC_PASSWORD, "");
    }
    // The login window comes first, drawn; what the subscriber no longer
    // sees is cleared after it, still in this one call, so that no answer
    // for the account can come in between.
    if (main != nullptr) {
        main->ClosePopups();
        main->ShowWindow(SW_HIDE);
    }
    m_pLoginBKDlg->ShowLoginOrRegister(true);
    // What was said to the account, and what it still had open, goes with it;
    // only now that the login window is in front: a window hidden while it
    // has the keys would hand them to another program's window.
    if (main != nullptr) main->CloseWhatItOwns();
    HideNoticeBoxes();
    m_pLoginBKDlg->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    trace.Mark("logout: login window in front");

    // Before the first login there is no main window to clear.
    if (main != nullptr) {
        main->SetHistoryLoaded(false);
        if (main->RechargeFields() != nullptr) {
            main->RechargeFields()->ClearFields();
        }
        if (main->CallPanel() != nullptr) {
            main->CallPanel()->ClearNumberBox();
            main->CallPanel()->SetOwnNumber(CString());
        }
        // The next account must see none of this one's groups.
        main->ForgetGroups();
        // One system-message poll at a time: the next login starts its own.
        if (main->Threads() != nullptr) {
            main->Threads()->StopSysMsgPoll();
        }
        // The next account must see none of this one's messages.
        if (main->SystemMessagesWindow() != nullptr) {
            main->SystemMessagesWindow()->ResetForLogout();
        }
    }
    EndAccount();
    // The tray's window lives in another process: it is told last.
    SetTrayIcon(TrayIcon::Offline);
    WriteConfigValueScrambled("state_config", "LoginSuccessful", "0", kConfigFile);
    trace.Mark("logout done");
}

void CKestrinIMDlg::HideNoticeBoxes() {
    for (KNMessageBox* box : {m_pNoticeBox.get(), m_pLogoutBox.get(), m_pThirdBox.get()}) {
        if (box != nullptr && box->GetSafeHwnd() != nullptr && box->IsWindowVisible()) box->ShowWindow(SW_HIDE);
    }
}

void CKestrinIMDlg::EndAccount() {
    KillTimer(m_loginTimer != 0 ? m_loginTimer : kLoginTimer);
    m_loginTimer = 0;
    m_loginPending = false;
    // A balance asked for the account gets no warning over the login window.
    KillTimer(kBalanceTimer);
    m_balanceWatch.Forget();
    // A main window still being made behind the login window holds no account.
    if (KNMainDialog* main = MainWindowOfALogin()) {
        main->EndAccount();
    }
    if (g_core != nullptr) {
        linphone_core_clear_proxy_config(g_core);
    }
}

void CKestrinIMDlg::OnLoginSucceeded() {
    StartupTrace trace;
    trace.Mark("login succeeded");
    m_loginPending = false;
    ++m_loginSuccesses;
    if (!m_autoLoginStored) {
        KNLoginDialog* page = m_pLoginBKDlg->GetLoginPage();
        const bool on = page != nullptr && page->IsAutoLoginChosen();
        WriteConfigValueScrambled("state_config", "AutoLogin", on ? "1" : "0", kConfigFile);
        m_autoLogin = on;
    }
    WriteConfigValueScrambled("user_info", "user", m_account, kConfigFile);
    // Always rewritten protected, so an older scrambled value goes away.
    WriteConfigValueProtected("user_info", "pwd", m_password, kConfigFile);
    WriteConfigValueScrambled("state_config", "LoginSuccessful", "1", kConfigFile);

    m_coreAccount = m_account.GetString();
    if (g_core != nullptr) {
        g_core->account = m_coreAccount.c_str();
    }
    Main().SetHeaderName(m_account);
    Main().Invalidate();
    if (Main().RechargeFields() != nullptr) {
        Main().RechargeFields()->SetAccountField(m_account);
    }
    if (Main().CallPanel() != nullptr) {
        Main().CallPanel()->SetOwnNumber(m_account);
    }
    m_loggedIn = true;
    // Named after the account that logged in: g_user can still hold an
    // earlier account after a login from the registration page.
    Main().GetContactDatabase()->Open(GetAppDirectory() + "local\\contact\\" + m_account + ".db");
    Main().GetConfigDatabase()->Open(GetAppDirectory() + "local\\config.db");
    trace.Mark("databases opened");

    IMainWindowThreads* threads = Main().Threads();
    if (threads != nullptr) {
        threads->StartSysMsgPoll();
    }
    ShowMainWindow();
    trace.Mark("main window shown");
    // Only once the password is known good: a mistyped number must not get
    // the default groups made on a stranger's account.
    Main().RefreshGroupTree();
    if (!m_threadsStarted && threads != nullptr) {
        threads->StartAdvertThreads();
    }
    m_threadsStarted = true;
    if (threads != nullptr) {
        threads->StartContactSync();
    }
}

// ---- status texts ------------------------------------------------------------

CString CKestrinIMDlg::MissedCallText(int count) {
    CString text;
    text.Format(count > 1 ? "You have missed %d calls." : "You have missed %d call.", count);
    return text;
}

void CKestrinIMDlg::HandleStatusText(const CString& text) {
    using sipua::StatusKind;
    int missed = 0;
    const StatusKind kind = sipua::ClassifyStatusText(text, &missed);
    switch (kind) {
    case StatusKind::PasswordRequestAccepted:
        if (KNRegDialog* reg = m_pLoginBKDlg->RegisterPageIfMade()) {
            reg->OnCodeRequestAnswered(KNRegDialog::CodeAnswer::Accepted);
        }
        break;
    case StatusKind::PasswordRequestNoResponse:
        if (KNRegDialog* reg = m_pLoginBKDlg->RegisterPageIfMade()) {
            reg->OnCodeRequestAnswered(KNRegDialog::CodeAnswer::NoAnswer);
        }
        break;
    case StatusKind::RegistrationRefused:
        // The server's no is final: the login ends here, not at the time-out,
        // and the login window comes back at once, under the notice.
        if (m_loginPending) {
            Logout();
            HideLoginWaitWindow();
        }
        AnswerLogin(kLoginFailed, "用户账号或密码错误，请重试！");
        break;
    case StatusKind::RegistrationSucceeded:
        // Once per login: a repeated report, or one after a cancel or a
        // time-out, opens nothing.
        if (m_loginPending) {
            OnLoginSucceeded();
        }
        break;
    default:
        // The call's reports; a missed-call text counts only with the
        // core's own count.
        m_callStates.OnStatusText(kind, missed, g_core != nullptr ? g_core->missed_calls : 0);
        break;
    }
}

// ---- the other callbacks ---------------------------------------------------

CString CKestrinIMDlg::CallerNumberOf(const char* address) {
    if (address == nullptr) {
        return CString();
    }
    const char* start = std::strstr(address, "sip:");
    if (start == nullptr) {
        return CString();
    }
    start += 4;
    const char* at = std::strchr(start, '@');
    if (at == nullptr) {
        return CString();
    }
    return CString(start, static_cast<int>(at - start));
}

void CKestrinIMDlg::HandleIncomingCall(const char* address) {
    m_callStates.OnIncomingCall(CallerNumberOf(address));
}

void CKestrinIMDlg::HandleCallRefused() { m_callStates.OnCallRefused(); }

void CKestrinIMDlg::HandleInputError() {
    // The service's refusal of a password request ends the page's wait.
    if (KNRegDialog* reg = m_pLoginBKDlg->RegisterPageIfMade()) {
        reg->OnCodeRequestAnswered(KNRegDialog::CodeAnswer::Refused);
    }
    m_pLoginBKDlg->ShowWindow(SW_SHOW);
    HideLoginWaitWindow();
    const char tip[] = "您的输入有误，请重新输入！";
    KNLoginDialog* page = m_pLoginBKDlg->GetLoginPage();
    if (page != nullptr && page->IsWindowVisible()) {
        page->ShowTip(tip, 5);
    } else if (KNRegDialog* reg = m_pLoginBKDlg->RegisterPageIfMade()) {
        // The refusal of a password request stays until the user acts.
        reg->ShowFailure(tip);
    }
    KillTimer(kLoginTimer);
    m_loginTimer = 0;
    // The login page is back: a late success must not open the main window
    // behind it, and the refused account must not go on registering, or it
    // would be reachable at the login window and the next login would find
    // it registered and wait for good.
    if (m_loginPending) {
        EndAccount();
    }
    m_loginPending = false;
}

void CKestrinIMDlg::AskBalance() { ActOnBalance(m_balanceWatch.Ask()); }

void CKestrinIMDlg::ActOnBalance(BalanceWatch::Step step) {
    switch (step) {
    case BalanceWatch::Step::None:
        break;
    case BalanceWatch::Step::Send:
        SetTimer(kBalanceTimer, 1000, nullptr);
        if (g_core != nullptr) {
            linphone_core_get_balance(g_core);
        }
        break;
    case BalanceWatch::Step::Stop:
        KillTimer(kBalanceTimer);
        break;
    case BalanceWatch::Step::GiveUp:
        KillTimer(kBalanceTimer);
        ShowNotice("     查询余额失败！！");
        // The query is given up: the last balance back, the animation stopped.
        if (m_pMainDlg != nullptr) {
            m_pMainDlg->ShowBalance(m_pMainDlg->BalanceText());
        }
        break;
    }
}

void CKestrinIMDlg::HandleBalanceText(const CString& text) {
    // Any balance text settles the question out; one asked meanwhile goes
    // out now and is watched on its own.
    ActOnBalance(m_balanceWatch.OnAnswer());
    CString balance;
    if (!ValueAfter(text, "remainmoney:", balance)) {
        return;
    }
    Main().ShowBalance(balance);
    CString level;
    if (ValueAfter(text, "userlevel:", level)) {
        Main().SetUserLevel(std::atoi(level));
    }
}

void CKestrinIMDlg::HandleLevelText(const CString& text) {
    CString level;
    if (ValueAfter(text, ":", level)) {
        Main().SetUserLevel(std::atoi(level));
    }
}

void CKestrinIMDlg::HandleSignInResult(const CString& text) {
    // Three lines "name:value\r\n": reward, balance, result.
    CString values[3];
    int from = 0;
    for (CString& value : values) {
        const int colon = text.Find(':', from);
        const int end = colon < 0 ? -1 : text.Find("\r\n", colon);
        if (end < 0) {
            break;
        }
        value = text.Mid(colon + 1, end - colon - 1);
        from = end + 2;
    }
    values[2].TrimRight();
    if (values[2] == "0") {
        ShowNotice("签到成功，获赠" + values[0] + "点Vonari点！", "您的余额为" + values[1] + "点");
        Main().ShowBalance(values[1]);
    } else {
        ShowNotice("您今天已经签到，请明天再来！");
    }
}

// ---- timers -------------------------------------------------------------------

void CKestrinIMDlg::OnTimer(UINT_PTR id) {
    if (id == kMakeMainTimer) {
        const bool first = m_pMainDlg == nullptr;
        if (!MakeMainWindowPart()) {
            KillTimer(kMakeMainTimer);
        } else if (first) {
            SetTimer(kMakeMainTimer, kMakeMainMs, nullptr);
        }
        return;
    }
    if (id == kIterateTimer) {
        if (g_core != nullptr) {
            linphone_core_iterate(g_core);
        }
        return;
    }
    if (id == kCallTimer) {
        m_callStates.OnCallTick(Connected());
    } else if (id == kPostCallTimer) {
        m_callStates.OnPostCallTick(Connected());
    } else if (id == kBalanceTimer) {
        ActOnBalance(m_balanceWatch.OnTick());
    }
    if (id == kLoginTimer) {
        // A tick queued before the login ended some other way times nothing out.
        if (!m_loggedIn && m_loginPending) {
            Logout();
            HideLoginWaitWindow();
            // It answers the subscriber's login as a refusal does, over the
            // login window that is back, with the keyboard.
            AnswerLogin(" 登录超时,请重新登录！", CString());
        }
    }
    if (id == kRingingTimer) {
        m_callStates.OnRingingTick(Connected());
    }
    Default();
}
