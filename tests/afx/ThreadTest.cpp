// Threads: the handle map seen from other threads, the user-interface queue
// (order, modal loops, the waiting form) and timers asked for from workers.
#include <gtest/gtest.h>

#include <afx/afxwin.h>

#include <atomic>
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

protected:
    afx_msg void OnTimer(UINT_PTR id) { ticks.push_back(id); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTimerWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()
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
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 3; }));
    EXPECT_EQ((std::vector<char>{'A', 'B', 'C'}), order);
}

TEST(Threads, QueueRunsInsideModalLoops) {
    // A worker ends a modal dialog through the queue while DoModal runs.
    CDialog dialog(IDD_PLAIN);
    std::thread worker([&] {
        ::Sleep(50);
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
        ::Sleep(100);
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
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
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
    ASSERT_TRUE(PumpUntil([&] { return !wnd.ticks.empty(); }));
    EXPECT_EQ(3u, wnd.ticks[0]);
    EXPECT_EQ(1u, wnd.GetLiveTimers().count(3));

    std::thread killer([&] { wnd.KillTimer(3); });
    killer.join();
    ASSERT_TRUE(PumpUntil([&] { return wnd.GetLiveTimers().empty(); }));
    PumpPending();
    size_t ticksAfterKill = wnd.ticks.size();
    ::Sleep(50);
    PumpPending();
    EXPECT_EQ(ticksAfterKill, wnd.ticks.size());
}
