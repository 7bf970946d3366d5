/*
 * Works with the test web site started outside the test. The constructor reads the site's HTTP,
 * HTTPS and control ports and its log path from a ready file in the build directory, and the URL
 * helpers build addresses from those ports. ReplaceBody, Delay and ClearFaults each post JSON
 * through Control to the control port over WinINet, and succeed only on status 200. ReplaceBody
 * sends the body Base64-encoded inside the JSON. RequestsFor reads the site's log file again on
 * every call and counts the records for one path.
 */
#include "SiteStandIn.h"

#include "ControlsTestSupport.h"

#include "../support/TestPaths.h"

#include <windows.h>
#include <wininet.h>

#include <cstdlib>

namespace {

// The number after "key": at or after `from`.
int NumberAfter(const std::string& json, const std::string& key, size_t from = 0) {
    // The key is searched with its quotes, so "port" never matches inside "http_port"; a missing
    // key or colon gives 0, and a `from` of npos, when the section name is absent, also gives 0
    // because a search from npos finds nothing.
    const size_t at = json.find("\"" + key + "\"", from);
    if (at == std::string::npos) return 0;
    const size_t colon = json.find(':', at);
    // atoi starts just after the colon, skips spaces and stops at the first non-digit, so "port":
    // 8080, yields 8080.
    return colon == std::string::npos ? 0 : std::atoi(json.c_str() + colon + 1);
}

std::string TextAfter(const std::string& json, const std::string& key, size_t from = 0) {
    const size_t at = json.find("\"" + key + "\"", from);
    if (at == std::string::npos) return std::string();
    // The value is the text between the first two double quotes after the key's colon, taken as it
    // stands.
    const size_t open = json.find('"', json.find(':', at) + 1);
    const size_t close = json.find('"', open + 1);
    return json.substr(open + 1, close - open - 1);
}

}  // namespace

SiteStandIn::SiteStandIn() {
    const std::string ready = test_paths::ReadFile(test_paths::BuildDir() + "tests\\controls\\site\\ready.json");
    // The HTTP, HTTPS and log values are searched for after the "web" section and the control port
    // after the "control" section; if the HTTP or control port stays 0, Ready is false.
    const size_t web = ready.find("\"web\"");
    httpPort_ = NumberAfter(ready, "http_port", web);
    httpsPort_ = NumberAfter(ready, "https_port", web);
    controlPort_ = NumberAfter(ready, "port", ready.find("\"control\""));
    const std::string log = TextAfter(ready, "log", web);
    // With no log in the ready file, log_ stays empty.
    if (!log.empty()) log_ = test_paths::FromHost(log);
}

std::string SiteStandIn::Base() const { return "http://127.0.0.1:" + std::to_string(httpPort_) + "/"; }

// HTTPS addresses use the name localhost, while Base uses the numeric loopback address.
std::string SiteStandIn::HttpsBase() const { return "https://localhost:" + std::to_string(httpsPort_) + "/"; }

int SiteStandIn::Control(const std::string& path, const std::string& json) {
    // Each call opens its own direct session, connection and POST request; if a step fails the
    // later ones are skipped, status stays 0 and 0 is returned.
    HINTERNET session = ::InternetOpenA("controls-test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (session == nullptr) return 0;
    HINTERNET connection = ::InternetConnectA(session, "127.0.0.1", static_cast<INTERNET_PORT>(controlPort_), nullptr,
                                              nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = connection != nullptr
                            ? ::HttpOpenRequestA(connection, "POST", path.c_str(), nullptr, nullptr, nullptr,
                                                 INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0)
                            : nullptr;
    DWORD status = 0;
    if (request != nullptr) {
        const char* headers = "Content-Type: application/json\r\n";
        // A header length of -1 tells WinINet the header string is zero-terminated; the JSON goes
        // as the request body.
        if (::HttpSendRequestA(request, headers, static_cast<DWORD>(-1), const_cast<char*>(json.data()),
                               static_cast<DWORD>(json.size()))) {
            DWORD size = sizeof status;
            ::HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
            char drain[4096];
            DWORD got = 0;
            while (::InternetReadFile(request, drain, sizeof drain, &got) && got > 0) {
            }
        }
        ::InternetCloseHandle(request);
    }
    // Handles are closed in the reverse order of opening.
    if (connection != nullptr) ::InternetCloseHandle(connection);
    ::InternetCloseHandle(session);
    return static_cast<int>(status);
}

bool SiteStandIn::ReplaceBody(const std::string& path, const std::string& bytes, int status) {
    // Tells the web party to answer the path with the given status and bytes, sent as
    // application/zip; the path goes into the JSON as given.
    const std::string fault = "{\"party\":\"web\",\"mode\":\"body\",\"path\":\"" + path + "\",\"status\":" +
                              std::to_string(status) + ",\"content_type\":\"application/zip\",\"body_b64\":\"" +
                              Base64(bytes) + "\"}";
    return Control("/faults", fault) == 200;
}

bool SiteStandIn::Delay(const std::string& path, int seconds) {
    return Control("/faults", "{\"party\":\"web\",\"mode\":\"delay\",\"path\":\"" + path +
                                  "\",\"delay\":" + std::to_string(seconds) + "}") == 200;
}

bool SiteStandIn::ClearFaults() { return Control("/faults/clear", "{\"party\":\"web\"}") == 200; }

int SiteStandIn::RequestsFor(const std::string& path) const {
    // A request's record has its query right after its path; a fault's
    // copy of the path does not.
    const std::string log = ReadWholeFile(log_);
    const std::string needle = "\"path\": \"" + path + "\", \"query\"";
    int count = 0;
    // Each search restarts after the previous match, so matches are counted without overlap.
    for (size_t at = 0; (at = log.find(needle, at)) != std::string::npos; at += needle.size()) ++count;
    return count;
}

std::string SiteStandIn::Base64(const std::string& bytes) {
    // Standard Base64 with padding: every three bytes become four characters of six bits each.
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // For one or two leftover bytes, "Ma" gives v = 0x4D6100, which encodes as T, W, E and one
    // '='; a single leftover byte ends with two '='.
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}
