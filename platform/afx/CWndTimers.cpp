// CWnd: timers, which other threads may ask for too.
#include <afx/CWnd.h>

#include <afx/CUiQueue.h>

// ---- timers ----------------------------------------------------------------------------------------

namespace {
bool OnOtherThread(HWND h) {
    return h != nullptr && ::GetWindowThreadProcessId(h, nullptr) != ::GetCurrentThreadId();
}
}  // namespace

// From another thread, when the queue serves this window, the call is posted and id answered at
// once, before the timer exists; the posted call goes through the handle's registered CWnd so
// m_timers is updated there, or straight to the system if none.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
    HWND h = m_hWnd;
    if (OnOtherThread(h) && CUiQueue::IsUiThreadOf(h)) {
        AfxRunOnUiThread([h, id, elapse, proc] {
            if (CWnd* wnd = CWnd::FromHandlePermanent(h)) wnd->SetTimer(id, elapse, proc);
            else ::SetTimer(h, id, elapse, proc);
        });
        return id;
    }
    UINT_PTR result = ::SetTimer(h, id, elapse, proc);
    if (result != 0) {
        std::lock_guard<std::mutex> lock(m_timerMutex);
        // Keyed by the id the system answers, holding the interval in milliseconds.
        m_timers[result] = elapse;
    }
    return result;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    HWND h = m_hWnd;
    if (OnOtherThread(h) && CUiQueue::IsUiThreadOf(h)) {
        AfxRunOnUiThread([h, id] {
            if (CWnd* wnd = CWnd::FromHandlePermanent(h)) wnd->KillTimer(id);
            else ::KillTimer(h, id);
        });
        return TRUE;
    }
    {
        std::lock_guard<std::mutex> lock(m_timerMutex);
        // Erased before the system call, whatever ::KillTimer answers.
        m_timers.erase(id);
    }
    return ::KillTimer(h, id);
}

// A copy taken under the lock, so callers can walk it while timers change.
std::map<UINT_PTR, UINT> CWnd::GetLiveTimers() const {
    std::lock_guard<std::mutex> lock(m_timerMutex);
    return m_timers;
}
