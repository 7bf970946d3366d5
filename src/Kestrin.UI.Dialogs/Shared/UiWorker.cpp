#include "Kestrin.UI.Dialogs/Shared/UiWorker.h"

UiWorker::~UiWorker() { Stop(); }

bool UiWorker::Post(Work work) {
    if (m_shared == nullptr) m_shared = std::make_shared<Shared>();
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->queue.push_back(Job{std::move(work), CWndLife(m_window)});
        start = !m_shared->working;
        m_shared->working = true;
    }
    ++m_pending;
    if (start && !StartThread()) {
        // No thread: the work is dropped, as a stop would drop it.
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->queue.pop_back();
        m_shared->working = false;
        --m_pending;
        return false;
    }
    return true;
}

bool UiWorker::StartThread() {
    // The run that ran dry may not have returned yet; nothing of it is left
    // to stop, and the keeper waits for its end off this thread.
    if (m_thread.Started()) m_thread.StopInto(m_ending);
    std::shared_ptr<Shared> shared = m_shared;
    const unsigned run = m_run;
    return m_thread.Start([shared, this, run](ThreadStopper& stop) { Run(shared, stop, this, run); });
}

void UiWorker::Stop() {
    if (m_shared == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->stopping = true;
        m_shared->queue.clear();
    }
    ++m_run;
    // The stop sets the abort event, which ends the request under way at
    // the transfer's next check; the run ends off this thread meanwhile and
    // touches nothing of the worker once stopped.
    m_thread.StopInto(m_ending);
    m_shared.reset();
    m_pending = 0;
}

void UiWorker::Run(std::shared_ptr<Shared> shared, ThreadStopper& stop, UiWorker* owner, unsigned run) {
    for (;;) {
        Job job;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->stopping) return;
            if (shared->queue.empty()) {
                // Run dry: the next Post starts another thread.
                shared->working = false;
                return;
            }
            job = std::move(shared->queue.front());
            shared->queue.pop_front();
        }
        Effect effect = job.work(stop.AbortEvent());
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->stopping) return;
        }
        // While the window lives, so does its member, the worker.
        AfxRunOnUiThreadFor(job.life, [owner, run, effect] {
            if (owner->m_run != run) return;
            --owner->m_pending;
            if (effect) effect();
        });
    }
}
