// How long vonari.exe takes from its start to a login window that answers
// the test probe, and how much private memory it holds then; medians of
// repeated runs from a copy of the program folder.
//   startup_bench [RUNS]
#include "../tests/support/ProgramRun.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    ProgramFolderCopy folder("");
    if (!folder.Ok()) {
        std::fprintf(stderr, "startup_bench: the program folder could not be copied (VONARI_BUILD_DIR?)\n");
        return 1;
    }
    std::vector<double> times;
    std::vector<double> privateMb;
    std::vector<double> workingSetMb;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ProgramRun run(folder.Exe(), std::string());
        if (!run.Started() || run.WaitForWindow("登录", true, 60000, 2) == nullptr) {
            std::fprintf(stderr, "startup_bench: run %d showed no login window\n", i + 1);
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        PROCESS_MEMORY_COUNTERS_EX memory{};
        memory.cb = sizeof memory;
        if (::GetProcessMemoryInfo(run.Process(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
            // Wine fills only the page-file figure for another process;
            // on Windows it equals PrivateUsage (the commit charge).
            const SIZE_T bytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
            privateMb.push_back(bytes / (1024.0 * 1024.0));
            workingSetMb.push_back(memory.WorkingSetSize / (1024.0 * 1024.0));
        }
        if (run.Close() != 0) {
            std::fprintf(stderr, "startup_bench: run %d did not end cleanly\n", i + 1);
            return 1;
        }
    }
    std::printf("start to a login window answering the probe, %d runs: median %.0f ms, best %.0f ms\n", runs,
                Median(times), *std::min_element(times.begin(), times.end()));
    if (!privateMb.empty()) {
        std::printf("private memory (PrivateUsage) then: median %.1f MB, least %.1f MB; working set median %.1f MB\n",
                    Median(privateMb), *std::min_element(privateMb.begin(), privateMb.end()), Median(workingSetMb));
    }
    return 0;
}
