#include "core/TrayFlasher.h"

void TrayFlasher::Start(const NOTIFYICONDATAA& record, HICON onlineIcon) {
    if (m_thread.joinable()) {
        return;
    }
    m_stop.reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!m_stop) {
        return;
    }
    m_restIcon.store(onlineIcon);
    m_thread = std::thread(&TrayFlasher::TrayFlashThread, this, record);
}

void TrayFlasher::Stop() {
    if (m_thread.joinable()) {
        ::SetEvent(m_stop.get());
        m_thread.join();
    }
    m_stop.reset();
}

void TrayFlasher::TrayFlashThread(NOTIFYICONDATAA record) {
    record.uFlags = NIF_ICON;
    for (;;) {
        if (m_flashing.load()) {
            record.hIcon = nullptr;
            m_notify(NIM_MODIFY, &record);
            const bool stopping = ::WaitForSingleObject(m_stop.get(), 700) == WAIT_OBJECT_0;
            record.hIcon = m_restIcon.load();
            m_notify(NIM_MODIFY, &record);
            ++m_blinks;
            if (stopping || ::WaitForSingleObject(m_stop.get(), 700) == WAIT_OBJECT_0) {
                return;
            }
        }
        if (::WaitForSingleObject(m_stop.get(), 100) == WAIT_OBJECT_0) {
            return;
        }
    }
}
