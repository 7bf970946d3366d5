// The web site stand-in the CTest fixture started for these tests: its
// ports from the ready file, faults set through its control port, its log.
#pragma once

#include <string>

class SiteStandIn {
public:
    SiteStandIn();
    bool Ready() const { return httpPort_ != 0 && controlPort_ != 0; }
    int HttpPort() const { return httpPort_; }
    int HttpsPort() const { return httpsPort_; }
    // "http://127.0.0.1:PORT/"
    std::string Base() const;
    std::string HttpsBase() const;
    // POSTs JSON to the control port; the HTTP status (0 when unreachable).
    int Control(const std::string& path, const std::string& json);
    // A reply the site gives for a path instead of its own.
    bool ReplaceBody(const std::string& path, const std::string& bytes, int status = 200);
    bool Delay(const std::string& path, int seconds);
    bool ClearFaults();
    // How many requests for the path the site has logged.
    int RequestsFor(const std::string& path) const;

    static std::string Base64(const std::string& bytes);

private:
    int httpPort_ = 0;
    int httpsPort_ = 0;
    int controlPort_ = 0;
    std::string log_;
};
