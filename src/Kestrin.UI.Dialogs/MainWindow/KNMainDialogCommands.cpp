// What the main window's buttons, its settings menu and the tray menu do,
// and the close flow with its close-notice box.
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNChangeSkinDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNCloseNoticeBox.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNConfigurationDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"
#include "core/ConfigFile.h"
#include "core/ServiceSettings.h"
#include "resources/resource.h"
#include "skin/SkinManager.h"

#include <afx/CWinApp.h>
#include <afx/IConnectivity.h>
#include <afx/IShellLauncher.h>

#include <linphonecore.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

bool Connected() {
    DWORD flags = 0;
    return AfxInternetGetConnectedState(&flags) != FALSE;
}

void OpenPage(const CString& address) { AfxShellExecute(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL); }

}  // namespace

void KNMainDialog::OnButtonClick(int index) {
    switch (index) {
    case MinimizeButton:
        MinimizeAway();
        break;
    case CloseButton:
        RequestClose();
        break;
    case SkinButton: {
        KNChangeSkinDialog* chooser = SkinChooser();
        if (chooser == nullptr) break;
        CRect client;
        GetClientRect(&client);
        ClientToScreen(&client);
        ShowPopupAt(*chooser, GetSafeHwnd(), CRect(CPoint(client.left - 170, client.bottom - 456), CSize(700, 350)));
        break;
    }
    case SettingsButton:
        ShowSettingsMenu();
        break;
    case WidthButton:
    case NarrowButton:
        ToggleWidth(index);
        break;
    case SignInButton:
        StartSignIn();
        break;
    case BalanceButton:
        QueryBalance();
        break;
    default:
        break;
    }
}

void KNMainDialog::ToggleWidth(int index) {
    const bool wasCompact = m_compact;
    const int width = wasCompact ? kWideWidth : kCompactWidth;
    SetWindowPos(nullptr, 0, 0, width, kHeight, SWP_NOMOVE | SWP_NOZORDER);
    // Shown and hidden after the layout, which shows every button.
    const bool closeShown = !(index == NarrowButton && wasCompact);
    if (closeShown) {
        m_buttons[CloseSlot].Show();
    } else {
        m_buttons[CloseSlot].Hide();
    }
    if (wasCompact) {
        m_buttons[ExpandSlot].Show();
        m_buttons[ShrinkSlot].Hide();
    } else {
        m_buttons[ExpandSlot].Hide();
        m_buttons[ShrinkSlot].Show();
    }
    m_compact = !wasCompact;
    m_smallBrowser.Refresh();
    Invalidate();
}

void KNMainDialog::StartSignIn() {
    if (!Connected()) {
        ShowHostNotice("网络不可用");
        return;
    }
    BeginSignIn();
}

void KNMainDialog::QueryBalance() {
    if (!Connected()) {
        ShowHostNotice("网络不可用");
        return;
    }
    StartBalanceQuery();
}

void KNMainDialog::QueryBalanceAfterCall() {
    if (Connected()) StartBalanceQuery();
}

void KNMainDialog::StartBalanceQuery() {
    if (SipCore() == nullptr) {
        return;
    }
    m_busyAnimation.ShowWindow(SW_SHOW);
    m_balancePanel.m_state = Dravo::UI::DRControl::Hidden;
    InvalidateRect(&m_balancePanel.m_rect);
    // Without the animation the query still goes out.
    if (m_busyAnimation.Load(MAKEINTRESOURCEA(IDR_BUSY_GIF), "gif")) {
        m_busyAnimation.Draw();
    }
    AskBalance();
}

void KNMainDialog::AskBalance() {
    ++m_balanceQueries;
    // The host watches each question for its answer.
    if (m_pHost != nullptr && m_pHost->HasHostWindow()) {
        m_pHost->AskBalance();
    } else if (SipCore() != nullptr) {
        linphone_core_get_balance(SipCore());
    }
}

// ---- menus

