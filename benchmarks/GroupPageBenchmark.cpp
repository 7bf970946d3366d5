// Prints how long a long list of call groups takes to show on the call-group
// page, and the user-interface thread's longest stall meanwhile: the login's
// list, then presses on the group-call tab (each after one on 拨号), for an
// account that the account stand-in gives COUNT groups (3,000 by default,
// about 1 MB of reply) of a few members each.
//   group_page_bench [--breakdown] [COUNT] [PRESSES]
// Each fill is watched from the login call or the press to the last row in
// (the page's rows and the main window's hidden group tree whole, no fill
// going on); the stall is the largest gap between two closures that a thread
// hands the user-interface queue every 10 ms. --breakdown also times, on the
// user-interface thread, the parts of a fill one by one over the list the
// login loaded. Run under the stand-ins (docs/performance.md), which pass
// their ready file in VONARI_STANDINS_READY.
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "core/AppGlobals.h"
#include "data/FriendGrop.h"
#include "data/KNUser.h"
#include "host/CKestrinIMDlg.h"
#include "skin/SkinManager.h"

#include "../tests/support/KNMainDialogProbe.h"
#include "../tests/support/MessagePump.h"
#include "../tests/support/StandInSettings.h"
#include "../tests/support/StandIns.h"
#include "../tests/support/TestPaths.h"
#include "StallMeter.h"

#include <afx/CUiQueue.h>
#include <afx/afxwin.h>

#include <json/json.h>
#include <linphonecore.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Kestrin::UI::Dialogs::FriendGrop;
using Kestrin::UI::Dialogs::KNGroupCallDialog;
using Kestrin::UI::Dialogs::KNMainDialog;

// A global CWinApp, so MFC has an application object before main calls AfxWinInit.
class BenchApp : public CWinApp {
public:
    BenchApp() : CWinApp("group_page_bench") {}
};
BenchApp g_app;

const char kAccount[] = "13700137000";
const char kPassword[] = "111111";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Groups of two to five members, names of two to six Chinese characters:
// about 340 bytes each in the reply.
std::string GroupsBody(int count) {
    static const char* const kWords[] = {u8"家人", u8"同事", u8"球友", u8"同学", u8"邻居", u8"客户", u8"老乡", u8"战友"};
    static const char* const kNames[] = {u8"张伟", u8"王芳", u8"李娜", u8"刘洋", u8"陈静", u8"杨磊"};
    Json::Value body(Json::objectValue);
    body["number"] = kAccount;
    Json::Value& groups = body["groups"];
    groups = Json::Value(Json::arrayValue);
    // Group i gets 1 + i % 3 words and 2 + i % 4 members. For i = 5 that is three words, a name
    // ending in 5, and three members with phones 13000000035 to 13000000037.
    for (int i = 0; i < count; ++i) {
        Json::Value group(Json::objectValue);
        char id[64];
        // The index is zero-padded to twelve digits, which makes each group id distinct.
        std::snprintf(id, sizeof id, "5f0c1d2e-3a4b-4c5d-8e6f-%012d", i);
        group["group_id"] = id;
        std::string name;
        for (int w = 0; w <= i % 3; ++w) name += kWords[(i + w) % 8];
        group["group_name"] = name + std::to_string(i);
        group["group_type"] = "private";
        group["update_time"] = "2024-07-01 09:00:00";
        Json::Value members(Json::arrayValue);
        for (int m = 0; m < 2 + i % 4; ++m) {
            Json::Value member(Json::objectValue);
            char phone[16];
            std::snprintf(phone, sizeof phone, "13%09d", i * 7 + m);
            member["phone"] = phone;
            member["name"] = kNames[(i + m) % 6];
            members.append(member);
        }
        group["member"] = members;
        groups.append(group);
    }
    Json::StreamWriterBuilder writer;
    // Empty indentation writes the whole body on one line.
    writer["indentation"] = "";
    return Json::writeString(writer, body);
}

// True only when the main window holds count groups, and both the page and the hidden tree have
// count group rows (records of kind 0). In addition, neither tree may still be filling and neither
// group reload may be running.
bool Whole(KNMainDialog* main, size_t count) {
    KNGroupCallDialog* page = Inside(main).GroupPage();
    auto& hidden = Inside(main).GroupTree();
    size_t hiddenRows = 0;
    for (const auto& r : hidden.m_records) hiddenRows += r->kind == 0 ? 1 : 0;
    return main->Groups().size() == count && page->GroupRows().size() == count && hiddenRows == count &&
           !page->GroupTree().IsFilling() && !hidden.IsFilling() && !main->IsGroupReloadRunning() &&
           !main->IsLoginGroupReloadRunning();
}

