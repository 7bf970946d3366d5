/*
 * An account is kept bound at a registrar by sending REGISTER requests over a dialog, with digest
 * challenges answered using the target user and password. Start sends the first request, and
 * OnResponse passes each final answer to Answered, or to AnsweredWhileStopping once Stop has been
 * called. Success arms the timer to refresh at 90% of the granted time; a failure arms it with a
 * randomised backoff; OnTimer resends. Stop clears the handlers and then either lets the pending
 * answer decide, unregisters with expires 0, or ends at once. End reports through handlers_.ended
 * at most once.
 */
#include "Registration.h"

#include <baresip.h>

#include <algorithm>
#include <utility>

#include "StatusTexts.h"

namespace sipua {

namespace {

// A binding is refreshed when this share of its time has passed.
constexpr uint64_t kRefreshPercent = 90;

// After a failure: 15 to 30 s, doubling with each further one up to 15 to 30 min.
uint64_t RetryWaitMs(unsigned failures) {
    // The base is in seconds and is multiplied by 500 to 1000 ms. Example: with failures 2 the
    // base is 120, so the wait is 60 to 120 s; from failures 6 on, 30<<6 = 1920 is capped at 1800,
    // giving 15 to 30 min.
    const uint64_t base = std::min<uint64_t>(1800, 30ULL << std::min(failures, 6u));
    return base * (500 + rand_u16() % 501);
}

struct ContactExpiry {
    const std::string* user;
    bool found = false;
    uint32_t expires = 0;
};

// A Contact counts only if it decodes, its user part equals contactUser ignoring case, and it
// carries an expires parameter.
bool FindOwnContact(const struct sip_hdr* hdr, const struct sip_msg*, void* arg) {
    auto* c = static_cast<ContactExpiry*>(arg);
    struct sip_addr addr;
    if (sip_addr_decode(&addr, &hdr->val) != 0) return false;
    if (pl_strcasecmp(&addr.uri.user, c->user->c_str()) != 0) return false;
    struct pl value;
    if (msg_param_decode(&addr.params, "expires", &value) != 0) return false;
    c->found = true;
    c->expires = pl_u32(&value);
    return true;
}

}  // namespace

Registration::Registration(Target target, std::string password, Handlers handlers)
    : target_(std::move(target)),
      password_(std::move(password)),
      handlers_(std::move(handlers)),
      expires_(target_.expires) {
    tmr_init(&timer_);
}

Registration::~Registration() {
    tmr_cancel(&timer_);
    // libre lets a dropped request run out on its own; the stack's end closes it.
    request_ = static_cast<struct sip_request*>(mem_deref(request_));
    auth_ = static_cast<struct sip_auth*>(mem_deref(auth_));
    dialog_ = static_cast<struct sip_dialog*>(mem_deref(dialog_));
}

bool Registration::Start() {
    const char* routev[1] = {target_.outbound.c_str()};
    if (sip_dialog_alloc(&dialog_, target_.registrar.c_str(), target_.aor.c_str(), nullptr,
                         target_.aor.c_str(), target_.outbound.empty() ? nullptr : routev,
                         target_.outbound.empty() ? 0 : 1) != 0) {
        return false;
    }
    if (sip_auth_alloc(&auth_, &Registration::OnAuth, this, false) != 0) return false;
    // Start fails if the dialog or auth cannot be allocated or if the first send fails; whatever
    // was already allocated is released by the destructor.
    return Send(true) == 0;
}

int Registration::Send(bool fresh) {
    // Each fresh REGISTER resets ChallengeGuard, while the resend after a challenge (fresh false)
    // keeps its state.
    if (fresh) challenges_.Reset();
    return sip_drequestf(&request_, uag_sip(), true, "REGISTER", dialog_, 0, auth_,
                         &Registration::OnSend, &Registration::OnResponse, this,
                         "Content-Length: 0\r\n\r\n");
}

int Registration::OnAuth(char** user, char** pass, const char*, void* arg) {
    auto* self = static_cast<Registration*>(arg);
    int err = str_dup(user, self->target_.user.c_str());
    err |= str_dup(pass, self->password_.c_str());
    return err;
}

int Registration::OnSend(enum sip_transp tp, const struct sa* src, const struct sa*,
                         struct mbuf* mb, void* arg) {
    auto* self = static_cast<Registration*>(arg);
    // The Contact carries the address the request leaves from.
    return mbuf_printf(mb, "Contact: <sip:%s@%J%s>;expires=%u\r\n",
                       self->target_.contactUser.c_str(), src, sip_transp_param(tp),
                       self->unregistering_ ? 0u : self->expires_);
}

void Registration::OnResponse(int err, const struct sip_msg* msg, void* arg) {
    auto* self = static_cast<Registration*>(arg);
    // Provisional answers are skipped. The answered handler then sees the source of every final
    // answer, before stopping_ is checked.
    if (!err && msg && msg->scode < 200) return;
    if (!err && msg && self->handlers_.answered) self->handlers_.answered(msg->src);
    if (self->stopping_) {
        self->AnsweredWhileStopping(err, msg);
    } else {
        self->Answered(err, msg);
    }
}

bool Registration::AnswerChallenge(const struct sip_msg* msg) {
    if (msg->scode != 401 && msg->scode != 407) return false;
    return challenges_.Answer(auth_, msg) && Send(false) == 0;
}

void Registration::Answered(int err, const struct sip_msg* msg) {
    if (err || !msg) {
        Retry(0);
        return;
    }
    const int code = msg->scode;
    if (code < 300) {
        const uint32_t granted = Granted(msg);
        if (granted == 0) {  // nothing was bound after all
            Retry(code);
            return;
        }
        bound_ = true;
        failures_ = 0;
        // granted * 10 * 90 ms is 90% of granted seconds; for example, 3600 s granted is refreshed
        // after 3240 s.
        tmr_start(&timer_, granted * 10ULL * kRefreshPercent, &Registration::OnTimer, this);
        if (handlers_.registered) handlers_.registered();
        return;
    }
    if (AnswerChallenge(msg)) return;
    // On 423, the Min-Expires value is adopted and a fresh request is sent, but only when that
    // value is larger than what was asked; otherwise the answer is handled as a failure.
    if (code == 423) {
        const struct sip_hdr* min = sip_msg_hdr(msg, SIP_HDR_MIN_EXPIRES);
        const uint32_t wanted = min ? pl_u32(&min->val) : 0;
        if (wanted > expires_) {
            expires_ = wanted;
            if (Send(true) == 0) return;
        }
    }
    if (IsFinalRefusal(code)) {
        // A wrong password stays wrong: ask no more.
        bound_ = false;
        // No timer is armed for a final refusal, so nothing resends.
        if (handlers_.failed) handlers_.failed(code, true);
        return;
    }
    Retry(code);
}

void Registration::AnsweredWhileStopping(int err, const struct sip_msg* msg) {
    if (!unregistering_) {
        // The REGISTER that was under way when we stopped.
        if (!err && msg && msg->scode < 300 && Granted(msg) > 0) {
            bound_ = true;
            Unregister();
        } else {
            End();
        }
        return;
    }
    // While unregistering, only a challenge gets another try; any other answer, success or
    // failure, ends the registration.
    if (!err && msg && AnswerChallenge(msg)) return;
    End();
}

uint32_t Registration::Granted(const struct sip_msg* msg) const {
    ContactExpiry own{&target_.contactUser};
    sip_msg_hdr_apply(msg, true, SIP_HDR_CONTACT, &FindOwnContact, &own);
    if (own.found) return own.expires;
    // When no own Contact is found, the Expires header is used, and failing that, the time that
    // was asked for.
    if (pl_isset(&msg->expires)) return pl_u32(&msg->expires);
    return expires_;
}

void Registration::Retry(int code) {
    bound_ = false;
    // failures_ is 1 at the first retry and is reset to 0 on success.
    tmr_start(&timer_, RetryWaitMs(++failures_), &Registration::OnTimer, this);
    if (handlers_.failed) handlers_.failed(code, false);
}

void Registration::OnTimer(void* arg) {
    auto* self = static_cast<Registration*>(arg);
    // A send that fails at once counts as another failure with code 0.
    if (self->Send(true) != 0) self->Retry(0);
}

void Registration::Stop() {
    // Stop runs only once. Clearing the handlers first means only handlers_.ended can reach the
    // owner afterwards.
    if (stopping_) return;
    stopping_ = true;
    handlers_.registered = nullptr;
    handlers_.failed = nullptr;
    handlers_.answered = nullptr;
    tmr_cancel(&timer_);
    if (request_) return;  // its answer decides
    if (bound_) {
        Unregister();
    } else {
        End();
    }
}

void Registration::Unregister() {
    unregistering_ = true;
    // If the unregister cannot be sent, the registration ends without it.
    if (Send(true) != 0) End();
}

void Registration::End() {
    // ended_ makes handlers_.ended fire at most once; the handler receives this Registration
    // itself.
    if (ended_) return;
    ended_ = true;
    bound_ = false;
    if (handlers_.ended) handlers_.ended(*this);
}

}  // namespace sipua
