#include "core/BookWriter.h"

#include "core/ContactDatabase.h"

#include <afx/CUiQueue.h>

BookWriter::~BookWriter() {
    // The stop sets the event the writes wait for locks on.
    m_thread.Stop();
}

void BookWriter::Post(const CString& path, Write write, const CWndLife& life) {
    bool start = false;
    ++m_unfinished;
    {
        std::lock_guard<std::mutex> lock(m_shared.mutex);
        m_shared.queue.push_back(Job{path, std::move(write), life});
        start = !m_shared.working;
        m_shared.working = true;
    }
    if (!start) return;
    // The run that ran dry may not have returned yet; nothing of it is left
    // to stop, and the keeper waits for its end off this thread.
    if (m_thread.Started()) m_thread.StopInto(m_ending);
    Shared* shared = &m_shared;
    std::atomic<int>* unfinished = &m_unfinished;
    if (!m_thread.Start([shared, unfinished](ThreadStopper& stop) { Run(*shared, *unfinished, stop); })) {
        // No thread: the write is dropped.
        std::lock_guard<std::mutex> lock(m_shared.mutex);
        m_shared.queue.pop_back();
        m_shared.working = false;
        --m_unfinished;
    }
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
            std::lock_guard<std::mutex> lock(shared.mutex);
            if (shared.queue.empty()) {
                // Run dry: the next Post starts another thread.
                shared.working = false;
                return;
            }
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
