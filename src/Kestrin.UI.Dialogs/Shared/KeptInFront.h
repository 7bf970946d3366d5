// A window that waits for the subscriber's answer (the incoming call) stays
// over every other window of the program while it is shown: one the program
// shows or brings forward by itself afterwards (the conference window, the
// advertisement) and one the subscriber clicks go back under it.
#pragma once

#include <windows.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KeptInFront {
public:
    KeptInFront() = default;
    KeptInFront(const KeptInFront&) = delete;
    KeptInFront& operator=(const KeptInFront&) = delete;
    ~KeptInFront() { Release(); }

    // From now on `window`, a top-most window of this thread, goes back over
    // any window of the thread that moves to the front.
    void Keep(HWND window);
    // It stands where it stands again.
    void Release();

    // Whether `window` is one kept in front (the press handling leaves it
    // over the window pressed).
    static bool IsKept(HWND window);
    // This thread's shown windows kept in front to the top, on the display
    // too, at once: for a window that comes without moving in the system's
    // order, whose place on the display the queued raise would mend only later.
    static void RaiseShownOnDisplay();

private:
    static LRESULT CALLBACK AfterWindowProc(int code, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    HHOOK m_hook = nullptr;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