void KNMainDialog::LoadMenus(SkinInfo* skin) {
    const CString separator = m_skinDirectory + "Menu_Separator.bmp";
    if (m_trayMenu.GetSafeHmenu() == nullptr) m_trayMenu.LoadMenu(IDR_TRAY_MENU);
    if (m_settingsMenu.GetSafeHmenu() == nullptr) m_settingsMenu.LoadMenu(IDR_SETTINGS_MENU);
    for (Controls::KNMenu* menu : {&m_trayMenu, &m_settingsMenu}) {
        menu->SetStyle(separator, 0, 0xFFFFFF, 0x6D6D6D, 0xE1AA00, 0xFDF2E3, 0xFCE7C7);
    }
}

void KNMainDialog::ShowTrayMenu() {
    CMenu* popup = m_trayMenu.GetSubMenu(0);
    if (popup == nullptr) return;
    POINT at{};
    ::GetCursorPos(&at);
    // Opened from the tray, the menu closes on a click elsewhere only when its
    // owner is in front and a message follows it.
    SetForegroundWindow();
    popup->TrackPopupMenu(0, at.x, at.y, this);
    PostMessage(WM_NULL);
}

void KNMainDialog::ShowSettingsMenu() {
    CMenu* popup = m_settingsMenu.GetSubMenu(0);
    if (popup == nullptr) return;
    POINT at{};
    ::GetCursorPos(&at);
    popup->TrackPopupMenu(0, at.x, at.y, this);
}

void KNMainDialog::OnSettingsCommand() {
    KNConfigurationDialog* settings = SettingsWindow();
    if (settings == nullptr) return;
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    ShowPopupAt(*settings, GetSafeHwnd(), CRect(CPoint(client.left - 85, client.bottom - 456), CSize(467, 290)));
}

void KNMainDialog::OnHelpPage() {
    CString page;
    page.Format("%svonari/qitagongn-174.html", m_webBase.GetString());
    OpenPage(page);
}

void KNMainDialog::OnRatesPage() {
    CString page;
    page.Format("%sfeilv/", m_webBase.GetString());
    OpenPage(page);
}

void KNMainDialog::OnShopPage() { OpenPage(ServiceSettings::Get().shopPage); }

void KNMainDialog::OnChangeAccount() {
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    ConfirmSwitchUserOnHost(client);
}

void KNMainDialog::OnAboutBox() { ShowAboutBox(); }

void KNMainDialog::ShowAboutBox() {
    KNMessageBox* box = HostNoticeBox(2);
    if (box == nullptr) return;
    box->ShowMessage("Vonari 3.2.0");
    box->ShowSecondLine(ServiceSettings::Get().aboutLine2);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    ShowPopupAt(*box, GetSafeHwnd(), CRect(CPoint(client.left + 15, client.bottom - 356), CSize(260, 110)));
}

void KNMainDialog::OnTrayShow() { ShowFromTray(); }

namespace {

// Where the caret of a text box was, kept across a focus change: the dialog
// and a combo box select the whole text of the box they give the focus to.
class CaretPlace {
public:
    explicit CaretPlace(HWND box) {
        char cls[16] = {};
        if (box != nullptr) ::GetClassNameA(box, cls, sizeof cls);
        if (lstrcmpiA(cls, "Edit") != 0) return;
        m_box = box;
        ::SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&m_start), reinterpret_cast<LPARAM>(&m_end));
    }
    void PutBack() const {
        if (m_box != nullptr && ::IsWindow(m_box)) ::SendMessageA(m_box, EM_SETSEL, m_start, m_end);
    }

private:
    HWND m_box = nullptr;
    DWORD m_start = 0;
    DWORD m_end = 0;
};

}  // namespace

