#include "StackThread.h"

#include <re/re.h>

#include <future>
#include <utility>

namespace sipua {

namespace {

// How often the loop looks for tasks that came without a wake-up.
constexpr uint64_t kPollMs = 100;

struct Poll {
    struct tmr timer;
    std::function<void()> drain;

    static void OnTimer(void* arg) {
        auto* self = static_cast<Poll*>(arg);
        tmr_start(&self->timer, kPollMs, &Poll::OnTimer, self);
        self->drain();
    }
};

}  // namespace

StackThread::StackThread(Wake wake) : wake_(std::move(wake)) {
    if (!wake_) wake_ = [](struct mqueue* mq) { return mqueue_push(mq, 0, nullptr); };
}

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

    Poll poll;
    tmr_init(&poll.timer);
    poll.drain = [this] { DrainTasks(); };
    tmr_start(&poll.timer, kPollMs, &Poll::OnTimer, &poll);
    re_main(nullptr);
    tmr_cancel(&poll.timer);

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
    // libre's queue never fills however many tasks arrive. One that fails is
    // made up by the loop's poll: a task once queued is never lost, and Stop
    // never waits for a loop that was not told to end.
    if (!wakePending_ && wake_(mqueue_) == 0) wakePending_ = true;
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
    // False only when the loop already ended on its own; only the thread is left.
    Post(std::move(stop));
    thread_.join();
}

}  // namespace sipua
