#include "Kestrin.UI.Dialogs/Shared/UiWorker.h"

UiWorker::~UiWorker() { Stop(); }

void UiWorker::Post(Work work) {
    if (m_shared == nullptr) {
        m_shared = std::make_shared<Shared>();
        std::shared_ptr<Shared> shared = m_shared;
        const unsigned run = m_run;
        if (!m_thread.Start([shared, this, run](ThreadStopper& stop) { Run(shared, stop, this, run); })) {
            // No thread: the work is dropped, as a stop would drop it.
            m_shared.reset();
            return;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->queue.push_back(Job{std::move(work), CWndLife(m_window)});
    }
    ++m_pending;
    m_shared->wake.notify_one();
}

void UiWorker::Stop() {
    if (m_shared == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->stopping = true;
        m_shared->queue.clear();
    }
    ++m_run;
    m_shared->wake.notify_one();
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
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
            if (shared->stopping) return;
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
