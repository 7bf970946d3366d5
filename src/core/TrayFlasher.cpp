/*
 * Starts a blinking thread only when the flag is set after Start, and one at a time: m_blinking,
 * set and cleared under m_lock, marks a run that will still look at the flag. The thread clears it
 * under the same lock when it finds the flag cleared, so a set after that starts a new run, while
 * a set before it is left to the running one.
 */
#include "core/TrayFlasher.h"

void TrayFlasher::Start(const NOTIFYICONDATAA& record, HICON onlineIcon) {
    if (m_started) {
        return;
    }
    m_record = record;
    m_restIcon.store(onlineIcon);
    m_started = true;
    if (m_flashing.load()) SetFlashing(true);
}

void TrayFlasher::Stop() {
    m_started = false;
    m_thread.Stop();
    std::lock_guard<std::mutex> hold(m_lock);
    m_blinking = false;
}

void TrayFlasher::SetFlashing(bool on) {
    bool start = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_flashing.store(on);
        start = on && m_started && !m_blinking;
        if (start) m_blinking = true;
    }
    if (!start) return;
    // The last run may not have returned yet; it blinks no more.
    if (m_thread.Started()) m_thread.StopInto(m_ending);
    const NOTIFYICONDATAA record = m_record;
    // If the thread cannot start, m_blinking is cleared so a later SetFlashing(true) tries again.
    if (!m_thread.Start([this, record](ThreadStopper& stop) { TrayFlashThread(record, stop.AbortEvent()); })) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_blinking = false;
    }
}

void TrayFlasher::TrayFlashThread(NOTIFYICONDATAA record, HANDLE stop) {
    record.uFlags = NIF_ICON;
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (!m_flashing.load()) {
                m_blinking = false;
                return;
            }
        }
        record.hIcon = nullptr;
        m_notify(NIM_MODIFY, &record);
        // Even when stop is signalled during the dark 700 ms, the rest icon is put back before
        // returning; it is read fresh each time, so SetRestIcon takes effect at the next blink.
        // One cycle lasts 700 + 700 + 100 = 1500 ms.
        const bool stopping = ::WaitForSingleObject(stop, 700) == WAIT_OBJECT_0;
        record.hIcon = m_restIcon.load();
        m_notify(NIM_MODIFY, &record);
        ++m_blinks;
        if (stopping || ::WaitForSingleObject(stop, 700) == WAIT_OBJECT_0) {
            return;
        }
        if (::WaitForSingleObject(stop, 100) == WAIT_OBJECT_0) {
            return;
        }
    }
}
