// The worker threads: the system-message poll, the contact synchronisation
// and the sign-in, each handing its result to the owner on the interface
// thread, and each ended by the stop event.
#include "AccountTestSupport.h"

#include "core/ContactDatabase.h"
#include "core/KNAccountRequests.h"
#include "core/KNAccountWorkers.h"

#include "../support/MessagePump.h"
#include "../support/TempDir.h"
#include "../support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>

using namespace account_test;

namespace {

// Sets the wait after login, the download wait and the refill wait to zero so the workers act at
// once. Every other timing field keeps its default.
AccountWorkerTiming Quick() {
    AccountWorkerTiming t;
    t.sysMsgFirstWaitMs = 0;
    t.downloadWaitMs = 0;
    t.refillWaitMs = 0;
    return t;
}

// The session the workers ask the owner for. The contact database lives wherever the test puts it,
// and the location database path comes from a build-time macro.
AccountSession Session(const char* account, const char* password, const std::string& db) {
    AccountSession s;
    s.accountNumber = account;
    s.password = password;
    s.contactDatabasePath = db.c_str();
    s.locationDatabasePath = VONARI_TEST_MOBILE_DB;
    return s;
}

// Binary mode keeps line-end translation from changing the bytes. The file closes when f leaves
// scope.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
}

}  // namespace

class AccountWorkers : public ::testing::Test {
protected:
    void SetUp() override { ResetService(); }
};

// Checks that the poll delivers its first batch, later empty batches and the stored rows, all on
// the pumping thread.
TEST_F(AccountWorkers, ThePollStoresTheMessagesAndTellsTheOwnerOnTheInterfaceThread) {
    TempDir dir;
    const std::string db = dir.file("13800138000.db");
    // Made before the workers start, as the host does at login.
    ContactDatabase(/*made by the host at login*/).Open(db.c_str());

    RecordingOwner owner;
    owner.session = Session(kDemo, kDemoPassword, db);
    KNAccountWorkers workers(&owner, Client());
    AccountWorkerTiming timing = Quick();
    // Only the first poll finds the three fixture messages; later polls come back with empty
    // batches, which the test also expects.
    timing.sysMsgPeriodMs = 50;  // the service has nothing new the second time
    workers.SetTiming(timing);
    // A second start while the poll runs returns false.
    ASSERT_TRUE(workers.StartSysMsgPoll());
    EXPECT_FALSE(workers.StartSysMsgPoll());  // one poll at a time

    // Three deliveries mean at least two 50 ms periods have passed. WaitFor pumps this thread's
    // messages, which is how the callbacks arrive.
    ASSERT_TRUE(WaitFor([&] { return owner.Count("messages") >= 3; }));
    // Stop must end the poll thread, so IsSysMsgPollRunning is false straight after it.
    workers.Stop();
    EXPECT_FALSE(workers.IsSysMsgPollRunning());
    ASSERT_GE(owner.messageBatches.size(), 3u);
    ASSERT_EQ(3u, owner.messageBatches[0].size());
    for (size_t i = 1; i < owner.messageBatches.size(); ++i) EXPECT_TRUE(owner.messageBatches[i].empty());
    // Every callback ran on the test thread, the one that pumps messages.
    EXPECT_TRUE(owner.AllOnThread(GetCurrentThreadId()));

    // Opens the file again in a new ContactDatabase so the check reads what the worker wrote
    // there.
    const std::vector<SysMsg> stored = [&] {
        ContactDatabase d;
        d.Open(db.c_str());
        return d.GetSysMsgs();
    }();
    ASSERT_EQ(3u, stored.size());
    // Each delivered message must have a non-empty time and text and a stored row with the same
    // values. Order is not checked.
    for (const SysMsg& m : owner.messageBatches[0]) {
        EXPECT_FALSE(m.time.IsEmpty());
        EXPECT_FALSE(m.message.IsEmpty());
        EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [&](const SysMsg& s) {
            return s.time == m.time && s.message == m.message;
        }));
    }
}

