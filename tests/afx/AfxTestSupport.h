// What the framework's tests share: the application object, and driving
// windows as a user would (posted mouse and key messages through the
// framework's own pump).
#pragma once

#include <afx/afxwin.h>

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

// Runs the framework's pump (with the pre-translate walk) until `done` holds
// or the time runs out; answers `done()`.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Runs the pump until the queue is empty.
void PumpPending();

// A left click in the middle of the window, as posted mouse messages.
void PostClick(HWND hWnd);
// A key press and release posted to the window (the pump makes WM_CHAR).
void PostKey(HWND hWnd, UINT vk);
// The window's text, in the program's code page.
std::string TextOf(HWND hWnd);
