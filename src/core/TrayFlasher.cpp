#include "core/TrayFlasher.h"

void TrayFlasher::Start(const NOTIFYICONDATAA& record, HICON onlineIcon) {
    if (m_thread.Started()) {
        return;
    }
    m_restIcon.store(onlineIcon);
    m_thread.Start([this, record](ThreadStopper& stop) { TrayFlashThread(record, stop.AbortEvent()); });
}

void TrayFlasher::Stop() { m_thread.Stop(); }

void TrayFlasher::TrayFlashThread(NOTIFYICONDATAA record, HANDLE stop) {
    record.uFlags = NIF_ICON;
    for (;;) {
        if (m_flashing.load()) {
            record.hIcon = nullptr;
            m_notify(NIM_MODIFY, &record);
            const bool stopping = ::WaitForSingleObject(stop, 700) == WAIT_OBJECT_0;
            record.hIcon = m_restIcon.load();
            m_notify(NIM_MODIFY, &record);
            ++m_blinks;
            if (stopping || ::WaitForSingleObject(stop, 700) == WAIT_OBJECT_0) {
                return;
            }
        }
        if (::WaitForSingleObject(stop, 100) == WAIT_OBJECT_0) {
            return;
        }
    }
}