// Checks that Stop cuts any wait or transfer and that nothing reaches the owner afterwards.
TEST_F(AccountWorkers, StopEndsEveryWaitAndDropsWhatWasNotDelivered) {
    TempDir dir;
    const std::string db = dir.file("13800138000.db");
    ContactDatabase().Open(db.c_str());
    RecordingOwner owner;
    owner.session = Session(kDemo, kDemoPassword, db);
    {
        // In the wait after the login, and in the thirty hours between polls.
        const DWORD firstWaits[] = {AccountWorkerTiming().sysMsgFirstWaitMs * 1000, 0};
        for (DWORD first : firstWaits) {
            SCOPED_TRACE(first);
            // Back to the fixture state for each round.
            ResetService();
            KNAccountWorkers workers(&owner, Client());
            AccountWorkerTiming timing;
            timing.sysMsgFirstWaitMs = first;
            workers.SetTiming(timing);
            ASSERT_TRUE(workers.StartSysMsgPoll());
            // With no first wait, the test holds until the three messages are in the file, so Stop
            // comes after the fetch but before the result is pumped.
            if (first == 0) {
                // Stored, so the result is on its way to the interface thread.
                ASSERT_TRUE(WaitFor([&] {
                    ContactDatabase d;
                    d.Open(db.c_str());
                    return d.GetSysMsgs().size() == 3;
                }));
            }
            workers.Stop();
            EXPECT_FALSE(workers.IsSysMsgPollRunning());
            // Runs any message already posted; none of them may reach the owner after Stop.
            PumpPending();
            // The owner is shared across rounds, so this also shows that the earlier round
            // delivered nothing.
            EXPECT_TRUE(owner.calls.empty());
            // It starts again after a stop, and delivers again.
            if (first == 0) {
                // The same workers object starts again after Stop, and this time the delivery is
                // awaited.
                ASSERT_TRUE(workers.StartSysMsgPoll());
                ASSERT_TRUE(WaitFor([&] { return owner.Count("messages") == 1; }));
                workers.Stop();
                // Cleared before the sign-in part below, which reuses the owner.
                owner.calls.clear();
            }
        }
    }
    {
        // A transfer under way is abandoned: the stand-in would answer in ten minutes.
        ASSERT_TRUE(Service().Delay("account", KNAccountRequests::kSignInPath, 600));
        KNAccountClient patient = Client();
        // Timeouts long enough that the transfer does not give up by itself, so only Stop can end
        // it.
        patient.SetTimeouts(10000, 900000);
        KNAccountWorkers workers(&owner, patient);
        ASSERT_TRUE(workers.StartSignIn());
        EXPECT_FALSE(workers.StartSignIn());  // one sign-in at a time
        // Stop returns with the transfer abandoned and the sign-in thread no longer running.
        workers.Stop();
        EXPECT_FALSE(workers.IsSignInRunning());
        PumpPending();
        EXPECT_EQ(0u, owner.Count("sign-in"));
    }
}

// A stop at logout while the first synchronisation writes a large book: the
// write cannot be stopped, and the stop does not wait for it. The write ends
// on its own thread, whole, and its result reaches nobody; the workers'
// end waits for it.
TEST_F(AccountWorkers, AStopDoesNotWaitForTheBooksWrite) {
    TempDir dir;
    const std::string db = dir.file("13800138000.db");
    ContactDatabase().Open(db.c_str());
    RecordingOwner owner;
    owner.session = Session(kDemo, kDemoPassword, db);
    // Marks the database as newly made by the host, so the sync downloads into it.
    owner.session.contactDatabaseCreated = true;

    // The write waits until the test lets it go, a minute at most.
    HANDLE reached = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Both events are manual-reset, so once set they stay set for every later wait.
    HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Shared with the gate so the result outlives both the workers' scope and the lambda's copy.
    // It is true only if release was set within 60000 ms.
    auto releasedInTime = std::make_shared<std::atomic<bool>>(false);
    {
        KNAccountWorkers workers(&owner, Client());
        workers.SetTiming(Quick());
        // The gate runs on the write's thread. It signals reached, then blocks the write until
        // release is set.
        workers.SetBookWriteGate([reached, release, releasedInTime] {
            ::SetEvent(reached);
            *releasedInTime = ::WaitForSingleObject(release, 60000) == WAIT_OBJECT_0;
        });
        ASSERT_TRUE(workers.StartContactSync());
        // Allows up to 30000 ms for the download to reach the gate.
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(reached, 30000)) << "the download never came to its write";

        workers.Stop();
        // Back here while the write still waits: nothing was waited for.
        EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(release, 0));
        // The blocked write counts as one worker still ending.
        EXPECT_EQ(1, workers.EndingWorkers());
        EXPECT_FALSE(workers.IsContactSyncRunning());
        // The next login's synchronisation starts at once.
        EXPECT_TRUE(workers.StartContactSync());
        // Stops the second sync before the gate is released.
        workers.Stop();

        ::SetEvent(release);
        // After release, the blocked write finishes and the count of ending workers drops to 0.
        ASSERT_TRUE(WaitFor([&] { return workers.EndingWorkers() == 0; }));
        // Shows the test released the gate, not the gate's own 60-second timeout.
        EXPECT_TRUE(releasedInTime->load());
        PumpPending();
        // The finished write's result is dropped, so neither download nor finish reaches the
        // owner.
        EXPECT_EQ(0u, owner.Count("downloaded"));
        EXPECT_EQ(0u, owner.Count("sync finished"));
    }
    // After the workers are destroyed, the file holds all 8 fixture contacts, so the write ran to
    // its end.
    ContactDatabase after;
    after.Open(db.c_str());
    EXPECT_EQ(8u, after.GetContacts().size()) << "the write was cut";
    ::CloseHandle(reached);
    ::CloseHandle(release);
}

