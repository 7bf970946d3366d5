// The thread that owns libre's main loop. libre (and baresip on top of it) is
// touched only from here: other threads hand over tasks, which wake the loop
// through libre's message queue. The loop also looks for tasks a few times a
// second, so a task whose wake-up could not be sent still runs.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

struct mqueue;

namespace sipua {

class StackThread {
public:
    using Task = std::function<void()>;
    // Wakes the loop from another thread; 0 when the wake-up went.
    using Wake = std::function<int(struct mqueue* mq)>;

    // wake: libre's message queue unless given (tests make it fail).
    explicit StackThread(Wake wake = nullptr);
    ~StackThread();
    StackThread(const StackThread&) = delete;
    StackThread& operator=(const StackThread&) = delete;

    // Starts the thread: libre is initialised there, then setup runs; false
    // (and no thread) when either fails. teardown runs there after the loop
    // ends, before libre is closed.
    bool Start(std::function<bool()> setup, Task teardown);
    // Queues a task for the loop, in order; false when the loop has ended.
    // A queued task runs even when its wake-up fails.
    bool Post(Task task);
    // Runs stop on the loop (it must end the loop, at once or later through
    // re_cancel), then waits for the thread. Safe to call twice.
    void Stop(Task stop);

    bool OnStackThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void Run(std::function<bool()> setup, Task teardown, std::function<void(bool)> started);
    static void OnWake(int id, void* data, void* arg);
    void DrainTasks();

    Wake wake_;
    std::thread thread_;
    std::mutex mutex_;
    std::deque<Task> tasks_;
    struct mqueue* mqueue_ = nullptr;  // guarded by mutex_ for pushes
    bool wakePending_ = false;
    bool accepting_ = false;
};

}  // namespace sipua
