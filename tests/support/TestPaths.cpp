/*
 * Turns the paths the test command passes through environment variables into Windows paths with a
 * final backslash, mapping Linux paths onto Wine's Z: drive.
 */
#include "TestPaths.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace test_paths {

std::string FromHost(const std::string& hostPath) {
    std::string p = "Z:" + hostPath;
    for (char& c : p) {
        if (c == '/') c = '\\';
    }
    return p;
}

namespace {

std::string FromEnv(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return std::string();
    // Only a value starting with / is taken as a Linux path; any other value is kept as given.
    std::string p = v[0] == '/' ? FromHost(v) : std::string(v);
    if (p.back() != '\\') p += '\\';
    return p;
}

}  // namespace

std::string BuildDir() { return FromEnv("VONARI_BUILD_DIR"); }
std::string SourceDir() { return FromEnv("VONARI_SOURCE_DIR"); }

std::string ProgramDir() {
    const std::string own = FromEnv("VONARI_PROGRAM_DIR");
    return own.empty() ? BuildDir() + "dist\\" : own;
}

std::string ProcessTag() {
    const char* desktop = std::getenv("VONARI_DESKTOP");
    // VONARI_DESKTOP=2 and process 1234 give d2-1234; when the variable is unset, d0-1234.
    return std::string("d") + (desktop != nullptr && *desktop ? desktop : "0") + "-" +
           std::to_string(::GetCurrentProcessId());
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace test_paths
