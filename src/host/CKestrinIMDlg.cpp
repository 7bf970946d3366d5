#include "host/CKestrinIMDlg.h"

#include "Dravo.UI.Controls/BalloonHelp.h"
#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/IAutoLoginSetting.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/IIncomingCallView.h"
#include "Kestrin.UI.Dialogs/MainWindow/IMainWindowThreads.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNConfigurationDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginBKDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginWaitDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"
#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"
#include "host/CAboutDlg.h"
#include "core/ConfigFile.h"
#include "core/StartupTrace.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CWinApp.h>
#include <afx/CMenu.h>

#include <cstring>
#include <vector>

using namespace Kestrin::UI;
using namespace Kestrin::UI::Dialogs;

namespace {

const char kNoticeTitle[] = "Vonari提示";
const char kCallRefusal[] = "通话中无法更改用户！";
const char kConferenceRefusal[] = "群呼中无法更改用户！";

}  // namespace

BEGIN_MESSAGE_MAP(CKestrinIMDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(CKestrinIMDlg::kTrayMessage, &CKestrinIMDlg::OnTrayNotify)
END_MESSAGE_MAP()

CKestrinIMDlg::CKestrinIMDlg(CWnd* parent) : KNDialog(IDD, parent) {
    m_hIcon = AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr;
}

CKestrinIMDlg::~CKestrinIMDlg() {
    // Nothing the host started may outlive the windows it touches.
    StopWorkers();
    m_trayFlasher.Stop();
    RemoveTrayIcon();
    if (g_core != nullptr) {
        linphone_core_clear_proxy_config(g_core);
        g_core = nullptr;
    }
    // A box belongs to the window it last answered; it goes on its own.
    for (KNMessageBox* box : {m_pNoticeBox.get(), m_pLogoutBox.get(), m_pThirdBox.get()}) {
        if (box != nullptr) DisownPopup(*box);
    }
    m_pLoginBKDlg.reset();
    m_pLoginWaitDlg.reset();
    m_pMainDlg.reset();
    m_pNoticeBox.reset();
    m_pLogoutBox.reset();
    m_pThirdBox.reset();
}

BOOL CKestrinIMDlg::OnInitDialog() {
    StartupTrace trace;
    trace.Mark("host window made");
    CDialog::OnInitDialog();
    CString about;
    if (about.LoadString(IDS_ABOUTBOX) && !about.IsEmpty()) {
        if (CMenu* menu = GetSystemMenu(FALSE)) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, kAboutCommand, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // Never seen: no taskbar button, no size.
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    MoveWindow(0, 0, 0, 0);
    ShowWindow(SW_HIDE);

    m_pLoginBKDlg = std::make_unique<KNLoginBKDialog>(nullptr);
    m_pLoginBKDlg->Create(KNLoginBKDialog::IDD, CWnd::GetDesktopWindow());
    m_pLoginBKDlg->m_pHost = this;
    m_pLoginBKDlg->ShowWindow(SW_SHOW);
    m_pLoginBKDlg->SetWindowText("登录");
    trace.Mark("login window shown");

    // Recorded at every start, as when the settings window came with the
    // main window at start.
    KNConfigurationDialog::RecordAppDirectory();

    SetupTrayIcon();

    std::memset(&g_sipCallbacks, 0, sizeof g_sipCallbacks);
    g_sipCallbacks.show = &CKestrinIMDlg::OnNoOp;
    g_sipCallbacks.display_message = &CKestrinIMDlg::OnNoOp;
    g_sipCallbacks.display_warning = &CKestrinIMDlg::OnCallRefused;
    g_sipCallbacks.notify_presence_recv = &CKestrinIMDlg::OnNoOp;
    g_sipCallbacks.call_state_changed = &CKestrinIMDlg::OnNoOp;
    g_sipCallbacks.inv_recv = &CKestrinIMDlg::OnIncomingCall;
    g_sipCallbacks.display_status = &CKestrinIMDlg::OnStatusText;
    g_sipCallbacks.balance_received = &CKestrinIMDlg::OnBalanceText;
    g_sipCallbacks.signin_received = &CKestrinIMDlg::OnSignInResult;
    g_sipCallbacks.input_error = &CKestrinIMDlg::OnInputError;
    g_sipCallbacks.level_received = &CKestrinIMDlg::OnLevelText;

    char buffer[kConfigValueBufferSize] = {};
    m_account = ReadConfigValueScrambled("user_info", "user", buffer, "config.ini");
    m_password = ReadConfigValueProtected("user_info", "pwd", "config.ini");
    const CString autoLogin = ReadConfigValueScrambled("state_config", "AutoLogin", buffer, "config.ini");
    m_autoLoginStored = !autoLogin.IsEmpty();
    m_autoLogin = autoLogin == "1";

    if (m_autoLogin && !m_account.IsEmpty() && !m_password.IsEmpty()) {
        // The login window goes once the progress window is in front.
        Login(m_account, m_password);
    }

    m_trayFlasher.Start(m_trayRecord, m_onlineIcon.get());
    // While the subscriber types, the main window is made at idle.
    if (m_pMainDlg == nullptr || !m_pMainDlg->IsWhole()) SetTimer(kMakeMainTimer, kMakeMainFirstMs, nullptr);
    trace.Mark("start done");
    // Never seen, it takes no focus: that would make it the active window
    // over the login or progress window, and the display would give the
    // keys to no window of the program.
    return FALSE;
}

void CKestrinIMDlg::MakeNoticeBoxes() {
    if (m_pNoticeBox != nullptr) {
        return;
    }
    StartupTrace trace;
    const struct {
        std::unique_ptr<KNMessageBox>* box;
        int width;
        int withButtons;
    } boxes[] = {{&m_pNoticeBox, 210, 0}, {&m_pLogoutBox, 250, 1}, {&m_pThirdBox, 260, 0}};
    for (const auto& b : boxes) {
        *b.box = std::make_unique<KNMessageBox>(nullptr);
        (*b.box)->Create(KNMessageBox::IDD, CWnd::GetDesktopWindow());
        (*b.box)->Setup(b.width, 110, b.withButtons);
        (*b.box)->SetWindowText(kNoticeTitle);
    }
    // Its OK logs out.
    m_pLogoutBox->SetHost(this);
    trace.Mark("message boxes made");
}

KNLoginWaitDialog* CKestrinIMDlg::GetLoginWaitWindow() {
    if (m_pLoginWaitDlg == nullptr) {
        StartupTrace trace;
        m_pLoginWaitDlg = std::make_unique<KNLoginWaitDialog>(nullptr);
        m_pLoginWaitDlg->Create(KNLoginWaitDialog::IDD, CWnd::GetDesktopWindow());
        m_pLoginWaitDlg->m_pHost = this;
        m_pLoginWaitDlg->SetWindowText("Vonari登录");
        trace.Mark("progress window made");
    }
    return m_pLoginWaitDlg.get();
}

// Called once the window that follows it is shown and in front: hidden while
// it is the active window, it would hand the keyboard to another program's
// window, and the display may keep it there.
void CKestrinIMDlg::HideLoginWaitWindow() {
    if (m_pLoginWaitDlg != nullptr) m_pLoginWaitDlg->ShowWindow(SW_HIDE);
}

KNMessageBox* CKestrinIMDlg::GetNoticeBox() {
    MakeNoticeBoxes();
    return m_pNoticeBox.get();
}

KNMessageBox* CKestrinIMDlg::GetLogoutBox() {
    MakeNoticeBoxes();
    return m_pLogoutBox.get();
}

KNMessageBox* CKestrinIMDlg::GetThirdBox() {
    MakeNoticeBoxes();
    return m_pThirdBox.get();
}

namespace {

// A window made hidden still takes the activation here, and the keyboard focus
// with it: the keys the subscriber types must stay where they were going.
class KeyboardKept {
public:
    KeyboardKept() : foreground_(::GetForegroundWindow()), active_(::GetActiveWindow()), focus_(::GetFocus()) {}
    ~KeyboardKept() {
        if (active_ != nullptr && ::GetActiveWindow() != active_ && ::IsWindow(active_)) {
            if (foreground_ == active_) {
                ::SetForegroundWindow(active_);
            } else {
                ::SetActiveWindow(active_);
            }
        }
        if (focus_ != nullptr && ::GetFocus() != focus_ && ::IsWindow(focus_)) ::SetFocus(focus_);
    }
    KeyboardKept(const KeyboardKept&) = delete;
    KeyboardKept& operator=(const KeyboardKept&) = delete;

private:
    HWND foreground_;
    HWND active_;
    HWND focus_;
};

}  // namespace

bool CKestrinIMDlg::MakeMainWindowPart() {
    const KeyboardKept keys;
    if (m_pMainDlg == nullptr) {
        StartupTrace trace;
        m_pMainDlg = std::make_unique<KNMainDialog>(nullptr);
        m_pMainDlg->MakeInParts();
        m_pMainDlg->Create(KNMainDialog::IDD, CWnd::GetDesktopWindow());
        m_pMainDlg->SetHost(this);
        trace.Mark("main window's frame made");
        return !m_pMainDlg->IsWhole();
    }
    return m_pMainDlg->MakeNextPart();
}

KNMainDialog* CKestrinIMDlg::GetMainWindow() {
    if (m_pMainDlg == nullptr || !m_pMainDlg->IsWhole()) {
        StartupTrace trace;
        while (MakeMainWindowPart()) {
        }
        trace.Mark("main window made");
    }
    if (!m_mainWindowTaken) {
        // Titled only now: another copy of the program looks for "Vonari" to
        // bring forward, and must not find a window no login has shown.
        m_pMainDlg->SetWindowText("Vonari");
        m_mainWindowTaken = true;
    }
    if (GetSafeHwnd() != nullptr) KillTimer(kMakeMainTimer);
    return m_pMainDlg.get();
}

void CKestrinIMDlg::SetupTrayIcon() {
    const CString folder = SkinManager::Instance()->GetSkinInfo()->GetSkinDirectory();
    std::memset(&m_trayRecord, 0, sizeof m_trayRecord);
    // The record's own size: the 32-bit figure would cut off its tail here.
    m_trayRecord.cbSize = sizeof(NOTIFYICONDATAA);
    m_trayRecord.hWnd = GetSafeHwnd();
    m_trayRecord.uID = 1;
    m_trayRecord.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_trayRecord.uCallbackMessage = kTrayMessage;
    std::strncpy(m_trayRecord.szTip, "Vonari-免费电话轻松打", sizeof m_trayRecord.szTip - 1);
    m_onlineIcon.reset(static_cast<HICON>(
        ::LoadImageA(nullptr, folder + "Icon_Tray.ico", IMAGE_ICON, 32, 32, LR_LOADFROMFILE)));
    m_offlineIcon.reset(static_cast<HICON>(
        ::LoadImageA(nullptr, folder + "Icon_Tray_Off.ico", IMAGE_ICON, 32, 32, LR_LOADFROMFILE)));
    m_trayRecord.hIcon = m_offlineIcon.get();
    m_trayIcon = TrayIcon::Offline;
    m_trayAdded = ::Shell_NotifyIconA(NIM_ADD, &m_trayRecord) != FALSE;
    m_trayPosition.SetIcon(GetSafeHwnd(), 1);
}

void CKestrinIMDlg::SetTrayIcon(TrayIcon icon) {
    m_trayIcon = icon;
    m_trayRecord.hIcon = icon == TrayIcon::Online ? m_onlineIcon.get()
                         : icon == TrayIcon::Offline ? m_offlineIcon.get()
                                                     : nullptr;
    m_trayFlasher.SetRestIcon(m_trayRecord.hIcon);
    ::Shell_NotifyIconA(NIM_MODIFY, &m_trayRecord);
}

void CKestrinIMDlg::RemoveTrayIcon() {
    if (m_trayAdded) {
        ::Shell_NotifyIconA(NIM_DELETE, &m_trayRecord);
        m_trayAdded = false;
    }
}

void CKestrinIMDlg::StopWorkers() {
    if (m_pMainDlg != nullptr && m_pMainDlg->Threads() != nullptr) {
        m_pMainDlg->Threads()->StopAll();
    }
}

void CKestrinIMDlg::StartHostTimer(UINT_PTR id, UINT elapse) {
    if (GetSafeHwnd() != nullptr) SetTimer(id, elapse, nullptr);
}

void CKestrinIMDlg::StopHostTimer(UINT_PTR id) {
    if (GetSafeHwnd() != nullptr) KillTimer(id);
}

void CKestrinIMDlg::ShowNotice(const CString& first, const CString& second) {
    // Most notices answer the service, not a click: over the window the
    // subscriber works in, without taking the keyboard.
    ShowNoticeOver(first, second, AnsweredWindow(), PopupFocus::Leave);
}

void CKestrinIMDlg::ShowAnswerNotice(const CString& text) {
    // Late, for a change the subscriber made a while ago: with the program
    // in front it is as any notice there and takes the keys, so that Enter
    // closes it; over another program it leaves them where they are typed.
    const KeysPlace keys = KeysPlace::Now();
    const HWND front = keys.Front();
    const bool otherBox = (m_pLogoutBox != nullptr && front == m_pLogoutBox->GetSafeHwnd()) ||
                          (m_pThirdBox != nullptr && front == m_pThirdBox->GetSafeHwnd());
    if (!keys.IsHere() || otherBox) {
        ShowNotice(text);
        return;
    }
    ShowNoticeOver(text, CString(), AnsweredWindow(), PopupFocus::Take);
    m_pNoticeBox->GiveKeysBackOnClose(keys);
}

void CKestrinIMDlg::AnswerLogin(const CString& first, const CString& second) {
    // It answers the subscriber's own click or Enter: it takes the keyboard,
    // so that the next Enter closes it instead of logging in again with the
    // password field the refusal emptied.
    ShowNoticeOver(first, second, NoticeOpener(), PopupFocus::Take);
}

void CKestrinIMDlg::ShowNoticeOver(const CString& first, const CString& second, HWND answered, PopupFocus focus) {
    MakeNoticeBoxes();
    m_pNoticeBox->ShowMessage(first);
    if (!second.IsEmpty()) {
        m_pNoticeBox->ShowSecondLine(second);
    }
    ShowPopupOver(*m_pNoticeBox, answered, focus);
}

HWND CKestrinIMDlg::AnsweredWindow() const {
    // The program's window in front, unless it is a notice itself.
    HWND front = ::GetForegroundWindow();
    if (front != nullptr && ::GetWindowThreadProcessId(front, nullptr) == ::GetCurrentThreadId() &&
        ::IsWindowVisible(front) && front != GetSafeHwnd()) {
        const bool box = (m_pNoticeBox != nullptr && front == m_pNoticeBox->GetSafeHwnd()) ||
                         (m_pLogoutBox != nullptr && front == m_pLogoutBox->GetSafeHwnd()) ||
                         (m_pThirdBox != nullptr && front == m_pThirdBox->GetSafeHwnd());
        if (!box) return front;
    }
    return NoticeOpener();
}

HWND CKestrinIMDlg::NoticeOpener() const {
    if (m_pMainDlg != nullptr && m_pMainDlg->GetSafeHwnd() != nullptr && m_pMainDlg->IsWindowVisible()) {
        return m_pMainDlg->GetSafeHwnd();
    }
    return m_pLoginBKDlg != nullptr ? m_pLoginBKDlg->GetSafeHwnd() : nullptr;
}

void CKestrinIMDlg::ShowMainWindow() {
    KNMainDialog& main = Main();
    main.ShowWindow(SW_SHOW);
    main.SetForegroundWindow();
    HideLoginWaitWindow();
    main.OnStatusInvisible();
    m_loggedIn = true;
    if (KNLoginDialog* page = m_pLoginBKDlg->GetLoginPage()) {
        page->SetLoggedIn(true);
    }
    m_trayIcon = TrayIcon::Online;
    m_trayRecord.hIcon = m_onlineIcon.get();
    m_trayFlasher.SetRestIcon(m_trayRecord.hIcon);
    main.SelectTab(KNMainDialog::DialTab);
    ::Shell_NotifyIconA(NIM_MODIFY, &m_trayRecord);
}

bool CKestrinIMDlg::RefuseForConference() {
    KNMainDialog* main = MainWindowOfALogin();
    KNCallFriendGroupDialog* conference = main != nullptr ? main->ConferenceWindowIfMade() : nullptr;
    if (conference == nullptr || !conference->running) {
        return false;
    }
    // The close button's refusal, word for word, where it can be seen.
    conference->BringBack();
    conference->ShowStatus("正在群呼通话，无法关闭！", 5);
    return true;
}

bool CKestrinIMDlg::RefuseSwitchUser() {
    const char* refusal = nullptr;
    KNMainDialog* main = MainWindowOfALogin();
    if (RefuseForConference()) {
        refusal = kConferenceRefusal;
    } else if (main != nullptr && main->IsInCall()) {
        // A call placed while the question stood open: a logout would leave
        // it running with no 挂断 in view.
        refusal = kCallRefusal;
    }
    if (refusal == nullptr || main == nullptr) return refusal != nullptr;
    MakeNoticeBoxes();
    m_pNoticeBox->ShowMessage(refusal);
    CRect rect;
    main->GetClientRect(&rect);
    main->ClientToScreen(&rect);
    ShowPopupAt(*m_pNoticeBox, main->GetSafeHwnd(), CRect(CPoint(rect.left + 15, rect.bottom - 350), CSize(210, 110)));
    return true;
}

bool CKestrinIMDlg::ConfirmSwitchUser(CRect rect) {
    if (RefuseSwitchUser()) {
        return false;
    }
    MakeNoticeBoxes();
    m_pLogoutBox->ShowMessage("您确定要退出，更换其他用户登录吗？");
    ShowPopupAt(*m_pLogoutBox, Main().GetSafeHwnd(), CRect(CPoint(rect.left + 15, rect.bottom - 350), CSize(250, 110)));
    return true;
}

void CKestrinIMDlg::ShowTrayBalloon(const char* title, const char* text) {
    CPoint anchor;
    m_trayPosition.LocateIcon(anchor, 2, 0);
    CBalloonHelp::LaunchBalloon(title, text, anchor, nullptr, 0, RGB(21, 137, 196));
}

void CKestrinIMDlg::SetSettingsAutoLogin(bool on) {
    if (m_pMainDlg != nullptr && m_pMainDlg->Settings() != nullptr) {
        m_pMainDlg->Settings()->SetAutoLogin(on);
    }
}

void CKestrinIMDlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == kAboutCommand) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

void CKestrinIMDlg::OnPaint() {
    if (!IsIconic()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cx = ::GetSystemMetrics(SM_CXICON);
    const int cy = ::GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    ::DrawIcon(dc.GetSafeHdc(), (rect.Width() - cx + 1) / 2, (rect.Height() - cy + 1) / 2, m_hIcon);
}

HCURSOR CKestrinIMDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CKestrinIMDlg::OnClose() {
    // The blinking thread shares the icon: it ends before the icon goes.
    m_trayFlasher.Stop();
    RemoveTrayIcon();
    CDialog::OnClose();
}

LRESULT CKestrinIMDlg::OnTrayNotify(WPARAM wParam, LPARAM lParam) {
    // Before the first login there is no main window to reach: the tray
    // reaches the login window alone.
    KNMainDialog* main = MainWindowOfALogin();
    // Only a window on the screen is put in front here: one made active while
    // hidden or minimised asks the display for the keyboard before it has a
    // place there, and does not ask again when it is shown.
    if (main != nullptr && main->IsWindowVisible() && !main->IsIconic()) {
        main->SetForegroundWindow();
    }
    const UINT mouse = static_cast<UINT>(lParam);
    switch (mouse) {
    case WM_LBUTTONDOWN:
        if (m_loggedIn) {
            KNMainDialog& shown = Main();
            // Hidden to the tray it comes back as it is restored from the
            // taskbar: shown, drawn and in front, at one click.
            if (shown.IsIconic() || !shown.IsWindowVisible()) {
                shown.ShowFromTray();
            } else {
                shown.MinimizeAway();
            }
        } else {
            KNLoginDialog* page = m_pLoginBKDlg->GetLoginPage();
            m_pLoginBKDlg->ShowWindow(page != nullptr && page->IsIconic() ? SW_MINIMIZE : SW_SHOWNORMAL);
        }
        break;
    case WM_LBUTTONDBLCLK:
        if (m_loggedIn) {
            Main().ShowWindow(SW_SHOW);
        } else {
            if (main != nullptr) {
                main->ShowWindow(SW_HIDE);
            }
            m_pLoginBKDlg->ShowWindow(SW_SHOW);
        }
        if (IsFlashing() && main != nullptr && main->IncomingCall() != nullptr) {
            main->IncomingCall()->ShowIncoming();
        }
        break;
    case WM_RBUTTONDOWN:
        ++m_trayRightPresses;
        if (m_loggedIn) {
            Main().ShowTrayMenu();
        }
        break;
    default:
        break;
    }
    return 0;
}

void CKestrinIMDlg::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("loggedIn", m_loggedIn);
    writer.Add("mainWindowMade", m_pMainDlg != nullptr);
    writer.Add("mainWindowWhole", m_pMainDlg != nullptr && m_pMainDlg->IsWhole());
    writer.Add("mainWindowTaken", m_mainWindowTaken);
    writer.Add("noticeBoxesMade", m_pNoticeBox != nullptr);
    writer.Add("progressWindowMade", m_pLoginWaitDlg != nullptr);
    writer.Add("loginPending", m_loginPending);
    writer.Add("loginSuccesses", m_loginSuccesses);
    writer.Add("flashing", IsFlashing());
    writer.Add("autoLogin", m_autoLogin);
    writer.Add("autoLoginStored", m_autoLoginStored);
    writer.Add("threadsStarted", m_threadsStarted);
    writer.Add("callSeconds", GetCallSeconds());
    writer.Add("postCallCountdown", GetPostCallCountdown());
    writer.Add("balanceCountdown", m_balanceWatch.Countdown());
    writer.Add("balanceOpen", m_balanceWatch.Open());
    writer.Add("balanceWaiting", m_balanceWatch.Waiting());
    writer.Add("account", m_account);
    writer.Add("coreReady", g_core != nullptr);
    writer.BeginObject("tray");
    writer.Add("added", m_trayAdded);
    writer.Add("icon", m_trayIcon == TrayIcon::Online ? "online" : m_trayIcon == TrayIcon::Offline ? "offline" : "none");
    writer.Add("tip", m_trayRecord.szTip);
    writer.Add("blinking", m_trayFlasher.IsStarted() && IsFlashing());
    writer.Add("rightPresses", m_trayRightPresses);
    writer.EndObject();
}
