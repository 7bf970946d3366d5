#include "StandIns.h"

#include "TestPaths.h"

#include <windows.h>
#include <wininet.h>

#include <sstream>

namespace {

std::string WindowsPath(const std::string& path) {
    return !path.empty() && path[0] == '/' ? test_paths::FromHost(path) : path;
}

// Null on any parse error, the messages discarded, so callers check isObject.
Json::Value ParseJson(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    if (!Json::parseFromStream(builder, in, &value, &errors)) return Json::Value();
    return value;
}

}  // namespace

StandIns StandIns::InBuildDir(const std::string& runDir) {
    std::string dir = runDir;
    // A missing backslash is added, so "a\b" and "a\b\" name the same ready file.
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    return StandIns(test_paths::BuildDir() + dir + "ready.json");
}

StandIns::StandIns(const std::string& readyFile) {
    info_ = ParseJson(test_paths::ReadFile(readyFile));
    // Anything but an object, an array included, is reset to null, so Ready() is false and every
    // accessor answers 0 or empty.
    if (!info_.isObject()) {
        info_ = Json::Value();
        return;
    }
    const Json::Value& control = info_["control"];
    // The port must be a JSON integer; a port written as a string leaves controlPort_ at 0.
    if (control.isObject() && control["port"].isInt()) controlPort_ = control["port"].asInt();
}

int StandIns::PartyInt(const char* party, const char* key) const {
    if (!info_.isObject()) return 0;
    const Json::Value& parties = info_["parties"];
    // Every level is checked, so a missing party, a missing key or a non-integer value all give 0.
    if (!parties.isObject() || !parties[party].isObject()) return 0;
    const Json::Value& v = parties[party][key];
    return v.isInt() ? v.asInt() : 0;
}

int StandIns::AccountPort() const { return PartyInt("account", "port"); }
int StandIns::ConferencePort() const { return PartyInt("conference", "port"); }
int StandIns::WebPort() const { return PartyInt("web", "http_port"); }
int StandIns::WebHttpsPort() const { return PartyInt("web", "https_port"); }

std::string StandIns::SipServer() const {
    if (!info_.isObject() || !info_["parties"].isObject()) return std::string();
    const Json::Value& sip = info_["parties"]["sip"];
    return sip.isObject() && sip["server"].isString() ? sip["server"].asString() : std::string();
}

std::string StandIns::WebBase() const { return "http://127.0.0.1:" + std::to_string(WebPort()) + "/"; }

std::string StandIns::WebHttpsBase() const { return "https://localhost:" + std::to_string(WebHttpsPort()) + "/"; }

std::string StandIns::CaFile() const {
    if (!info_.isObject() || !info_["tls"].isObject() || !info_["tls"]["ca_cert"].isString()) return std::string();
    return WindowsPath(info_["tls"]["ca_cert"].asString());
}

std::string StandIns::ServiceIniLines() const {
    std::string out;
    if (!info_.isObject() || !info_["service_ini"].isObject()) return out;
    const Json::Value& ini = info_["service_ini"];
    for (const std::string& key : ini.getMemberNames()) {
        const Json::Value& v = ini[key];
        // Strings pass as they are and integers in decimal; any other type gives an empty value.
        // For example {"Port": 8080} yields "Port=8080\r\n".
        std::string text = v.isString() ? v.asString() : v.isInt() ? std::to_string(v.asInt()) : std::string();
        if (key == "AccountCaFile") text = WindowsPath(text);
        out += key + "=" + text + "\r\n";
    }
    return out;
}

