// vonari.exe as a whole, against stand-ins on free ports: start to the login
// window answering the probe, the login click to the main window, and what
// the process holds at idle after login. A plain program, run by hand (see
// docs/performance.md), not a test.
#include "../tests/support/ProgramRun.h"
#include "../tests/support/StandIns.h"
#include "../tests/support/TestPaths.h"
#include "core/ContactDatabase.h"

#include <psapi.h>

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <vector>

namespace {

Json::Value Probe(HWND window) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(ProbeSnapshot(window));
    Json::parseFromStream(builder, in, &value, &errors);
    return value;
}

double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 60000) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    }
    return true;
}

// The probe speaks UTF-8, the program GBK.
std::string Utf8(const char* gbk) {
    wchar_t wide[256] = {};
    char out[512] = {};
    ::MultiByteToWideChar(936, 0, gbk, -1, wide, 256);
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, sizeof out, nullptr, nullptr);
    return out;
}

HWND ChildHolding(HWND parent, int controlId) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgItem(child, controlId) != nullptr) return child;
    }
    return nullptr;
}

// Types into the login page and posts the click on "登录"; the time taken
// starts at the click.
bool PostLogin(HWND login, const char* account, const char* password) {
    HWND page = ChildHolding(login, 1003);
    if (page == nullptr) return false;
    for (int id : {1003, 1004}) {
        HWND edit = ::GetDlgItem(page, id);
        ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        for (const char* c = id == 1003 ? account : password; *c != '\0'; ++c) {
            ::SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*c), 1);
        }
    }
    // The drawn button is on the probe once the page has painted.
    Json::Value button;
    WaitUntil([&] {
        const Json::Value snapshot = Probe(page);
        for (const Json::Value& c : snapshot["state"]["controls"]) {
            if (c["kind"].asString() == "button" && c["caption"].asString() == Utf8("登录")) button = c;
        }
        return button.isObject();
    });
    if (!button.isObject()) return false;
    const Json::Value& r = button["rect"];
    const LPARAM at = MAKELPARAM((r[0].asInt() + r[2].asInt()) / 2, (r[1].asInt() + r[3].asInt()) / 2);
    ::PostMessageA(page, WM_MOUSEMOVE, 0, at);
    ::PostMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(page, WM_LBUTTONUP, 0, at);
    return true;
}

struct Holding {
    double privateMb = 0;
    double workingSetMb = 0;
    DWORD gdi = 0;
    DWORD user = 0;
};

Holding HeldBy(HANDLE process) {
    Holding h;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
        // Wine fills the working set and the page-file use of another process,
        // not always its private bytes.
        const SIZE_T privateBytes = counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
        h.privateMb = static_cast<double>(privateBytes) / (1024.0 * 1024.0);
        h.workingSetMb = static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
    }
    h.gdi = ::GetGuiResources(process, GR_GDIOBJECTS);
    h.user = ::GetGuiResources(process, GR_USEROBJECTS);
    return h;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double Best(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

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

    std::vector<double> privateMb, workingSet, gdi, user;
    for (const Holding& h : idle) {
        privateMb.push_back(h.privateMb);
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
    std::printf("| working set at idle after login | %.1f MB | %.1f MB | %d |\n", Median(workingSet),
                Best(workingSet), runs);
    std::printf("| GDI objects at idle after login | %.0f | %.0f | %d |\n", Median(gdi), Best(gdi), runs);
    std::printf("| USER objects at idle after login | %.0f | %.0f | %d |\n", Median(user), Best(user), runs);
    return 0;
}
