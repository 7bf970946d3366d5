// The application object: switches on what the windows need, starts GDI+,
// keeps a second copy from running and runs the hidden host window modally.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"

#include <afx/CWinApp.h>

#include <memory>

class CKestrinIMApp : public CWinApp {
public:
    CKestrinIMApp();

    // Runs the program; always FALSE, so the framework ends it right after.
    BOOL InitInstance() override;
    int ExitInstance() override;
    // Every message of the thread before its windows see it.
    BOOL PreTranslateMessage(MSG* msg) override;

    // The window of a running copy to bring forward, by that copy's last
    // login outcome and auto-login setting, and the index (0 "Vonari",
    // 1 "登录", 2 "Vonari登录") of our own mutex handle to close.
    struct OtherCopy {
        const char* title;
        int mutexToClose;
    };
    static OtherCopy WindowOfRunningCopy(bool lastLoginSucceeded, bool autoLogin);
    // The named window when it is shown, else whichever of the three main
    // windows of the running copy is shown, else the named one (hidden, as
    // a main window in the tray); null when none has the title.
    static HWND WindowToBringForward(const char* title);
    // Restores, un-tops and focuses that window; false when there is none.
    static bool BringForward(const char* title);

private:
    std::unique_ptr<Dravo::Drawing::GdiplusSession> m_gdiplus;
    // Held for the whole run and closed only by the process's end: their
    // existence is what tells a second copy that this one runs.
    HANDLE m_mutexes[3] = {};
};
