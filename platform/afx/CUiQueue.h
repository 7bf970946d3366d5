// The user-interface queue: any thread hands a closure to the user-interface
// thread, where closures run one after another in the order they were
// posted. Each post is a message to a message-only window of that thread, so
// every message loop runs them, the modal loops of dialogs and menus included,
// and each message runs one closure: a closure runs after the messages posted
// before it, and one that posts another does not keep the loop to itself.
#pragma once

#include <afx/AfxDefs.h>

#include <deque>
#include <functional>
#include <mutex>

class CUiQueue {
public:
    CUiQueue() = default;
    ~CUiQueue();
    CUiQueue(const CUiQueue&) = delete;
    CUiQueue& operator=(const CUiQueue&) = delete;

    // On the user-interface thread, before the first post.
    BOOL Start();
    // On the user-interface thread: closures not yet run are dropped.
    void Stop();
    BOOL IsRunning() const;
    DWORD GetThreadId() const { return m_threadId; }

    // From any thread; FALSE when the queue is not running. A closure that
    // throws ends only itself: the exception is written to the debugger
    // output and the queue goes on.
    BOOL Post(std::function<void()> closure);
    // Runs the closure on the user-interface thread and waits for it; on that
    // thread it runs at once. FALSE when it could not run or threw. Never call
    // it from a thread the user-interface thread may be waiting for.
    BOOL Send(std::function<void()> closure);

    // The queue of the application object, when it runs.
    static CUiQueue* Get();
    // True when the window belongs to the thread that runs the queue.
    static BOOL IsUiThreadOf(HWND hWnd);
    // True when work for the windows may run on the calling thread: it runs
    // the queue, or no queue runs (nothing to hand the work to).
    static BOOL RunsHere();

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void RunNext();
    void Wake(HWND hWnd);

    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_pending;
    HWND m_hWnd = nullptr;
    DWORD m_threadId = 0;
    size_t m_wakes = 0;  // wake messages posted and not yet received
};

// The one call every thread uses for effects on windows, timers and window data.
BOOL AFXAPI AfxRunOnUiThread(std::function<void()> closure);
BOOL AFXAPI AfxRunOnUiThreadSync(std::function<void()> closure);