void PressTab(KNMainDialog* main, int tab) {
    // Posts a left click at x = 31 + 55 * tab, y = 109 in the main window's client coordinates;
    // tab 1, for example, is clicked at x = 86.
    const LPARAM at = MAKELPARAM(5 + 55 * tab + 26, 109);
    ::PostMessageA(main->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(main->GetSafeHwnd(), WM_LBUTTONUP, 0, at);
}

struct Fill {
    double toWhole;
    double stall;
};

// Takes the vector by value, so sorting leaves the caller's copy untouched. For an even count it
// returns the upper of the two middles.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

double Timed(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return Ms(Clock::now() - start);
}

// Times each stage of a fill in turn over the groups already loaded: the row texts, the row
// entries and their copies. It then times the page's real clear and fill, and the hidden tree's
// clear.
void Breakdown(KNMainDialog* main) {
    KNGroupCallDialog* page = Inside(main).GroupPage();
    auto& hidden = Inside(main).GroupTree();
    const auto& groups = main->Groups();
    std::printf("parts of a fill over the %zu groups held, on the user-interface thread (ms):\n", groups.size());
    std::vector<CString> texts;
    const double text = Timed([&] {
        for (const FriendGrop* g : groups) texts.push_back(KNMainDialog::GroupRowText(*g));
    });
    std::printf("  the rows' texts                      %9.1f\n", text);
    std::vector<Kestrin::Data::KNUser> rows;
    rows.reserve(texts.size());
    const double made = Timed([&] {
        for (const CString& t : texts) {
            // Only the text and the group icon are filled in; every other argument is an empty
            // string, a null pointer or a zero.
            rows.emplace_back("", t, KNGroupCallDialog::kGroupIcon, "", "", "", nullptr, 0, "", "", "", "", 0, "",
                              "", nullptr);
        }
    });
    std::printf("  a row entry each (icon loaded)       %9.1f\n", made);
    // Assigns each entry to a freshly constructed one, so the cost of copy assignment is measured
    // on its own.
    const double copied = Timed([&] {
        for (const Kestrin::Data::KNUser& row : rows) {
            Kestrin::Data::KNUser copy;
            copy = row;
        }
    });
    std::printf("  a copy of each entry                 %9.1f\n", copied);
    rows.clear();
    const double pageClear = Timed([&] { page->ClearGroupTree(); });
    // The clear's queued work is pumped out before the fill starts, so it is not counted in the
    // fill's time.
    PumpPending();
    std::printf("  the page's rows cleared              %9.1f\n", pageClear);
    const double pageFill = Timed([&] { page->FillGroupTree(false); });
    std::printf("  the page's rows filled (call)        %9.1f\n", pageFill);
    // FillGroupTree can return before every row is in. This waits up to 60 s for the filling to
    // end, then lets pending paints run.
    const double pageRest = Timed([&] {
        PumpUntil([&] { return !page->GroupTree().IsFilling(); }, 60000);
        PumpPending();
    });
    std::printf("  then to the last row in, and paints  %9.1f\n", pageRest);
    const double hiddenClear = Timed([&] { hidden.RemoveAllUsers(); });
    std::printf("  the hidden tree's rows cleared       %9.1f\n", hiddenClear);
    PumpPending();
}

}  // namespace

