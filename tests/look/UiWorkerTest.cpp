// A window's own worker: its effects run on the user-interface thread only
// while the window they were handed over for lives and the worker was not
// stopped since.
#include "Kestrin.UI.Dialogs/Shared/UiWorker.h"

#include "LookTestSupport.h"

#include <gtest/gtest.h>

#include <afx/afxwin.h>

#include <functional>
#include <string>

namespace {
class CWorkerWnd : public CWnd {
public:
    BOOL CreatePopup() {
        return CreateEx(0, AfxRegisterWndClass(0), "工作", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr);
    }
    UiWorker worker{this};
};

// A manual-reset event the test owns.
struct Signal {
    HANDLE h = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~Signal() { ::CloseHandle(h); }
};
}  // namespace

TEST(UiWorker, AnEffectRunsOnlyForTheWindowItWasHandedOverFor) {
    struct Case {
        const char* what;
        std::function<void(CWorkerWnd&)> meanwhile;
        bool runs;
    };
    const Case cases[] = {
        {"the window lives", [](CWorkerWnd&) {}, true},
        {"the window was destroyed", [](CWorkerWnd& w) { w.DestroyWindow(); }, false},
        {"the window was made again",
         [](CWorkerWnd& w) {
             w.DestroyWindow();
             ASSERT_TRUE(w.CreatePopup());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWorkerWnd wnd;
        ASSERT_TRUE(wnd.CreatePopup());
        Signal release, firstPosted;
        bool ran = false;
        wnd.worker.Post([&](HANDLE) -> UiWorker::Effect {
            ::WaitForSingleObject(release.h, INFINITE);
            return [&] { ran = true; };
        });
        // Work runs in order: the second starts once the first's effect is posted.
        wnd.worker.Post([&](HANDLE) -> UiWorker::Effect {
            ::SetEvent(firstPosted.h);
            return nullptr;
        });
        EXPECT_TRUE(wnd.worker.Busy());
        c.meanwhile(wnd);
        ::SetEvent(release.h);
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(firstPosted.h, 30000));
        ASSERT_TRUE(PumpQueued());
        EXPECT_EQ(c.runs, ran);
        if (c.runs) {
            ASSERT_TRUE(PumpUntil([&] { return !wnd.worker.Busy(); }, 30000));
        }
    }
}

TEST(UiWorker, AStopDropsWhatWasDoneBeforeIt) {
    CWorkerWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup());
    Signal posted;
    bool ran = false;
    wnd.worker.Post([&](HANDLE) -> UiWorker::Effect { return [&] { ran = true; }; });
    wnd.worker.Post([&](HANDLE) -> UiWorker::Effect {
        ::SetEvent(posted.h);
        return nullptr;
    });
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(posted.h, 30000));
    wnd.worker.Stop();
    EXPECT_FALSE(wnd.worker.Busy());
    ASSERT_TRUE(PumpQueued());
    EXPECT_FALSE(ran);

    // The worker takes work again, for the same window.
    wnd.worker.Post([&](HANDLE) -> UiWorker::Effect { return [&] { ran = true; }; });
    ASSERT_TRUE(PumpUntil([&] { return ran; }, 30000));
    EXPECT_FALSE(wnd.worker.Busy());
}

// An idle thread holds a megabyte under Wine: the worker lets its thread go
// once the work is done, and the next work, handed over at once or later,
// still runs, in order.
TEST(UiWorker, LetsItsThreadGoWhenTheWorkIsDoneAndTakesWorkAgain) {
    CWorkerWnd wnd;
    ASSERT_TRUE(wnd.CreatePopup());
    EXPECT_FALSE(wnd.worker.HoldsThread());
    std::string order;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const size_t before = order.size();
        wnd.worker.Post([&](HANDLE) -> UiWorker::Effect { return [&] { order += 'a'; }; });
        // Handed over while the thread may be running dry, on some rounds.
        if (round % 2 == 1) {
            ASSERT_TRUE(PumpUntil([&] { return order.size() == before + 1; }, 30000));
        }
        wnd.worker.Post([&](HANDLE) -> UiWorker::Effect { return [&] { order += 'b'; }; });
        ASSERT_TRUE(PumpUntil([&] { return !wnd.worker.Busy(); }, 30000));
        EXPECT_EQ("ab", order.substr(before));
        ASSERT_TRUE(PumpUntil([&] { return !wnd.worker.HoldsThread(); }, 30000));
    }
}