// For each way the file can be found at login, checks whether a download happens and what the
// table and history hold afterwards.
TEST_F(AccountWorkers, SyncDownloadsOnlyIntoANewOrEmptyTableAndNeverWipesTheFile) {
    enum class Prepare { Nothing, EmptyTableWithHistory, OneContact, NotADatabase };
    const struct {
        const char* name;
        Prepare prepare;
        bool downloads;
        size_t contacts;  // in the table afterwards
    } cases[] = {
        {"new database", Prepare::Nothing, true, 8},
        {"empty contact table, history kept", Prepare::EmptyTableWithHistory, true, 8},
        {"contacts already", Prepare::OneContact, false, 1},
        {"a file that is no database", Prepare::NotADatabase, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetService();
        TempDir dir;
        // A nested path. For NotADatabase the two directories are made by hand before the file is
        // written.
        const std::string db = dir.file("local\\contact\\13800138000.db");
        // 4096 bytes that are not a database; they must be unchanged at the end.
        const std::string garbage(4096, 'x');
        bool created = false;
        {
            ContactDatabase d;
            switch (c.prepare) {
            case Prepare::Nothing:
                break;
            case Prepare::EmptyTableWithHistory:
                d.Open(db.c_str());
                // A call record and a system message but no contacts: the table is empty, yet this
                // history must survive the download.
                d.AddCallRecord("13612345678", 1, "李娜", "", "2024-01-05 09:07", "00:01:02");
                d.AddSysMsg("welcome", "2024-01-05 09:07:03");
                break;
            case Prepare::OneContact:
                d.Open(db.c_str());
                d.AddContact(userPhone("老王", "13511112222", 0));
                break;
            case Prepare::NotADatabase:
                ::CreateDirectoryA(dir.file("local").c_str(), nullptr);
                ::CreateDirectoryA(dir.file("local\\contact").c_str(), nullptr);
                WriteBytes(db, garbage);
                break;
            }
            // The host opens the database at login; that may make it.
            ContactDatabase host;
            // created() reports whether this open made the file. For the non-database file it must
            // be false, so the workers are not told the database is new.
            host.Open(db.c_str());
            created = host.created();
            if (c.prepare == Prepare::NotADatabase) {
                ASSERT_FALSE(created);
            }
        }

        RecordingOwner owner;
        owner.session = Session(kDemo, kDemoPassword, db);
        // The workers learn from the session whether the host made the database.
        owner.session.contactDatabaseCreated = created;
        // Counting before and after separates this case's download requests from earlier ones in
        // the shared log.
        const size_t downloadsBefore = Requests(KNAccountRequests::kContactDownloadPath).size();
        KNAccountWorkers workers(&owner, Client());
        workers.SetTiming(Quick());
        ASSERT_TRUE(workers.StartContactSync());
        // Every case ends with a finish callback, whether it downloads or not.
        ASSERT_TRUE(WaitFor([&] { return owner.Count("sync finished") == 1; }));
        workers.Stop();

        EXPECT_EQ(c.downloads ? 1u : 0u,
                  Requests(KNAccountRequests::kContactDownloadPath).size() - downloadsBefore);
        EXPECT_EQ(c.downloads ? 1u : 0u, owner.Count("downloaded"));
        EXPECT_TRUE(owner.AllOnThread(GetCurrentThreadId()));
        ContactDatabase after;
        after.Open(db.c_str());
        // Opening the garbage file again must not rewrite it, so its bytes are compared in full
        // and the table checks are skipped.
        if (c.prepare == Prepare::NotADatabase) {
            EXPECT_EQ(garbage, test_paths::ReadFile(db));
            continue;
        }
        const ContactList stored = after.GetContacts();
        EXPECT_EQ(c.contacts, stored.size());
        if (c.downloads) {
            ASSERT_EQ(1u, owner.downloads.size());
            // The 8 contacts of the demo account's fixture.
            EXPECT_EQ(8u, owner.downloads[0].size());
            // Stored with their home locations.
            EXPECT_TRUE(std::any_of(stored.begin(), stored.end(),
                                    [](const std::unique_ptr<userPhone>& p) { return !p->area.IsEmpty(); }));
            // The order of "downloaded" before "finished".
            EXPECT_EQ("downloaded", owner.calls[0].what);
        }
        // The call record and message added before the sync are still there.
        if (c.prepare == Prepare::EmptyTableWithHistory) {
            EXPECT_EQ(1u, after.GetCallRecords().size());
            EXPECT_EQ(1u, after.GetSysMsgs().size());
        }
    }
}

namespace {

// A reply of that size that would be a good contact list, were it taken.
std::string HugeContactReplyFault(size_t bytes) {
    // Backslash-escaped so the entries sit inside the fault's JSON body string. Entries repeat
    // until the body reaches the given size.
    const std::string entry = "{\\\"name\\\":\\\"a\\\",\\\"number\\\":\\\"13512345678\\\",\\\"isvnuser\\\":0}";
    std::string body = "{\\\"contact_list\\\":[" + entry;
    while (body.size() < bytes) body += "," + entry;
    // A status 200 reply whose only problem is its size.
    return "\"mode\":\"body\",\"status\":200,\"body\":\"" + body + "]}\"";
}

}  // namespace

// Each case injects one download reply and checks the single ContactSyncResult and the contacts
// stored afterwards.
TEST_F(AccountWorkers, ASynchronisationTheUserAskedForTellsWhetherItWent) {
    const struct {
        const char* name;
        std::string fault;  // none when empty
        bool patient;       // else the transfer may take three seconds at most
        ContactSyncResult result;
        size_t contacts;  // in the table afterwards
    } cases[] = {
        {"answered", "", true, ContactSyncResult::Done, 8},
        {"HTTP 500", "\"mode\":\"http500\"", true, ContactSyncResult::Failed, 0},
        {"not JSON", "\"mode\":\"not_json\"", true, ContactSyncResult::Failed, 0},
        {"wrong types", "\"mode\":\"wrong_types\"", true, ContactSyncResult::Failed, 0},
        {"an empty list", "\"mode\":\"body\",\"status\":200,\"body\":\"{\\\"contact_list\\\":[]}\"", true,
         ContactSyncResult::Done, 0},
        {"a 10 MB body", HugeContactReplyFault(12u * 1024 * 1024), true, ContactSyncResult::Failed, 0},
        {"an endless stream", "\"mode\":\"stream\",\"endless\":true", true, ContactSyncResult::Failed, 0},
        {"a trickle", "\"mode\":\"trickle\",\"piece\":1,\"gap\":1", false, ContactSyncResult::Failed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetService();
        // An empty fault text leaves the service answering normally.
        if (!c.fault.empty()) {
            ASSERT_TRUE(AddFault(KNAccountRequests::kContactDownloadPath, c.fault));
        }
        TempDir dir;
        const std::string db = dir.file("13800138000.db");
        ContactDatabase(/*made by the host at login*/).Open(db.c_str());

        RecordingOwner owner;
        owner.session = Session(kDemo, kDemoPassword, db);
        KNAccountClient client = Client();
        // In the trickle case shorter timeouts apply, so the slow transfer fails instead of
        // running on.
        if (!c.patient) client.SetTimeouts(10000, 3000);
        KNAccountWorkers workers(&owner, client);
        workers.SetTiming(Quick());
        // true marks a sync the user asked for, which is why a result is reported.
        ASSERT_TRUE(workers.StartContactSync(true));
        ASSERT_TRUE(WaitFor([&] { return owner.Count("sync finished") == 1; }));
        workers.Stop();

        ASSERT_EQ(1u, owner.syncResults.size());
        // Done for a normal answer and for an empty list; Failed for an error status, a body that
        // is not JSON, wrong types, an oversized body, an endless stream or a trickle, with no
        // contacts stored.
        EXPECT_EQ(c.result, owner.syncResults[0]);
        ContactDatabase after;
        after.Open(db.c_str());
        EXPECT_EQ(c.contacts, after.GetContacts().size());
    }
}

// Each case injects one sign-in reply and checks every field the owner receives.
TEST_F(AccountWorkers, SignInHandsTheOwnerItsTextTheBalanceWhenOneCameAndWhatIsLeftToday) {
    const struct {
        const char* name;
        std::string fault;  // none when empty
        const char* text;   // a part of the text shown
        bool balanceRead;
        long long balanceFen;
        bool granted;
        int left;  // the sign-ins left today as the reply tells, -1 untold
    } cases[] = {
        {"signed in", "", "签到成功", true, 1300, true, 2},  // 12.50 + 0.50 yuan, 1 of 3 used
        {"refused", "\"mode\":\"failure_text\",\"text\":\"今天已经签到3次了\"", "今天已经签到3次了", false, 0,
         false, 0},
        {"refused with a balance",
         "\"mode\":\"body\",\"status\":200,\"body\":\"{\\\"result\\\":\\\"failed\\\",\\\"balance\\\":99,"
         "\\\"text\\\":\\\"no\\\"}\"",
         "no", false, 0, false, 0},
        {"empty reply", "\"mode\":\"empty\"", KNAccountRequests::kSignInFailedText, false, 0, false, -1},
        {"no balance", "\"mode\":\"missing_fields\",\"fields\":[\"balance\"]", "签到成功", false, 0, true, 2},
        // A granted sign-in is told as one, also without a text; a refusal
        // keeps its own words whatever its status.
        {"granted without a text", "\"mode\":\"missing_fields\",\"fields\":[\"text\"]",
         KNAccountRequests::kSignInDoneText, true, 1300, true, -1},
        {"granted with only a result",
         "\"mode\":\"body\",\"status\":200,\"body\":\"{\\\"result\\\":\\\"success\\\"}\"",
         KNAccountRequests::kSignInDoneText, false, 0, true, -1},
        {"granted with a count in other words",
         "\"mode\":\"body\",\"status\":200,\"body\":\"{\\\"result\\\":\\\"success\\\",\\\"text\\\":"
         "\\\"签到成功，今天可以签到12次\\\"}\"",
         "签到成功", false, 0, true, 12},
        {"granted with a count that is no count",
         "\"mode\":\"body\",\"status\":200,\"body\":\"{\\\"result\\\":\\\"success\\\",\\\"text\\\":"
         "\\\"签到成功，还可以签到2天\\\"}\"",
         "签到成功", false, 0, true, -1},
        {"refused without a text",
         "\"mode\":\"body\",\"status\":200,\"body\":\"{\\\"result\\\":\\\"failed\\\",\\\"balance\\\":99}\"",
         KNAccountRequests::kSignInFailedText, false, 0, false, 0},
        {"refused with a 403 that says why",
         "\"mode\":\"body\",\"status\":403,\"body\":\"{\\\"result\\\":\\\"failed\\\",\\\"balance\\\":99,"
         "\\\"text\\\":\\\"account frozen\\\"}\"",
         "account frozen", false, 0, false, 0},
        {"an error status whose body grants",
         "\"mode\":\"body\",\"status\":500,\"body\":\"{\\\"result\\\":\\\"success\\\",\\\"balance\\\":99}\"",
         KNAccountRequests::kSignInFailedText, false, 0, false, -1},
        {"nested deeper than any reply",
         "\"mode\":\"body\",\"status\":200,\"body\":\"" + std::string(2000, '[') + "\"",
         KNAccountRequests::kSignInFailedText, false, 0, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetService();
        if (!c.fault.empty()) {
            ASSERT_TRUE(AddFault(KNAccountRequests::kSignInPath, c.fault));
        }
        RecordingOwner owner;
        // Sign-in needs no contact database, so the path is empty.
        owner.session = Session(kDemo, kDemoPassword, "");
        KNAccountWorkers workers(&owner, Client());
        ASSERT_TRUE(workers.StartSignIn());
        ASSERT_TRUE(WaitFor([&] { return owner.Count("sign-in") == 1; }));
        EXPECT_TRUE(owner.AllOnThread(GetCurrentThreadId()));
        // Checks only that the shown text contains the expected part.
        EXPECT_NE(-1, owner.signText.Find(c.text)) << owner.signText.GetString();
        EXPECT_EQ(c.balanceRead, owner.balanceRead);
        // The balance is compared only when one was read; the normal case expects 1300 fen.
        if (c.balanceRead) {
            EXPECT_EQ(c.balanceFen, owner.balanceFen);
        }
        EXPECT_EQ(c.granted, owner.signInGranted);
        // The cases expect 2 or 12 when the reply states a count, 0 for a refusal and -1 when no
        // count could be read.
        EXPECT_EQ(c.left, owner.signInsLeft);
        // The next sign-in may start once this one has delivered.
        EXPECT_TRUE(WaitFor([&] { return !workers.IsSignInRunning(); }));
    }
}
