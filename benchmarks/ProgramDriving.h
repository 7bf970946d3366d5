// vonari.exe driven from outside for the whole-program benchmarks: probe
// reads, waits, a posted login and what the process holds.
#pragma once

#include <windows.h>

#include "../tests/support/GbkText.h"
#include "../tests/support/PumpWhileWaiting.h"

#include <json/json.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace bench {

Json::Value Probe(HWND window);
double NowMs();
// Pumps this thread's messages while it waits; false after the bound. Asks
// often, so the figures are not rounded up to the step.
inline bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 60000) {
    return PumpWhileWaiting(done, timeoutMs, 5);
}
// A drawn control of the window's probe ("button", "tab", ...) by caption or
// by index; null when it is not drawn (yet).
Json::Value DrawnControl(HWND window, const char* kind, const std::string& caption, int index = -1);
// A click posted at the centre of a probe rectangle, in the window's client
// coordinates.
void PostClick(HWND window, const Json::Value& rect);
// The first window under `window` whose probe state passes the test.
HWND ChildWhere(HWND window, const std::function<bool(const Json::Value&)>& test);
// A visible top-level window of the process whose probe state passes the test.
HWND WindowWhere(DWORD pid, const std::function<bool(const Json::Value&)>& test);
// Types into the login window's page, a key every keyPauseMs as a subscriber
// would, and posts the click on "登录".
bool PostLogin(HWND login, const char* account, const char* password, DWORD keyPauseMs = 0);
// The same in two steps: the typing, which gives the page (null without
// one), and the click on its drawn "登录" button once it is painted.
HWND TypeLogin(HWND login, const char* account, const char* password, DWORD keyPauseMs = 0);
bool PostLoginClick(HWND page);

// A figure that could not be read: never a number that passes for one (a
// process not found is no process of 0 MB).
constexpr double kNotRead = std::numeric_limits<double>::quiet_NaN();
inline bool IsRead(double figure) { return !std::isnan(figure); }

// Each figure kNotRead when its reading failed.
struct Holding {
    double privateMb = kNotRead;
    // Private_Clean + Private_Dirty of the process's Wine process on the Linux
    // side (what start_compare.py reads). It also counts Wine's own library
    // pages that no other Wine process maps then.
    double linuxPrivateMb = kNotRead;
    // Private_Dirty alone: the pages the process has written.
    double linuxDirtyMb = kNotRead;
    double workingSetMb = kNotRead;
    DWORD handles = 0;
    // Its threads: under Wine each holds about a megabyte of written memory.
    double threads = kNotRead;
    DWORD gdi = 0;
    DWORD user = 0;
};
Holding HeldBy(HANDLE process);
// "12.3 MB", or "not read".
std::string MbText(double mb);

// How long the user-interface thread of another process leaves a message
// unanswered: from its start, a thread sends WM_NULL to a window of that
// thread every 20 ms and keeps the longest wait for the answer.
class StallWatch {
public:
    // Watches the thread through any of its top-level windows, hidden ones
    // too, as soon as it has one.
    explicit StallWatch(DWORD thread);
    ~StallWatch();
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;
    // A new span: its longest wait starts from nothing. The span's longest
    // wait, in ms; also a send still waiting counts as long as it has waited.
    void Begin();
    double Longest() const;
    void Stop();

private:
    void Run();
    DWORD thread_;
    mutable CRITICAL_SECTION lock_;
    double longest_ = 0;
    double spanStart_ = 0;
    double sentAt_ = -1;  // a send under way: when it went; -1 none
    volatile LONG stop_ = 0;
    HANDLE thread_handle_ = nullptr;
};

// The machine's load average over 1, 5 and 15 minutes, as uptime gives it
// (read from the Linux side); empty when it cannot be read.
std::string LoadAverage();

double Median(std::vector<double> v);
double Best(const std::vector<double>& v);

}  // namespace bench
