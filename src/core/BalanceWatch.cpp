#include "core/BalanceWatch.h"

BalanceWatch::Step BalanceWatch::Ask() {
    if (m_open) {
        // Sent now, the library would hold it back anyway; its count starts
        // when it really goes out.
        m_waiting = true;
        return Step::None;
    }
    m_open = true;
    m_countdown = kCount;
    return Step::Send;
}

BalanceWatch::Step BalanceWatch::OnAnswer() {
    if (!m_open) return Step::None;  // unasked, or one already given up
    if (m_waiting) return SendWaiting();
    m_open = false;
    m_countdown = kCount;
    return Step::Stop;
}

BalanceWatch::Step BalanceWatch::OnTick() {
    if (!m_open) return Step::Stop;  // a tick left over from a settled question
    if (m_countdown > 0) {
        --m_countdown;
        return Step::None;
    }
    if (m_waiting) return SendWaiting();
    m_open = false;
    m_countdown = kCount;
    return Step::GiveUp;
}

void BalanceWatch::Forget() {
    m_open = false;
    m_waiting = false;
    m_countdown = kCount;
}

BalanceWatch::Step BalanceWatch::SendWaiting() {
    m_waiting = false;
    m_countdown = kCount;
    return Step::Send;
}
