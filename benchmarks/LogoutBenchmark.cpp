// 更改账号 confirmed while the account's requests wait on a slow service:
// from the posted click on 确定 to the login window shown and answering the
// probe, and to its first paint, with the user-interface thread's longest
// stall over the same span. Each run logs in, puts requests on their way to
// an account service that holds them (a recharge, a sign-in, a contact
// synchronisation, a group save, as many as the case asks), changes the
// account and lets the held requests go afterwards. Other builds of
// vonari.exe run beside it, each case in turn. A plain program, run by hand
// under standins.py run (see docs/performance.md), not a test.
//
//   logout_bench [RUNS] [--case N] [--program LABEL=EXE]...
#include "../tests/support/ProgramRun.h"
#include "../tests/support/StandIns.h"
#include "../tests/support/TestPaths.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "ProgramDriving.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace bench;
using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::KNChargeDialog;
using Kestrin::UI::Dialogs::KNRechargeDialog;
using Kestrin::UI::Dialogs::KNSearcherDialog;

namespace {

const char kAccount[] = "13800138000";
const char kPassword[] = "123456";
// The subscriber's limit: the login window soon after 确定, whatever waits.
constexpr double kLoginWindowLimitMs = 300;

// What a case holds on its way to the service when 确定 is clicked.
enum Held : unsigned { Recharge = 1, SignIn = 2, ContactSync = 4, GroupSave = 8 };

struct Case {
    const char* name;
    unsigned held;
};
const Case kCases[] = {
    {"nothing held", 0},
    {"recharge, sign-in and synchronisation held", Recharge | SignIn | ContactSync},
    {"recharge, sign-in, synchronisation and group save held", Recharge | SignIn | ContactSync | GroupSave},
};
constexpr size_t kCaseCount = sizeof kCases / sizeof kCases[0];

struct Figures {
    std::vector<double> shown, answering, painted, stall;
};

struct Program {
    std::string label;
    std::unique_ptr<ProgramFolderCopy> folder;
    Figures cases[kCaseCount];
};

bool Fail(const std::string& what) {
    std::fprintf(stderr, "logout_bench: %s\n", what.c_str());
    return false;
}

bool Flag(HWND window, const char* name) { return Probe(window)["state"][name].asBool(); }

bool ClickTab(HWND main, const char* caption) {
    Json::Value tab;
    if (!WaitUntil([&] { return (tab = DrawnControl(main, "tab", Utf8(caption))).isObject(); })) return false;
    PostClick(main, tab["rect"]);
    return true;
}

// A drawn button of the window by index, once it has a place.
bool ClickButton(HWND window, int index) {
    Json::Value button;
    if (!WaitUntil([&] {
            button = DrawnControl(window, "button", std::string(), index);
            return button.isObject() && button["rect"][2].asInt() > button["rect"][0].asInt();
        })) {
        return false;
    }
    PostClick(window, button["rect"]);
    return true;
}

bool ClickCaption(HWND window, const char* caption) {
    Json::Value button;
    if (!WaitUntil([&] { return (button = DrawnControl(window, "button", Utf8(caption))).isObject(); })) return false;
    PostClick(window, button["rect"]);
    return true;
}

// Requests the service holds on their way: one more for each hold.
size_t Held(const StandIns& services) {
    return services.LogRecords("account", "held").size() + services.LogRecords("account", "request").size();
}

bool WaitHeld(const StandIns& services, size_t before, const char* what) {
    return WaitUntil([&] { return Held(services) > before; }) || Fail(std::string(what) + " was not asked");
}

HWND Part(HWND main, const char* member) {
    HWND part = nullptr;
    WaitUntil([&] {
        part = ChildWhere(main, [member](const Json::Value& s) { return s.isMember(member); });
        return part != nullptr && ::IsWindowVisible(part);
    });
    return part;
}

// Every request of the account service waits on its way there until the
// faults are cleared; none of them takes effect meanwhile.
bool HoldTheService(const StandIns& services) {
    return services.AddFault(R"({"party":"account","mode":"delay","delay":120,"on_the_way":true})");
}

bool HoldSignIn(const StandIns& services, HWND main) {
    if (!ClickTab(main, "赚话费")) return Fail("no credit tab");
    HWND sign = Part(main, "shownResult");
    if (sign == nullptr) return Fail("no sign-in panel");
    const size_t held = Held(services);
    if (!ClickButton(sign, 0)) return Fail("no sign-in button");
    return WaitHeld(services, held, "the sign-in");
}

bool HoldRecharge(const StandIns& services, HWND main) {
    if (!ClickTab(main, "赚话费")) return Fail("no credit tab");
    HWND page = Part(main, "signPanelShown");
    if (page == nullptr) return Fail("no credit page");
    if (!ClickButton(page, KNChargeDialog::RechargeBar)) return Fail("no recharge bar");
    HWND panel = Part(main, "stripShown");
    if (panel == nullptr) return Fail("no recharge panel");
    ::SendMessageA(::GetDlgItem(panel, KNRechargeDialog::IDC_CARD), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>("8800000000000001"));
    ::SendMessageA(::GetDlgItem(panel, KNRechargeDialog::IDC_PASSWORD), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>("12345678"));
    const size_t held = Held(services);
    if (!ClickCaption(panel, "充值")) return Fail("no recharge button");
    return WaitHeld(services, held, "the recharge");
}

bool HoldContactSync(const StandIns& services, HWND main) {
    if (!ClickTab(main, "通讯录")) return Fail("no contacts tab");
    HWND page = Part(main, "callRequests");
    if (page == nullptr) return Fail("no contact page");
    const size_t held = Held(services);
    if (!ClickButton(page, CContact::SyncButton)) return Fail("no synchronise button");
    return WaitHeld(services, held, "the synchronisation");
}

bool HoldGroupSave(const StandIns& services, const ProgramRun& run, HWND main) {
    if (!ClickTab(main, "群呼")) return Fail("no group tab");
    HWND groups = Part(main, "refreshPending");
    if (groups == nullptr) return Fail("no group page");
    // The tab's own reload of the groups is over: the page takes a new one.
    if (!WaitUntil([&] { return !Flag(main, "groupReloadRunning") && !Flag(groups, "refreshPending"); })) {
        return Fail("the group page's reload never ended");
    }
    if (!ClickButton(groups, 0)) return Fail("no new-group button");
    HWND editor = nullptr;
    if (!WaitUntil([&] {
            editor = WindowWhere(run.ProcessId(), [](const Json::Value& s) { return s["groupMode"].asBool(); });
            return editor != nullptr;
        })) {
        return Fail("no group editor");
    }
    // Named once the editor has opened empty.
    if (!WaitUntil([&] {
            ::SendMessageA(::GetDlgItem(editor, KNSearcherDialog::IDC_NAME), WM_SETTEXT, 0,
                           reinterpret_cast<LPARAM>("bench"));
            return Probe(editor)["state"]["nameText"].asString() == "bench";
        })) {
        return Fail("the group could not be named");
    }
    const size_t held = Held(services);
    if (!ClickButton(editor, KNSearcherDialog::OkButton)) return Fail("no OK on the editor");
    return WaitHeld(services, held, "the group save");
}

// The login window: shown and nothing of its surface, nor of its page's,
// left to paint. Asked without a message: the window's thread may be busy.
bool Painted(HWND window) {
    if (!::IsWindowVisible(window) || ::GetUpdateRect(window, nullptr, FALSE)) return false;
    for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::IsWindowVisible(child) && ::GetUpdateRect(child, nullptr, FALSE)) return false;
    }
    return true;
}

