#include "core/StartupTrace.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    return (b.QuadPart - a.QuadPart) / 10000.0;
}

// Under Wine the process is a Linux process too, and what it really holds
// is there: its private pages, file-backed or not.
double LinuxPrivateMb() {
    std::FILE* rollup = std::fopen("Z:\\proc\\self\\smaps_rollup", "r");
    if (rollup == nullptr) return -1;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, rollup) != nullptr) {
        if (std::strncmp(line, "Private_Clean:", 14) == 0) kb += std::atol(line + 14);
        if (std::strncmp(line, "Private_Dirty:", 14) == 0) kb += std::atol(line + 14);
    }
    std::fclose(rollup);
    return kb / 1024.0;
}

}  // namespace

StartupTrace::StartupTrace() {
    char path[MAX_PATH] = {};
    const DWORD n = ::GetEnvironmentVariableA("VONARI_STARTUP_TRACE", path, sizeof path);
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
    std::fprintf(out, "%9.1f ms  committed %6.1f MB  private %6.1f MB  %s\n", MsSinceProcessStart(),
                 memory.PrivateUsage / (1024.0 * 1024.0), LinuxPrivateMb(), step);
    std::fclose(out);
}
