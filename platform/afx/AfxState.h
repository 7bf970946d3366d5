// Per-thread state of the framework's message machinery. Internal.
#pragma once

#include <windows.h>

class CWnd;

struct AfxThreadState {
    MSG lastSent{};    // the message the innermost window procedure handles
    MSG lastPumped{};  // the last message taken from the queue
    int quitCode = 0;  // of the last WM_QUIT a loop received
    CWnd* wndInit = nullptr;
    HHOOK cbtHook = nullptr;
    int hookRefs = 0;
    int dispatchDepth = 0;  // window procedures of the framework on the stack
    HWND trackingWindow = nullptr;  // the owner of the pop-up menu being tracked
    HMENU trackingMenu = nullptr;
    HWND doubleClickWnd = nullptr;  // the window handling a double-click's second press
    // The last left press a window of this thread handled, for a loop of its
    // own that must know a double-click's second press when it reads one.
    DWORD lastLeftPressTime = 0;
    POINT lastLeftPressAt{};
    bool lastLeftPressSecond = false;  // that press was itself a double-click's second
    bool anyLeftPress = false;
    HWND lastLeftPressWnd = nullptr;
    POINT lastLeftPressPlaced{};  // where its parameters put it, on the screen
    // A press whose click put another window under the pointer: the rest of
    // its double-click, wherever it lands, is no press of its own.
    bool replacingPressSet = false;
    DWORD replacingPressTime = 0;
    POINT replacingPressAt{};
    HWND replacingPressWnd = nullptr;
};

AfxThreadState& AfxGetThreadState();

// Runs one message through the framework's handling of `wnd`.
LRESULT AfxCallWndProc(CWnd* wnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
