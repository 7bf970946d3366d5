// What the main window reaches of its neighbours: the host window and its
// notice boxes and timers, the SIP core, the account and conference clients
// and the web advertisement window. Each is skipped while it is missing.
#include "Kestrin.UI.Dialogs/KNMainDialog.h"

#include "Kestrin.UI.Dialogs/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/KNMessageBox.h"
#include "core/CKestrinIMDlg.h"
#include "core/KNAccountRequests.h"
#include "core/KNConfClient.h"

#include <curl/curl.h>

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
    if (m_pHost != nullptr) m_pHost->ShowNotice(text);
}

void KNMainDialog::SetHostTimer(UINT_PTR id, UINT elapse) const {
    if (m_pHost != nullptr && m_pHost->GetSafeHwnd() != nullptr) m_pHost->SetTimer(id, elapse, nullptr);
}

_LinphoneCore* KNMainDialog::SipCore() const { return g_core; }

void KNMainDialog::GlobalInitAccountTransport() {
    static const CURLcode once = curl_global_init(CURL_GLOBAL_ALL);
    (void)once;
}

CString KNMainDialog::MacAddressText() { return CKestrinIMDlg::GetMacAddressText(); }

CString KNMainDialog::OsVersionText() { return CKestrinIMDlg::GetOsVersionText(); }

void KNMainDialog::CreateWebAdvertWindow() {}

void KNMainDialog::ShowWebAdvertWindow() {}

void KNMainDialog::DeleteWebAdvertWindow() {}

void KNMainDialog::CreateConferenceClient() {
    // The conference window is made before the client: it hears the client's reports.
    m_pConfClient = std::make_unique<KNConfClient>(m_pCallFriendGroupDialog.get());
}

void KNMainDialog::DeleteConferenceClient() {
    if (m_pConfClient == nullptr) return;
    m_pConfClient->CloseThreadHandle();
    m_pConfClient.reset();
}

namespace {

// A request object for the account, from the service settings as they are
// now and the device texts made once.
KNAccountRequests GroupRequests(const CString& account, void* abortEvent) {
    static const CString mac = CKestrinIMDlg::GetMacAddressText();
    static const CString os = CKestrinIMDlg::GetOsVersionText();
    KNAccountClient client;
    client.SetDeviceTexts(mac, os);
    KNAccountRequests requests(client, account);
    requests.SetAbortEvent(static_cast<HANDLE>(abortEvent));
    return requests;
}

}  // namespace

bool KNMainDialog::QueryGroupsOnService(const CString& account, void* abortEvent, std::vector<FriendGrop*>* groups) {
    GroupQuery query = GroupRequests(account, abortEvent).QueryGroups();
    if (groups != nullptr) {
        // The caller owns them from here.
        std::vector<FriendGrop*>& taken = query.groups.items();
        groups->insert(groups->end(), taken.begin(), taken.end());
        taken.clear();
    }
    return query.answered;
}

void KNMainDialog::AddGroupOnService(const CString& account, const FriendGrop& group, void* abortEvent) {
    GroupRequests(account, abortEvent).AddGroup(group);
}

bool KNMainDialog::UpdateGroupOnService(const CString& account, const FriendGrop& group, void* abortEvent,
                                        CString* refusalText) {
    return GroupRequests(account, abortEvent).UpdateGroup(group, refusalText);
}

bool KNMainDialog::DeleteGroupOnService(const CString& groupId, CString* refusalText) {
    return GroupRequests(m_account, m_stopper->AbortEvent()).DeleteGroup(groupId, refusalText);
}

bool KNMainDialog::StartSignInWorker() { return false; }

void KNMainDialog::ConfirmSwitchUserOnHost(const CRect& screenClient) {
    if (m_pHost != nullptr) m_pHost->ConfirmSwitchUser(screenClient);
}

void KNMainDialog::OpenChatWindow(const CString& number) {}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
