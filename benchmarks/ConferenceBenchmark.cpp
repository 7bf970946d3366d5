// Prints how long a conference start takes to its reply over loopback,
// against a conference stand-in started for the run (docs/performance.md),
// which passes its ready file in VONARI_STANDINS_READY.
#include "core/IKNConferenceWindow.h"
#include "core/KNConfClient.h"
#include "core/ServiceSettings.h"

#include "../tests/support/MessagePump.h"
#include "../tests/support/StandIns.h"
#include "../tests/support/TestPaths.h"

#include <afx/afxwin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// MFC needs one global CWinApp object for AfxWinInit.
class BenchApp : public CWinApp {
public:
    BenchApp() : CWinApp("conference_bench") {}
};
BenchApp g_app;

// Notes when the window heard of the start's refusal.
class TimingWindow : public IKNConferenceWindow {
public:
    // Keeps only the latest status time; the refused runs read it after their wait.
    void ShowStatus(CString, int) override { shown = Clock::now(); }
    // The waits compare this count with its value before each start or stop.
    void OnConferenceEnded() override { ++ended; }
    void SetMemberStatus(const char*, int) override {}
    Clock::time_point shown;
    int ended = 0;
};

struct Figures {
    double median;
    double best;
};

// Sorts a copy: the median is index size/2 (100 of 200), and the best is the front.
Figures Summarise(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    return {runs[runs.size() / 2], runs.front()};
}

}  // namespace

int main() {
    const char* ready = std::getenv("VONARI_STANDINS_READY");
    // The window stays hidden; this benchmark only pumps messages for the callbacks.
    if (ready == nullptr || !AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_HIDE)) {
        std::fprintf(stderr, "run under the stand-ins: VONARI_STANDINS_READY names their ready file\n");
        return 2;
    }
    const StandIns standIns(ready[0] == '/' ? test_paths::FromHost(ready) : std::string(ready));
    if (standIns.ConferencePort() == 0) {
        std::fprintf(stderr, "the stand-ins run no conference service\n");
        return 2;
    }
    ServiceSettings settings = ServiceSettings::Get();
    settings.conferenceHost = "127.0.0.1";
    settings.conferencePort = standIns.ConferencePort();
    settings.conferenceKey = standIns.Info()["service_ini"]["ConferenceKey"].asString().c_str();
    settings.servicePassword = standIns.Info()["service_ini"]["ServicePassword"].asString().c_str();
    ServiceSettings::Set(settings);
    standIns.Post("/conference/script", R"({"on_start": [], "on_stop": []})");

    TimingWindow window;
    KNConfClient client(&window);
    if (client.Connect() != 0) {
        std::fprintf(stderr, "no connection to the conference stand-in\n");
        return 1;
    }
    const std::vector<CString> numbers{"13800138000", "13612345678", "13798765432"};
    const int kRuns = 200;

    // Accepted starts: from Start to the receive thread holding the reply's number.
    {
        // Clears the stored number under its lock, so the first wait below does not see a stale
        // one.
        std::lock_guard<std::mutex> hold(g_confLock);
        g_confNumber = 0;
    }
    std::vector<double> accepted;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Clock::now();
        // Any start that fails ends the whole run with exit code 1.
        if (client.Start(numbers) != 0) return 1;
        // Yields instead of sleeping, to keep the reply's latency visible; after 10 s without a
        // number, the run is recorded at about 10 s.
        while (ConfNumber() <= 0 && Clock::now() - start < std::chrono::seconds(10)) {
            ::SwitchToThread();  // leave the processor to the receive thread
        }
        accepted.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Stops and waits for the end callback, so the next start begins without a running
        // conference.
        const int before = window.ended;
        client.Stop();
        PumpUntil([&] { return window.ended > before; }, 10000);
    }

    // Refused starts: from Start to the refusal's text reaching the window on
    // the user-interface thread.
    standIns.Post("/conference/script", R"({"start_result": 301})");
    std::vector<double> refused;
    for (int i = 0; i < kRuns; ++i) {
        const int before = window.ended;
        const auto start = Clock::now();
        if (client.Start(numbers) != 0) return 1;
        PumpUntil([&] { return window.ended > before; }, 10000);
        // Timed up to the status callback itself, not to when the wait noticed the end.
        refused.push_back(std::chrono::duration<double, std::milli>(window.shown - start).count());
    }
    standIns.Post("/conference/reset", "{}");

    const Figures a = Summarise(accepted);
    const Figures r = Summarise(refused);
    std::printf("conference start to its reply, %d runs each (median, best):\n", kRuns);
    std::printf("  accepted, reply read by the receive thread:   %.3f ms, %.3f ms\n", a.median, a.best);
    std::printf("  refused, text shown on the interface thread:  %.3f ms, %.3f ms\n", r.median, r.best);
    AfxWinTerm();
    return 0;
}
