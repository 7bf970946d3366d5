// Threads: the handle map seen from other threads, the user-interface queue
// (order, modal loops, the waiting form) and timers asked for from workers.
#include <gtest/gtest.h>

#include <afx/afxwin.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "AfxTestSupport.h"
#include "afx_test_ids.h"

namespace {
class CTimerWnd : public CWnd {
public:
    BOOL CreatePopup() {
        return CreateEx(0, AfxRegisterWndClass(0), "计时", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr);
    }
    std::vector<UINT_PTR> ticks;
    // Set when a pop-up menu of this window opens.
    HANDLE menuOpened = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~CTimerWnd() override { ::CloseHandle(menuOpened); }

protected:
    afx_msg void OnTimer(UINT_PTR id) { ticks.push_back(id); }
    afx_msg void OnInitMenuPopup(CMenu*, UINT, BOOL) { ::SetEvent(menuOpened); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTimerWnd, CWnd)
    ON_WM_TIMER()
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

// A dialog that says when its modal loop is about to run.
class CSignallingDialog : public CDialog {
public:
    CSignallingDialog() : CDialog(IDD_PLAIN) {}
    ~CSignallingDialog() override { ::CloseHandle(initialised); }
    HANDLE initialised = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ::SetEvent(initialised);
        return TRUE;
    }
};

// Generous: the machine may be loaded, and the test waits for the event itself.
const DWORD kEventWaitMs = 30000;

// Throws what a closure of the program might throw.
void ThrowKind(int kind) {
    if (kind == 0) AfxThrowNotSupportedException();
    if (kind == 1) throw std::runtime_error("closure failed");
    throw 42;
}
}  // namespace

TEST(Threads, HandleMapAnswersOtherThreads) {
    CTimerWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup());
    HWND raw = ::CreateWindowExA(0, "STATIC", "raw", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(nullptr, raw);
    HWND h = wnd.m_hWnd;
    CWnd* permanentSeen = nullptr;
    CWnd* fromHandleSeen = nullptr;
    CWnd* rawPermanent = reinterpret_cast<CWnd*>(1);
    HWND rawWrapped = nullptr;
    std::thread worker([&] {
        permanentSeen = CWnd::FromHandlePermanent(h);
        fromHandleSeen = CWnd::FromHandle(h);
        rawPermanent = CWnd::FromHandlePermanent(raw);
        rawWrapped = CWnd::FromHandle(raw)->GetSafeHwnd();
    });
    worker.join();
    EXPECT_EQ(&wnd, permanentSeen);
    EXPECT_EQ(&wnd, fromHandleSeen);
    EXPECT_EQ(nullptr, rawPermanent);
    EXPECT_EQ(raw, rawWrapped);

    wnd.DestroyWindow();
    std::thread after([&] { permanentSeen = CWnd::FromHandlePermanent(h); });
    after.join();
    EXPECT_EQ(nullptr, permanentSeen);
    ::DestroyWindow(raw);
}

TEST(Threads, WindowsWorkRunsHereOnlyOnTheQueuesThread) {
    ASSERT_TRUE(CUiQueue::Get() != nullptr && CUiQueue::Get()->IsRunning());
    EXPECT_TRUE(CUiQueue::RunsHere());
    BOOL onWorker = TRUE;
    std::thread([&] { onWorker = CUiQueue::RunsHere(); }).join();
    EXPECT_FALSE(onWorker);
}

TEST(Threads, QueueRunsClosuresInPostingOrderOnTheUiThread) {
    const int kThreads = 4;
    const int kEach = 400;
    std::vector<std::pair<int, int>> ran;  // touched on the user-interface thread only
    std::atomic<int> offThread{0};
    DWORD ui = ::GetCurrentThreadId();
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                AfxRunOnUiThread([&, t, i] {
                    if (::GetCurrentThreadId() != ui) ++offThread;
                    ran.emplace_back(t, i);
                });
            }
        });
    }
    for (auto& w : workers) w.join();
    ASSERT_TRUE(PumpUntil([&] { return ran.size() == kThreads * kEach; }, 20000));
    EXPECT_EQ(0, offThread.load());
    std::vector<int> last(kThreads, -1);
    for (const auto& entry : ran) {
        EXPECT_EQ(last[entry.first] + 1, entry.second) << "thread " << entry.first;
        last[entry.first] = entry.second;
    }

    // A closure posted by a closure runs after those already waiting.
    std::vector<char> order;
    AfxRunOnUiThread([&] {
        order.push_back('A');
        AfxRunOnUiThread([&] { order.push_back('C'); });
    });
    AfxRunOnUiThread([&] { order.push_back('B'); });
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 3; }, kEventWaitMs));
    EXPECT_EQ((std::vector<char>{'A', 'B', 'C'}), order);
}

