// Prints how long a call takes to set up over loopback: from the click on the
// dial pad's free-call key to the SIP stand-in's INVITE and to "通话中..." on
// the call panel, the far end answering at once. Run under the stand-ins
// (docs/performance.md), which pass their ready file in VONARI_STANDINS_READY.
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "core/AppGlobals.h"
#include "host/CKestrinIMDlg.h"
#include "core/ServiceSettings.h"
#include "skin/SkinManager.h"

#include "../tests/support/KNMainDialogProbe.h"
#include "../tests/support/MessagePump.h"
#include "../tests/support/StandInSettings.h"
#include "../tests/support/StandIns.h"
#include "../tests/support/TestPaths.h"

#include <afx/afxwin.h>

#include <linphonecore.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Kestrin::UI::Dialogs::CKeyBoard;

// MFC needs one global CWinApp object; AfxWinInit in main relies on it.
class BenchApp : public CWinApp {
public:
    BenchApp() : CWinApp("call_setup_bench") {}
};
BenchApp g_app;

// Seconds since 1970 as the stand-in's log writes them.
double WallSeconds() {
    // FILETIME counts 100 ns ticks since 1601.
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // Subtracts the 1601-to-1970 span in ticks, then divides by 10^7 ticks per second.
    return (ticks - 116444736000000000ULL) / 1e7;
}

void Settings(const StandIns& standIns) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    UseStandInSettings(standIns, std::string(temp) + "call_setup_bench_service.ini", ProgramFolderKeys::Kept);
}

struct Summary {
    double median;
    double worst;
};

// Takes a copy to sort. The vectors always hold kRuns entries here, because a call that fails
// returns early; with 20 runs the median is index 10.
Summary Summarise(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    return {runs[runs.size() / 2], runs.back()};
}

// The messages are posted, not sent. They are handled only when PumpUntil runs, so the timer
// started before Click covers their handling.
void Click(HWND pad, const CRect& key) {
    const LPARAM at = MAKELPARAM(key.CenterPoint().x, key.CenterPoint().y);
    ::PostMessageA(pad, WM_MOUSEMOVE, 0, at);
    ::PostMessageA(pad, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(pad, WM_LBUTTONUP, 0, at);
}

}  // namespace

int main() {
    const char* ready = std::getenv("VONARI_STANDINS_READY");
    // AfxWinInit runs only when the variable is set.
    if (ready == nullptr || !AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOW)) {
        std::fprintf(stderr, "run under the stand-ins: VONARI_STANDINS_READY names their ready file\n");
        return 2;
    }
    // An absolute slash path from the host is converted by test_paths::FromHost.
    const StandIns standIns(ready[0] == '/' ? test_paths::FromHost(ready) : std::string(ready));
    if (standIns.SipServer().empty() || standIns.AccountPort() == 0) {
        std::fprintf(stderr, "the stand-ins run no SIP server or account service\n");
        return 2;
    }
    AfxEnableControlContainer();
    Dravo::Drawing::GdiplusSession gdiplus;
    // The current directory becomes the program folder, where the SIP ini is written and whose
    // contact database is deleted at the end.
    const std::string program = test_paths::BuildDir() + "benchmarks\\call_setup_program\\";
    ::SetCurrentDirectoryA(program.c_str());
    {
        // The stand-ins listen on loopback; the default interface may not reach it.
        std::ofstream ini(program + "sipvn.ini", std::ios::binary);
        ini << "[sip]\r\nlocal_port=0\r\nlocal_address=127.0.0.1\r\n";
    }
    // The skin manager instance is created before any dialog is made.
    Kestrin::UI::SkinManager::Instance();
    Settings(standIns);

    auto host = std::make_unique<CKestrinIMDlg>(nullptr);
    host->Create(CKestrinIMDlg::IDD, CWnd::GetDesktopWindow());
    AfxGetApp()->m_pMainWnd = host.get();
    g_user = "13800138000";
    g_password = "123456";
    host->Login("13800138000", "123456");
    // Gives up after 30 s without a login.
    if (!PumpUntil([&] { return host->IsLoggedIn(); }, 30000)) {
        std::fprintf(stderr, "no login\n");
        return 1;
    }
    CKeyBoard* pad = Inside(host->GetMainWindow()).DialPad();
    const HWND padWindow = pad->GetSafeHwnd();
    const CString connected = "通话中...";

    const int kRuns = 20;
    std::vector<double> toInvite;
    std::vector<double> toTalking;
    for (int run = 0; run < kRuns; ++run) {
        char number[16];
        // Each run dials its own number (run 7 gives 13612340107), so the call search after the
        // run finds only this run's call.
        std::snprintf(number, sizeof number, "136123401%02d", run);
        standIns.Post("/sip/outcome", std::string("{\"outcome\": \"answer\", \"number\": \"") + number +
                                          "\", \"ring_ms\": 0}");
        pad->SetNumberText(number);
        // Handles the number text update before the clocks start.
        PumpPending();
        const double wall = WallSeconds();
        const Clock::time_point start = Clock::now();
        Click(padWindow, pad->KeyRect(CKeyBoard::FreeCallKey));
        if (!PumpUntil([&] { return pad->GetCallStateText() == connected; }, 30000)) {
            std::fprintf(stderr, "call %d never connected\n", run);
            return 1;
        }
        toTalking.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const Json::Value invites = standIns.GetJson("/sip/log?kind=invite")["records"];
        // Takes the newest INVITE record as this run's.
        const Json::Value& invite = invites[invites.size() - 1];
        // An INVITE at 1000.0125 s against a wall reading of 1000.0040 s records 8.5 ms.
        toInvite.push_back((invite["at"].asDouble() - wall) * 1000.0);

        // The far end hangs up; the next call waits for the end.
        std::string calls;
        standIns.Get("/sip/calls", &calls);
        std::istringstream in(calls);
        Json::Value list;
        in >> list;
        std::string id;
        // If several calls match, the last one listed wins.
        for (const Json::Value& call : list["calls"]) {
            if (call["callee"].asString() == number) id = call["id"].asString();
        }
        standIns.Post("/sip/hangup", "{\"id\": \"" + id + "\"}");
        // The wait's result is ignored; the next run starts even after a 30 s timeout.
        PumpUntil([&] { return !host->GetMainWindow()->IsInCall(); }, 30000);
    }

    const Summary invite = Summarise(toInvite);
    const Summary talking = Summarise(toTalking);
    std::printf("call set-up over loopback, %d calls, far end answering at once\n", kRuns);
    std::printf("  click to the stand-in's INVITE:   median %.1f ms, worst %.1f ms\n", invite.median, invite.worst);
    std::printf("  click to \"connected\" on the pad:  median %.1f ms, worst %.1f ms\n", talking.median,
                talking.worst);

    // The core pointer is kept before the host goes and destroyed only after the window is gone
    // and the app no longer points at it.
    LinphoneCore* core = g_core;
    host->DestroyWindow();
    AfxGetApp()->m_pMainWnd = nullptr;
    host.reset();
    if (core != nullptr) linphone_core_destroy(core);
    ::DeleteFileA((program + "local\\contact\\13800138000.db").c_str());
    return 0;
}
