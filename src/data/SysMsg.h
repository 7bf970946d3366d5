// One system message of the account service.
#pragma once

#include <afx/CString.h>

#include <utility>

struct SysMsg {
    CString message;
    CString time;  // publish time; the row's key

    SysMsg(CString message_, CString time_)
        : message(std::move(message_)), time(std::move(time_)) {}
};
