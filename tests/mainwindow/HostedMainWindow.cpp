/*
 * Builds and tears down the real host window for each main-window test against the shared account
 * and SIP services. SetUp resets the services' state and faults, removes config.ini and installs
 * the shell and connectivity seams. MakeHost creates the host, makes it the app's main window and
 * subclasses it to count WM_CLOSE. LogIn drives a login through it. TearDown ends the host before
 * dropping the seams, and EndHost also destroys the global SIP core, so each test starts without
 * one.
 */
#include "HostedMainWindow.h"

#include "../support/StandInSettings.h"
#include "../support/TempDir.h"
#include "../support/TestPaths.h"

#include "core/AppGlobals.h"
#include "core/ServiceSettings.h"

#include <afx/CProbe.h>
#include <afx/CWinApp.h>

#include <commctrl.h>
#include <wininet.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {


}  // namespace

// A function-local static, so the services start once, on first use, and every test of the run
// shares them.
StandIns& Services() {
    static StandIns services = StandInsWithSettings("tests\\mainwindow\\services", "mainwindow-settings", ProgramFolderKeys::Kept);
    return services;
}

void HostedMainWindowTest::SetUp() {
    ASSERT_TRUE(Services().Ready()) << "the stand-ins of the test run are not there";
    Services().ResetState();
    Services().ClearFaults();
    RemoveConfigIni();
    shellSeam_ = std::make_unique<CScopedSeam<IShellLauncher>>(&shell_);
    networkSeam_ = std::make_unique<CScopedSeam<IConnectivity>>(&network_);
}

// The host is ended and its pending messages are pumped while both seams are still installed; the
// seams are then dropped in the reverse order of SetUp.
void HostedMainWindowTest::TearDown() {
    EndHost();
    PumpPending();
    networkSeam_.reset();
    shellSeam_.reset();
    RemoveConfigIni();
}

void HostedMainWindowTest::EndHost() {
    if (host_ != nullptr) {
        // The host forgets its SIP core but leaves it running; a test ends it,
        // so that the next test's login makes the process's only core.
        LinphoneCore* core = g_core;
        if (host_->GetSafeHwnd() != nullptr) {
            ::RemoveWindowSubclass(host_->GetSafeHwnd(), &HostedMainWindowTest::CountCloses, 1);
            host_->DestroyWindow();
        }
        AfxGetApp()->m_pMainWnd = nullptr;
        host_.reset();
        g_core = nullptr;
        if (core != nullptr) linphone_core_destroy(core);
    }
}

void HostedMainWindowTest::MakeHost() {
    host_ = std::make_unique<CKestrinIMDlg>(nullptr);
    ASSERT_TRUE(host_->Create(CKestrinIMDlg::IDD, CWnd::GetDesktopWindow()));
    AfxGetApp()->m_pMainWnd = host_.get();
    ::SetWindowSubclass(host_->GetSafeHwnd(), &HostedMainWindowTest::CountCloses, 1,
                        reinterpret_cast<DWORD_PTR>(this));
    ASSERT_NE(nullptr, Main());
    PumpPending();
}

bool HostedMainWindowTest::LogIn(const char* account, const char* password) {
    g_user = account;
    g_password = password;
    host_->Login(account, password);
    // The login's group reload runs on beside the login: it is part of it.
    const bool in = PumpUntil(
        [this] { return host_->IsLoggedIn() && Main()->IsWindowVisible() && !Main()->IsLoginGroupReloadRunning(); },
        30000);
    if (!in) printf("the login did not finish; the host window: %s\n", CProbe::Snapshot(host_->GetSafeHwnd()).substr(0, 1500).c_str());
    return in;
}

LRESULT CALLBACK HostedMainWindowTest::CountCloses(HWND h, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                   DWORD_PTR data) {
    if (message == WM_CLOSE) ++reinterpret_cast<HostedMainWindowTest*>(data)->closes_;
    return ::DefSubclassProc(h, message, wParam, lParam);
}
