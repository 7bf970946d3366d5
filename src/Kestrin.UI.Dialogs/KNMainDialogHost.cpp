// What the main window reaches of its neighbours: the host window and its
// notice boxes and timers, the SIP core, the account and conference clients
// and the web advertisement window. Each is skipped while it is missing.
#include "Kestrin.UI.Dialogs/KNMainDialog.h"

#include "Kestrin.UI.Dialogs/KNMessageBox.h"

#include <curl/curl.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

KNMessageBox* KNMainDialog::HostNoticeBox(int which) const { return nullptr; }

void KNMainDialog::ShowHostNotice(const CString& text) const {
    KNMessageBox* box = HostNoticeBox(0);
    if (box == nullptr) return;
    box->ShowMessage(text);
    box->ShowWindow(SW_SHOW);
}

void KNMainDialog::SetHostTimer(UINT_PTR id, UINT elapse) const {}

_LinphoneCore* KNMainDialog::SipCore() const { return nullptr; }

void KNMainDialog::GlobalInitAccountTransport() {
    static const CURLcode once = curl_global_init(CURL_GLOBAL_ALL);
    (void)once;
}

CString KNMainDialog::MacAddressText() { return CString(); }

CString KNMainDialog::OsVersionText() { return CString(); }

void KNMainDialog::CreateWebAdvertWindow() {}

void KNMainDialog::ShowWebAdvertWindow() {}

void KNMainDialog::DeleteWebAdvertWindow() {}

void KNMainDialog::CreateConferenceClient() {}

void KNMainDialog::DeleteConferenceClient() {}

bool KNMainDialog::QueryGroupsOnService(const CString& account, void* abortEvent, std::vector<FriendGrop*>* groups) {
    return false;
}

void KNMainDialog::AddGroupOnService(const CString& account, const FriendGrop& group, void* abortEvent) {}

void KNMainDialog::DeleteGroupOnService(const CString& groupId) {}

bool KNMainDialog::StartSignInWorker() { return false; }

void KNMainDialog::ConfirmSwitchUserOnHost(const CRect& screenClient) {}

void KNMainDialog::OpenChatWindow(const CString& number) {}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
