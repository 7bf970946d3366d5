/*
 * Runs posted work on one thread in posting order and sends each result to the user-interface
 * thread, where it runs only while the worker has not been stopped. The first Post makes the
 * thread, which waits on a condition variable between jobs; Stop empties the queue, signals the
 * stopper, wakes the thread and joins it.
 */
#include "Kestrin.UI.Dialogs/UiWorker.h"

#include <afx/CUiQueue.h>

UiWorker::~UiWorker() { Stop(); }

void UiWorker::Post(Work work) {
    if (m_shared == nullptr) {
        m_shared = std::make_shared<Shared>();
        // The thread holds the shared block by value, so it stays valid after Stop resets the
        // worker's pointer.
        m_thread = std::thread(&UiWorker::Run, m_shared, this);
    }
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->queue.push_back(std::move(work));
    }
    ++m_pending;
    // The wait's predicate finds the pushed job even when the thread was not yet waiting for this
    // notify.
    m_shared->wake.notify_one();
}

void UiWorker::Stop() {
    if (m_shared == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->stopping = true;
        m_shared->queue.clear();
        *m_shared->alive = false;
    }
    // The stopper's abort event, handed to the work, ends the request under way, so the join below
    // does not wait on it.
    m_shared->stopper.Stop();
    m_shared->wake.notify_one();
    // Prompt: the abort event has ended the request under way.
    if (m_thread.joinable()) m_thread.join();
    m_shared.reset();
    m_pending = 0;
}

void UiWorker::Run(std::shared_ptr<Shared> shared, UiWorker* owner) {
    for (;;) {
        Work work;
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
            if (shared->stopping) return;
            work = std::move(shared->queue.front());
            shared->queue.pop_front();
        }
        Effect effect = work(shared->stopper.AbortEvent());
        std::weak_ptr<bool> alive;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            // Work that finished after Stop hands back nothing.
            if (shared->stopping) return;
            alive = shared->alive;
        }
        // The owner is only touched while its worker still lives: Stop,
        // which every owner's end runs, clears `alive` first.
        AfxRunOnUiThread([owner, alive, effect] {
            // The effect may reach the queue after Stop; a gone or cleared flag means the owner
            // may be gone too, so it is not touched.
            std::shared_ptr<bool> still = alive.lock();
            if (!still || !*still) return;
            --owner->m_pending;
            if (effect) effect();
        });
    }
}
