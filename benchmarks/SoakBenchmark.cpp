// vonari.exe held for a long session against stand-ins on free ports: calls
// in a row from the dial pad, skin switches in the skin chooser, logouts and
// logins, with what the process holds before and after each. A plain
// program, run by scripts/soak.sh (see docs/performance.md), not a test.
#include "../tests/support/ProgramRun.h"
#include "../tests/support/StandIns.h"
#include "../tests/support/TestPaths.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNChangeSkinDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "ProgramDriving.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace bench;
using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNChangeSkinDialog;
using Kestrin::UI::Dialogs::KNMainDialog;

namespace {

const char kAccount[] = "13800138000";
const char kPassword[] = "123456";

// Reports on stderr why the soak stopped; its 1 becomes the program's exit code through main's
// returns.
int Fail(const char* what) {
    std::fprintf(stderr, "soak_bench: %s\n", what);
    return 1;
}

// One row of the final table: a label and what the process held at that moment, each figure
// kNotRead when its reading failed.
struct Mark {
    std::string when;
    Holding held;
};

// Reads a panel's text from the pad's probe state; a panel missing from the state gives an empty
// string, which matches no expected text.
std::string PadLine(HWND pad, const char* line) {
    return Probe(pad)["state"]["panels"][line]["text"].asString();
}

// Sent, not posted: each message is handled before the call returns, so timing taken around this
// call covers the program's handling of the click.
void SendClick(HWND window, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    ::SendMessageA(window, WM_MOUSEMOVE, 0, at);
    ::SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(window, WM_LBUTTONUP, 0, at);
}

// A login by the posted click, counted by the host: the main window shows
// and the host has one more successful login.
bool LogIn(const ProgramRun& run, HWND* main) {
    // Both windows must be found; the host's success count is read before the click so that the
    // wait below needs exactly one new successful login.
    HWND login = run.WaitForWindow("登录", true, 60000);
    HWND host = run.FindWindowTitled("KestrinIM");
    if (host == nullptr || login == nullptr) return false;
    const int before = Probe(host)["state"]["loginSuccesses"].asInt();
    if (!PostLogin(login, kAccount, kPassword)) return false;
    *main = run.WaitForWindow("Vonari", true, 60000);
    return *main != nullptr &&
           WaitUntil([&] { return Probe(host)["state"]["loginSuccesses"].asInt() == before + 1; });
}

size_t SipLogSize(const StandIns& services, const char* kind) {
    return services.GetJson(std::string("/sip/log?kind=") + kind)["records"].size();
}

// One call from the pad: the far end answers at once and hangs up after a
// moment. The time from the click on the call key to the talking state, 0
// when a loaded machine let the probe miss that state's short life.
bool Call(const StandIns& services, HWND main, HWND pad, int serial, double* setupMs) {
    services.Post("/sip/outcome", "{\"outcome\":\"hangup\",\"ring_ms\":0,\"after_ms\":400}");
    // The call_end count beforehand: the call is over for the far end once the log has more
    // records than this.
    const size_t ended = SipLogSize(services, "call_end");
    // A distinct number per call: serial 0 gives 13610000000, serial 199 gives 13610000199.
    const std::string number = "136" + std::to_string(10000000 + serial);
    ::SendMessageA(::GetDlgItem(pad, CKeyBoard::IDC_NUMBER_BOX), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(number.c_str()));
    Json::Value key;
    const Json::Value snapshot = Probe(pad);
    // The last shown button with the call key's index wins; if none is shown, the key stays null
    // and the call fails before any click.
    for (const Json::Value& b : snapshot["state"]["buttons"]) {
        if (b["index"].asInt() == CKeyBoard::ChargedCallKey && b["shown"].asBool()) key = b;
    }
    if (!key.isObject()) return false;
    // Taken before the posted click, which returns at once, so the time covers the whole handling
    // up to the talking state.
    const double clicked = NowMs();
    PostClick(pad, key["rect"]);
    *setupMs = 0;
    const bool over = WaitUntil([&] {
        // Only the first sighting sets the time; a state shown and gone between two polls leaves
        // it at 0.
        if (*setupMs == 0 && PadLine(pad, "stateLine") == Utf8("通话中...")) *setupMs = NowMs() - clicked;
        return SipLogSize(services, "call_end") > ended;
    });
    // Over for the program too: the panel says so and the pad takes calls.
    return over && WaitUntil([&] {
               // The far end's call_end alone is not enough: the next call needs the pad's ended
               // text and the main window out of the call.
               return PadLine(pad, "stateLine") == Utf8("通话结束！") && !Probe(main)["state"]["inCall"].asBool();
           });
}

}  // namespace

