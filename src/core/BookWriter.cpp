#include "core/BookWriter.h"

#include "core/ContactDatabase.h"

#include <afx/CUiQueue.h>

BookWriter::~BookWriter() {
    {
        std::lock_guard<std::mutex> lock(m_shared.mutex);
        m_shared.stopping = true;
    }
    m_shared.wake.notify_one();
    // The stop sets the event the writes wait for locks on.
    m_thread.Stop();
}

void BookWriter::Post(const CString& path, Write write, const CWndLife& life) {
    if (!m_thread.Started()) {
        Shared* shared = &m_shared;
        std::atomic<int>* unfinished = &m_unfinished;
        if (!m_thread.Start([shared, unfinished](ThreadStopper& stop) { Run(*shared, *unfinished, stop); })) {
            return;
        }
    }
    ++m_unfinished;
    {
        std::lock_guard<std::mutex> lock(m_shared.mutex);
        m_shared.queue.push_back(Job{path, std::move(write), life});
    }
    m_shared.wake.notify_one();
}

void BookWriter::SetWrittenListener(const CWnd* window, std::function<void()> listener) {
    std::lock_guard<std::mutex> lock(m_shared.mutex);
    m_shared.listenerLife = CWndLife(window);
    m_shared.listener = std::move(listener);
}

void BookWriter::Run(Shared& shared, std::atomic<int>& unfinished, ThreadStopper& stop) {
    for (;;) {
        Job job;
        CWndLife listenerLife;
        std::function<void()> listener;
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            shared.wake.wait(lock, [&] { return shared.stopping || !shared.queue.empty(); });
            if (shared.queue.empty()) return;
            job = std::move(shared.queue.front());
            shared.queue.pop_front();
            listenerLife = shared.listenerLife;
            listener = shared.listener;
        }
        ContactDatabase book;
        book.UseFile(job.path);
        book.WaitForLocksUntil(stop.AbortEvent());
        Effect effect = job.write(book);
        // Finished before anything hears of it: a listener that asks finds
        // no write of its own still under way.
        --unfinished;
        if (effect) AfxRunOnUiThreadFor(job.life, std::move(effect));
        if (listener) AfxRunOnUiThreadFor(listenerLife, std::move(listener));
    }
}
