// The lifetime of a window as results from other threads see it: a closure
// for a window runs only while that very window of that very object lives.
#include <gtest/gtest.h>

#include <afx/afxwin.h>

#include <atomic>
#include <functional>
#include <new>
#include <string>
#include <thread>

#include "AfxTestSupport.h"

namespace {
class CLifeWnd : public CWnd {
public:
    BOOL CreatePopup() {
        return CreateEx(0, AfxRegisterWndClass(0), "生命", WS_POPUP, 0, 0, 40, 40, nullptr, nullptr);
    }
};

// One window object in fixed storage, so that a new object can take the
// address of the one freed before it.
class CLifeSlot {
public:
    CLifeSlot() { Make(); }
    ~CLifeSlot() { Free(); }
    CLifeWnd* wnd = nullptr;
    void Make() {
        wnd = new (m_storage) CLifeWnd;
        ASSERT_TRUE(wnd->CreatePopup());
    }
    void Free() {
        if (wnd == nullptr) return;
        wnd->~CLifeWnd();
        wnd = nullptr;
    }

private:
    alignas(CLifeWnd) unsigned char m_storage[sizeof(CLifeWnd)];
};
}  // namespace

TEST(WndLife, AClosureRunsOnlyWhileItsWindowLives) {
    struct Case {
        const char* what;
        std::function<void(CLifeSlot&)> meanwhile;
        bool runs;
    };
    const Case cases[] = {
        {"the window lives", [](CLifeSlot&) {}, true},
        {"the window was destroyed, the object lives", [](CLifeSlot& s) { s.wnd->DestroyWindow(); }, false},
        {"the object was freed with its window", [](CLifeSlot& s) { s.Free(); }, false},
        {"the same object made a new window",
         [](CLifeSlot& s) {
             s.wnd->DestroyWindow();
             ASSERT_TRUE(s.wnd->CreatePopup());
         },
         false},
        {"a new object at the same address made a window",
         [](CLifeSlot& s) {
             const void* before = s.wnd;
             s.Free();
             s.Make();
             ASSERT_EQ(before, static_cast<const void*>(s.wnd));
         },
         false},
    };
    const DWORD ui = ::GetCurrentThreadId();
    for (const Case& c : cases) {
        for (bool fromWorker : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (fromWorker ? ", posted by a worker" : ", posted here"));
            CLifeSlot slot;
            bool ran = false;
            DWORD ranOn = 0;
            auto closure = [&] {
                ran = true;
                ranOn = ::GetCurrentThreadId();
            };
            if (fromWorker) {
                // The worker gets the life from the thread that starts it.
                CWndLife life(slot.wnd);
                BOOL posted = FALSE;
                std::thread worker([&, life] { posted = AfxRunOnUiThreadFor(life, closure); });
                worker.join();
                EXPECT_TRUE(posted);
            } else {
                EXPECT_TRUE(AfxRunOnUiThreadFor(slot.wnd, closure));
            }
            c.meanwhile(slot);
            ASSERT_TRUE(PumpQueued());
            EXPECT_EQ(c.runs, ran);
            if (ran) {
                EXPECT_EQ(ui, ranOn);
            }
        }
    }
}

TEST(WndLife, ALifeEndsWithItsWindowAndNeverComesBack) {
    CLifeSlot slot;
    CWndLife first(slot.wnd);
    EXPECT_TRUE(first.IsAlive());
    slot.wnd->DestroyWindow();
    EXPECT_FALSE(first.IsAlive());
    ASSERT_TRUE(slot.wnd->CreatePopup());
    EXPECT_FALSE(first.IsAlive());
    EXPECT_TRUE(CWndLife(slot.wnd).IsAlive());

    // No window, no life: the closure is dropped at once.
    CLifeWnd bare;
    EXPECT_FALSE(CWndLife(&bare).IsAlive());
    EXPECT_FALSE(CWndLife().IsAlive());
    bool ran = false;
    EXPECT_FALSE(AfxRunOnUiThreadFor(&bare, [&] { ran = true; }));
    EXPECT_FALSE(AfxRunOnUiThreadFor(static_cast<const CWnd*>(nullptr), [&] { ran = true; }));
    ASSERT_TRUE(PumpQueued());
    EXPECT_FALSE(ran);
}

TEST(WndLife, AWindowsMethodCalledOffItsThreadIsRefused) {
    CLifeSlot slot;
    CLifeWnd bare;
    EXPECT_TRUE(ASSERT_WND_THREAD(slot.wnd));
    EXPECT_TRUE(ASSERT_WND_THREAD(&bare));
#ifdef NDEBUG
    // A debug build stops at the fault; a release build refuses the call.
    BOOL withWindow = TRUE;
    BOOL withoutWindow = TRUE;
    std::thread worker([&] {
        withWindow = ASSERT_WND_THREAD(slot.wnd);
        withoutWindow = ASSERT_WND_THREAD(&bare);
    });
    worker.join();
    EXPECT_FALSE(withWindow);
    EXPECT_FALSE(withoutWindow);
#endif
}