int main(int argc, char** argv) {
    const char* readyEnv = std::getenv("VONARI_STANDINS_READY");
    if (readyEnv == nullptr) return Fail("run it under standins.py run (VONARI_STANDINS_READY)");
    StandIns services(test_paths::FromHost(readyEnv));
    if (!services.Ready()) return Fail("the stand-ins are not ready");
    // atoi gives 0 for text that is no number, and max lifts it to 1, so "soak_bench x" still
    // makes one call.
    const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int switches = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    const int cycles = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;

    ProgramFolderCopy folder(services.ServiceIniLines());
    if (!folder.Ok()) return Fail("cannot copy the program folder");
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    services.Post("/sip/reset", "{}");
    ProgramRun run(folder.Exe(), temp);
    HWND main = nullptr;
    if (!LogIn(run, &main)) return Fail("no login");
    std::vector<Mark> marks;
    marks.push_back({"idle after login", HeldBy(run.Process())});

    // Calls in a row.
    HWND pad = ChildWhere(main, [](const Json::Value& s) { return s.isMember("numberText") && s.isMember("panels"); });
    if (pad == nullptr) return Fail("no dial pad");
    std::vector<double> setup;
    for (int i = 0; i < calls; ++i) {
        double ms = 0;
        if (!Call(services, main, pad, i, &ms)) {
            std::fprintf(stderr, "soak_bench: call %d did not go through (state %s, status %s, in call %d)\n",
                         i + 1, PadLine(pad, "stateLine").c_str(), PadLine(pad, "statusLine").c_str(),
                         Probe(main)["state"]["inCall"].asBool() ? 1 : 0);
            for (const char* kind : {"invite", "call_end"}) {
                std::string log;
                services.Get(std::string("/sip/log?kind=") + kind, &log);
                // Only the last 1200 characters of each log are printed; a shorter log is printed
                // whole.
                std::fprintf(stderr, "%s log, its end: %s\n", kind, log.substr(log.size() > 1200 ? log.size() - 1200 : 0).c_str());
            }
            return 1;
        }
        // Calls whose talking state was missed add no time, so the table's run count can be less
        // than the number of calls.
        if (ms > 0) setup.push_back(ms);
        // Taken only when at least 50 calls run; with exactly 50 calls, this row and the next are
        // read at the same point.
        if (i + 1 == 50) marks.push_back({"after 50 calls", HeldBy(run.Process())});
        if ((i + 1) % 25 == 0) std::fprintf(stderr, "soak_bench: %d calls\n", i + 1);
    }
    marks.push_back({"after " + std::to_string(calls) + " calls", HeldBy(run.Process())});

    // Skin switches between the first two built-in skins.
    const Json::Value skinButton = DrawnControl(main, "button", "", KNMainDialog::SkinButton);
    if (!skinButton.isObject()) return Fail("no skin button");
    PostClick(main, skinButton["rect"]);
    HWND chooser = nullptr;
    if (!WaitUntil([&] {
            chooser = WindowWhere(run.ProcessId(), [](const Json::Value& s) { return s.isMember("tiles"); });
            return chooser != nullptr;
        })) {
        return Fail("no skin chooser");
    }
    if (!WaitUntil([&] { return Probe(chooser)["state"]["tiles"].size() >= 3; })) return Fail("no skin tiles");
    std::vector<double> switchMs;
    for (int i = 0; i < switches; ++i) {
        // Alternates tiles: i 0 clicks tile 1, i 1 clicks tile 0, i 2 clicks tile 1 again.
        const CPoint o = KNChangeSkinDialog::TileOrigin(i % 2 == 0 ? 1 : 0);
        const double started = NowMs();
        SendClick(chooser, o.x + 110, o.y + 60);
        // Since SendClick returns only after the handling, this is the time the chooser took for
        // one click.
        switchMs.push_back(NowMs() - started);
        // The first switches load the other skin's pictures once; a rise
        // after them is what a leak looks like.
        if (i + 1 == 10) marks.push_back({"after 10 skin switches", HeldBy(run.Process())});
    }
    marks.push_back({"after " + std::to_string(switches) + " skin switches", HeldBy(run.Process())});
    SendClick(chooser, 700 - 24 + 12, 9);

    // Logouts and logins: the change of account, confirmed, and the same
    // account again.
    std::vector<double> loginMs;
    for (int i = 0; i < cycles; ++i) {
        ::PostMessageA(main, WM_COMMAND, 32795, 0);
        HWND confirm = nullptr;
        Json::Value ok;
        // Waits for the confirmation window and its drawn 确定 button together, since the button's
        // rectangle is needed for the click.
        if (!WaitUntil([&] {
                confirm = WindowWhere(run.ProcessId(), [](const Json::Value& s) {
                    for (const Json::Value& c : s["controls"]) {
                        if (c["caption"].asString() == Utf8("您确定要退出，更换其他用户登录吗？")) return true;
                    }
                    return false;
                });
                if (confirm == nullptr) return false;
                ok = DrawnControl(confirm, "button", Utf8("确定"));
                return ok.isObject();
            })) {
            return Fail("no confirmation of the logout");
        }
        PostClick(confirm, ok["rect"]);
        // The next login waits for the login window, so the main window must be gone first.
        if (!WaitUntil([&] { return !::IsWindowVisible(main); })) return Fail("the main window stayed");
        // Timed from before LogIn, so the figure includes waiting for the login window as well as
        // the login itself.
        const double started = NowMs();
        if (!LogIn(run, &main)) return Fail("no login after a logout");
        loginMs.push_back(NowMs() - started);
        // Taken after the first cycle only, and only when a second cycle follows, giving the point
        // from which later rises count.
        if (i == 0 && cycles > 1) marks.push_back({"after 1 logout/login cycle", HeldBy(run.Process())});
    }
    marks.push_back({"after " + std::to_string(cycles) + " logout/login cycles", HeldBy(run.Process())});
    // A nonzero exit code is reported, but the figures are still printed.
    if (run.Close() != 0) std::fprintf(stderr, "soak_bench: the program did not end with 0\n");

    std::printf("| When | private bytes | private on the Linux side | working set | handles | GDI | USER |\n"
                "|---|---|---|---|---|---|---|\n");
    // Handle, GDI and USER counts print as plain numbers; the MB figures go through MbText, which
    // prints "not read" for kNotRead.
    for (const Mark& m : marks) {
        std::printf("| %s | %s | %s | %s | %lu | %lu | %lu |\n", m.when.c_str(), MbText(m.held.privateMb).c_str(),
                    MbText(m.held.linuxPrivateMb).c_str(), MbText(m.held.workingSetMb).c_str(),
                    static_cast<unsigned long>(m.held.handles),
                    static_cast<unsigned long>(m.held.gdi), static_cast<unsigned long>(m.held.user));
    }
    std::printf("\n| What | median | best | runs |\n|---|---|---|---|\n");
    // The runs column shows how many calls gave a set-up time, out of all the calls made.
    std::printf("| call set-up: call key to the talking state | %.0f ms | %.0f ms | %d of %d |\n", Median(setup),
                Best(setup), static_cast<int>(setup.size()), calls);
    std::printf("| skin switch (a tile's click handled) | %.0f ms | %.0f ms | %d |\n", Median(switchMs),
                Best(switchMs), switches);
    std::printf("| login click to the main window, the login counted | %.0f ms | %.0f ms | %d |\n", Median(loginMs),
                Best(loginMs), cycles);
    return 0;
}
