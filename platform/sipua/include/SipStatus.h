// What a status text of the library (the core's slot 6) reports. The program
// reads the text once, here, and acts on the kind; the texts themselves are
// the library's (StatusTexts.h), each told apart by its ending.
#pragma once

namespace sipua {

enum class StatusKind {
    Other,                      // a text that reports nothing the program acts on
    RegistrationSucceeded,      // "Registration on <host> successful."
    RegistrationRefused,        // "... refused: Decline": the password or account is wrong
    RegistrationNoResponse,     // "... failed: no response": the stack keeps trying
    PasswordRequestAccepted,    // "Password request for <phone> accepted."
    PasswordRequestNoResponse,  // "Password request for <phone> failed: no response"
    RemoteRinging,
    EarlyMedia,
    Connected,
    CallTerminated,  // the far end hung up a call that was established
    CallEnded,       // we ended it, or it ended before it was established
    UserBusy,
    NotFound,
    CallFailed,
    CallDeclined,
    CallInProgress,  // an invitation refused: a call already exists
    MissedCalls,     // "You have missed <n> call(s)."; *count holds n
};

// count, when given, receives the number of a MissedCalls text.
StatusKind ClassifyStatusText(const char* text, int* count = nullptr);

}  // namespace sipua
