// What the framework's tests share: the application object, and driving
// windows as a user would (posted mouse and key messages through the
// framework's own pump).
#pragma once

#include <afx/afxwin.h>

#include "../support/MessagePump.h"
#include "../support/Presses.h"

#include <functional>
#include <string>

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("afx_tests") {}
    // Counts exceptions that escaped a message handler.
    void ProcessWndProcException(CException* e, const MSG* msg) override {
        ++escapedExceptions;
        lastEscapedMessage = msg ? msg->message : 0;
        e->Delete();
    }
    int escapedExceptions = 0;
    UINT lastEscapedMessage = 0;
};

CTestApp& TestApp();


// A left click of its own in the middle of the window, as posted mouse
// messages (Presses.h); nothing pumped.
void PostClick(HWND hWnd);
// A key press and release posted to the window (the pump makes WM_CHAR).
void PostKey(HWND hWnd, UINT vk);
// The window's text, in the program's code page.
std::string TextOf(HWND hWnd);
