#include "base/OwnedThread.h"

#include <system_error>
#include <utility>

bool OwnedThread::Start(Body body) {
    if (IsRunning()) return false;
    Join();
    // A fresh stopper: the last run's stop must not end this one.
    m_stopper = std::make_unique<ThreadStopper>();
    m_running.store(true);
    try {
        ThreadStopper* stop = m_stopper.get();
        m_thread = std::thread([this, stop, body = std::move(body)] {
            body(*stop);
            m_running.store(false);
        });
    } catch (const std::system_error&) {
        m_running.store(false);
        return false;
    }
    return true;
}

void OwnedThread::Stop() {
    if (m_stopper != nullptr) m_stopper->Stop();
    Join();
}

void OwnedThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}