int StandIns::Request(const char* method, const std::string& path, const std::string& body,
                      std::string* reply) const {
    if (reply != nullptr) reply->clear();
    // Without a control port nothing is opened and the answer is 0, the same as an unreachable
    // party.
    if (controlPort_ == 0) return 0;
    HINTERNET session = ::InternetOpenA("vonari-tests", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (session == nullptr) return 0;
    HINTERNET connection = ::InternetConnectA(session, "127.0.0.1", static_cast<INTERNET_PORT>(controlPort_), nullptr,
                                              nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = connection != nullptr
                            ? ::HttpOpenRequestA(connection, method, path.c_str(), nullptr, nullptr, nullptr,
                                                 INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0)
                            : nullptr;
    DWORD status = 0;
    if (request != nullptr) {
        const char* headers = "Content-Type: application/json\r\n";
        const bool hasBody = !body.empty();
        // With a body, the header length -1 tells WinINet the header text is NUL-terminated;
        // without one, no header and no data are sent.
        if (::HttpSendRequestA(request, hasBody ? headers : nullptr, hasBody ? static_cast<DWORD>(-1) : 0,
                               hasBody ? const_cast<char*>(body.data()) : nullptr,
                               static_cast<DWORD>(body.size()))) {
            DWORD size = sizeof status;
            ::HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
            char buffer[4096];
            DWORD got = 0;
            while (::InternetReadFile(request, buffer, sizeof buffer, &got) && got > 0) {
                if (reply != nullptr) reply->append(buffer, got);
            }
        }
        ::InternetCloseHandle(request);
    }
    if (connection != nullptr) ::InternetCloseHandle(connection);
    ::InternetCloseHandle(session);
    return static_cast<int>(status);
}

int StandIns::Post(const std::string& path, const std::string& json, std::string* reply) const {
    // An empty body becomes "{}", so every POST carries JSON with its content type.
    return Request("POST", path, json.empty() ? std::string("{}") : json, reply);
}

int StandIns::Get(const std::string& path, std::string* reply) const { return Request("GET", path, std::string(), reply); }

Json::Value StandIns::GetJson(const std::string& path) const {
    std::string reply;
    if (Get(path, &reply) != 200) return Json::Value();
    return ParseJson(reply);
}

bool StandIns::AddFault(const std::string& faultJson) const { return Post("/faults", faultJson) == 200; }

bool StandIns::ClearFaults(const std::string& party) const {
    // For example "web" sends {"party":"web"}.
    return Post("/faults/clear", party.empty() ? std::string("{}") : "{\"party\":\"" + party + "\"}") == 200;
}

bool StandIns::ResetState() const { return Post("/state/reset", "{}") == 200; }

bool StandIns::ReplaceBody(const std::string& party, const std::string& path, const std::string& bytes, int status,
                           const std::string& contentType) const {
    // The bytes travel base64-encoded so any binary body fits in the JSON string; with status 404
    // and bytes "x" the fault carries "status":404 and "body_b64":"eA==".
    return AddFault("{\"party\":\"" + party + "\",\"mode\":\"body\",\"path\":\"" + path +
                    "\",\"status\":" + std::to_string(status) + ",\"content_type\":\"" + contentType +
                    "\",\"body_b64\":\"" + Base64(bytes) + "\"}");
}

bool StandIns::Delay(const std::string& party, const std::string& path, int seconds) const {
    return AddFault("{\"party\":\"" + party + "\",\"mode\":\"delay\",\"path\":\"" + path +
                    "\",\"delay\":" + std::to_string(seconds) + "}");
}

std::string StandIns::LogPath(const std::string& party) const {
    if (!info_.isObject() || !info_["parties"].isObject()) return std::string();
    const Json::Value& p = info_["parties"][party];
    return p.isObject() && p["log"].isString() ? WindowsPath(p["log"].asString()) : std::string();
}

void StandIns::MarkLogs() {
    // Marks are replaced, not added to; a party without a log gets no mark, so all its records
    // stay counted.
    marks_.clear();
    if (!info_.isObject() || !info_["parties"].isObject()) return;
    for (const std::string& party : info_["parties"].getMemberNames()) {
        const std::string path = LogPath(party);
        // The mark is the log's byte length now, found by reading the whole file.
        if (!path.empty()) marks_[party] = test_paths::ReadFile(path).size();
    }
}

std::vector<Json::Value> StandIns::LogRecords(const std::string& party, const std::string& kind) const {
    std::vector<Json::Value> records;
    const std::string path = LogPath(party);
    if (path.empty()) return records;
    std::string text = test_paths::ReadFile(path);
    const auto mark = marks_.find(party);
    // A log shorter than its mark was begun afresh: all of it is new.
    if (mark != marks_.end() && mark->second <= text.size()) text.erase(0, mark->second);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        Json::Value record = ParseJson(line);
        if (!record.isObject()) continue;  // a line still being written
        // With a kind given, records without a string "kind" equal to it are dropped.
        if (!kind.empty() && (!record["kind"].isString() || record["kind"].asString() != kind)) continue;
        records.push_back(record);
    }
    return records;
}

std::vector<Json::Value> StandIns::RequestsFor(const std::string& party, const std::string& path) const {
    std::vector<Json::Value> out;
    for (const Json::Value& r : LogRecords(party, "request")) {
        if (r["path"].isString() && r["path"].asString() == path) out.push_back(r);
    }
    return out;
}

std::string StandIns::Base64(const std::string& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Each full 3-byte group becomes four characters of the standard alphabet; one or two bytes
    // left over are padded with '='. For example "M" (0x4D) gives v = 0x4D0000, indexes 19 and 16,
    // so "TQ==".
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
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

std::string StandIns::Base64Decode(const std::string& text) {
    std::string out;
    unsigned v = 0;
    int bits = 0;
    // Characters outside the alphabet, '=' and line breaks included, are skipped; each other adds
    // 6 bits, and a byte is emitted whenever 8 or more are held. For "TQ==": T adds 19, Q makes v
    // = 19*64+16 = 1232 with 12 bits, giving (1232 >> 4) & 0xFF = 77, "M"; the 4 leftover bits are
    // dropped.
    for (const char c : text) {
        int d;
        if (c >= 'A' && c <= 'Z') d = c - 'A';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
        else if (c >= '0' && c <= '9') d = c - '0' + 52;
        else if (c == '+') d = 62;
        else if (c == '/') d = 63;
        else continue;
        v = (v << 6) | static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((v >> bits) & 0xFF);
        }
    }
    return out;
}
