// Digest challenges met by one request as it is sent again with credentials.
// The first challenge is answered; a later one only when the server marks its
// nonce stale and the nonce is new. Any other means the server does not take
// the credentials we gave: a refusal, not a reason to ask again.
// Lives on the stack thread.
#pragma once

#include <string>
#include <vector>

struct sip_auth;
struct sip_msg;

namespace sipua {

class ChallengeGuard {
public:
    // A new request (a first send or a refresh), not an answer to a challenge.
    void Reset() { nonces_.clear(); }
    // true when auth now answers msg's challenge and the request may go again.
    bool Answer(struct sip_auth* auth, const struct sip_msg* msg);

private:
    std::vector<std::string> nonces_;  // answered for this request
};

}  // namespace sipua
