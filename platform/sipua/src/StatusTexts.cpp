/*
 * Builds the status texts the library sends and reads them back into kinds. Each text with a
 * variable part is made once with a marker in that place and split around it into a start and an
 * ending; a received text matches when it has both with something between. Fixed texts are
 * compared whole, and the missed-calls text is parsed for its count, then made again and compared
 * to confirm it. Call ends become outcomes, outcomes become texts, and REGISTER answers are sorted
 * into final refusals and retryable ones.
 */
#include "StatusTexts.h"

#include "SipStatus.h"

#include <cstdio>
#include <cstring>

namespace sipua {

namespace texts {

std::string RegistrationSuccessful(const std::string& host) {
    return "Registration on " + host + " successful.";
}

std::string RegistrationRefused(const std::string& host) {
    return "Registration on " + host + " refused: Decline";
}

std::string RegistrationNoResponse(const std::string& host) {
    return "Registration on " + host + " failed: no response";
}

// A count of 1 or less takes the singular: 1 gives "You have missed 1 call.", 3 gives "You have
// missed 3 calls.".
std::string MissedCalls(int count) {
    char buf[64];
    std::snprintf(buf, sizeof buf,
                  count > 1 ? "You have missed %d calls." : "You have missed %d call.", count);
    return buf;
}

std::string PasswordRequestAccepted(const std::string& phone) {
    return "Password request for " + phone + " accepted.";
}

std::string PasswordRequestNoResponse(const std::string& phone) {
    return "Password request for " + phone + " failed: no response";
}

}  // namespace texts

namespace {

bool StartsWith(const std::string& text, const char* start) {
    return text.compare(0, std::strlen(start), start) == 0;
}

bool EndsWith(const std::string& text, const char* ending) {
    const size_t length = std::strlen(ending);
    return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

// The variable part of the texts made from a pattern: the patterns themselves
// give the start and the endings, so the reading cannot drift from the making.
struct Pattern {
    std::string start;
    std::string ending;
};

Pattern Split(const std::string& made, const std::string& part) {
    const size_t at = made.find(part);
    return {made.substr(0, at), made.substr(at + part.size())};
}

bool Matches(const std::string& text, const Pattern& pattern) {
    // Strictly longer than start plus ending, so the variable part is never empty: "Registration
    // on  successful." with no host is not a match.
    return text.size() > pattern.start.size() + pattern.ending.size() &&
           StartsWith(text, pattern.start.c_str()) && EndsWith(text, pattern.ending.c_str());
}

}  // namespace

StatusKind ClassifyStatusText(const char* raw, int* count) {
    if (raw == nullptr) return StatusKind::Other;
    const std::string text(raw);
    static const char kPart[] = "\x01";
    // Built once, on the first call, from the same functions that make the texts, so a changed
    // wording changes the matching too.
    static const Pattern registered = Split(texts::RegistrationSuccessful(kPart), kPart);
    static const Pattern refused = Split(texts::RegistrationRefused(kPart), kPart);
    static const Pattern noResponse = Split(texts::RegistrationNoResponse(kPart), kPart);
    static const Pattern accepted = Split(texts::PasswordRequestAccepted(kPart), kPart);
    static const Pattern unanswered = Split(texts::PasswordRequestNoResponse(kPart), kPart);
    // The patterns are tried before the fixed texts, in this order; the first match decides.
    if (Matches(text, registered)) return StatusKind::RegistrationSucceeded;
    if (Matches(text, refused)) return StatusKind::RegistrationRefused;
    if (Matches(text, noResponse)) return StatusKind::RegistrationNoResponse;
    if (Matches(text, accepted)) return StatusKind::PasswordRequestAccepted;
    if (Matches(text, unanswered)) return StatusKind::PasswordRequestNoResponse;

    static const struct {
        const char* text;
        StatusKind kind;
    } kExact[] = {
        {texts::kRemoteRinging, StatusKind::RemoteRinging},
        {texts::kEarlyMedia, StatusKind::EarlyMedia},
        {texts::kConnected, StatusKind::Connected},
        {texts::kCallTerminated, StatusKind::CallTerminated},
        {texts::kCallEnded, StatusKind::CallEnded},
        {texts::kUserBusy, StatusKind::UserBusy},
        {texts::kNotFound, StatusKind::NotFound},
        {texts::kCallFailed, StatusKind::CallFailed},
        {texts::kCallDeclined, StatusKind::CallDeclined},
        {texts::kCallInProgress, StatusKind::CallInProgress},
    };
    for (const auto& exact : kExact) {
        if (text == exact.text) return exact.kind;
    }

    int missed = 0;
    char tail[16] = {};
    // sscanf gives 2 only when something follows "call"; the whole text is then made again from
    // the count, so "You have missed 1 calls." or "missed 01 call." are not taken, and a count of
    // zero never is.
    if (std::sscanf(text.c_str(), "You have missed %d call%15s", &missed, tail) == 2 && missed > 0 &&
        text == texts::MissedCalls(missed)) {
        // The count is written only for MissedCalls; for every other kind it is left as it was.
        if (count != nullptr) *count = missed;
        return StatusKind::MissedCalls;
    }
    return StatusKind::Other;
}

// The checks run in order: an incoming call the caller cancelled before our answer is Missed,
// while an outgoing one refused with 486 before it was set up is Busy.
CallOutcome ClassifyCallEnd(const CallEnd& end) {
    // A far end gone silent is told like one that hung up.
    if (end.farEndSilent && end.established) return CallOutcome::Terminated;
    if (end.localHangup) return CallOutcome::Ended;
    if (end.established) return end.peerEnded ? CallOutcome::Terminated : CallOutcome::Ended;
    if (end.incoming) {
        // Cancelled before we answered: the caller gave up.
        return end.peerEnded && !end.answered ? CallOutcome::Missed : CallOutcome::Ended;
    }
    // Only outgoing calls never established reach here; no final response (0) counts as Failed.
    switch (end.statusCode) {
    case 486:
    case 600:
        return CallOutcome::Busy;
    case 404:
    case 604:
        return CallOutcome::NotFound;
    case 603:
        return CallOutcome::Declined;
    default:
        return CallOutcome::Failed;
    }
}

const char* OutcomeText(CallOutcome outcome) {
    switch (outcome) {
    case CallOutcome::Terminated: return texts::kCallTerminated;
    case CallOutcome::Ended: return texts::kCallEnded;
    case CallOutcome::Busy: return texts::kUserBusy;
    case CallOutcome::NotFound: return texts::kNotFound;
    case CallOutcome::Declined: return texts::kCallDeclined;
    case CallOutcome::Failed: return texts::kCallFailed;
    case CallOutcome::Missed: return "";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

bool IsFinalRefusal(int statusCode) {
    // 408 is left out so a timed-out REGISTER is retried; 401 is final, 408 and 503 are not.
    if (statusCode >= 600 && statusCode < 700) return true;
    return statusCode >= 400 && statusCode < 500 && statusCode != 408;
}

}  // namespace sipua
