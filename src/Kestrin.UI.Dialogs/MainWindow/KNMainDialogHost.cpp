// What the main window reaches of its neighbours: the host window and its
// notice boxes and timers, the SIP core, the account and conference clients
// and the web advertisement window. Each is skipped while it is missing.
#include <winsock2.h>  // before the Windows headers the framework brings

#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginBKDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"
#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"
#include "data/KNUser.h"
#include "Kestrin.UI.Dialogs/MainWindow/IMainWindowHost.h"
#include "core/AppGlobals.h"
#include "core/MachineTexts.h"
#include "core/KNConfClient.h"
#include "core/StartupTrace.h"

#include <afx/CWndLife.h>
#include <curl/curl.h>
#include <linphonecore.h>

#include <cstdlib>

namespace Kestrin {
namespace UI {
namespace Dialogs {

KNMessageBox* KNMainDialog::HostNoticeBox(int which) const {
    if (m_pHost == nullptr) return nullptr;
    switch (which) {
    case 0:
        return m_pHost->GetNoticeBox();
    case 1:
        return m_pHost->GetLogoutBox();
    case 2:
        return m_pHost->GetThirdBox();
    default:
        return nullptr;
    }
}

void KNMainDialog::ShowHostNotice(const CString& text) const {
    // From a logout to the next login, an answer to the account that went
    // is told to no one: the login window is not its window.
    if (m_loggedOut) return;
    if (m_pHost != nullptr) m_pHost->ShowNotice(text, CString());
}

bool KNMainDialog::IsContactEditorOpen() const {
    return m_pSearcherDialog != nullptr && m_pSearcherDialog->GetSafeHwnd() != nullptr &&
           m_pSearcherDialog->IsWindowVisible();
}

void KNMainDialog::ShowAnswerNotice(const CString& text) {
    if (m_loggedOut) return;
    // Shown over the editor the subscriber is filling in, it would take the
    // click meant for 确定 and the keys typed there: it comes once the
    // editor is done, the newest one only, as the box itself would show.
    if (IsContactEditorOpen()) {
        m_noticeAfterEditor = text;
        m_noticeWaits = true;
        return;
    }
    if (m_pHost != nullptr) m_pHost->ShowAnswerNotice(text);
}

void KNMainDialog::ContactEditorClosed() {
    if (!m_noticeWaits) return;
    // After the click that closed it, once the keys are back in this window.
    AfxRunOnUiThreadFor(this, [this] {
        if (!m_noticeWaits || IsContactEditorOpen()) return;
        m_noticeWaits = false;
        const CString text = m_noticeAfterEditor;
        m_noticeAfterEditor.Empty();
        ShowAnswerNotice(text);
    });
}

void KNMainDialog::SetHostTimer(UINT_PTR id, UINT elapse) const {
    if (m_pHost == nullptr || !m_pHost->HasHostWindow()) return;
    // The countdown always starts from its full count.
    if (id == IMainWindowHost::kPostCallTimer) {
        m_pHost->StartPostCallCountdown();
    } else {
        m_pHost->StartHostTimer(id, elapse);
    }
}

void KNMainDialog::KillHostTimer(UINT_PTR id) const {
    if (m_pHost == nullptr || !m_pHost->HasHostWindow()) return;
    if (id == IMainWindowHost::kPostCallTimer) {
        m_pHost->StopPostCallCountdown();
    } else {
        m_pHost->StopHostTimer(id);
    }
}

int KNMainDialog::CallSeconds() const { return m_pHost != nullptr ? m_pHost->GetCallSeconds() : 0; }

void KNMainDialog::SetTrayFlashing(bool on) {
    if (m_pHost != nullptr) m_pHost->SetFlashing(on);
}

void KNMainDialog::StopPostCallCountdown() {
    if (m_pHost != nullptr && m_pHost->HasHostWindow()) m_pHost->StopPostCallCountdown();
}

void KNMainDialog::IncomingCallDeclined() {
    if (m_pHost != nullptr && m_pHost->HasHostWindow()) m_pHost->OnIncomingDeclined();
}

void KNMainDialog::SetLoginPageAutoLogin(bool on) {
    if (m_pHost == nullptr) return;
    KNLoginBKDialog* loginWindow = m_pHost->GetLoginWindow();
    KNLoginDialog* page = loginWindow != nullptr ? loginWindow->GetLoginPage() : nullptr;
    if (page != nullptr) page->SetAutoLogin(on);
}

_LinphoneCore* KNMainDialog::SipCore() const { return g_core; }

void KNMainDialog::SendDtmf(char key) {
    if (LinphoneCore* core = SipCore()) linphone_core_send_dtmf(core, key);
}

void KNMainDialog::AcceptCall() {
    if (LinphoneCore* core = SipCore()) linphone_core_accept_call(core, nullptr);
}

void KNMainDialog::TerminateCall() {
    if (LinphoneCore* core = SipCore()) linphone_core_terminate_call(core, nullptr);
}

void KNMainDialog::ClearCallLogs() {
    if (LinphoneCore* core = SipCore()) linphone_core_clear_call_logs(core);
}

void KNMainDialog::GlobalInitAccountTransport() {
    static const CURLcode once = curl_global_init(CURL_GLOBAL_ALL);
    (void)once;
}

CString KNMainDialog::MacAddressText() { return GetMacAddressText(); }

CString KNMainDialog::OsVersionText() { return GetOsVersionText(); }

void KNMainDialog::CreateWebAdvertWindow() {
    StartupTrace trace;
    // One number per process keeps caches from answering for the page.
    static const int number = std::rand();
    const CString address = ::KNWebAdvDialog::FormatPageAddress(m_webBase, number);
    auto window = std::make_unique<::KNWebAdvDialog>(address.GetString(), nullptr);
    if (!window->Create(::KNWebAdvDialog::IDD_BROWSER, CWnd::GetDesktopWindow())) {
        return;
    }
    window->SetWindowText("Vonari资讯");
    m_pWebAdvDialog = std::move(window);
    trace.Mark("advertisement window made");
}

void KNMainDialog::ShowWebAdvertWindow() {
    // Its time may come after a logout: it does not show over the login window.
    if (m_loggedOut) return;
    // Made only now: most of a session it would only hold its browser and
    // pictures, and the window may be closed before its time.
    if (m_pWebAdvDialog == nullptr && CanMakePopup()) CreateWebAdvertWindow();
    if (m_pWebAdvDialog != nullptr && m_pWebAdvDialog->GetSafeHwnd() != nullptr) {
        // Centred on the screen the subscriber works on, the main window's,
        // and wholly on its work area, as the other pop-ups are.
        const CRect area = WorkAreaOf(GetSafeHwnd());
        CRect now;
        m_pWebAdvDialog->GetWindowRect(&now);
        const CPoint centred(area.left + (area.Width() - now.Width()) / 2, area.top + (area.Height() - now.Height()) / 2);
        const CRect place = KeptOn(area, CRect(centred, now.Size()));
        m_pWebAdvDialog->SetWindowPos(nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_pWebAdvDialog->ShowWindowFront();
    }
}

void KNMainDialog::DeleteWebAdvertWindow() {
    if (m_pWebAdvDialog == nullptr) return;
    if (m_pWebAdvDialog->GetSafeHwnd() != nullptr) m_pWebAdvDialog->DestroyWindow();
    m_pWebAdvDialog.reset();
}

void KNMainDialog::CreateConferenceClient() {
    // The conference window, made at its first use, hears the client's
    // reports from then on.
    m_pConfClient = std::make_unique<KNConfClient>(m_pCallFriendGroupDialog.get());
}

void KNMainDialog::DeleteConferenceClient() {
    if (m_pConfClient == nullptr) return;
    m_pConfClient->CloseThreadHandle();
    m_pConfClient.reset();
}

void KNMainDialog::ConfirmSwitchUserOnHost(const CRect& screenClient) {
    if (m_pHost != nullptr) m_pHost->ConfirmSwitchUser(screenClient);
}

void KNMainDialog::OpenChatWindow(const CString& number) {
    if (m_chatWindows.Find(number) != nullptr) {
        m_chatWindows.Open(CString(), number, this);
        return;
    }
    const Kestrin::Data::KNUser* contact =
        m_frequentTree.GetSafeHwnd() != nullptr ? m_frequentTree.FindUser(number) : nullptr;
    if (contact == nullptr) return;
    m_chatWindows.Open(contact->displayName, number, this);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
