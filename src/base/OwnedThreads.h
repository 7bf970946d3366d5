// Threads for work that cannot be stopped once begun (a name lookup, a
// download step), kept by the object that started them: whoever waited for
// the work may have given up, but the thread stays here until it ends. Each
// start lets go of the threads that have ended, and waits for none; the
// keeper's end waits for the rest, so keep it in an object that outlives the
// work's callers.
#pragma once

#include "base/OwnedThread.h"

#include <list>
#include <mutex>

class OwnedThreads {
public:
    OwnedThreads() = default;
    ~OwnedThreads();
    OwnedThreads(const OwnedThreads&) = delete;
    OwnedThreads& operator=(const OwnedThreads&) = delete;

    // Any thread: the body on a thread of its own; false when none could start.
    bool Start(OwnedThread::Body body);
    // A stopped run whose end nobody waits for now (OwnedThread::StopInto).
    void Adopt(OwnedThread&& thread);
    // Threads whose body has not returned.
    int Running();

private:
    std::mutex m_lock;
    std::list<OwnedThread> m_threads;
};
