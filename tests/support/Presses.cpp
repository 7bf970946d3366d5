#include "Presses.h"

#include "MessagePump.h"
#include "PressSpacing.h"

namespace {

// The presses of the thread's own windows: a test's windows are its thread's.
PressSpacing& Spacing() {
    thread_local PressSpacing spacing;
    return spacing;
}

POINT OnScreen(HWND hWnd, POINT client) {
    ::ClientToScreen(hWnd, &client);
    return client;
}

LPARAM At(POINT client) { return MAKELPARAM(client.x, client.y); }

// A posted press carries the time it was posted at, stamped by the server,
// whose clock was seen up to 5 ms ahead of this thread's: counted from a
// little later than this thread's clock says.
constexpr DWORD kStampLeadMs = 20;

void Posted(HWND hWnd, POINT client, bool second) {
    Spacing().Made(OnScreen(hWnd, client), ::GetTickCount() + kStampLeadMs, second);
}

}  // namespace

void SpaceFromLastPress(HWND hWnd, POINT client) {
    const POINT screen = OnScreen(hWnd, client);
    const DWORD wait = Spacing().WaitBefore(screen, ::GetTickCount());
    if (wait == 0) return;
    PumpUntil([&] { return Spacing().WaitBefore(screen, ::GetTickCount()) == 0; }, wait + 1000);
}

void PostPress(HWND hWnd, POINT client, WPARAM keys) {
    SpaceFromLastPress(hWnd, client);
    ::PostMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON | keys, At(client));
    Posted(hWnd, client, false);
}

void SendPress(HWND hWnd, POINT client) {
    SpaceFromLastPress(hWnd, client);
    ::SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(client));
    Posted(hWnd, client, false);
}

void PostSecondPress(HWND hWnd, POINT client) {
    const bool asks = (::GetClassLongPtrA(hWnd, GCL_STYLE) & CS_DBLCLKS) != 0;
    ::PostMessageA(hWnd, asks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, At(client));
    Posted(hWnd, client, true);
}

void QueueClick(HWND hWnd, POINT client) {
    SpaceFromLastPress(hWnd, client);
    ::PostMessageA(hWnd, WM_MOUSEMOVE, 0, At(client));
    PostPress(hWnd, client);
    ::PostMessageA(hWnd, WM_LBUTTONUP, 0, At(client));
}

void QueueDoubleClick(HWND hWnd, POINT client) {
    QueueClick(hWnd, client);
    PostSecondPress(hWnd, client);
    ::PostMessageA(hWnd, WM_LBUTTONUP, 0, At(client));
}

void ClickAt(HWND hWnd, int x, int y) {
    const POINT client{x, y};
    SpaceFromLastPress(hWnd, client);
    ::PostMessageA(hWnd, WM_MOUSEMOVE, 0, At(client));
    PumpPending();
    PostPress(hWnd, client);
    PumpPending();
    ::PostMessageA(hWnd, WM_LBUTTONUP, 0, At(client));
    PumpPending();
}

void PostClick(HWND hWnd, int x, int y) {
    QueueClick(hWnd, POINT{x, y});
    PumpPending();
}

void PostDoubleClick(HWND hWnd, int x, int y) {
    QueueDoubleClick(hWnd, POINT{x, y});
    PumpPending();
}
