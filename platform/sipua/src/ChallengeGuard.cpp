/*
 * Decides whether a challenged request may be sent again. It gathers every WWW-Authenticate and
 * Proxy-Authenticate challenge in the response. Once any nonce has been answered for this request,
 * it goes on only when every challenge is stale and carries an unseen nonce. Answered nonces pile
 * up until Reset.
 */
#include "ChallengeGuard.h"

#include <re/re.h>

#include <algorithm>

namespace sipua {

namespace {

struct Challenge {
    std::string nonce;
    bool stale = false;
};

bool Collect(const struct sip_hdr* hdr, const struct sip_msg*, void* arg) {
    auto* out = static_cast<std::vector<Challenge>*>(arg);
    struct httpauth_digest_chall ch;
    if (httpauth_digest_challenge_decode(&ch, &hdr->val) != 0) return false;
    Challenge c;
    c.nonce.assign(ch.nonce.p, ch.nonce.l);
    c.stale = pl_isset(&ch.stale) && pl_strcasecmp(&ch.stale, "true") == 0;
    out->push_back(std::move(c));
    return false;
}

}  // namespace

bool ChallengeGuard::Answer(struct sip_auth* auth, const struct sip_msg* msg) {
    std::vector<Challenge> challenges;
    sip_msg_hdr_apply(msg, true, SIP_HDR_WWW_AUTHENTICATE, &Collect, &challenges);
    sip_msg_hdr_apply(msg, true, SIP_HDR_PROXY_AUTHENTICATE, &Collect, &challenges);
    if (challenges.empty()) return false;
    if (!nonces_.empty()) {
        for (const Challenge& c : challenges) {
            const bool seen = std::find(nonces_.begin(), nonces_.end(), c.nonce) != nonces_.end();
            // Example: after nonce A was answered, a stale challenge with nonce B passes; A again,
            // or B without stale, is refused.
            if (!c.stale || seen) return false;
        }
    }
    // Credentials of an earlier nonce would only confuse the new answer.
    sip_auth_reset(auth);
    if (sip_auth_authenticate(auth, msg) != 0) return false;
    for (Challenge& c : challenges) nonces_.push_back(std::move(c.nonce));
    return true;
}

}  // namespace sipua
