#include "SipStack.h"

#include <windows.h>
#include <mmsystem.h>

#include <rem/rem.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "BalanceQuery.h"
#include "MediaWatch.h"
#include "PasswordRequest.h"
#include "PlaybackGain.h"
#include "Registration.h"
#include "SilentAudio.h"
#include "SipAddress.h"

namespace sipua {

namespace {

constexpr uint32_t kDtmfToneMs = 160;
constexpr uint32_t kUnregisterWaitMs = 1000;
// The program stops waiting for a balance after about six seconds; a later
// ask must reach the service.
constexpr uint32_t kBalanceWaitMs = 5000;

// baresip's warnings go where the program's diagnostics go: the debugger.
void OnBaresipLog(uint32_t level, const char* msg) {
    if (level >= LEVEL_WARN && msg) OutputDebugStringA(msg);
}

struct log g_logHandler = {{}, &OnBaresipLog};

struct AudioDevice {
    std::string module;
    std::string device;
};

AudioDevice PickDevice(const std::string& device, bool haveDevices) {
    if (!haveDevices || device == kSilentDevice) return {kSilentDevice, ""};
    return {"winwave", device};
}

// The server's address when the host is written as one; a name is learnt from
// the registrar's answers.
bool LiteralAddress(const std::string& hostPort, struct sa* out) {
    auto addr = SipAddress::Parse("sip:" + hostPort);
    if (!addr) return false;
    std::string host = addr->host;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const int port = addr->port.empty() ? SIP_PORT : std::atoi(addr->port.c_str());
    return port > 0 && port < 65536 && sa_set_str(out, host.c_str(), static_cast<uint16_t>(port)) == 0;
}

std::string PeerText(const char* uri) {
    // The program takes the caller's number from between ':' and '@'.
    auto addr = SipAddress::Parse(uri ? uri : "");
    if (!addr) return std::string("<") + (uri ? uri : "") + ">";
    return "<sip:" + addr->user + "@" + addr->host + ">";
}

}  // namespace

struct SipStack::Account {
    AccountConfig config;
    struct ua* ua = nullptr;
    bool announced = false;  // "successful." was sent for this configuration
    bool refused = false;
    std::string lastFailure;
    std::unique_ptr<Registration> registration;
    std::unique_ptr<PasswordRequest> passwordRequest;
    std::unique_ptr<BalanceQuery> balance;
    // The account's own SIP server: only its messages speak for the service.
    struct sa server;
    bool serverKnown = false;
};

struct SipStack::Call {
    struct call* call = nullptr;
    struct ua* ua = nullptr;
    CallEnd end;
    std::string remote;
    uint64_t connectedAt = 0;
    bool dtmfPending = false;
    MediaWatch media{0};
    bool heard = false;  // an RTCP report since the last look
};

SipStack::SipStack(EventQueue& events, Post post) : events_(events), post_(std::move(post)) {
    tmr_init(&dtmfRelease_);
    tmr_init(&mediaCheck_);
    tmr_init(&shutdownTimer_);
}

SipStack::~SipStack() {
    tmr_cancel(&dtmfRelease_);
    tmr_cancel(&mediaCheck_);
    tmr_cancel(&shutdownTimer_);
    call_.reset();
    accounts_.clear();
    leaving_.clear();
    if (!initialised_) return;
    log_unregister_handler(&g_logHandler);
    requests_ = static_cast<struct sip_lsnr*>(mem_deref(requests_));
    uag_event_unregister(&SipStack::OnUaEvent);
    // Every transaction still unanswered ends here, so none of them goes on
    // retransmitting (and holding the port) in the loop of the next core.
    ua_stop_all(true);
    ua_close();
    conf_close();
    baresip_close();
    sipua_silent_audio_unregister();
    sipua_playback_gain_unregister();
    mod_close();
}

bool SipStack::Init(const SipSettings& settings, const std::string& userAgent) {
    settings_ = settings;
    log_enable_stdout(settings.sipTrace);
    log_register_handler(&g_logHandler);

    const bool haveInput = waveInGetNumDevs() > 0;
    const bool haveOutput = waveOutGetNumDevs() > 0;
    const AudioDevice source = PickDevice(settings.captureDevice, haveInput);
    const AudioDevice player = PickDevice(settings.playbackDevice, haveOutput);
    std::string address = settings.localAddress.empty() ? "0.0.0.0" : settings.localAddress;
    std::string conf = "sip_listen " + address + ":" + std::to_string(settings.localPort) + "\n" +
                       "call_local_timeout 0\n"
                       "call_max_calls 1\n"
                       "rtp_timeout 0\n";

    initialised_ = true;  // from here the destructor undoes what was done
    if (conf_configure_buf(reinterpret_cast<const uint8_t*>(conf.data()), conf.size()) != 0)
        return false;
    struct config* cfg = conf_config();
    if (config_parse_conf(cfg, conf_cur()) != 0) return false;
    // Wave device names hold blanks, which the configuration text cannot carry.
    str_ncpy(cfg->audio.src_mod, source.module.c_str(), sizeof cfg->audio.src_mod);
    str_ncpy(cfg->audio.src_dev, source.device.c_str(), sizeof cfg->audio.src_dev);
    str_ncpy(cfg->audio.play_mod, player.module.c_str(), sizeof cfg->audio.play_mod);
    str_ncpy(cfg->audio.play_dev, player.device.c_str(), sizeof cfg->audio.play_dev);
    str_ncpy(cfg->audio.alert_mod, player.module.c_str(), sizeof cfg->audio.alert_mod);
    str_ncpy(cfg->audio.alert_dev, player.device.c_str(), sizeof cfg->audio.alert_dev);
    if (baresip_init(cfg) != 0) return false;
    if (!settings.localAddress.empty()) {
        // SDP and the Contact carry this address, not the default interface's.
        struct sa sa;
        if (sa_set_str(&sa, settings.localAddress.c_str(), 0) != 0 ||
            net_set_address(baresip_network(), &sa) != 0) {
            return false;
        }
    }
    sipua_playback_gain_register();
    if (sipua_silent_audio_register() != 0) return false;
    if (module_preload("g711") != 0) return false;
    if (source.module == "winwave" || player.module == "winwave") {
        if (module_preload("winwave") != 0) return false;
    }
    if (ua_init(userAgent.c_str(), true, false, false) != 0) return false;

    struct sa laddr;
    if (sip_transp_laddr(uag_sip(), &laddr, SIP_TRANSP_UDP, nullptr) == 0) port_ = sa_port(&laddr);
    if (uag_event_register(&SipStack::OnUaEvent, this) != 0) return false;
    if (sip_listen(&requests_, uag_sip(), true, &SipStack::OnRequest, this) != 0) return false;
    uag_enable_sip_trace(settings.sipTrace);
    return true;
}

void SipStack::Shutdown() {
    if (shuttingDown_) return;
    shuttingDown_ = true;
    RemoveAllAccounts();
    for (const auto& reg : leaving_) {
        if (!reg->Ended()) {
            // A registrar that never answers the un-REGISTER must not hold us up.
            tmr_start(&shutdownTimer_, kUnregisterWaitMs, &SipStack::OnShutdownTimeout, this);
            return;
        }
    }
    re_cancel();
}

void SipStack::OnShutdownTimeout(void*) { re_cancel(); }

SipStack::Account* SipStack::FindAccount(int id) {
    for (auto& acc : accounts_) {
        if (acc->config.id == id) return acc.get();
    }
    return nullptr;
}

SipStack::Account* SipStack::FindAccount(const struct ua* ua) {
    if (!ua) return nullptr;
    for (auto& acc : accounts_) {
        if (acc->ua == ua) return acc.get();
    }
    return nullptr;
}

void SipStack::AddAccount(AccountConfig config) {
    if (shuttingDown_) return;
    auto acc = std::make_unique<Account>();
    acc->config = std::move(config);
    Account& a = *acc;
    accounts_.push_back(std::move(acc));
    if (a.config.passwordRequest) {
        StartPasswordRequest(a);
        return;
    }

    // Message waiting stays off: the service has no mailbox. baresip's own
    // register client stays off too: Registration does it.
    std::string aor = "<" + a.config.aor + ">;regint=0;mwi=no";
    if (LiteralAddress(a.config.serverHost, &a.server)) a.serverKnown = true;
    if (ua_alloc(&a.ua, aor.c_str()) != 0) {
        a.ua = nullptr;
        events_.PushText(6, texts::RegistrationNoResponse(a.config.serverHost), a.config.state);
        return;
    }
    struct account* acct = ua_account(a.ua);
    if (!a.config.password.empty()) account_set_auth_pass(acct, a.config.password.c_str());
    if (!a.config.outbound.empty()) account_set_outbound(acct, a.config.outbound.c_str(), 0);
    struct ua* ua = a.ua;
    const std::string balanceAddress = "sip:balance@" + a.config.serverHost;
    a.balance = std::make_unique<BalanceQuery>(
        [ua, balanceAddress] {
            return message_send(ua, balanceAddress.c_str(), "balance", nullptr, nullptr) == 0;
        },
        kBalanceWaitMs);
    account_set_dtmfmode(acct, settings_.dtmf == DtmfMethod::SipInfo ? DTMFMODE_SIP_INFO
                                                                    : DTMFMODE_RTP_EVENT);
    if (a.config.registerEnabled) StartRegistration(a);
}

void SipStack::StartRegistration(Account& a) {
    Registration::Target target;
    target.registrar = a.config.registrar;
    target.aor = a.config.aor;
    target.outbound = a.config.outbound;
    target.contactUser = ua_local_cuser(a.ua);
    target.user = a.config.user;
    target.expires = static_cast<uint32_t>(a.config.expires);
    const int id = a.config.id;
    Registration::Handlers handlers;
    handlers.registered = [this, id] {
        if (Account* acc = FindAccount(id)) OnRegistered(*acc);
    };
    handlers.failed = [this, id](int code, bool refused) {
        if (Account* acc = FindAccount(id)) OnRegisterFailed(*acc, code, refused);
    };
    handlers.answered = [this, id](const struct sa& from) {
        if (Account* acc = FindAccount(id)) {
            acc->server = from;
            acc->serverKnown = true;
        }
    };
    handlers.ended = [this](Registration& reg) { OnRegistrationEnded(&reg); };
    a.registration = std::make_unique<Registration>(std::move(target), a.config.password,
                                                    std::move(handlers));
    if (!a.registration->Start()) {
        a.registration.reset();
        events_.PushText(6, texts::RegistrationNoResponse(a.config.serverHost), a.config.state);
    }
}

void SipStack::RetireRegistration(Account& acc) {
    if (!acc.registration) return;
    leaving_.push_back(std::move(acc.registration));
    leaving_.back()->Stop();
}

void SipStack::OnRegistrationEnded(Registration* reg) {
    // Called from inside the registration: drop it once its handler returned.
    post_([this, reg] {
        leaving_.erase(std::remove_if(leaving_.begin(), leaving_.end(),
                                      [reg](const std::unique_ptr<Registration>& r) {
                                          return r.get() == reg;
                                      }),
                       leaving_.end());
    });
    if (!shuttingDown_ || !accounts_.empty()) return;
    for (const auto& r : leaving_) {
        if (!r->Ended()) return;
    }
    tmr_cancel(&shutdownTimer_);
    re_cancel();
}

void SipStack::StartPasswordRequest(Account& a) {
    const std::string phone = a.config.user;
    const std::shared_ptr<const RegistrationState> state = a.config.state;
    a.passwordRequest = std::make_unique<PasswordRequest>(
        phone, a.config.password,
        [this, phone, state](PasswordRequest::Result result, const std::string& reason) {
            switch (result) {
            case PasswordRequest::Result::Accepted:
                events_.PushText(6, texts::PasswordRequestAccepted(phone), state);
                break;
            case PasswordRequest::Result::Refused:
                // The service's own words for what was wrong with the input.
                events_.PushText(22, reason.empty() ? "Invalid input" : reason, state);
                break;
            case PasswordRequest::Result::NoResponse:
                events_.PushText(6, texts::PasswordRequestNoResponse(phone), state);
                break;
            }
        });
    if (!a.passwordRequest->Send(a.config.registrar, a.config.aor, a.config.outbound)) {
        events_.PushText(6, texts::PasswordRequestNoResponse(phone), state);
    }
}

void SipStack::SetPassword(const std::string& user, const std::string& password) {
    for (auto& acc : accounts_) {
        if (acc->config.user != user || acc->config.passwordRequest) continue;
        acc->config.password = password;
        if (acc->ua) account_set_auth_pass(ua_account(acc->ua), password.c_str());
        if (acc->registration) acc->registration->SetPassword(password);
    }
}

void SipStack::RemoveAllAccounts() {
    if (call_) Terminate();
    for (auto& acc : accounts_) {
        acc->config.state->registered = false;
        acc->passwordRequest.reset();
        RetireRegistration(*acc);  // the un-REGISTER goes on without the account
        if (acc->ua) ua_destroy(acc->ua);
        acc->ua = nullptr;
    }
    accounts_.clear();
}

void SipStack::OnUaEvent(struct ua* ua, enum ua_event ev, struct call* call, const char* prm,
                         void* arg) {
    auto* self = static_cast<SipStack*>(arg);
    switch (ev) {
    case UA_EVENT_CALL_INCOMING:
        self->OnIncoming(ua, call);
        break;
    case UA_EVENT_CALL_RINGING:
    case UA_EVENT_CALL_PROGRESS:
        self->OnProgress(call);
        break;
    case UA_EVENT_CALL_ESTABLISHED:
        self->OnEstablished(call);
        break;
    case UA_EVENT_CALL_CLOSED:
        self->OnClosed(call, prm);
        break;
    case UA_EVENT_CALL_RTCP:
        if (self->call_ && self->call_->call == call) self->call_->heard = true;
        break;
    case UA_EVENT_CALL_DTMF_START:
        if (self->call_ && self->call_->call == call && prm) self->events_.PushText(14, prm);
        break;
    default:
        break;
    }
}

void SipStack::OnRegistered(Account& acc) {
    acc.config.state->registered = true;
    acc.lastFailure.clear();
    if (acc.announced) return;  // a refresh
    acc.announced = true;
    events_.PushText(6, texts::RegistrationSuccessful(acc.config.serverHost), acc.config.state);
}

void SipStack::OnRegisterFailed(Account& acc, int, bool refused) {
    acc.config.state->registered = false;
    if (refused) {
        // The registration asks no more after a refusal.
        if (acc.refused) return;
        acc.refused = true;
        events_.PushText(6, texts::RegistrationRefused(acc.config.serverHost), acc.config.state);
        return;
    }
    std::string text = texts::RegistrationNoResponse(acc.config.serverHost);
    if (text == acc.lastFailure) return;  // libre retries; say it once
    acc.lastFailure = text;
    events_.PushText(6, std::move(text), acc.config.state);
}

void SipStack::OnIncoming(struct ua* ua, struct call* call) {
    if (call_) {
        // call_max_calls refuses a second call before it gets here; this is
        // the same answer should one slip through.
        std::string id = call_id(call) ? call_id(call) : "";
        post_([ua, id] {
            struct call* c = uag_call_find(id.c_str());
            if (c) ua_hangup(ua, c, 486, "Busy Here");
        });
        return;
    }
    call_ = std::make_unique<Call>();
    call_->call = call;
    call_->ua = ua;
    call_->end.incoming = true;
    call_->remote = PeerText(call_peeruri(call));
    events_.PushText(1, call_->remote);
}

void SipStack::OnProgress(struct call* call) {
    if (!call_ || call_->call != call || call_->end.incoming) return;
    // 183 is early media whether or not it carries SDP; 180 is ringing even
    // with SDP (baresip tells these apart by SDP, the program by the code).
    events_.PushText(6, call_state(call) == CALL_STATE_EARLY ? texts::kEarlyMedia
                                                             : texts::kRemoteRinging);
}

void SipStack::OnEstablished(struct call* call) {
    if (!call_ || call_->call != call) return;
    call_->end.established = true;
    call_->connectedAt = tmr_jiffies();
    events_.PushText(6, texts::kConnected);
    // Early media is never watched: only an established call is.
    call_->media = MediaWatch(static_cast<uint32_t>(settings_.mediaTimeoutS) * 1000);
    if (call_->media.TimeoutMs() == 0) return;
    call_->media.Start(tmr_jiffies(), stream_metric_get_rx_n_packets(audio_strm(call_audio(call))));
    tmr_start(&mediaCheck_, call_->media.IntervalMs(), &SipStack::OnMediaCheck, this);
}

void SipStack::OnMediaCheck(void* arg) { static_cast<SipStack*>(arg)->CheckMedia(); }

void SipStack::CheckMedia() {
    if (!call_ || !call_->end.established) return;
    struct stream* strm = audio_strm(call_audio(call_->call));
    // A far end that holds the call (sendonly, inactive) need not send.
    const bool expecting = strm && sdp_media_dir(stream_sdpmedia(strm)) == SDP_SENDRECV;
    const bool heard = call_->heard;
    call_->heard = false;
    if (!call_->media.Silent(tmr_jiffies(), stream_metric_get_rx_n_packets(strm), heard,
                             expecting)) {
        tmr_start(&mediaCheck_, call_->media.IntervalMs(), &SipStack::OnMediaCheck, this);
        return;
    }
    // Ended as our hang-up ends it (a BYE, whether or not anyone is left to
    // hear it), told as the far end's.
    call_->end.farEndSilent = true;
    ua_hangup(call_->ua, call_->call, 0, nullptr);
}

void SipStack::OnClosed(struct call* call, const char* reason) {
    if (!call_ || call_->call != call) return;
    std::unique_ptr<Call> c = std::move(call_);
    tmr_cancel(&dtmfRelease_);
    tmr_cancel(&mediaCheck_);
    c->end.statusCode = call_scode(call);
    // libre ends a session with ECONNRESET for the peer's BYE and CANCEL only;
    // baresip passes that on as the error's text.
    char peerReset[128];
    re_snprintf(peerReset, sizeof peerReset, "%m", ECONNRESET);
    c->end.peerEnded = reason && std::strcmp(reason, peerReset) == 0;
    const CallOutcome outcome = ClassifyCallEnd(c->end);

    Event log;
    log.kind = Event::Kind::CallLog;
    log.text = c->remote;
    log.logDir = c->end.incoming ? 1 : 0;
    log.logStatus = outcome == CallOutcome::Missed ? 2 : (c->end.established ? 0 : 1);
    log.logDuration =
        c->end.established ? static_cast<int>((tmr_jiffies() - c->connectedAt) / 1000) : 0;
    events_.Push(std::move(log));

    if (outcome == CallOutcome::Missed) {
        Event missed;
        missed.kind = Event::Kind::MissedCall;
        missed.slot = 6;
        events_.Push(std::move(missed));
        return;
    }
    if (outcome == CallOutcome::Terminated) events_.PushText(2, c->remote);
    events_.PushText(6, OutcomeText(outcome));
}

void SipStack::Invite(int accountId, const std::string& uri) {
    if (shuttingDown_) return;
    if (call_) {
        events_.PushText(8, texts::kCallInProgress);
        return;
    }
    Account* acc = FindAccount(accountId);
    struct call* call = nullptr;
    if (!acc || !acc->ua || ua_connect(acc->ua, &call, nullptr, uri.c_str(), VIDMODE_OFF) != 0 ||
        !call) {
        events_.PushText(6, texts::kCallFailed);
        return;
    }
    call_ = std::make_unique<Call>();
    call_->call = call;
    call_->ua = acc->ua;
    call_->remote = PeerText(uri.c_str());
}

void SipStack::Accept() {
    if (!call_ || !call_->end.incoming || call_->end.answered) return;
    call_->end.answered = true;
    if (ua_answer(call_->ua, call_->call, VIDMODE_OFF) != 0) {
        call_->end.localHangup = true;
        ua_hangup(call_->ua, call_->call, 500, "Server Internal Error");
    }
}

void SipStack::Terminate() {
    if (!call_) return;
    call_->end.localHangup = true;
    // The close event arrives from inside ua_hangup and ends call_.
    if (call_->end.incoming && !call_->end.answered) {
        ua_hangup(call_->ua, call_->call, 603, "Decline");
    } else {
        ua_hangup(call_->ua, call_->call, 0, nullptr);
    }
}

void SipStack::SendDtmf(char digit) {
    if (!call_) return;
    if (settings_.dtmf == DtmfMethod::SipInfo) {
        call_send_digit(call_->call, digit);
        return;
    }
    // An RFC 4733 event lasts until its key is released.
    if (call_->dtmfPending) call_send_digit(call_->call, KEYCODE_REL);
    call_send_digit(call_->call, digit);
    call_->dtmfPending = true;
    tmr_start(&dtmfRelease_, kDtmfToneMs, &SipStack::OnDtmfRelease, this);
}

void SipStack::OnDtmfRelease(void* arg) {
    auto* self = static_cast<SipStack*>(arg);
    if (!self->call_ || !self->call_->dtmfPending) return;
    self->call_->dtmfPending = false;
    call_send_digit(self->call_->call, KEYCODE_REL);
}

void SipStack::QueryService(int accountId, const std::string& service) {
    Account* acc = FindAccount(accountId);
    if (!acc || !acc->ua || shuttingDown_) return;
    if (service == "balance") {
        acc->balance->Ask();
        return;
    }
    std::string to = "sip:" + service + "@" + acc->config.serverHost;
    message_send(acc->ua, to.c_str(), service.c_str(), nullptr, nullptr);
}

bool SipStack::OnRequest(const struct sip_msg* msg, void* arg) {
    if (pl_strcmp(&msg->met, "MESSAGE") != 0) return false;
    struct ua* ua = uag_find_msg(msg);
    if (!ua) {
        sip_treply(nullptr, uag_sip(), msg, 404, "Not Found");
        return true;
    }
    if (!msg_ctype_cmp(&msg->ctyp, "text", "plain")) {
        sip_treplyf(nullptr, nullptr, uag_sip(), msg, false, 415, "Unsupported Media Type",
                    "Accept: text/plain\r\nContent-Length: 0\r\n\r\n");
        return true;
    }
    // A transaction, so a resent MESSAGE gets the same answer and is not shown twice.
    sip_treply(nullptr, uag_sip(), msg, 200, "OK");
    static_cast<SipStack*>(arg)->OnMessage(ua, msg);
    return true;
}

void SipStack::OnMessage(struct ua* ua, const struct sip_msg* msg) {
    std::string text;
    if (msg->mb) text.assign(reinterpret_cast<const char*>(mbuf_buf(msg->mb)), mbuf_get_left(msg->mb));
    int slot = 12;
    // The From header is anyone's to write; the address it came from is the
    // account's own server or it is an ordinary message.
    Account* acc = FindAccount(ua);
    if (acc && acc->serverKnown && sa_cmp(&msg->src, &acc->server, SA_ALL)) {
        const std::string user(msg->from.uri.user.p, msg->from.uri.user.l);
        for (const ServiceAddress& s : kServiceAddresses) {
            if (user == s.user) slot = s.slot;
        }
        // An answer to an account that has gone (a balance asked just before
        // the change of account) reaches whichever account is left: it is
        // not this one's to show.
        const std::string to(msg->to.uri.user.p, msg->to.uri.user.l);
        if (slot != 12 && !to.empty() && to != acc->config.user) return;
        if (slot == 19 && acc->balance) acc->balance->Answered();
    }
    events_.PushText(slot, std::move(text));
}

}  // namespace sipua