bool RunOnce(Program& p, size_t which, StandIns& services, const std::string& temp) {
    const Case& c = kCases[which];
    // Each run from the fixture's state: the last run's group was stored
    // once its save was let go.
    services.ClearFaults();
    services.ResetState();
    services.Post("/sip/reset", "{}");
    ::DeleteFileA(p.folder->File("config.ini").c_str());
    ProgramRun run(p.folder->Exe(), temp);
    if (!run.Started()) return Fail(p.label + " did not start");
    HWND login = run.WaitForWindow("登录", true, 60000, 2);
    if (login == nullptr) return Fail(p.label + " showed no login window");
    if (!PostLogin(login, kAccount, kPassword)) return Fail("no login page");
    HWND main = run.WaitForWindow("Vonari", true, 60000, 2);
    if (main == nullptr) return Fail("no main window");
    // The login's own work done, as every build's probe says it: its group
    // reload, and its synchronisation, after which the page offers another.
    if (!ClickTab(main, "通讯录")) return Fail("no contacts tab");
    HWND page = Part(main, "callRequests");
    if (page == nullptr || !WaitUntil([&] {
            const Json::Value p = Probe(page)["state"];
            return p["contacts"].asInt() == 8 && p["syncButtonShown"].asBool() && !p["syncRunning"].asBool() &&
                   !Flag(main, "loginGroupReloadRunning");
        })) {
        return Fail("the login's work did not settle");
    }
    if (c.held != 0 && !HoldTheService(services)) return Fail("no fault set");
    if ((c.held & SignIn) && !HoldSignIn(services, main)) return false;
    if ((c.held & Recharge) && !HoldRecharge(services, main)) return false;
    if ((c.held & ContactSync) && !HoldContactSync(services, main)) return false;
    if ((c.held & GroupSave) && !HoldGroupSave(services, run, main)) return false;

    ::PostMessageA(main, WM_COMMAND, 32795, 0);
    HWND confirm = nullptr;
    Json::Value ok;
    if (!WaitUntil([&] {
            confirm = WindowWhere(run.ProcessId(), [](const Json::Value& s) {
                for (const Json::Value& control : s["controls"]) {
                    if (control["caption"].asString() == Utf8("您确定要退出，更换其他用户登录吗？")) return true;
                }
                return false;
            });
            if (confirm == nullptr) return false;
            ok = DrawnControl(confirm, "button", Utf8("确定"));
            return ok.isObject();
        })) {
        return Fail("no question");
    }
    // Everything the question brought has been answered before the click.
    Probe(main);
    StallWatch watch(run.ThreadId());
    watch.Begin();
    const double clicked = NowMs();
    PostClick(confirm, ok["rect"]);
    double shown = 0, painted = 0;
    if (!WaitUntil([&] {
            if (shown == 0 && ::IsWindowVisible(login)) shown = NowMs();
            if (shown != 0 && painted == 0 && Painted(login)) painted = NowMs();
            return painted != 0;
        })) {
        return Fail("no login window after OK");
    }
    // The probe is answered by the user-interface thread: it is free again.
    Probe(login);
    const double answering = NowMs();
    Figures& f = p.cases[which];
    f.shown.push_back(shown - clicked);
    f.answering.push_back(answering - clicked);
    f.painted.push_back(painted - clicked);
    f.stall.push_back(watch.Longest());
    watch.Stop();
    if (::IsWindowVisible(main)) Fail("the main window stayed after OK");

    // The held requests go now, answered for an account that has gone.
    services.ClearFaults();
    if (run.Close() != 0) Fail("a run of " + p.label + " did not end with 0");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* readyEnv = std::getenv("VONARI_STANDINS_READY");
    if (readyEnv == nullptr) {
        std::fprintf(stderr, "logout_bench: run it under standins.py run (VONARI_STANDINS_READY)\n");
        return 2;
    }
    StandIns services(test_paths::FromHost(readyEnv));
    if (!services.Ready()) {
        std::fprintf(stderr, "logout_bench: the stand-ins are not ready\n");
        return 2;
    }
    int runs = 5;
    // --case N: that case alone (0 nothing held, 2 all four held).
    int only = -1;
    std::vector<std::pair<std::string, std::string>> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--program" && i + 1 < argc) {
            const std::string item = argv[++i];
            const size_t eq = item.find('=');
            if (eq == std::string::npos) {
                std::fprintf(stderr, "logout_bench: --program LABEL=EXE\n");
                return 2;
            }
            const std::string exe = item.substr(eq + 1);
            given.emplace_back(item.substr(0, eq), exe[0] == '/' ? test_paths::FromHost(exe) : exe);
        } else if (arg == "--case" && i + 1 < argc) {
            only = std::atoi(argv[++i]);
            if (only < 0 || only >= static_cast<int>(kCaseCount)) {
                std::fprintf(stderr, "logout_bench: --case 0 to %d\n", static_cast<int>(kCaseCount) - 1);
                return 2;
            }
        } else {
            runs = std::max(1, std::atoi(arg.c_str()));
        }
    }
    std::vector<Program> programs;
    if (given.empty()) given.emplace_back("vonari.exe", "");
    for (const auto& g : given) {
        Program p;
        p.label = g.first;
        p.folder = std::make_unique<ProgramFolderCopy>(services.ServiceIniLines());
        if (!p.folder->Ok() || (!g.second.empty() && !::CopyFileA(g.second.c_str(), p.folder->Exe().c_str(), FALSE))) {
            std::fprintf(stderr, "logout_bench: cannot make the program folder of %s\n", g.first.c_str());
            return 1;
        }
        programs.push_back(std::move(p));
    }
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);

    const std::string loadBefore = LoadAverage();
    for (int i = 0; i < runs; ++i) {
        for (size_t c = 0; c < kCaseCount; ++c) {
            if (only >= 0 && c != static_cast<size_t>(only)) continue;
            // In turn, starting with another build each time.
            for (size_t k = 0; k < programs.size(); ++k) {
                if (!RunOnce(programs[(i + k) % programs.size()], c, services, temp)) return 1;
            }
        }
    }
    const std::string loadAfter = LoadAverage();

    std::printf("%d runs of each case and build, in turn; median (best, worst)\n", runs);
    std::printf("load average (1, 5, 15 min): %s before, %s after\n\n",
                loadBefore.empty() ? "unknown" : loadBefore.c_str(), loadAfter.empty() ? "unknown" : loadAfter.c_str());
    std::printf("| Case | What |");
    for (const Program& p : programs) std::printf(" %s |", p.label.c_str());
    std::printf("\n|---|---|");
    for (size_t k = 0; k < programs.size(); ++k) std::printf("---|");
    std::printf("\n");
    struct Row {
        const char* what;
        std::vector<double> Figures::*values;
        double limit;
    };
    const Row rows[] = {
        {"OK to the login window shown", &Figures::shown, 0},
        {"OK to the login window drawn", &Figures::painted, kLoginWindowLimitMs},
        {"OK to the user-interface thread answering again", &Figures::answering, 0},
        {"longest stall of the user-interface thread", &Figures::stall, 0},
    };
    for (size_t c = 0; c < kCaseCount; ++c) {
        if (only >= 0 && c != static_cast<size_t>(only)) continue;
        for (const Row& row : rows) {
            std::printf("| %s | %s |", kCases[c].name, row.what);
            for (const Program& p : programs) {
                const std::vector<double>& v = p.cases[c].*row.values;
                const double worst = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
                std::printf(" %.0f ms (%.0f, %.0f)", Median(v), Best(v), worst);
                if (row.limit > 0) std::printf(Median(v) <= row.limit ? ", met" : ", NOT MET");
                std::printf(" |");
            }
            std::printf("\n");
        }
    }
    return 0;
}
