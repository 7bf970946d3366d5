#include "host/CKestrinIMApp.h"

#include "host/CKestrinIMDlg.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/Shared/OwnedPopups.h"
#include "core/ConfigFile.h"
#include "core/ServiceSettings.h"
#include "core/StartupTrace.h"
#include "skin/SkinManager.h"

#include <afx/CWnd.h>

namespace {

const char* const kMutexNames[3] = {"Vonari", "登录", "Vonari登录"};

}  // namespace

CKestrinIMApp::CKestrinIMApp() : CWinApp(nullptr) {}

CKestrinIMApp::OtherCopy CKestrinIMApp::WindowOfRunningCopy(bool lastLoginSucceeded, bool autoLogin) {
    if (lastLoginSucceeded) {
        return {"Vonari", 0};
    }
    return autoLogin ? OtherCopy{"Vonari登录", 2} : OtherCopy{"登录", 1};
}

HWND CKestrinIMApp::WindowToBringForward(const char* title) {
    HWND named = ::FindWindowA(nullptr, title);
    if (named != nullptr && ::IsWindowVisible(named)) {
        return named;
    }
    // The stored state may be stale (a copy that ended without saying so):
    // what that copy actually shows is what the user is looking for.
    for (const char* other : kMutexNames) {
        HWND shown = ::FindWindowA(nullptr, other);
        if (shown != nullptr && ::IsWindowVisible(shown)) {
            return shown;
        }
    }
    return named;
}

bool CKestrinIMApp::BringForward(const char* title) {
    HWND window = WindowToBringForward(title);
    if (window == nullptr) {
        return false;
    }
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(window, &placement);
    placement.showCmd = SW_SHOWNORMAL;
    // Wine refuses the placement of another process's window; showing it
    // normally restores it all the same.
    if (!::SetWindowPlacement(window, &placement)) {
        ::ShowWindow(window, SW_SHOWNORMAL);
    }
    ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    ::SetForegroundWindow(window);
    ::SetFocus(window);
    return true;
}

BOOL CKestrinIMApp::PreTranslateMessage(MSG* msg) {
    // Seen first here, whichever page inside the main window takes the input.
    Kestrin::UI::Dialogs::KNMainDialog::KeysAtTouch(*msg);
    // Whichever window a press lands in, its top-level window's pop-ups come
    // back over it: the window that takes the press may keep it from there.
    Kestrin::UI::Dialogs::OwnedPopups::RaiseOverAfterPress(*msg);
    return CWinApp::PreTranslateMessage(msg);
}

BOOL CKestrinIMApp::InitInstance() {
    // config.ini lies beside the executable, databases and skins under the
    // current folder: started from anywhere, both must be the program folder.
    ::SetCurrentDirectoryA(GetExecutableDirectory());
    StartupTrace trace;
    trace.Mark("application starts");

    AfxEnableControlContainer();
    AfxInitRichEdit();
    m_gdiplus = std::make_unique<Dravo::Drawing::GdiplusSession>();
    trace.Mark("rich edit and GDI+ started");

    char buffer[kConfigValueBufferSize] = {};
    const bool lastLoginSucceeded =
        ReadConfigValueScrambled("state_config", "LoginSuccessful", buffer, "config.ini") == "1";
    const bool autoLogin = ReadConfigValueScrambled("state_config", "AutoLogin", buffer, "config.ini") == "1";

    for (int i = 0; i < 3; ++i) {
        m_mutexes[i] = ::CreateMutexA(nullptr, TRUE, kMutexNames[i]);
        if (m_mutexes[i] == nullptr) {
            return FALSE;
        }
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        const OtherCopy other = WindowOfRunningCopy(lastLoginSucceeded, autoLogin);
        BringForward(other.title);
        ::CloseHandle(m_mutexes[other.mutexToClose]);
        m_mutexes[other.mutexToClose] = nullptr;
        return FALSE;
    }

    // The skin record, some two hundred reads of the skin file, is read
    // before the first window exists: no window waits on it then.
    Kestrin::UI::SkinManager::Instance();
    trace.Mark("skin read");

    // "1" means a copy is logged in now: a run that ended without logging
    // out must not leave it for the next start's second copy to believe.
    WriteConfigValueScrambled("state_config", "LoginSuccessful", "0", "config.ini");
    {
        CKestrinIMDlg host(nullptr);
        m_pMainWnd = &host;
        host.DoModal();
    }
    m_pMainWnd = nullptr;
    WriteConfigValueScrambled("state_config", "LoginSuccessful", "0", "config.ini");
    return FALSE;
}

int CKestrinIMApp::ExitInstance() {
    m_gdiplus.reset();
    return CWinApp::ExitInstance();
}
