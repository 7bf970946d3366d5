#include "Kestrin.UI.Dialogs/DialPadAndCalls/CallQualityReport.h"

#include "core/KNAccountClient.h"

#include <json/json.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

std::string CallQualityReportBody(const RatedCall& call, int quality) {
    // jsoncpp keeps an object's members in name order: "calltime" first,
    // "type" last. "conntiontime" is the service's own spelling.
    const int type = call.incoming ? 2 : 1;
    Json::Value report(Json::objectValue);
    report["clgnum"] = AnsiToUtf8Static(call.caller);
    report["cldnum"] = AnsiToUtf8Static(call.called);
    report["calltime"] = call.incoming ? std::string() : AnsiToUtf8Static(call.callTime);
    report["calltype"] = type;
    report["type"] = type;
    report["duration"] = call.seconds;
    report["conntiontime"] = AnsiToUtf8Static(call.connectTime);
    report["nettype"] = "wifi";
    report["quality"] = quality;
    report["context"] = "just feedback";
    report["timezone"] = "Asia/Shanghai";
    return Json::FastWriter().write(report);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
