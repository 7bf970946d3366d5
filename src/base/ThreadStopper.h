// The stop a window shares with its worker threads: a waiting thread wakes
// at once, a blocking request is abandoned through the abort event, and a
// thread that finishes afterwards delivers nothing.
#pragma once

#include <windows.h>

#include <afx/HandleOwners.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

class ThreadStopper {
public:
    ThreadStopper() : m_abortEvent(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ThreadStopper(const ThreadStopper&) = delete;
    ThreadStopper& operator=(const ThreadStopper&) = delete;

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        if (m_abortEvent) ::SetEvent(m_abortEvent.get());
        m_wake.notify_all();
    }
    // True when the stop came before the time ran out.
    bool WaitFor(DWORD ms) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopped; });
    }
    bool IsStopped() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stopped;
    }
    // Set with the stop: a request given it ends soon after.
    HANDLE AbortEvent() const { return m_abortEvent.get(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    afx::KernelHandle m_abortEvent;
};
