// A registration request: one REGISTER for the typed phone, authenticated with
// the service's fixed password and marked with "X-Vonari-Request: password".
// It binds nothing (Expires: 0, no Contact); the service answers 200 when it
// has sent a password by SMS, or refuses with its own reason phrase.
// Lives on the stack thread.
#pragma once

#include <functional>
#include <string>

#include "ChallengeGuard.h"

struct sip_dialog;
struct sip_auth;
struct sip_request;
struct sip_msg;

namespace sipua {

class PasswordRequest {
public:
    enum class Result { Accepted, Refused, NoResponse };
    // reason: the service's reason phrase for Refused.
    using Done = std::function<void(Result result, const std::string& reason)>;

    PasswordRequest(std::string phone, std::string password, Done done);
    ~PasswordRequest();
    PasswordRequest(const PasswordRequest&) = delete;
    PasswordRequest& operator=(const PasswordRequest&) = delete;

    // registrar: the request URI ("sip:host:port"); aor: "sip:phone@host";
    // outbound: a route, or empty.
    bool Send(const std::string& registrar, const std::string& aor, const std::string& outbound);

private:
    static int OnAuth(char** user, char** pass, const char* realm, void* arg);
    static void OnResponse(int err, const struct sip_msg* msg, void* arg);
    int SendOnce();
    void Finish(Result result, const std::string& reason);

    std::string phone_;
    std::string password_;
    Done done_;
    struct sip_dialog* dialog_ = nullptr;
    struct sip_auth* auth_ = nullptr;
    struct sip_request* request_ = nullptr;
    ChallengeGuard challenges_;
    bool finished_ = false;
};

// The header that marks a REGISTER as a registration request.
constexpr const char* kRequestHeader = "X-Vonari-Request";

}  // namespace sipua
