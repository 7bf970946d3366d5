// The call-quality report the dial pad's rating sends to the account
// service: one compact JSON object, its members in name order, and a line
// feed, as the service reads it.
#pragma once

#include <afx/CString.h>

#include <string>

namespace Kestrin {
namespace UI {
namespace Dialogs {

// What the rating reports of the call it was offered for: taken when the
// call ends, so a later call, caller or edit of the number box changes
// nothing.
struct RatedCall {
    bool incoming = false;  // an incoming call that was answered
    CString caller;         // "clgnum"
    CString called;         // "cldnum"
    CString callTime;       // "calltime": "%Y-%m-%d %H:%M", empty for an incoming call
    CString connectTime;    // "conntiontime": "%Y-%m-%d %H:%M:%S"
    int seconds = 0;        // "duration"
};

// The report's body for a rating of 3 (smooth), 2 (fair) or 1 (no call).
std::string CallQualityReportBody(const RatedCall& call, int quality);

// Where the report goes, on the account service.
constexpr char kCallQualityPath[] = "/Application/vonari/cq.jsp";

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
