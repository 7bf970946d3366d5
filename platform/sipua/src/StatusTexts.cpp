#include "StatusTexts.h"

#include <cstdio>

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

CallOutcome ClassifyCallEnd(const CallEnd& end) {
    // A far end gone silent is told like one that hung up.
    if (end.farEndSilent && end.established) return CallOutcome::Terminated;
    if (end.localHangup) return CallOutcome::Ended;
    if (end.established) return end.peerEnded ? CallOutcome::Terminated : CallOutcome::Ended;
    if (end.incoming) {
        // Cancelled before we answered: the caller gave up.
        return end.peerEnded && !end.answered ? CallOutcome::Missed : CallOutcome::Ended;
    }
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
    return "";
}

bool IsFinalRefusal(int statusCode) {
    if (statusCode >= 600 && statusCode < 700) return true;
    return statusCode >= 400 && statusCode < 500 && statusCode != 408;
}

}  // namespace sipua
