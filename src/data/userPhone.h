// One contact: of the contact database, of a download, or a call-group member.
#pragma once

#include <afx/CString.h>

struct userPhone {
    CString phone;   // the number; the contact's key
    CString area;    // home location text, empty until looked up
    CString name;
    CString namepy;  // pinyin of name, lower case
    int type = 0;    // 1: a subscriber of the service

    userPhone() = default;
    userPhone(CString name, CString phone);
    userPhone(CString name, CString phone, int type);
};
