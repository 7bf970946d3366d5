// One row of the call history.
#pragma once

#include <afx/CString.h>

struct userPhoneRecord {
    CString phone;     // the other party's number
    CString area;      // its home location text
    CString name;      // the name shown for the call
    CString calltime;  // start time; the row's key
    CString time;      // duration text
    int calltype = 0;  // 0 incoming, 1 outgoing, 2 missed
};
