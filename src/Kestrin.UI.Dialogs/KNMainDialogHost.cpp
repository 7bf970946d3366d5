// What the main window reaches of its neighbours: the host window and its
// notice boxes and timers, the SIP core, the account and conference clients
// and the web advertisement window. Each is skipped while it is missing.
#include "Kestrin.UI.Dialogs/KNMainDialog.h"

#include "Kestrin.UI.Dialogs/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/KNCallFriendGroupDialog.h"
#include "core/CKestrinIMDlg.h"
#include "core/KNAccountRequests.h"
#include "core/KNConfClient.h"

#include <curl/curl.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

// The values 0, 1 and 2 select the host's notice, logout and third boxes. Any other value, or a
// missing host, gives null.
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
    if (m_pHost != nullptr) m_pHost->ShowNotice(text);
}

void KNMainDialog::SetHostTimer(UINT_PTR id, UINT elapse) const {
    // The timer is set only when the host window exists. With a null callback, the host receives
    // WM_TIMER messages with this id.
    if (m_pHost != nullptr && m_pHost->GetSafeHwnd() != nullptr) m_pHost->SetTimer(id, elapse, nullptr);
}

_LinphoneCore* KNMainDialog::SipCore() const { return g_core; }

void KNMainDialog::GlobalInitAccountTransport() {
    // A function-local static, so curl_global_init runs on the first call only. C++ makes that
    // first initialisation happen once, even when several threads call at the same time.
    static const CURLcode once = curl_global_init(CURL_GLOBAL_ALL);
    (void)once;
}

CString KNMainDialog::MacAddressText() { return CKestrinIMDlg::GetMacAddressText(); }

CString KNMainDialog::OsVersionText() { return CKestrinIMDlg::GetOsVersionText(); }

void KNMainDialog::CreateWebAdvertWindow() {}

void KNMainDialog::ShowWebAdvertWindow() {}

void KNMainDialog::DeleteWebAdvertWindow() {}

void KNMainDialog::CreateConferenceClient() {
    // The conference dialog pointer is passed as it is now, including null.
    m_pConfClient = std::make_unique<KNConfClient>(m_pCallFriendGroupDialog.get());
}

void KNMainDialog::DeleteConferenceClient() {
    if (m_pConfClient == nullptr) return;
    // The client's thread handle is closed before the client object is destroyed.
    m_pConfClient->CloseThreadHandle();
    m_pConfClient.reset();
}

void KNMainDialog::DeleteGroupOnService(const CString& groupId) {
    // Each call builds a temporary request object for the logged-in account.
    KNAccountRequests(m_accountClient, m_account).DeleteGroup(groupId);
}

bool KNMainDialog::StartSignInWorker() { return m_accountWorkers->StartSignIn(); }

void KNMainDialog::ConfirmSwitchUserOnHost(const CRect& screenClient) {
    if (m_pHost != nullptr) m_pHost->ConfirmSwitchUser(screenClient);
}

void KNMainDialog::OpenChatWindow(const CString& number) {}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
