/*
 * Times the start-up for a developer: the constructor reads the trace file's path from the
 * environment once, and each Mark opens that file for appending, writes one line and closes it
 * again, so each line is written out before the next step runs.
 */
#include "core/StartupTrace.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>

namespace {

double MsSinceProcessStart() {
    FILETIME created{}, exited{}, kernel{}, user{}, now{};
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER a, b;
    a.LowPart = created.dwLowDateTime;
    a.HighPart = created.dwHighDateTime;
    b.LowPart = now.dwLowDateTime;
    b.HighPart = now.dwHighDateTime;
    // FILETIME counts 100-nanosecond units, so dividing the difference by 10000 gives
    // milliseconds: 15,000,000 units are 1500.0 ms.
    return (b.QuadPart - a.QuadPart) / 10000.0;
}

}  // namespace

StartupTrace::StartupTrace() {
    char path[MAX_PATH] = {};
    const DWORD n = ::GetEnvironmentVariableA("VONARI_STARTUP_TRACE", path, sizeof path);
    // The call returns 0 when the variable is unset and the size it needs when the value does not
    // fit, so both leave m_path empty and tracing off.
    if (n > 0 && n < sizeof path) m_path = path;
}

void StartupTrace::Mark(const char* step) {
    if (m_path.empty()) return;
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                           sizeof memory);
    std::FILE* out = std::fopen(m_path.c_str(), "a");
    if (out == nullptr) return;
    // Wine fills only the page-file figure; on Windows it equals PrivateUsage.
    const SIZE_T committed = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
    std::fprintf(out, "%9.1f ms  committed %6.1f MB  %s\n", MsSinceProcessStart(), committed / (1024.0 * 1024.0),
                 step);
    std::fclose(out);
}