int main(int argc, char** argv) {
    bool breakdown = false;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--breakdown") breakdown = true;
        else numbers.push_back(std::atoi(argv[i]));
    }
    // atoi gives 0 for a non-numeric argument, so such arguments and non-positive numbers fall
    // back to 3,000 groups and 5 presses.
    const int count = numbers.size() > 0 && numbers[0] > 0 ? numbers[0] : 3000;
    const int presses = numbers.size() > 1 && numbers[1] > 0 ? numbers[1] : 5;
    const char* ready = std::getenv("VONARI_STANDINS_READY");
    if (ready == nullptr || !AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOW)) {
        std::fprintf(stderr, "run under the stand-ins: VONARI_STANDINS_READY names their ready file\n");
        return 2;
    }
    // A path starting with / is converted through test_paths::FromHost; any other path is used as
    // given.
    const StandIns standIns(ready[0] == '/' ? test_paths::FromHost(ready) : std::string(ready));
    if (standIns.SipServer().empty() || standIns.AccountPort() == 0) {
        std::fprintf(stderr, "the stand-ins run no SIP server or account service\n");
        return 2;
    }
    AfxEnableControlContainer();
    Dravo::Drawing::GdiplusSession gdiplus;
    // The working directory becomes the build's call_setup_program folder, and sipvn.ini is
    // written there before the host window is created.
    const std::string program = test_paths::BuildDir() + "benchmarks\\call_setup_program\\";
    ::SetCurrentDirectoryA(program.c_str());
    {
        std::ofstream ini(program + "sipvn.ini", std::ios::binary);
        ini << "[sip]\r\nlocal_port=0\r\nlocal_address=127.0.0.1\r\n";
    }
    Kestrin::UI::SkinManager::Instance();
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    UseStandInSettings(standIns, std::string(temp) + "group_page_bench_service.ini", ProgramFolderKeys::Kept);
    standIns.ClearFaults();
    standIns.Post("/state/reset", "{}");
    std::string reply;
    if (standIns.Post("/state/groups", GroupsBody(count), &reply) != 200) {
        std::fprintf(stderr, "the stand-in took no groups: %s\n", reply.c_str());
        return 1;
    }

    auto host = std::make_unique<CKestrinIMDlg>(nullptr);
    host->Create(CKestrinIMDlg::IDD, CWnd::GetDesktopWindow());
    AfxGetApp()->m_pMainWnd = host.get();
    KNMainDialog* main = host->GetMainWindow();
    PumpPending();

    StallMeter meter;
    std::vector<Fill> fills;
    // Starts the stall meter and the clock, runs start, then waits up to 10 minutes for Whole. The
    // time to whole and the meter's worst gap become one Fill; the login's Fill is the first.
    auto watch = [&](const std::function<void()>& start) -> bool {
        meter.Begin();
        const Clock::time_point begin = Clock::now();
        start();
        if (!PumpUntil([&] { return Whole(main, static_cast<size_t>(count)); }, 600000)) return false;
        const double whole = Ms(Clock::now() - begin);
        // The ticks held back by the last stretch run now and show its gap.
        PumpUntil([] { return false; }, 100);
        fills.push_back({whole, meter.Worst()});
        return true;
    };

    g_user = kAccount;
    g_password = kPassword;
    if (!watch([&] { host->Login(kAccount, kPassword); })) {
        std::fprintf(stderr, "the login's groups never showed whole\n");
        return 1;
    }
    main->ShowWindow(SW_SHOW);
    for (int i = 0; i < presses; ++i) {
        // Pressing the dial tab first moves away from the group tab, so the next press on the
        // group tab starts a new reload.
        PressTab(main, KNMainDialog::DialTab);
        PumpPending();
        // The stand-in's log is not read meanwhile: parsing it, a megabyte
        // a reply, would stall the thread itself.
        if (!watch([&] {
                PressTab(main, KNMainDialog::GroupTab);
                // Waiting for the reload to start keeps Whole from holding at once from the
                // previous fill, which would end the watch with no fill measured.
                PumpUntil([&] { return main->IsGroupReloadRunning(); }, 30000);
            })) {
            std::fprintf(stderr, "a press's groups never showed whole\n");
            return 1;
        }
    }

    std::printf("%d call groups, on the call-group page and in the main window's hidden group tree\n", count);
    std::printf("  %-22s %12s %12s\n", "", "to all rows", "longest stall");
    // fills[0] is the login; the fills from the presses follow from index 1.
    std::printf("  %-22s %9.0f ms %9.1f ms\n", "login", fills[0].toWhole, fills[0].stall);
    std::vector<double> wholes;
    std::vector<double> stalls;
    for (size_t i = 1; i < fills.size(); ++i) {
        wholes.push_back(fills[i].toWhole);
        stalls.push_back(fills[i].stall);
    }
    std::printf("  %-22s %9.0f ms %9.1f ms   (median of %zu; best %.0f ms, %.1f ms)\n", "group tab pressed",
                Median(wholes), Median(stalls), wholes.size(), Best(wholes), Best(stalls));
    if (breakdown) Breakdown(main);

    // The core pointer is read before the host is destroyed, and the core is destroyed only after
    // the host is gone, and only if a core was made.
    LinphoneCore* core = g_core;
    host->DestroyWindow();
    AfxGetApp()->m_pMainWnd = nullptr;
    host.reset();
    if (core != nullptr) linphone_core_destroy(core);
    standIns.Post("/state/reset", "{}");
    return 0;
}
