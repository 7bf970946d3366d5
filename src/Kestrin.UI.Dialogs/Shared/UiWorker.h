// A window's own worker for requests that must not hold the user-interface
// thread: the work runs on one thread, in the order it was handed over, and
// what it brings back runs on the user-interface thread through its queue,
// unless the owner stopped the worker or its window is gone by then (the
// window's life, CWndLife, decides that). The thread ends once it has run
// dry and the next piece of work starts another: an idle thread costs a
// megabyte of written memory under Wine, and most workers wait for hours.
#pragma once

#include "base/OwnedThread.h"
#include "base/OwnedThreads.h"

#include <afx/CWndLife.h>

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class UiWorker {
public:
    // What a piece of work hands back: run on the user-interface thread.
    using Effect = std::function<void()>;
    // The work itself, on the worker's thread; the abort event ends a
    // request under way when the owner stops the worker.
    using Work = std::function<Effect(HANDLE abortEvent)>;

    // A member of the window its effects are for.
    explicit UiWorker(CWnd* window) : m_window(window) {}
    // Stops: the owner's window is going, nothing more reaches it.
    ~UiWorker();
    UiWorker(const UiWorker&) = delete;
    UiWorker& operator=(const UiWorker&) = delete;

    // User-interface thread only. False when no thread could start for it:
    // the work is dropped, nothing of it runs.
    bool Post(Work work);
    // Work handed over whose effect has not run yet.
    bool Busy() const { return m_pending > 0; }
    // A thread is at work or on its way out.
    bool HoldsThread() const { return m_thread.IsRunning(); }
    // Ends the work under way at once and drops every effect not yet run;
    // the worker can be posted to again afterwards. It does not wait for the
    // request under way to give up: the worker's end does.
    void Stop();

private:
    struct Job {
        Work work;
        CWndLife life;  // of the window when the work was handed over
    };
    struct Shared {
        std::mutex mutex;
        std::deque<Job> queue;
        bool stopping = false;
        // A thread takes the queue; it clears this when it finds the queue
        // empty and ends.
        bool working = false;
    };
    static void Run(std::shared_ptr<Shared> shared, ThreadStopper& stop, UiWorker* owner, unsigned run);
    bool StartThread();

    CWnd* m_window;
    std::shared_ptr<Shared> m_shared;
    // Stopped runs still giving up their request, and runs that ran dry on
    // their way out; the worker's end waits for them.
    OwnedThreads m_ending;
    OwnedThread m_thread;
    int m_pending = 0;
    // Each Stop begins a new run: effects of an earlier one are stale.
    unsigned m_run = 0;
};
