/*
 * Runs the bodies of the account service's three worker threads and starts them. Start copies the
 * owner's session, the client, the timing and the test gate into a shared context on the calling
 * thread, wires deliver to post results through the receiver link, and gives the context to the
 * thread. The thread fills in the stop event before the procedure runs. Each procedure uses that
 * event as its abort event and checks it after each request, so a stopped worker delivers nothing
 * more.
 */
#include "core/KNAccountWorkers.h"

#include "core/ContactDatabase.h"
#include "core/KNAccountRequests.h"
#include "core/NumberLocation.h"

#include <afx/CUiQueue.h>

#include <utility>

bool AccountWorkerContext::WaitForStop(DWORD ms) const {
    // With 0 ms this only tests the event, without waiting.
    return WaitForSingleObject(stopEvent, ms) == WAIT_OBJECT_0;
}

namespace {

KNAccountRequests RequestsOf(const AccountWorkerContext& context) {
    KNAccountRequests requests(context.client, context.session.accountNumber);
    // A stop now also cuts a transfer that is under way.
    requests.SetAbortEvent(context.stopEvent);
    return requests;
}

}  // namespace

DWORD QuerySysMsgThread(const AccountWorkerContext& context) {
    if (context.WaitForStop(context.timing.sysMsgFirstWaitMs)) return 0;
    const KNAccountRequests requests = RequestsOf(context);
    ContactDatabase db;
    if (!context.session.contactDatabasePath.IsEmpty()) db.Open(context.session.contactDatabasePath);
    do {
        std::vector<SysMsg> messages;
        requests.QuerySysMsgs(&messages);
        // The stop check comes after the request and before any database write.
        if (context.WaitForStop(0)) return 0;
        // Messages are bounded before they are either stored or delivered.
        for (SysMsg& m : messages) m.message = SysMsg::Bounded(m.message, SysMsg::kMaxStoredBytes, "……（消息过长，已截断）");
        if (!db.path().IsEmpty()) {
            for (const SysMsg& m : messages) db.AddSysMsg(m.message, m.time);
        }
        // std::function needs a copyable callable, so the list is shared and then moved out on the
        // interface thread.
        auto delivered = std::make_shared<std::vector<SysMsg>>(std::move(messages));
        context.deliver([delivered](IKNAccountRequestOwner* owner) {
            owner->OnSystemMessages(std::move(*delivered));
        });
    } while (!context.WaitForStop(context.timing.sysMsgPeriodMs));
    return 0;
}

DWORD ContactSyncThread(const AccountWorkerContext& context) {
    const AccountSession& session = context.session;
    bool download = false;
    ContactDatabase db;
    if (!session.contactDatabasePath.IsEmpty()) {
        // Makes the file when it has gone since the login.
        db.Open(session.contactDatabasePath);
        if (context.userAsked) {
            // The table's key refuses the numbers it holds; nothing is deleted.
            download = db.CheckContactTable() != ContactTableState::Unreadable;
        } else if (session.contactDatabaseCreated || db.created()) {
            download = true;
        } else {
            // Only an empty table takes a download. A file that cannot be read
            // is left alone: it holds the call history and the messages too.
            download = db.CheckContactTable() == ContactTableState::Empty;
        }
    }

    // Asked for, a synchronisation that cannot touch the book has failed.
    ContactSyncResult result = context.userAsked && !download ? ContactSyncResult::Failed : ContactSyncResult::Done;
    if (download) {
        if (context.WaitForStop(context.timing.downloadWaitMs)) return 0;
        auto contacts = std::make_shared<ContactList>();
        if (!RequestsOf(context).DownloadContacts(session.password, contacts.get())) {
            result = ContactSyncResult::Failed;
        }
        // A stop during the download returns here, before the book is written.
        if (context.WaitForStop(0)) return 0;
        if (!contacts->empty()) {
            if (!session.locationDatabasePath.IsEmpty()) {
                NumberLocation().FillContactLocations(session.locationDatabasePath, *contacts);
            }
            if (context.beforeBookWrite) context.beforeBookWrite();
            if (!db.AddContacts(*contacts)) result = ContactSyncResult::Failed;
        }
        // This is delivered even when the list is empty, once a download was attempted.
        context.deliver([contacts](IKNAccountRequestOwner* owner) {
            owner->OnContactsDownloaded(std::move(*contacts));
        });
    }

    // A stop during this wait drops the finished notice, even when the book was already written.
    if (context.WaitForStop(context.timing.refillWaitMs)) return 0;
    context.deliver([result](IKNAccountRequestOwner* owner) { owner->OnContactSyncFinished(result); });
    return 0;
}

DWORD SignInThread(const AccountWorkerContext& context) {
    const SignInResult result = RequestsOf(context).SignIn();
    if (context.WaitForStop(0)) return 0;
    context.deliver([result](IKNAccountRequestOwner* owner) {
        owner->OnSignInResult(result);
    });
    return 0;
}

KNAccountWorkers::KNAccountWorkers(IKNAccountRequestOwner* owner, const KNAccountClient& client)
    : owner_(owner),
      client_(client),
      link_(owner != nullptr ? owner->AccountLink().GetHandle() : ReceiverLink<IKNAccountRequestOwner>::Handle()) {}

KNAccountWorkers::~KNAccountWorkers() { Stop(); }

bool KNAccountWorkers::Start(OwnedThread& worker, DWORD (*procedure)(const AccountWorkerContext&), bool userAsked) {
    if (owner_ == nullptr || worker.IsRunning()) return false;
    auto context = std::make_shared<AccountWorkerContext>();
    context->session = owner_->GetAccountSession();
    context->client = client_;
    context->timing = timing_;
    context->userAsked = userAsked;
    context->beforeBookWrite = bookWriteGate_;
    // The lambda captures a copy of the handle rather than this, so deliveries do not reach into
    // the workers object.
    const ReceiverLink<IKNAccountRequestOwner>::Handle link = link_;
    context->deliver = [link](std::function<void(IKNAccountRequestOwner*)> result) {
        link.Post([result](IKNAccountRequestOwner& owner) { result(&owner); });
    };
    return worker.Start([context, procedure](ThreadStopper& stop) {
        // The stop event exists only once the thread runs, so it is set here, before the procedure
        // reads it.
        context->stopEvent = stop.AbortEvent();
        procedure(*context);
    });
}

bool KNAccountWorkers::StartSysMsgPoll() { return Start(poll_, &QuerySysMsgThread); }

bool KNAccountWorkers::StartContactSync(bool userAsked) { return Start(sync_, &ContactSyncThread, userAsked); }

bool KNAccountWorkers::StartSignIn() { return Start(signIn_, &SignInThread); }

void KNAccountWorkers::Stop() {
    // Their results are dropped first; then all are told at once, and none
    // is waited for here. A worker's body holds its own context.
    link_.EndRound();
    // Each stopped worker is handed to ending_, which the destructor waits on.
    for (OwnedThread* worker : {&poll_, &sync_, &signIn_}) worker->StopInto(ending_);
}
