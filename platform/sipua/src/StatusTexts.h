// The texts the library sends through slot 6. The program recognises outcomes
// by their endings, so each text is exact and no text ends like another's.
#pragma once

#include <string>

namespace sipua {

namespace texts {

constexpr const char* kRemoteRinging = "Remote ringing.";
constexpr const char* kEarlyMedia = "Early media.";
constexpr const char* kConnected = "Connected.";
constexpr const char* kCallTerminated = "Call terminated.";
constexpr const char* kCallEnded = "Call ended";
constexpr const char* kUserBusy = "User is busy.";
constexpr const char* kNotFound = "Not found";
constexpr const char* kCallFailed = "Call failed.";
constexpr const char* kCallDeclined = "Call declined.";
constexpr const char* kCallInProgress = "You already have a call in progress.";

// Only for the first 2xx of a configuration, never for a refresh.
std::string RegistrationSuccessful(const std::string& host);
// A login's REGISTER was refused for good: the text ends with "Decline".
std::string RegistrationRefused(const std::string& host);
// No answer or a server error; the stack keeps trying.
std::string RegistrationNoResponse(const std::string& host);
std::string MissedCalls(int count);
std::string PasswordRequestAccepted(const std::string& phone);
std::string PasswordRequestNoResponse(const std::string& phone);

}  // namespace texts

// How a call ended, as the stack saw it.
struct CallEnd {
    bool incoming = false;
    bool answered = false;     // we accepted the incoming call
    bool established = false;  // the dialog was confirmed (200 and ACK)
    bool localHangup = false;  // the program ended it
    bool peerEnded = false;    // the far end's BYE, or its CANCEL before an answer
    bool farEndSilent = false; // we ended it: no media came for the time-out
    int statusCode = 0;        // the final response to our INVITE, if any
};

enum class CallOutcome { Terminated, Ended, Busy, NotFound, Declined, Failed, Missed };

CallOutcome ClassifyCallEnd(const CallEnd& end);
// The status text of an outcome; empty for Missed, whose text needs the count.
const char* OutcomeText(CallOutcome outcome);

// A final REGISTER answer that no retry will change (a wrong password, an
// unknown account) as opposed to silence or a server in trouble.
bool IsFinalRefusal(int statusCode);

}  // namespace sipua
