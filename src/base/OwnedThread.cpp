#include "base/OwnedThread.h"

#include "base/OwnedThreads.h"

#include <afx/IThreadStarter.h>

#include <pthread.h>
#include <windows.h>

#include <utility>

OwnedThread::OwnedThread(OwnedThread&& other) noexcept
    : m_run(std::move(other.m_run)), m_thread(std::move(other.m_thread)) {}

bool OwnedThread::Start(Body body) {
    if (IsRunning()) return false;
    Join();
    // A fresh stopper: the last run's stop must not end this one.
    auto run = std::make_shared<Run>();
    const bool started = AfxStartThread(m_thread, [run, body = std::move(body)] {
        body(run->stopper);
        run->running.store(false);
    });
    if (!started) {
        m_run.reset();
        return false;
    }
    m_run = std::move(run);
    return true;
}

void OwnedThread::Stop() {
    if (m_run != nullptr) m_run->stopper.Stop();
    Join();
}

void OwnedThread::StopInto(OwnedThreads& keeper) {
    if (m_run != nullptr) m_run->stopper.Stop();
    if (!m_thread.joinable()) {
        m_run.reset();
        return;
    }
    keeper.Adopt(std::move(*this));
}

void OwnedThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}

bool OwnedThread::HasEnded() {
    if (!m_thread.joinable()) return true;
    if (IsRunning()) return false;
    // The thread's own handle stays open until the join; none means we
    // cannot tell, and the join is left to the owner's end.
    const HANDLE handle = static_cast<HANDLE>(pthread_gethandle(m_thread.native_handle()));
    return handle != nullptr && ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
}
