/*
 * Alternates checking the condition with a sleep of up to stepMs that ends early when input
 * arrives, then dispatches everything queued.
 */
#include "PumpWhileWaiting.h"

bool PumpWhileWaiting(const std::function<bool()>& done, DWORD timeoutMs, DWORD stepMs) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, stepMs, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    }
    return true;
}
