// One account's binding with its registrar, over libre's transactions. The
// registrar's challenge is answered once per fresh nonce, the binding is
// refreshed by the expiry the registrar granted (its Contact's, else its
// Expires header, else the one asked for), and it ends with expires=0.
// Lives on the stack thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <re/re.h>

#include "ChallengeGuard.h"

namespace sipua {

class Registration {
public:
    struct Target {
        std::string registrar;    // the request URI, "sip:host[:port]"
        std::string aor;          // To and From
        std::string outbound;     // a route, or empty
        std::string contactUser;  // the user agent's, so requests to the binding reach it
        std::string user;         // the digest user name
        uint32_t expires = 3600;  // asked for
    };
    struct Handlers {
        std::function<void()> registered;  // every 2xx that binds, refreshes included
        // code: the final status, 0 when nothing answered; refused: no retry follows.
        std::function<void(int code, bool refused)> failed;
        // Where the registrar answered from.
        std::function<void(const struct sa& from)> answered;
        // After Stop, once nothing more is sent; the registration may go then,
        // though not from inside this call.
        std::function<void(Registration& self)> ended;
    };

    Registration(Target target, std::string password, Handlers handlers);
    // Drops what is still unanswered; nothing more is sent or reported.
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    bool Start();
    void SetPassword(const std::string& password) { password_ = password; }
    // Ends the binding with an un-REGISTER when one may exist; reports nothing
    // more but ended().
    void Stop();
    bool Ended() const { return ended_; }

private:
    static int OnAuth(char** user, char** pass, const char* realm, void* arg);
    static int OnSend(enum sip_transp tp, const struct sa* src, const struct sa* dst,
                      struct mbuf* mb, void* arg);
    static void OnResponse(int err, const struct sip_msg* msg, void* arg);
    static void OnTimer(void* arg);

    int Send(bool fresh);
    void Answered(int err, const struct sip_msg* msg);
    void AnsweredWhileStopping(int err, const struct sip_msg* msg);
    bool AnswerChallenge(const struct sip_msg* msg);
    uint32_t Granted(const struct sip_msg* msg) const;
    void Retry(int code);
    void Unregister();
    void End();

    Target target_;
    std::string password_;
    Handlers handlers_;
    uint32_t expires_;
    struct sip_dialog* dialog_ = nullptr;
    struct sip_auth* auth_ = nullptr;
    struct sip_request* request_ = nullptr;
    struct tmr timer_;
    ChallengeGuard challenges_;
    unsigned failures_ = 0;
    bool bound_ = false;
    bool stopping_ = false;
    bool unregistering_ = false;
    bool ended_ = false;
};

}  // namespace sipua
