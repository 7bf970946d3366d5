// The service stand-ins a CTest fixture started for a test program (see
// vonari_standins_fixture in cmake/Vonari.cmake): the ports they took, control
// requests, and their logs, all read from the fixture's ready file.
#pragma once

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

class StandIns {
public:
    // The stand-ins whose run folder lies at `runDir` under the build tree
    // (for instance "tests\\controls\\site").
    static StandIns InBuildDir(const std::string& runDir);
    // The ready file at a Windows path.
    explicit StandIns(const std::string& readyFile);

    bool Ready() const { return controlPort_ != 0; }
    // The whole ready file, for what no accessor names.
    const Json::Value& Info() const { return info_; }

    // 0 when the party was not started.
    int AccountPort() const;
    int ConferencePort() const;
    int WebPort() const;
    int WebHttpsPort() const;
    int ControlPort() const { return controlPort_; }
    // "127.0.0.1:PORT", empty without a SIP party.
    std::string SipServer() const;
    // "http://127.0.0.1:PORT/" and "https://localhost:PORT/".
    std::string WebBase() const;
    std::string WebHttpsBase() const;
    // The test CA's certificate, as a Windows path.
    std::string CaFile() const;
    // The [service] keys of service.ini for this run, as "Key=Value" lines.
    std::string ServiceIniLines() const;

    // Control requests; answer the HTTP status (0 when unreachable) and the body.
    int Post(const std::string& path, const std::string& json, std::string* reply = nullptr) const;
    int Get(const std::string& path, std::string* reply) const;
    // Parsed GET; null when the reply was no JSON.
    Json::Value GetJson(const std::string& path) const;
    bool AddFault(const std::string& faultJson) const;
    // One party's faults, or every party's with an empty name.
    bool ClearFaults(const std::string& party = std::string()) const;
    // State back to the fixture.
    bool ResetState() const;
    // A reply an HTTP party gives for a path instead of its own.
    bool ReplaceBody(const std::string& party, const std::string& path, const std::string& bytes, int status = 200,
                     const std::string& contentType = "application/octet-stream") const;
    // The party's normal reply to a path, `seconds` late.
    bool Delay(const std::string& party, const std::string& path, int seconds) const;

    // A party's log ("account", "conference", "web") as a Windows path.
    std::string LogPath(const std::string& party) const;
    // From now on, LogRecords and RequestsFor leave out what every party
    // logged before: a test sees only its own requests, not those of the
    // tests before it that shared the stand-ins (or their late arrivals).
    void MarkLogs();
    // Its records, oldest first (since the mark); only those of `kind`
    // ("request", "message", "connect", ...) when one is given.
    std::vector<Json::Value> LogRecords(const std::string& party, const std::string& kind = std::string()) const;
    // Requests the account service or the web site logged for a path.
    std::vector<Json::Value> RequestsFor(const std::string& party, const std::string& path) const;

    static std::string Base64(const std::string& bytes);
    static std::string Base64Decode(const std::string& text);

private:
    int PartyInt(const char* party, const char* key) const;
    int Request(const char* method, const std::string& path, const std::string& body, std::string* reply) const;

    Json::Value info_;
    int controlPort_ = 0;
    std::map<std::string, size_t> marks_;  // party -> bytes of its log before the mark
};
