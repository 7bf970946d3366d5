#include "StackThread.h"

#include <re/re.h>

#include <future>
#include <utility>

namespace sipua {

StackThread::~StackThread() {
    Stop([] { re_cancel(); });
}

bool StackThread::Start(std::function<bool()> setup, Task teardown) {
    std::promise<bool> started;
    std::future<bool> result = started.get_future();
    thread_ = std::thread([this, setup = std::move(setup), teardown = std::move(teardown),
                           &started]() mutable {
        Run(std::move(setup), std::move(teardown), [&started](bool ok) { started.set_value(ok); });
    });
    if (result.get()) return true;
    thread_.join();
    return false;
}

void StackThread::Run(std::function<bool()> setup, Task teardown,
                      std::function<void(bool)> started) {
    if (libre_init() != 0) {
        started(false);
        return;
    }
    struct mqueue* mq = nullptr;
    bool ok = mqueue_alloc(&mq, &StackThread::OnWake, this) == 0 && setup();
    if (!ok) {
        teardown();
        mem_deref(mq);
        libre_close();
        started(false);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        mqueue_ = mq;
        accepting_ = true;
    }
    started(true);

    re_main(nullptr);

    {
        std::lock_guard<std::mutex> lock(mutex_);
        accepting_ = false;
        mqueue_ = nullptr;
    }
    // Tasks that came too late still run, so nothing waits on them forever.
    DrainTasks();
    teardown();
    mem_deref(mq);
    libre_close();
}

bool StackThread::Post(Task task) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accepting_) return false;
    tasks_.push_back(std::move(task));
    // One wake-up covers every task queued before the loop drains them, so
    // libre's queue never fills however many tasks arrive.
    if (!wakePending_) {
        if (mqueue_push(mqueue_, 0, nullptr) != 0) {
            tasks_.pop_back();
            return false;
        }
        wakePending_ = true;
    }
    return true;
}

void StackThread::OnWake(int, void*, void* arg) {
    static_cast<StackThread*>(arg)->DrainTasks();
}

void StackThread::DrainTasks() {
    std::deque<Task> tasks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks.swap(tasks_);
        wakePending_ = false;
    }
    for (Task& t : tasks) t();
}

void StackThread::Stop(Task stop) {
    if (!thread_.joinable()) return;
    if (!Post(std::move(stop))) {
        // The loop already ended on its own; only the thread is left.
    }
    thread_.join();
}

}  // namespace sipua
