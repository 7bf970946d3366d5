// The main window's account workers: the system-message poll and the
// contact synchronisation that a login starts, and the synchronisation of
// the contact page's button. Their results reach the main window and its
// pages on the user-interface thread.
#pragma once

#include "Kestrin.UI.Dialogs/IMainWindowThreads.h"
#include "core/IKNAccountRequestOwner.h"
#include "core/KNAccountWorkers.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNMainDialog;

class KNMainWindowWorkers : public IMainWindowThreads, public IKNAccountRequestOwner {
public:
    // The device texts of the requests come from the main window.
    explicit KNMainWindowWorkers(KNMainDialog* main);
    ~KNMainWindowWorkers() override;
    KNMainWindowWorkers(const KNMainWindowWorkers&) = delete;
    KNMainWindowWorkers& operator=(const KNMainWindowWorkers&) = delete;

    // IMainWindowThreads
    void StartSysMsgPoll() override;
    // At logout: the account's workers end, a synchronisation among them.
    void StopSysMsgPoll() override;
    void StartContactSync() override;
    void StartAdvertThreads() override;
    void StopAll() override;

    // The contact page's button: false while a synchronisation runs, whose
    // end refills the list all the same.
    bool StartPageSync();
    KNAccountWorkers& Workers() { return workers_; }
    // How many poll results and synchronisation ends reached the windows.
    int PollsDelivered() const { return pollsDelivered_; }
    int SyncsFinished() const { return syncsFinished_; }

    // IKNAccountRequestOwner
    AccountSession GetAccountSession() override;
    void OnSystemMessages(std::vector<SysMsg> messages) override;
    void OnContactsDownloaded(ContactList contacts) override;
    void OnContactSyncFinished() override;

private:
    void Stop();

    KNMainDialog* main_;
    KNAccountWorkers workers_;
    int pollsDelivered_ = 0;
    int syncsFinished_ = 0;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