TEST(Threads, QueueRunsInsideModalLoops) {
    // A worker ends a modal dialog through the queue while DoModal runs.
    CSignallingDialog dialog;
    std::thread worker([&] {
        ::WaitForSingleObject(dialog.initialised, kEventWaitMs);
        AfxRunOnUiThread([&] { dialog.EndDialog(IDCANCEL + 40); });
    });
    EXPECT_EQ(IDCANCEL + 40, dialog.DoModal());
    worker.join();

    // ... and a pop-up menu's loop, which the closure closes.
    CTimerWnd owner;
    ASSERT_TRUE(owner.CreatePopup());
    owner.ShowWindow(SW_SHOW);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
    bool ranInMenu = false;
    std::thread menuWorker([&] {
        ::WaitForSingleObject(owner.menuOpened, kEventWaitMs);
        AfxRunOnUiThread([&] {
            ranInMenu = true;
            ::EndMenu();
        });
    });
    owner.SetForegroundWindow();
    BOOL chosen = menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, 20, 20, &owner);
    menuWorker.join();
    PumpPending();
    EXPECT_TRUE(ranInMenu);
    EXPECT_EQ(0, chosen);
}

TEST(Threads, SendRunsOnTheUiThreadAndWaits) {
    DWORD ui = ::GetCurrentThreadId();
    DWORD ranOn = 0;
    std::atomic<bool> done{false};
    BOOL sent = FALSE;
    std::thread worker([&] {
        sent = AfxRunOnUiThreadSync([&] { ranOn = ::GetCurrentThreadId(); });
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }, kEventWaitMs));
    worker.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(ui, ranOn);

    // On the user-interface thread itself it runs at once.
    bool inline_ = false;
    EXPECT_TRUE(AfxRunOnUiThreadSync([&] { inline_ = true; }));
    EXPECT_TRUE(inline_);

    // A stopped queue answers at once instead of leaving the sender waiting.
    CUiQueue queue;
    ASSERT_TRUE(queue.Start());
    queue.Stop();
    BOOL late = TRUE;
    std::thread lateWorker([&] { late = queue.Send([] {}); });
    lateWorker.join();
    EXPECT_FALSE(late);
    EXPECT_FALSE(queue.Post([] {}));
}

TEST(Threads, TimersAskedForFromAWorkerRunOnTheWindowsThread) {
    CTimerWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup());
    UINT_PTR answer = 0;
    std::thread worker([&] { answer = wnd.SetTimer(3, 10); });
    worker.join();
    EXPECT_EQ(3u, answer);
    ASSERT_TRUE(PumpUntil([&] { return !wnd.ticks.empty(); }, kEventWaitMs));
    EXPECT_EQ(3u, wnd.ticks[0]);
    EXPECT_EQ(1u, wnd.GetLiveTimers().count(3));

    std::thread killer([&] { wnd.KillTimer(3); });
    killer.join();
    ASSERT_TRUE(PumpUntil([&] { return wnd.GetLiveTimers().empty(); }, kEventWaitMs));
    PumpPending();
    size_t ticksAfterKill = wnd.ticks.size();
    // A witness with the same period, set later: had timer 3 lived on, it
    // would have ticked again before the witness ticked twice.
    wnd.SetTimer(4, 10);
    ASSERT_TRUE(PumpUntil(
        [&] { return std::count(wnd.ticks.begin(), wnd.ticks.end(), UINT_PTR{4}) >= 2; }, 30000));
    wnd.KillTimer(4);
    EXPECT_EQ(0, std::count(wnd.ticks.begin() + static_cast<std::ptrdiff_t>(ticksAfterKill),
                            wnd.ticks.end(), UINT_PTR{3}));
}

TEST(Threads, AClosureThatThrowsFailsAloneAndIsReportedSo) {
    for (int kind = 0; kind < 3; ++kind) {
        // Waited for from a worker: reported as not run.
        BOOL fromWorker = TRUE;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            fromWorker = AfxRunOnUiThreadSync([kind] { ThrowKind(kind); });
            done = true;
        });
        ASSERT_TRUE(PumpUntil([&] { return done.load(); }, kEventWaitMs)) << "kind " << kind;
        worker.join();
        EXPECT_FALSE(fromWorker) << "kind " << kind;

        // On the user-interface thread itself: the same answer, nothing escapes.
        EXPECT_FALSE(AfxRunOnUiThreadSync([kind] { ThrowKind(kind); })) << "kind " << kind;

        // Posted: the queue and the program go on with the next closure.
        bool after = false;
        EXPECT_TRUE(AfxRunOnUiThread([kind] { ThrowKind(kind); }));
        EXPECT_TRUE(AfxRunOnUiThread([&] { after = true; }));
        EXPECT_TRUE(PumpUntil([&] { return after; }, kEventWaitMs)) << "kind " << kind;
    }
    // A closure that returns is still reported as run.
    BOOL plain = FALSE;
    std::thread worker([&] { plain = AfxRunOnUiThreadSync([] {}); });
    ASSERT_TRUE(PumpUntil([&] { return plain != FALSE; }, kEventWaitMs));
    worker.join();
}
