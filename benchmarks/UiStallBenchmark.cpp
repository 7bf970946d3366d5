// Prints the user-interface thread's longest stall while the program talks to
// an account service that answers every request 5 s late: a login, the
// credit page's sign-in, a recharge, a call's rating and a new call group;
// and, when the conference stand-in runs, a conference start while it takes
// no connection for 5 s.
// A thread hands the user-interface queue a closure every 10 ms; the largest
// gap between two that ran is the stall. Run under the stand-ins
// (docs/performance.md), which pass their ready file in VONARI_STANDINS_READY.
// With the argument "first-login" the main window is not made beforehand:
// the login step then holds its making too, as a program's first login does.
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNSignDialog.h"
#include "core/AppGlobals.h"
#include "host/CKestrinIMDlg.h"
#include "skin/SkinManager.h"

#include "../tests/support/KNMainDialogProbe.h"
#include "../tests/support/MessagePump.h"
#include "../tests/support/StandInSettings.h"
#include "../tests/support/StandIns.h"
#include "../tests/support/TestPaths.h"
#include "StallMeter.h"

#include <afx/CProbe.h>
#include <afx/CUiQueue.h>
#include <afx/afxwin.h>

#include <linphonecore.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNMainDialog;
using Kestrin::UI::Dialogs::KNSearcherDialog;

class BenchApp : public CWinApp {
public:
    BenchApp() : CWinApp("ui_stall_bench") {}
};
BenchApp g_app;

constexpr int kDelaySeconds = 5;

size_t Requests(const StandIns& standIns, const char* path) { return standIns.RequestsFor("account", path).size(); }

// Pumps until the stand-in has logged one more request for the path, then
// long enough for its late reply to have come and been shown.
bool SettleAfterRequest(const StandIns& standIns, const char* path, size_t before) {
    if (!PumpUntil([&] { return Requests(standIns, path) > before; }, 60000)) return false;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(kDelaySeconds * 1000 + 1500);
    PumpUntil([&] { return Clock::now() >= until; }, kDelaySeconds * 1000 + 3000);
    return true;
}

void Click(HWND window, const CRect& rect) {
    const LPARAM at = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
    ::PostMessageA(window, WM_MOUSEMOVE, 0, at);
    ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(window, WM_LBUTTONUP, 0, at);
}

// The recharge's answer strip, dismissed with a key inside its own loop.
KNMainDialog* g_main = nullptr;
void CALLBACK DismissStrip(HWND, UINT, UINT_PTR, DWORD) {
    Kestrin::UI::Dialogs::KNRechargeDialog* panel =
        g_main != nullptr ? Inside(g_main).CreditPage()->GetRechargePanel() : nullptr;
    if (panel != nullptr && panel->IsStripShown()) {
        ::PostMessageA(panel->GetSafeHwnd(), WM_KEYDOWN, VK_SPACE, 0);
        ::PostMessageA(panel->GetSafeHwnd(), WM_KEYUP, VK_SPACE, 0xC0000001);
    }
}

std::string CallId(const StandIns& standIns, const std::string& number) {
    std::string calls;
    standIns.Get("/sip/calls", &calls);
    std::istringstream in(calls);
    Json::Value list;
    in >> list;
    std::string id;
    for (const Json::Value& call : list["calls"]) {
        if (call["callee"].asString() == number) id = call["id"].asString();
    }
    return id;
}

}  // namespace

