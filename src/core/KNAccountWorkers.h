// The account service's worker threads: the system-message poll, the contact
// synchronisation and the sign-in. The host starts the poll and the
// synchronisation after a login and stops them at logout and exit; the
// contact list starts a synchronisation, the main window a sign-in.
//
// Workers read their session once, on the interface thread, when they start;
// they do their database work on their own thread and hand each result to the
// owner on the interface thread (AfxRunOnUiThread). They touch no window.
// Stop sets each worker's stop event: every wait ends and a transfer under way is
// abandoned; results not yet delivered are dropped.
#pragma once

#include "core/IKNAccountRequestOwner.h"
#include "core/KNAccountClient.h"
#include "base/OwnedThread.h"
#include "base/OwnedThreads.h"

#include <afx/HandleOwners.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <utility>

struct AccountWorkerTiming {
    DWORD sysMsgFirstWaitMs = 2000;        // after the login
    DWORD sysMsgPeriodMs = 108000000;      // 30 hours between polls
    DWORD downloadWaitMs = 500;            // before a contact download
    DWORD refillWaitMs = 1500;             // before the contact list refills
};

// Hands a result to the owner on the interface thread, unless the workers
// were stopped in the meantime.
using AccountDelivery = std::function<void(std::function<void(IKNAccountRequestOwner*)>)>;

// What one worker thread runs with.
struct AccountWorkerContext {
    AccountSession session;
    KNAccountClient client;
    AccountWorkerTiming timing;
    HANDLE stopEvent = nullptr;  // manual reset; set: end now
    AccountDelivery deliver;
    // The user pressed for it: the contact synchronisation adds what the
    // book does not hold yet, whatever it holds.
    bool userAsked = false;
    // For tests: runs on the synchronisation's thread just before it writes
    // the downloaded book.
    std::function<void()> beforeBookWrite;

    // Waits, unless the stop event comes first; true when it did.
    bool WaitForStop(DWORD ms) const;
};

// The thread procedures; each answers 0.
// Polls for system messages until the stop event is set.
DWORD QuerySysMsgThread(const AccountWorkerContext& context);
// One pass: downloads the account's contacts into a new or empty contact
// table, or, when the user asked, adds those the table does not hold yet
// (never into one it cannot read); then has the list refilled.
DWORD ContactSyncThread(const AccountWorkerContext& context);
// The daily sign-in.
DWORD SignInThread(const AccountWorkerContext& context);

class KNAccountWorkers {
public:
    KNAccountWorkers(IKNAccountRequestOwner* owner, const KNAccountClient& client);
    // Stops every worker.
    ~KNAccountWorkers();
    KNAccountWorkers(const KNAccountWorkers&) = delete;
    KNAccountWorkers& operator=(const KNAccountWorkers&) = delete;

    // For workers started from now on.
    void SetClient(const KNAccountClient& client) { client_ = client; }
    void SetTiming(const AccountWorkerTiming& timing) { timing_ = timing; }
    // For tests: a step the synchronisation takes just before its book's
    // write (a write that nothing stops), for workers started from now on.
    void SetBookWriteGate(std::function<void()> gate) { bookWriteGate_ = std::move(gate); }

    // On the interface thread. Each answers false when the same worker still
    // runs or no thread could be started.
    bool StartSysMsgPoll();
    bool StartContactSync(bool userAsked = false);
    bool StartSignIn();

    bool IsSysMsgPollRunning() const { return poll_.IsRunning(); }
    bool IsContactSyncRunning() const { return sync_.IsRunning(); }
    bool IsSignInRunning() const { return signIn_.IsRunning(); }

    // On the interface thread: tells every worker to end at once and drops
    // the results not yet delivered; the workers end on their own threads
    // (a download gives up at its next check, a book's write is finished),
    // and only the end of this object waits for them. Workers can be
    // started again at once.
    void Stop();
    // Stopped workers that have not ended yet.
    int EndingWorkers() { return ending_.Running(); }

private:
    bool Start(OwnedThread& worker, DWORD (*procedure)(const AccountWorkerContext&), bool userAsked = false);

    IKNAccountRequestOwner* owner_;
    KNAccountClient client_;
    AccountWorkerTiming timing_;
    std::function<void()> bookWriteGate_;
    // To the owner; Stop ends its round, so a result still queued for a
    // stopped worker reaches nobody.
    ReceiverLink<IKNAccountRequestOwner>::Handle link_;
    // Declared first: it outlives the workers, and its end waits for the
    // stopped ones.
    OwnedThreads ending_;
    OwnedThread poll_;
    OwnedThread sync_;
    OwnedThread signIn_;
};
