#include "HostedMainWindow.h"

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

// "Key=Value" lines of an ini text into a map, later lines winning.
void ReadLines(const std::string& text, std::map<std::string, std::string>& keys) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == '[' || line[0] == ';' || eq == std::string::npos) continue;
        keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
}

}  // namespace

StandIns& Services() {
    static StandIns services = [] {
        StandIns s = StandIns::InBuildDir("tests\\mainwindow\\services");
        if (s.Ready()) {
            // The program folder's settings, with the stand-ins' endpoints.
            std::map<std::string, std::string> keys;
            ReadLines(test_paths::ReadFile(test_paths::BuildDir() + "dist\\service.ini"), keys);
            ReadLines(s.ServiceIniLines(), keys);
            static TempDir folder("mainwindow-settings");
            const std::string ini = folder.file("service.ini");
            std::ofstream out(ini, std::ios::binary);
            out << "[service]\r\n";
            for (const auto& kv : keys) out << kv.first << "=" << kv.second << "\r\n";
            out.close();
            ServiceSettings::Set(ServiceSettings::Load(ini.c_str()));
        }
        return s;
    }();
    return services;
}

HINSTANCE RecordingShell::Execute(HWND, const char*, const char* file, const char*, const char*, int show) {
    opened.push_back(file != nullptr ? file : "");
    shows.push_back(show);
    return reinterpret_cast<HINSTANCE>(42);
}

BOOL SwitchedConnectivity::GetConnectedState(DWORD* flags, DWORD) {
    if (flags != nullptr) *flags = connected ? INTERNET_CONNECTION_LAN : 0;
    return connected ? TRUE : FALSE;
}

void HostedMainWindowTest::SetUp() {
    ASSERT_TRUE(Services().Ready()) << "the stand-ins of the test run are not there";
    Services().ResetState();
    Services().ClearFaults();
    RemoveConfigIni();
    shellSeam_ = std::make_unique<CScopedSeam<IShellLauncher>>(&shell_);
    networkSeam_ = std::make_unique<CScopedSeam<IConnectivity>>(&network_);
}

void HostedMainWindowTest::TearDown() {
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
    PumpPending();
    networkSeam_.reset();
    shellSeam_.reset();
    RemoveConfigIni();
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
    const bool in = PumpUntil([this] { return host_->IsLoggedIn() && Main()->IsWindowVisible(); }, 30000);
    if (!in) printf("DBG host %s\n", CProbe::Snapshot(host_->GetSafeHwnd()).substr(0, 1500).c_str());
    return in;
}

LRESULT CALLBACK HostedMainWindowTest::CountCloses(HWND h, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                   DWORD_PTR data) {
    if (message == WM_CLOSE) ++reinterpret_cast<HostedMainWindowTest*>(data)->closes_;
    return ::DefSubclassProc(h, message, wParam, lParam);
}
