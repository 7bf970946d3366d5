/*
 * Keeps started and adopted threads in one mutex-guarded list; Start and Adopt first drop the
 * entries whose body has ended, so ended threads do not accumulate, and destruction clears
 * whatever remains.
 */
#include "base/OwnedThreads.h"

#include <utility>

OwnedThreads::~OwnedThreads() {
    std::lock_guard<std::mutex> hold(m_lock);
    // Each thread's own end waits for its work.
    m_threads.clear();
}

bool OwnedThreads::Start(OwnedThread::Body body) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_threads.remove_if([](OwnedThread& t) { return t.HasEnded(); });
    m_threads.emplace_back();
    if (m_threads.back().Start(std::move(body))) return true;
    // The entry whose start failed holds no thread, and under the lock it is still the last one.
    m_threads.pop_back();
    return false;
}

void OwnedThreads::Adopt(OwnedThread&& thread) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_threads.remove_if([](OwnedThread& t) { return t.HasEnded(); });
    m_threads.push_back(std::move(thread));
}

int OwnedThreads::Running() {
    std::lock_guard<std::mutex> hold(m_lock);
    int running = 0;
    for (const OwnedThread& t : m_threads) running += t.IsRunning() ? 1 : 0;
    return running;
}