void KNMainDialog::ShowFromTray() {
    const bool away = IsIconic() || !IsWindowVisible();
    // The control that had the keys when the window went gets them back, the
    // caret where it was, whatever the dialog's own activation chooses (its
    // first tab stop, the web page, the whole text selected). A window that
    // came back some other way keeps the keys where the subscriber put them since.
    // Minimised by the system (the taskbar), it remembered none, but its
    // control keeps the keys while it is an icon; the restore would hand them
    // to the dialog's first tab stop.
    const HWND before = !away ? nullptr : m_focusAway != nullptr ? m_focusAway : FocusInside();
    m_focusAway = nullptr;
    const bool hadKeys = before != nullptr && ::IsChild(GetSafeHwnd(), before) && ::IsWindowEnabled(before);
    const CaretPlace caret(hadKeys ? before : nullptr);
    // Made the active window while it was off the screen (the tray's menu
    // wants its owner in front), it asked the display for the keyboard when
    // it had no place there yet, and nothing asks again once it is shown.
    const bool activeWhileAway = ::GetActiveWindow() == GetSafeHwnd() && away;
    if (away) ShowWindow(SW_SHOWNORMAL);
    SetForegroundWindow();
    // The tray's own window takes the display's keyboard at the same click,
    // in another process and possibly after this request; under Wine the
    // display may also refuse a request timed before that click. Asked once
    // more when the click has settled, and again while the front goes to the
    // desktop behind this window's back.
    m_trayKeysChecks = kTrayKeysChecks;
    SetTimer(TrayKeysTimer, 250, nullptr);
    // Refused for a stamp ahead of the display's, as after a long session,
    // these requests leave the keys with the tray: the subscriber's first
    // touch of the window asks again.
    POINT pointer{};
    ::GetCursorPos(&pointer);
    m_keysAtTouch.Arm(pointer);
    const HWND focus = ::GetFocus();
    if (hadKeys && ::IsWindowVisible(before)) {
        if (before != focus || activeWhileAway) AskForKeys(before);
        caret.PutBack();
    } else if (activeWhileAway || focus == nullptr || (focus != GetSafeHwnd() && !::IsChild(GetSafeHwnd(), focus))) {
        AskForKeys(nullptr);
    }
}

void KNMainDialog::KeysAtTouch(const MSG& msg) {
    if (msg.hwnd == nullptr) return;
    auto* main = dynamic_cast<KNMainDialog*>(CWnd::FromHandlePermanent(::GetAncestor(msg.hwnd, GA_ROOT)));
    if (main == nullptr) return;
    // In front, or the front lost to the desktop as the tray took the keys;
    // never taken from a window the subscriber went on to.
    const HWND front = ::GetForegroundWindow();
    const bool frontFree = front == nullptr || front == ::GetDesktopWindow();
    const bool inFront =
        (front == main->GetSafeHwnd() || frontFree) && main->IsWindowVisible() && !main->IsIconic();
    if (!main->m_keysAtTouch.AsksAt(msg, inFront)) return;
    // Asked here, before the message goes on: the thread's message time,
    // which stamps the requests, is still that of the input.
    if (frontFree) main->SetForegroundWindow();
    main->AskForKeys(nullptr);
}

void KNMainDialog::MinimizeAway() {
    m_keysAtTouch.Disarm();
    RememberFocus(FocusInside());
    MinimizeWindow();
}

void KNMainDialog::RememberFocus(HWND focus) {
    m_focusAway = focus != nullptr && ::IsChild(GetSafeHwnd(), focus) ? focus : nullptr;
}

HWND KNMainDialog::FocusInside() const {
    const HWND focus = ::GetFocus();
    return focus != nullptr && ::IsChild(GetSafeHwnd(), focus) ? focus : nullptr;
}

void KNMainDialog::AskForKeys(HWND focus) {
    if (focus == nullptr) focus = ::GetFocus();
    if (focus != GetSafeHwnd() && !::IsChild(GetSafeHwnd(), focus)) focus = GetSafeHwnd();
    const CaretPlace caret(focus);
    // A focus set anew reaches the display; one set again to the same window does not.
    ::SetFocus(nullptr);
    ::SetFocus(focus);
    caret.PutBack();
    // Wine raises the window on the display as it hands it the keys: its
    // pop-ups, and a ringing call's window, go back over it at once. Left to
    // the queue, a press on 接听 meanwhile would land on this window (the
    // tray's checks ask again and again while the call rings).
    if (IsWindowVisible() && !IsIconic()) OwnedPopups::RaiseOver(GetSafeHwnd());
    RaisePopupsSoon();
}

