/*
 * Connects KNAccountWorkers to the main window. At construction it builds an account client
 * carrying the main window's device texts. The start and stop calls are passed to the workers;
 * stopping also resets the contact page's synchronisation state. The result callbacks store
 * messages and contacts in the main window's fields, tell the contact page, and count each
 * delivery.
 */
#include "Kestrin.UI.Dialogs/KNMainWindowWorkers.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "Kestrin.UI.Dialogs/CContact.h"
#include "Kestrin.UI.Dialogs/KNMainDialog.h"
#include "core/CKestrinIMDlg.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// The device texts are read once, when the workers are built; later changes to them do not reach
// this client.
KNAccountClient ClientOf(const KNMainDialog& main) {
    KNAccountClient client;
    client.SetDeviceTexts(main.m_macText, main.m_osText);
    return client;
}

}  // namespace

// main must not be null, because ClientOf dereferences it. main_ is declared before workers_, so
// it is already set when workers_ is built with this.
KNMainWindowWorkers::KNMainWindowWorkers(KNMainDialog* main) : main_(main), workers_(this, ClientOf(*main)) {}

// The destructor stops only the workers; the contact page's synchronisation state is not reset
// here, unlike Stop.
KNMainWindowWorkers::~KNMainWindowWorkers() { workers_.Stop(); }

void KNMainWindowWorkers::StartSysMsgPoll() { workers_.StartSysMsgPoll(); }

// At logout every worker stops, not only the poll.
void KNMainWindowWorkers::StopSysMsgPoll() { Stop(); }

void KNMainWindowWorkers::StartContactSync() { workers_.StartContactSync(); }

// This returns the workers' own answer, which is false while a synchronisation is already running.
bool KNMainWindowWorkers::StartPageSync() { return workers_.StartContactSync(); }

void KNMainWindowWorkers::StartAdvertThreads() { main_->StartAdvertThreads(); }

void KNMainWindowWorkers::StopAll() { Stop(); }

void KNMainWindowWorkers::Stop() {
    workers_.Stop();
    // A synchronisation stopped here never reaches its refill.
    if (main_->m_pContact != nullptr) main_->m_pContact->ResetSync();
}

AccountSession KNMainWindowWorkers::GetAccountSession() {
    AccountSession session;
    session.accountNumber = main_->m_account;
    // With no host, the password stays empty.
    if (main_->m_pHost != nullptr) session.password = main_->m_pHost->GetLoginPassword();
    if (main_->m_contactDatabase != nullptr) {
        session.contactDatabasePath = main_->m_contactDatabase->path();
        session.contactDatabaseCreated = main_->m_contactDatabase->created();
    }
    // The location database always comes from the application directory, whatever the account.
    session.locationDatabasePath = GetAppDirectory() + "mobile\\mobile.sqlite";
    return session;
}

void KNMainWindowWorkers::OnSystemMessages(std::vector<SysMsg> messages) {
    // Moving the elements does not shrink the vector, so size() below is still the number that
    // arrived. For example, 3 new messages on top of an unread count of 2 make 5.
    for (SysMsg& message : messages) main_->m_sysMsgs.push_back(new SysMsg(std::move(message)));
    main_->m_unreadCount += static_cast<int>(messages.size());
    // Also when nothing came: the entry shows the count and is selected.
    if (main_->m_pContact != nullptr) main_->m_pContact->ShowUnreadCount(main_->m_unreadCount);
    ++pollsDelivered_;
}

void KNMainWindowWorkers::OnContactsDownloaded(ContactList contacts) {
    // Downloaded contacts are appended; earlier downloads are kept, not replaced.
    for (auto& contact : contacts) main_->m_downloadedContacts.push_back(std::move(contact));
}

void KNMainWindowWorkers::OnContactSyncFinished() {
    if (main_->m_pContact != nullptr) main_->m_pContact->RefillContactsAfterSync();
    // This counts every synchronisation end, whether or not a contact page was there to refill.
    ++syncsFinished_;
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
