/*
 * Loads the library's settings from an INI file through the Windows profile functions. If the file
 * does not exist, it is first written with the values of a default SipSettings. Each key is then
 * read with its default as the fallback, and numbers outside their range also fall back.
 */
#include "SipSettings.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace sipua {

namespace {

std::string FullPath(const std::string& path) {
    // The profile functions look in the Windows folder for a bare file name.
    char buf[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
    // A zero return is a failure, and a value at least the buffer size means the buffer was too
    // short. In both cases the path is used as given.
    if (n == 0 || n >= sizeof buf) return path;
    return buf;
}

std::string Read(const std::string& file, const char* section, const char* key,
                 const std::string& fallback) {
    char buf[512];
    // Values longer than 511 characters are cut short.
    GetPrivateProfileStringA(section, key, fallback.c_str(), buf, sizeof buf, file.c_str());
    return buf;
}

int ReadInt(const std::string& file, const char* section, const char* key, int fallback,
            int lo, int hi) {
    std::string v = Read(file, section, key, "");
    if (v.empty()) return fallback;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // Trailing characters or an out-of-range value give the fallback: "3600s" or 5 for
    // register_expires both yield 3600.
    if (*end != '\0' || n < lo || n > hi) return fallback;
    return static_cast<int>(n);
}

void WriteDefaults(const std::string& file) {
    // The rows take their values from a default SipSettings, so the written file matches what a
    // missing key would give.
    const SipSettings d;
    const struct { const char* section; const char* key; std::string value; } rows[] = {
        {"sip", "local_port", std::to_string(d.localPort)},
        {"sip", "local_address", d.localAddress},
        {"sip", "register_expires", std::to_string(d.registerExpires)},
        {"sip", "dtmf", "rfc4733"},
        {"sip", "media_timeout", std::to_string(d.mediaTimeoutS)},
        {"sound", "capture_device", d.captureDevice},
        {"sound", "playback_device", d.playbackDevice},
        {"debug", "sip_trace", "0"},
    };
    for (const auto& r : rows) {
        WritePrivateProfileStringA(r.section, r.key, r.value.c_str(), file.c_str());
    }
}

}  // namespace

SipSettings SipSettings::Load(const std::string& path) {
    std::string file = FullPath(path);
    // Only a missing file is filled in. An existing file with a key left out falls back to that
    // key's default.
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) WriteDefaults(file);

    SipSettings s;
    s.localPort = ReadInt(file, "sip", "local_port", s.localPort, 0, 65535);
    s.localAddress = Read(file, "sip", "local_address", s.localAddress);
    s.registerExpires = ReadInt(file, "sip", "register_expires", s.registerExpires, 10, 86400);
    std::string dtmf = Read(file, "sip", "dtmf", "rfc4733");
    // "info" and "sip_info" are matched in any case. Any other value, including a misspelling,
    // selects RFC 4733.
    s.dtmf = (_stricmp(dtmf.c_str(), "info") == 0 || _stricmp(dtmf.c_str(), "sip_info") == 0)
                 ? DtmfMethod::SipInfo
                 : DtmfMethod::Rfc4733;
    s.mediaTimeoutS = ReadInt(file, "sip", "media_timeout", s.mediaTimeoutS, 0, 3600);
    s.captureDevice = Read(file, "sound", "capture_device", s.captureDevice);
    s.playbackDevice = Read(file, "sound", "playback_device", s.playbackDevice);
    // Only 1 turns tracing on. A value such as 2 is out of range and reads as 0.
    s.sipTrace = ReadInt(file, "debug", "sip_trace", 0, 0, 1) == 1;
    return s;
}

}  // namespace sipua
