// vonari.exe as a whole, against stand-ins on free ports, as a newcomer's
// first start: start to the login window, the account and password typed a
// key at a time, the login click to the main window and to its first paint,
// the longest the user-interface thread left a message unanswered on the
// way, and what the process holds at the login window and at idle after
// login. Other builds of vonari.exe run beside it in the same run (each
// start in turn). Each figure that has a limit says whether its median meets
// it, and the last lines which limits each build meets, with the machine's
// load beside them. A plain program, run by hand (see docs/performance.md),
// not a test.
//
//   program_bench [RUNS] [--key-ms N] [--program LABEL=EXE]...
#include "../tests/support/ProgramRun.h"
#include "../tests/support/StandIns.h"
#include "../tests/support/TestPaths.h"
#include "ProgramDriving.h"
#include "core/ContactDatabase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace bench;

namespace {

const char kAccount[] = "13800138000";
const char kPassword[] = "123456";

// One build of the program: its own copy of the program folder and what its
// runs measured.
struct Program {
    std::string label;
    std::unique_ptr<ProgramFolderCopy> folder;
    std::vector<double> toLogin, startStall, typingStall, toMain, toPaint, loginStall, wholeStall;
    std::vector<Holding> atLogin, idle;
};

// The most a figure may reach; 0: no limit, shown for the record.
struct Row {
    const char* what;
    const char* unit;
    double limit;
    std::function<std::vector<double>(const Program&)> values;
};

// The subscriber's limits: no pause felt at the start or while typing, the
// main window soon after the click, and the memory the program writes.
constexpr double kStallLimitMs = 100;
constexpr double kToMainLimitMs = 500;
constexpr double kLoginWindowMemoryLimitMb = 18;
constexpr double kLoggedInMemoryLimitMb = 25;

std::vector<double> Of(const std::vector<Holding>& held, double Holding::*field) {
    std::vector<double> v;
    for (const Holding& h : held) v.push_back(h.*field);
    return v;
}

// Idle after login is read no sooner than this after the main window shows.
constexpr double kSettleMs = 5000;

// The main window's probe says the login's work is done: the system messages'
// first pass and the contact synchronisation delivered, no request, group
// reload, book write or advertisement page under way. A build whose probe
// does not say one of these (an older one run beside) is not waited for it.
bool Settled(const Json::Value& state) {
    for (const char* busy : {"signInRunning", "loginGroupReloadRunning", "groupChangeRunning", "groupReloadRunning",
                             "contactSyncRunning", "bookWritesPending", "advertPagesRunning", "advertPagesLoading"}) {
        if (state[busy].asBool()) return false;
    }
    for (const char* done : {"pollsDelivered", "syncsFinished"}) {
        if (state.isMember(done) && state[done].asInt() < 1) return false;
    }
    return true;
}

// The main window's first paint: shown, and nothing of its surface left to
// paint.
bool Painted(HWND window) { return ::IsWindowVisible(window) && !::GetUpdateRect(window, nullptr, FALSE); }

bool RunOnce(Program& p, StandIns& services, const std::string& temp, DWORD keyMs) {
    services.Post("/sip/reset", "{}");
    // Each run a first start: no saved login, no contact file.
    ::DeleteFileA(p.folder->File("config.ini").c_str());
    ::DeleteFileA(p.folder->File("local\\contact\\13800138000.db").c_str());
    const double started = NowMs();
    ProgramRun run(p.folder->Exe(), temp);
    if (!run.Started()) {
        std::fprintf(stderr, "program_bench: %s did not start\n", p.label.c_str());
        return false;
    }
    StallWatch watch(run.ThreadId());
    HWND login = run.WaitForWindow("登录", true, 60000, 2);
    if (login == nullptr) {
        std::fprintf(stderr, "program_bench: %s showed no login window\n", p.label.c_str());
        return false;
    }
    p.toLogin.push_back(NowMs() - started);
    p.startStall.push_back(watch.Longest());

    watch.Begin();
    HWND page = TypeLogin(login, kAccount, kPassword, keyMs);
    if (page == nullptr) {
        std::fprintf(stderr, "program_bench: no login page\n");
        return false;
    }
    p.typingStall.push_back(watch.Longest());
    p.atLogin.push_back(HeldBy(run.Process()));

    watch.Begin();
    if (!PostLoginClick(page)) {
        std::fprintf(stderr, "program_bench: no login button\n");
        return false;
    }
    const double clicked = NowMs();
    HWND main = run.WaitForWindow("Vonari", true, 60000, 2);
    if (main == nullptr) {
        std::fprintf(stderr, "program_bench: no main window\n");
        return false;
    }
    const double mainShown = NowMs();
    p.toMain.push_back(mainShown - clicked);
    WaitUntil([&] { return Painted(main); });
    p.toPaint.push_back(NowMs() - clicked);
    p.loginStall.push_back(watch.Longest());
    watch.Stop();
    p.wholeStall.push_back((std::max)({p.startStall.back(), p.typingStall.back(), p.loginStall.back()}));

    // Idle: the login's work settled, where a subscriber looks at the main
    // window. The balance shown, the contacts stored, ...
    WaitUntil([&] { return Probe(main)["state"]["balance"].asString() == "12.50"; });
    const std::string copy = temp + "program-bench-contacts.db";
    WaitUntil([&] {
        if (!::CopyFileA(p.folder->File("local\\contact\\13800138000.db").c_str(), copy.c_str(), FALSE)) {
            return false;
        }
        ContactDatabase db;
        db.Open(copy.c_str());
        return db.GetContacts().size() == 8;
    });
    // ... nothing else under way, and a few seconds gone since the main
    // window came.
    if (!WaitUntil([&] { return Settled(Probe(main)["state"]); })) {
        std::fprintf(stderr, "program_bench: the login's work did not settle\n");
        return false;
    }
    WaitUntil([&] { return NowMs() - mainShown >= kSettleMs; }, static_cast<DWORD>(kSettleMs) + 1000);
    p.idle.push_back(HeldBy(run.Process()));
    if (run.Close() != 0) std::fprintf(stderr, "program_bench: a run of %s did not end with 0\n", p.label.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* readyEnv = std::getenv("VONARI_STANDINS_READY");
    if (readyEnv == nullptr) {
        std::fprintf(stderr, "program_bench: run it under standins.py run (VONARI_STANDINS_READY)\n");
        return 2;
    }
    StandIns services(test_paths::FromHost(readyEnv));
    if (!services.Ready()) {
        std::fprintf(stderr, "program_bench: the stand-ins are not ready\n");
        return 2;
    }
    int runs = 7;
    // A key every 150 ms: a subscriber who knows the number by heart.
    DWORD keyMs = 150;
    std::vector<std::pair<std::string, std::string>> given;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--key-ms" && i + 1 < argc) {
            keyMs = static_cast<DWORD>(std::atoi(argv[++i]));
        } else if (arg == "--program" && i + 1 < argc) {
            const std::string item = argv[++i];
            const size_t eq = item.find('=');
            if (eq == std::string::npos) {
                std::fprintf(stderr, "program_bench: --program LABEL=EXE\n");
                return 2;
            }
            const std::string exe = item.substr(eq + 1);
            given.emplace_back(item.substr(0, eq), exe[0] == '/' ? test_paths::FromHost(exe) : exe);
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
            std::fprintf(stderr, "program_bench: cannot make the program folder of %s\n", g.first.c_str());
            return 1;
        }
        programs.push_back(std::move(p));
    }
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);

    const std::string loadBefore = LoadAverage();
    for (int i = 0; i < runs; ++i) {
        // In turn, starting with another build each time.
        for (size_t k = 0; k < programs.size(); ++k) {
            if (!RunOnce(programs[(i + k) % programs.size()], services, temp, keyMs)) return 1;
        }
    }

    const Row rows[] = {
        {"start to the login window answering the probe", "ms", 0, [](const Program& p) { return p.toLogin; }},
        {"longest stall, start to the login window answering", "ms", kStallLimitMs,
         [](const Program& p) { return p.startStall; }},
        {"longest stall while the account and password are typed", "ms", kStallLimitMs,
         [](const Program& p) { return p.typingStall; }},
        {"login click to the main window shown and answering the probe", "ms", kToMainLimitMs,
         [](const Program& p) { return p.toMain; }},
        {"login click to the main window's first paint", "ms", 0, [](const Program& p) { return p.toPaint; }},
        {"longest stall, login click to the first paint", "ms", 0, [](const Program& p) { return p.loginStall; }},
        {"longest stall, start to the first paint after login", "ms", 0,
         [](const Program& p) { return p.wholeStall; }},
        {"written memory (Private_Dirty) at the login window, typed", "MB", kLoginWindowMemoryLimitMb,
         [](const Program& p) { return Of(p.atLogin, &Holding::linuxDirtyMb); }},
        {"Private_Clean + Private_Dirty at the login window, typed", "MB", 0,
         [](const Program& p) { return Of(p.atLogin, &Holding::linuxPrivateMb); }},
        {"written memory (Private_Dirty) at idle after login", "MB", kLoggedInMemoryLimitMb,
         [](const Program& p) { return Of(p.idle, &Holding::linuxDirtyMb); }},
        {"Private_Clean + Private_Dirty at idle after login", "MB", 0,
         [](const Program& p) { return Of(p.idle, &Holding::linuxPrivateMb); }},
        {"private bytes (Wine's page-file use) at idle after login", "MB", 0,
         [](const Program& p) { return Of(p.idle, &Holding::privateMb); }},
        {"working set at idle after login", "MB", 0, [](const Program& p) { return Of(p.idle, &Holding::workingSetMb); }},
        {"threads at idle after login", "threads", 0, [](const Program& p) { return Of(p.idle, &Holding::threads); }},
    };
    const std::string loadAfter = LoadAverage();
    std::printf("%d first starts of each, in turn; a key typed every %lu ms; median (best)\n", runs,
                static_cast<unsigned long>(keyMs));
    std::printf("load average (1, 5, 15 min): %s before, %s after\n",
                loadBefore.empty() ? "unknown" : loadBefore.c_str(), loadAfter.empty() ? "unknown" : loadAfter.c_str());
    std::printf("a limit is met when the median is within it\n\n");
    std::printf("| What | limit |");
    for (const Program& p : programs) std::printf(" %s |", p.label.c_str());
    std::printf("\n|---|---|");
    for (size_t k = 0; k < programs.size(); ++k) std::printf("---|");
    std::printf("\n");
    std::vector<std::vector<std::string>> missed(programs.size());
    bool allRead = true;
    int limits = 0;
    for (const Row& row : rows) {
        const bool mb = std::strcmp(row.unit, "MB") == 0;
        if (row.limit > 0) {
            ++limits;
            std::printf("| %s | %.0f %s |", row.what, row.limit, row.unit);
        } else {
            std::printf("| %s | |", row.what);
        }
        for (size_t k = 0; k < programs.size(); ++k) {
            const std::vector<double> v = row.values(programs[k]);
            // A reading that failed is no figure: it meets no limit.
            const long unread = static_cast<long>(std::count_if(v.begin(), v.end(), [](double x) { return !IsRead(x); }));
            if (v.empty() || unread > 0) {
                allRead = false;
                if (v.empty()) {
                    std::printf(" not read");
                } else {
                    std::printf(" not read in %ld of %ld runs", unread, static_cast<long>(v.size()));
                }
                if (row.limit > 0) {
                    std::printf(", NOT MET");
                    missed[k].push_back(std::string(row.what) + " (not read)");
                }
                std::printf(" |");
                continue;
            }
            const char* format = mb ? " %.1f %s (%.1f)" : " %.0f %s (%.0f)";
            std::printf(format, Median(v), row.unit, Best(v));
            if (row.limit > 0) {
                const bool met = Median(v) <= row.limit;
                std::printf(met ? ", met" : ", NOT MET");
                if (!met) missed[k].push_back(row.what);
            }
            std::printf(" |");
        }
        std::printf("\n");
    }
    std::printf("\n");
    for (size_t k = 0; k < programs.size(); ++k) {
        std::printf("%s: %d of %d limits met", programs[k].label.c_str(), limits - static_cast<int>(missed[k].size()),
                    limits);
        for (size_t m = 0; m < missed[k].size(); ++m) std::printf("%s%s", m == 0 ? "; not met: " : "; ", missed[k][m].c_str());
        std::printf("\n");
    }
    if (!allRead) {
        std::fprintf(stderr, "program_bench: some figures could not be read\n");
        return 1;
    }
    return 0;
}
