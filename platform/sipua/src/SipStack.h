// Everything that touches baresip: the accounts (one user agent each), the one
// call, DTMF and the service's messages. Lives on the stack thread only; it
// reports to the program through the event queue.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <re/re.h>
#include <baresip.h>

#include "EventQueue.h"
#include "RegistrationState.h"
#include "SipSettings.h"
#include "StatusTexts.h"

struct ua;
struct call;
struct mbuf;
struct sip_lsnr;
struct sip_msg;

namespace sipua {

class PasswordRequest;
class Registration;

struct AccountConfig {
    int id = 0;
    std::string aor;         // "sip:user@host[:port]"
    std::string user;
    std::string serverHost;  // host[:port] of the service, for texts and service addresses
    std::string registrar;   // "sip:host[:port]"
    std::string outbound;    // a route when the server is not the identity's host
    bool registerEnabled = false;
    int expires = 3600;
    std::string password;
    bool passwordRequest = false;  // a registration request, not a login
    std::shared_ptr<RegistrationState> state;
};

// The service's own addresses on the SIP host, and the slot each one's
// MESSAGE reaches when it comes from the account's own SIP server.
struct ServiceAddress {
    const char* user;
    int slot;
};
constexpr ServiceAddress kServiceAddresses[] = {
    {"balance", 19}, {"signin", 20}, {"input-error", 22}, {"level", 25},
};

class SipStack {
public:
    using Post = std::function<void(std::function<void()>)>;

    SipStack(EventQueue& events, Post post);
    ~SipStack();
    SipStack(const SipStack&) = delete;
    SipStack& operator=(const SipStack&) = delete;

    bool Init(const SipSettings& settings, const std::string& userAgent);
    // Ends the loop: hangs up, unregisters (waiting a second at most), then
    // re_cancel. What is still unanswered ends with the stack, never in the
    // loop of a core that comes after.
    void Shutdown();
    int Port() const { return port_; }

    void AddAccount(AccountConfig config);
    void SetPassword(const std::string& user, const std::string& password);
    void RemoveAllAccounts();

    void Invite(int accountId, const std::string& uri);
    void Accept();
    void Terminate();
    void SendDtmf(char digit);
    void QueryService(int accountId, const std::string& service);

private:
    struct Account;
    struct Call;

    static void OnUaEvent(struct ua* ua, enum ua_event ev, struct call* call, const char* prm,
                          void* arg);
    static bool OnRequest(const struct sip_msg* msg, void* arg);
    static void OnDtmfRelease(void* arg);
    static void OnMediaCheck(void* arg);
    static void OnShutdownTimeout(void* arg);

    void OnMessage(struct ua* ua, const struct sip_msg* msg);
    void StartRegistration(Account& acc);
    void OnRegistered(Account& acc);
    void OnRegisterFailed(Account& acc, int code, bool refused);
    void RetireRegistration(Account& acc);
    void OnRegistrationEnded(Registration* reg);
    void OnIncoming(struct ua* ua, struct call* call);
    void OnProgress(struct call* call);
    void OnEstablished(struct call* call);
    void OnClosed(struct call* call, const char* reason);
    void CheckMedia();
    void StartPasswordRequest(Account& acc);
    Account* FindAccount(int id);
    Account* FindAccount(const struct ua* ua);

    EventQueue& events_;
    Post post_;
    SipSettings settings_;
    int port_ = -1;
    bool initialised_ = false;
    bool shuttingDown_ = false;
    std::vector<std::unique_ptr<Account>> accounts_;
    // Removed accounts' registrations while their un-REGISTER is under way.
    std::vector<std::unique_ptr<Registration>> leaving_;
    struct sip_lsnr* requests_ = nullptr;
    std::unique_ptr<Call> call_;
    struct tmr dtmfRelease_;
    struct tmr mediaCheck_;
    struct tmr shutdownTimer_;
};

}  // namespace sipua
