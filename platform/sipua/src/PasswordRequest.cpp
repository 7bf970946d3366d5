/*
 * One REGISTER is sent over a dialog built from the registrar, the AOR and an optional outbound
 * route. Digest challenges are answered with the typed phone and the fixed password, and exactly
 * one result is reported through done. Send allocates the dialog and the auth state, then calls
 * SendOnce. OnResponse waits out provisional answers, resends when a 401 or 407 challenge can be
 * answered, and otherwise ends through Finish. The destructor releases the request, auth and
 * dialog with mem_deref.
 */
#include "PasswordRequest.h"

#include <re/re.h>
#include <baresip.h>

#include <utility>

namespace sipua {

PasswordRequest::PasswordRequest(std::string phone, std::string password, Done done)
    : phone_(std::move(phone)), password_(std::move(password)), done_(std::move(done)) {}

PasswordRequest::~PasswordRequest() {
    request_ = static_cast<struct sip_request*>(mem_deref(request_));
    auth_ = static_cast<struct sip_auth*>(mem_deref(auth_));
    dialog_ = static_cast<struct sip_dialog*>(mem_deref(dialog_));
}

bool PasswordRequest::Send(const std::string& registrar, const std::string& aor,
                           const std::string& outbound) {
    // routev is passed only when outbound is non-empty, with a route count of 0 or 1 to match.
    const char* routev[1] = {outbound.c_str()};
    if (sip_dialog_alloc(&dialog_, registrar.c_str(), aor.c_str(), nullptr, aor.c_str(),
                         outbound.empty() ? nullptr : routev, outbound.empty() ? 0 : 1) != 0) {
        return false;
    }
    if (sip_auth_alloc(&auth_, &PasswordRequest::OnAuth, this, false) != 0) return false;
    return SendOnce() == 0;
}

int PasswordRequest::SendOnce() {
    // The previous request is released before each resend, so request_ holds only the latest one.
    request_ = static_cast<struct sip_request*>(mem_deref(request_));
    return sip_drequestf(&request_, uag_sip(), true, "REGISTER", dialog_, 0, auth_, nullptr,
                         &PasswordRequest::OnResponse, this,
                         "%s: password\r\n"
                         "Expires: 0\r\n"
                         "Content-Length: 0\r\n"
                         "\r\n",
                         kRequestHeader);
}

int PasswordRequest::OnAuth(char** user, char** pass, const char*, void* arg) {
    auto* self = static_cast<PasswordRequest*>(arg);
    int err = str_dup(user, self->phone_.c_str());
    err |= str_dup(pass, self->password_.c_str());
    return err;
}

void PasswordRequest::OnResponse(int err, const struct sip_msg* msg, void* arg) {
    auto* self = static_cast<PasswordRequest*>(arg);
    if (err || !msg) {
        self->Finish(Result::NoResponse, std::string());
        return;
    }
    // Provisional answers below 200 are ignored; the final answer arrives later through this same
    // handler.
    if (msg->scode < 200) return;
    if (msg->scode < 300) {
        self->Finish(Result::Accepted, std::string());
        return;
    }
    // A challenge is retried only when ChallengeGuard accepts it and the resend starts. Otherwise
    // the 401 or 407 falls through and is reported as Refused with its reason.
    if ((msg->scode == 401 || msg->scode == 407) &&
        self->challenges_.Answer(self->auth_, msg) && self->SendOnce() == 0) {
        return;
    }
    std::string reason(msg->reason.p, msg->reason.l);
    // 408 is the SIP request timeout, so it counts as no response rather than a refusal.
    self->Finish(msg->scode == 408 ? Result::NoResponse : Result::Refused, reason);
}

void PasswordRequest::Finish(Result result, const std::string& reason) {
    // finished_ makes done_ run at most once, even if more responses arrive.
    if (finished_) return;
    finished_ = true;
    done_(result, reason);
}

}  // namespace sipua
