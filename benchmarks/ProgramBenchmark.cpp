// vonari.exe as a whole, against stand-ins on free ports: start to the login
// window answering the probe, the login click to the main window, and what
// the process holds at idle after login. A plain program, run by hand (see
// docs/performance.md), not a test.
#include "../tests/support/ProgramRun.h"
#include "../tests/support/StandIns.h"
#include "../tests/support/TestPaths.h"
#include "ProgramDriving.h"
#include "core/ContactDatabase.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace bench;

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
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    ProgramFolderCopy folder(services.ServiceIniLines());
    if (!folder.Ok()) {
        std::fprintf(stderr, "program_bench: cannot copy the program folder\n");
        return 1;
    }
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);

    std::vector<double> toLogin, toMain;
    std::vector<Holding> idle;
    for (int i = 0; i < runs; ++i) {
        services.Post("/sip/reset", "{}");
        // Each run a first start: no saved login, no contact file.
        ::DeleteFileA(folder.File("config.ini").c_str());
        ::DeleteFileA(folder.File("local\\contact\\13800138000.db").c_str());
        const double started = NowMs();
        ProgramRun run(folder.Exe(), temp);
        HWND login = run.WaitForWindow("登录", true, 60000);
        if (login == nullptr) {
            std::fprintf(stderr, "program_bench: no login window\n");
            return 1;
        }
        toLogin.push_back(NowMs() - started);
        if (!PostLogin(login, "13800138000", "123456")) {
            std::fprintf(stderr, "program_bench: no login button\n");
            return 1;
        }
        const double clicked = NowMs();
        HWND main = run.WaitForWindow("Vonari", true, 60000);
        if (main == nullptr) {
            std::fprintf(stderr, "program_bench: no main window\n");
            return 1;
        }
        toMain.push_back(NowMs() - clicked);
        // Idle: the balance shown and the contacts stored.
        WaitUntil([&] { return Probe(main)["state"]["balance"].asString() == "12.50"; });
        const std::string copy = std::string(temp) + "program-bench-contacts.db";
        WaitUntil([&] {
            if (!::CopyFileA(folder.File("local\\contact\\13800138000.db").c_str(), copy.c_str(), FALSE)) {
                return false;
            }
            ContactDatabase db;
            db.Open(copy.c_str());
            return db.GetContacts().size() == 8;
        });
        idle.push_back(HeldBy(run.Process()));
        if (run.Close() != 0) std::fprintf(stderr, "program_bench: run %d did not end with 0\n", i);
    }

    std::vector<double> privateMb, linuxPrivate, workingSet, gdi, user;
    for (const Holding& h : idle) {
        privateMb.push_back(h.privateMb);
        linuxPrivate.push_back(h.linuxPrivateMb);
        workingSet.push_back(h.workingSetMb);
        gdi.push_back(h.gdi);
        user.push_back(h.user);
    }
    std::printf("| What | median | best | runs |\n|---|---|---|---|\n");
    std::printf("| start to the login window answering the probe | %.0f ms | %.0f ms | %d |\n", Median(toLogin),
                Best(toLogin), runs);
    std::printf("| login click to the main window answering the probe | %.0f ms | %.0f ms | %d |\n", Median(toMain),
                Best(toMain), runs);
    std::printf("| private bytes at idle after login | %.1f MB | %.1f MB | %d |\n", Median(privateMb),
                Best(privateMb), runs);
    std::printf("| private memory on the Linux side (smaps) at idle after login | %.1f MB | %.1f MB | %d |\n",
                Median(linuxPrivate), Best(linuxPrivate), runs);
    std::printf("| working set at idle after login | %.1f MB | %.1f MB | %d |\n", Median(workingSet),
                Best(workingSet), runs);
    std::printf("| GDI objects at idle after login | %.0f | %.0f | %d |\n", Median(gdi), Best(gdi), runs);
    std::printf("| USER objects at idle after login | %.0f | %.0f | %d |\n", Median(user), Best(user), runs);
    return 0;
}
