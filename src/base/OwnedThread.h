// The thread for a long-lived loop, kept by the object it works for: one run
// at a time, each with a stopper of its own that the body watches (a wait that
// the stop ends, an abort event for a request under way). Stop, and the
// owner's end, stop the run and wait for it, so a body may use its owner to
// the last. A request whose answer goes back to a window uses that window's
// UiWorker instead.
#pragma once

#include "base/ThreadStopper.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class OwnedThreads;

class OwnedThread {
public:
    using Body = std::function<void(ThreadStopper& stop)>;

    OwnedThread() = default;
    ~OwnedThread() { Stop(); }
    OwnedThread(const OwnedThread&) = delete;
    OwnedThread& operator=(const OwnedThread&) = delete;
    // The run goes along; the one moved from holds none.
    OwnedThread(OwnedThread&& other) noexcept;

    // The owner's thread. False when a run still goes or no thread could
    // start; a run that ended by itself is joined first.
    bool Start(Body body);
    // Tells the run to stop and waits for it; another run may start after.
    void Stop();
    // Tells the run to stop and hands it to the keeper, which waits for its
    // end: nothing waits here, and another run may start at once. Only for a
    // body that needs nothing of this object's owner once stopped.
    void StopInto(OwnedThreads& keeper);
    // Waits for the run to end by itself.
    void Join();
    // A run has started and its body has not returned.
    bool IsRunning() const { return m_run != nullptr && m_run->running.load(); }
    // A run has started and not been joined yet.
    bool Started() const { return m_thread.joinable(); }
    // No run, or one whose thread has gone: a join waits for nothing. (A
    // body that has returned still leaves its thread to end, which a loaded
    // machine may not let it do for a while.)
    bool HasEnded();

private:
    // What a run shares with its thread, which may outlive this object's
    // hold on it.
    struct Run {
        ThreadStopper stopper;
        std::atomic<bool> running{true};
    };
    std::shared_ptr<Run> m_run;
    std::thread m_thread;
};