int main(int argc, char** argv) {
    const bool firstLogin = argc > 1 && std::string(argv[1]) == "first-login";
    const char* ready = std::getenv("VONARI_STANDINS_READY");
    if (ready == nullptr || !AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOW)) {
        std::fprintf(stderr, "run under the stand-ins: VONARI_STANDINS_READY names their ready file\n");
        return 2;
    }
    const StandIns standIns(ready[0] == '/' ? test_paths::FromHost(ready) : std::string(ready));
    if (standIns.SipServer().empty() || standIns.AccountPort() == 0) {
        std::fprintf(stderr, "the stand-ins run no SIP server or account service\n");
        return 2;
    }
    AfxEnableControlContainer();
    Dravo::Drawing::GdiplusSession gdiplus;
    const std::string program = test_paths::BuildDir() + "benchmarks\\call_setup_program\\";
    ::SetCurrentDirectoryA(program.c_str());
    {
        std::ofstream ini(program + "sipvn.ini", std::ios::binary);
        ini << "[sip]\r\nlocal_port=0\r\nlocal_address=127.0.0.1\r\n";
    }
    Kestrin::UI::SkinManager::Instance();
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    UseStandInSettings(standIns, std::string(temp) + "ui_stall_bench_service.ini", ProgramFolderKeys::Kept);
    standIns.ClearFaults();
    standIns.AddFault(R"({"party":"account","mode":"delay","delay":)" + std::to_string(kDelaySeconds) + "}");

    StallMeter meter;
    struct Step {
        const char* name;
        double worst;
    };
    std::vector<Step> steps;
    auto record = [&](const char* name) { steps.push_back({name, meter.Worst()}); };

    auto host = std::make_unique<CKestrinIMDlg>(nullptr);
    host->Create(CKestrinIMDlg::IDD, CWnd::GetDesktopWindow());
    AfxGetApp()->m_pMainWnd = host.get();
    KNMainDialog* main = firstLogin ? nullptr : host->GetMainWindow();
    g_main = main;
    PumpPending();

    // Login: the SIP login and the group reload, which the slow service answers.
    const char kGroups[] = "/Application/vonari/confgroup.jsp";
    meter.Begin();
    size_t before = Requests(standIns, kGroups);
    g_user = "13800138000";
    g_password = "123456";
    host->Login("13800138000", "123456");
    if (!PumpUntil([&] { return host->IsLoggedIn(); }, 60000) || !SettleAfterRequest(standIns, kGroups, before)) {
        std::fprintf(stderr, "no login\n");
        return 1;
    }
    record(firstLogin ? "first login, main window made" : "login");
    main = host->GetMainWindow();
    g_main = main;

    // The credit page's sign-in.
    Inside(main).TabBar()->SelectItem(KNMainDialog::CreditTab);
    PumpPending();
    Kestrin::UI::Dialogs::KNSignDialog* sign = Inside(main).CreditPage()->GetSignPanel();
    meter.Begin();
    before = Requests(standIns, "/Application/sign.do");
    Click(sign->GetSafeHwnd(), sign->GetButton().m_rect);
    if (!SettleAfterRequest(standIns, "/Application/sign.do", before)) return 1;
    record("sign-in");

    // A recharge; its answer's strip is dismissed at once.
    Click(Inside(main).CreditPage()->GetSafeHwnd(), CRect(95, 142, 105, 152));
    PumpPending();
    Kestrin::UI::Dialogs::KNRechargeDialog* recharge = Inside(main).CreditPage()->GetRechargePanel();
    ::SetDlgItemTextA(recharge->GetSafeHwnd(), 1005, "8800000000000001");
    ::SetDlgItemTextA(recharge->GetSafeHwnd(), 1006, "12345678");
    const UINT_PTR dismiss = ::SetTimer(nullptr, 0, 50, &DismissStrip);
    meter.Begin();
    before = Requests(standIns, "/user/user/recharge/recharge.jsp");
    Click(recharge->GetSafeHwnd(), CRect(137, 106, 147, 116));
    if (!SettleAfterRequest(standIns, "/user/user/recharge/recharge.jsp", before)) return 1;
    PumpUntil([&] { return !recharge->IsStripShown(); }, 10000);
    record("recharge");

    // A call the far end answers and ends, then its rating.
    Inside(main).TabBar()->SelectItem(KNMainDialog::DialTab);
    PumpPending();
    CKeyBoard* pad = Inside(main).DialPad();
    const std::string number = "13612340080";
    standIns.Post("/sip/outcome", "{\"outcome\": \"answer\", \"number\": \"" + number + "\", \"ring_ms\": 0}");
    pad->SetNumberText(number.c_str());
    PumpPending();
    Click(pad->GetSafeHwnd(), pad->KeyRect(CKeyBoard::FreeCallKey));
    if (!PumpUntil([&] { return main->IsCallConnected(); }, 30000)) return 1;
    standIns.Post("/sip/hangup", "{\"id\": \"" + CallId(standIns, number) + "\"}");
    if (!PumpUntil([&] { return pad->IsRatingOffered(); }, 30000)) return 1;
    meter.Begin();
    before = Requests(standIns, "/Application/vonari/cq.jsp");
    Click(pad->GetSafeHwnd(), pad->KeyRect(CKeyBoard::RatingGood));
    if (!SettleAfterRequest(standIns, "/Application/vonari/cq.jsp", before)) return 1;
    record("rating");

    // A new call group from the group page's editor.
    Inside(main).TabBar()->SelectItem(KNMainDialog::GroupTab);
    PumpPending();
    PumpUntil([&] { return !main->IsGroupReloadRunning(); }, 30000);
    Kestrin::UI::Dialogs::KNGroupCallDialog* page = Inside(main).GroupPage();
    // The page's "new group" button, where the probe says it is.
    {
        Json::Value state;
        std::istringstream(CProbe::Snapshot(page->GetSafeHwnd())) >> state;
        for (const Json::Value& control : state["state"]["controls"]) {
            if (control["kind"].asString() == "button" && control["index"].asInt() == 0) {
                const Json::Value& r = control["rect"];
                Click(page->GetSafeHwnd(), CRect(r[0].asInt(), r[1].asInt(), r[2].asInt(), r[3].asInt()));
            }
        }
    }
    KNSearcherDialog* editor = main->ContactEditor();
    if (!PumpUntil([&] { return editor->IsWindowVisible() != FALSE; }, 10000)) return 1;
    ::SetDlgItemTextA(editor->GetSafeHwnd(), KNSearcherDialog::IDC_NAME, "bench");
    meter.Begin();
    before = Requests(standIns, kGroups);
    Click(editor->GetSafeHwnd(), editor->GetButton(KNSearcherDialog::OkButton).m_rect);
    if (!SettleAfterRequest(standIns, kGroups, before)) return 1;
    // The page's reload after the save, late too.
    SettleAfterRequest(standIns, kGroups, before + 1);
    record("group save");
    ::KillTimer(nullptr, dismiss);

    // A conference start while the conference service takes no connection
    // for 5 s (the stand-ins run without it: the step is left out).
    Kestrin::UI::Dialogs::KNCallFriendGroupDialog* conference = main->ConferenceWindow();
    if (standIns.Post("/conference/hold", R"({"hold": true})") == 200) {
        conference->LoadGroup("家人");
        conference->ShowWindow(SW_SHOW);
        PumpPending();
        Json::Value state;
        std::istringstream(CProbe::Snapshot(conference->GetSafeHwnd())) >> state;
        meter.Begin();
        std::thread release([&standIns] {
            std::this_thread::sleep_for(std::chrono::seconds(kDelaySeconds));
            standIns.Post("/conference/hold", R"({"hold": false})");
        });
        for (const Json::Value& control : state["state"]["controls"]) {
            if (control["kind"].asString() == "button" &&
                control["index"].asInt() == Kestrin::UI::Dialogs::KNCallFriendGroupDialog::StartButton) {
                const Json::Value& r = control["rect"];
                Click(conference->GetSafeHwnd(), CRect(r[0].asInt(), r[1].asInt(), r[2].asInt(), r[3].asInt()));
            }
        }
        const bool started = PumpUntil([&] { return conference->running.load(); }, 60000);
        release.join();
        if (!started) return 1;
        // The ticks held back meanwhile run now and show the gap.
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(500);
        PumpUntil([&] { return Clock::now() >= until; }, 1000);
        record("conference start");
    }

    std::printf("user-interface thread's longest stall, account service answering after %d s\n", kDelaySeconds);
    double worst = 0;
    for (const Step& step : steps) {
        std::printf("  %-16s %8.1f ms\n", step.name, step.worst);
        worst = (std::max)(worst, step.worst);
    }
    std::printf("  %-16s %8.1f ms\n", "overall", worst);

    standIns.ClearFaults();
    LinphoneCore* core = g_core;
    host->DestroyWindow();
    AfxGetApp()->m_pMainWnd = nullptr;
    host.reset();
    if (core != nullptr) linphone_core_destroy(core);
    ::DeleteFileA((program + "local\\contact\\13800138000.db").c_str());
    return 0;
}
