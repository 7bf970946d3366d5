// Calls while another program holds the book's write lock for longer than
// SQLite's busy time-out: the windows keep answering, and every history row
// and every length lands once the lock goes, and the history list shows them.
#include "CallingFixture.h"

#include "../support/BookLock.h"
#include "../support/MessagePump.h"

#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNHistoryDialog.h"
#include "core/ContactDatabase.h"

#include <functional>
#include <iterator>

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNCallInComeDialog;
using Kestrin::UI::Dialogs::KNMainDialog;

class LockedBookCalls : public CallingTest {
protected:
    void SetUp() override {
        CallingTest::SetUp();
        StartLoggedIn();
    }
};

}  // namespace

TEST_F(LockedBookCalls, TheWindowsAnswerAndEveryRowLandsOnceTheLockGoes) {
    BookLock lock(Main()->GetContactDatabase()->path());
    ASSERT_TRUE(lock.Held());
    AnswerWatch watch(Main()->GetSafeHwnd());
    const DWORD locked = ::GetTickCount();

    const struct {
        const char* what;
        const char* number;
        int type;          // the row's call type
        const char* time;  // its length
        std::function<void(const std::string& number)> call;
    } cases[] = {
        {"placed, answered, hung up here", "13612340031", 1, "00:00:03",
         [this](const std::string& number) {
             ConnectCall(number, CKeyBoard::FreeCallKey, 3);
             HangUp();
         }},
        {"placed, answered, ended by the far end", "13612340032", 1, "00:00:02",
         [this](const std::string& number) {
             ConnectCall(number, CKeyBoard::ChargedCallKey, 2);
             HangUpFarEnd(CallWith(number));
             ASSERT_TRUE(WaitState(u8"通话结束！")) << State();
         }},
        {"an incoming call answered", "13612340033", 0, "00:00:04",
         [this](const std::string& number) {
             const std::string id = Ring(number);
             ClickIncoming(KNCallInComeDialog::AcceptSlot);
             ASSERT_TRUE(WaitFor([this] { return Main()->IsInCall(); }));
             Host()->KillTimer(CKestrinIMDlg::kCallTimer);
             HostTick(CKestrinIMDlg::kCallTimer, 4);
             HangUpFarEnd(id);
             ASSERT_TRUE(WaitState(u8"通话结束！")) << State();
         }},
        {"an incoming call declined", "13612340034", 2, "",
         [this](const std::string& number) {
             Ring(number);
             ClickIncoming(KNCallInComeDialog::DeclineSlot);
             ASSERT_TRUE(WaitState(u8"拒绝接听！")) << State();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(c.call(c.number));
    }
    // Past the busy time-out, nothing was given up: every write still waits.
    PumpUntil([&] { return ::GetTickCount() - locked > SqliteConnection::kBusyTimeoutMs + 1000; },
              3 * SqliteConnection::kBusyTimeoutMs);
    EXPECT_TRUE(Main()->GetContactDatabase()->WritesPending());
    EXPECT_TRUE(Main()->GetContactDatabase()->GetCallRecords().empty());
    // The history tab as a user opens it: read now, before any row landed.
    Kestrin::UI::Dialogs::KNHistoryDialog* history = Inside(Main()).HistoryPage();
    const int loads = history->LoadCount();
    ClickAt(Main()->GetSafeHwnd(), 5 + 55 * KNMainDialog::HistoryTab + 26, 109);
    ASSERT_TRUE(WaitFor([this] { return Main()->GetSelectedTab() == KNMainDialog::HistoryTab; }));
    EXPECT_EQ(loads + 1, history->LoadCount());
    EXPECT_FALSE(history->Tree().IsWindowVisible());
    // Longer than a user waits for an answer, and far shorter than the time-out.
    EXPECT_LT(watch.LongestMs(), static_cast<DWORD>(SqliteConnection::kBusyTimeoutMs / 2));

    lock.Release();
    ASSERT_TRUE(WaitFor([this] { return !Main()->GetContactDatabase()->WritesPending(); }));
    const std::vector<HistoryRow> rows = Rows();
    ASSERT_EQ(std::size(cases), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // Newest first.
        const auto& c = cases[std::size(cases) - 1 - i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.number, rows[i].phone);
        EXPECT_EQ(c.type, rows[i].type);
        EXPECT_EQ(c.time, rows[i].time);
    }
    // The history in view reads them as they land.
    EXPECT_TRUE(WaitFor([&] { return history->Tree().IsWindowVisible() && history->RecordCount() == 4; }))
        << history->RecordCount();
}
