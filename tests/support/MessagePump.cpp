/*
 * Runs the user-interface thread's message queue for window tests, pre-translating each message
 * through the framework before translating and dispatching it. PumpUntil and PumpPending both hand
 * a WM_QUIT back to the queue and stop. RunSteps and PumpQueued post closures to the
 * user-interface thread and rely on a pump, or a modal loop, to run them.
 */
#include "MessagePump.h"

#include <afx/afxwin.h>

#include <memory>

namespace {

void Dispatch(MSG& msg) {
    // A true answer means the framework consumed the message, for example as an accelerator or
    // dialog key, so it is not dispatched.
    if (!AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (done()) return true;
        // Unsigned subtraction keeps this right across a tick-count wrap. On timeout, done is
        // checked once more, so a condition met by the last message still counts.
        if (::GetTickCount() - start > timeoutMs) return done();
        MSG msg;
        if (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Leave the quit for the loop that owns it.
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return done();
            }
            Dispatch(msg);
        } else {
            // With the queue empty, idle work runs, then the pump sleeps until input arrives or 10
            // ms pass, so it does not spin.
            AfxOnThreadIdle();
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
}

void PumpPending() {
    for (int round = 0; round < 3; ++round) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            Dispatch(msg);
        }
    }
}

void PumpUntilPainted(HWND hWnd) {
    PumpUntil([hWnd] { return ::IsWindowVisible(hWnd) && !::GetUpdateRect(hWnd, nullptr, FALSE); }, 30000);
    PumpPending();
}

void RunSteps(std::vector<std::function<void()>> steps) {
    auto shared = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    auto index = std::make_shared<size_t>(0);
    auto next = std::make_shared<std::function<void()>>();
    *next = [shared, index, next] {
        if (*index >= shared->size()) return;
        (*shared)[(*index)++]();
        AfxRunOnUiThread(*next);
    };
    AfxRunOnUiThread(*next);
}

bool PumpQueued(DWORD timeoutMs) {
    auto ran = std::make_shared<bool>(false);
    // If the closure cannot be posted, the function fails at once without pumping.
    if (!AfxRunOnUiThread([ran] { *ran = true; })) return false;
    return PumpUntil([ran] { return *ran; }, timeoutMs);
}