void KNMainDialog::OnTrayKeysTimer() {
    const bool first = m_trayKeysChecks == kTrayKeysChecks;
    if (--m_trayKeysChecks <= 0 || !IsWindowVisible() || IsIconic()) {
        m_trayKeysChecks = 0;
        KillTimer(TrayKeysTimer);
        if (!IsWindowVisible() || IsIconic()) return;
    }
    const HWND front = ::GetForegroundWindow();
    if (front == GetSafeHwnd()) {
        // The display refuses a request stamped before the tray's own, and
        // says nothing of it; each tick asks with a later stamp. Not while a
        // menu or an opened list holds the pointer: losing the focus closes it.
        if (first || ::GetCapture() == nullptr) AskForKeys(nullptr);
        return;
    }
    // The subscriber went on to another window: left there.
    if (front != ::GetDesktopWindow() && front != nullptr) {
        m_trayKeysChecks = 0;
        KillTimer(TrayKeysTimer);
        return;
    }
    SetForegroundWindow();
    if (::GetForegroundWindow() == GetSafeHwnd()) AskForKeys(nullptr);
}

void KNMainDialog::OnTrayExit() {
    if (m_inCall) {
        ShowHostNotice("通话中无法关闭！");
        return;
    }
    QuitApplication();
}

// ---- close flow

void KNMainDialog::RequestClose() {
    // Before the close notice takes the keys; remembered only if the window
    // does go to the tray, since a close refused or cancelled leaves it here.
    const HWND focus = FocusInside();
    if (CloseRefused()) return;
    auto remember = [this](const KNCloseNoticeBox& box) {
        m_exitChoice = box.GetChoice() == KNCloseNoticeBox::HideToTray ? "1" : "0";
        m_askChoice = "0";
        WriteConfigValueScrambled("state_config", "Direct_Exit", m_exitChoice, "config.ini");
        WriteConfigValueScrambled("state_config", "Save_Config", m_askChoice, "config.ini");
    };
    auto act = [this, focus](const KNCloseNoticeBox& box) {
        if (box.GetChoice() == KNCloseNoticeBox::HideToTray) {
            HideToTray(focus);
        } else {
            ExitProgram();
        }
    };
    if (m_askAgain) {
        KNCloseNoticeBox box;
        box.PlaceOver(GetSafeHwnd());
        if (RunCloseNotice(box) != IDOK) return;
        // A call may have been answered while the box waited.
        if (CloseRefused()) return;
        if (box.GetRemember() != 0) {
            remember(box);
            m_askAgain = false;
        } else {
            m_askChoice = "1";
            WriteConfigValueScrambled("state_config", "Save_Config", m_askChoice, "config.ini");
        }
        act(box);
        return;
    }
    if (m_askChoice != "0") {
        if (m_remembered || m_boxOpen) return;
        m_boxOpen = true;
        KNCloseNoticeBox box;
        box.PlaceOver(GetSafeHwnd());
        const INT_PTR result = RunCloseNotice(box);
        if (result == IDOK && CloseRefused()) {
            m_boxOpen = false;
        } else if (result == IDOK) {
            if (box.GetRemember() != 0) {
                remember(box);
                m_remembered = true;
            } else {
                m_boxOpen = false;
            }
            act(box);
        } else if (result == IDCANCEL) {
            m_boxOpen = false;
            m_remembered = false;
        }
        return;
    }
    if (m_exitChoice == "0") {
        ExitProgram();
    } else if (m_exitChoice == "1") {
        HideToTray(focus);
    }
}

bool KNMainDialog::CloseRefused() {
    KNCallFriendGroupDialog* conference = ConferenceWindowIfMade();
    if (conference != nullptr && conference->running) {
        // Said in the conference window, which comes back when it was hidden.
        conference->BringBack();
        conference->ShowStatus("正在群呼通话，无法关闭！", 5);
        return true;
    }
    if (m_inCall) {
        ShowHostNotice("通话中无法关闭！");
        return true;
    }
    return false;
}

INT_PTR KNMainDialog::RunCloseNotice(KNCloseNoticeBox& box) {
    m_closeNotice = &box;
    const INT_PTR result = box.DoModal();
    m_closeNotice = nullptr;
    return result;
}

void KNMainDialog::ExitProgram() {
    WriteConfigValueScrambled("state_config", "LoginSuccessful", "0", "config.ini");
    WriteConfigValueScrambled("state_config", "appRun", "0", "config.ini");
    QuitApplication();
}

void KNMainDialog::QuitApplication() {
    CWnd* host = AfxGetMainWnd();
    if (host != nullptr && host->GetSafeHwnd() != nullptr) {
        host->SendMessage(WM_CLOSE);
    }
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
