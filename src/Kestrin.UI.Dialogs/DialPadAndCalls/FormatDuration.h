// A call's length as the dial pad shows it: "HH:MM:SS".
#pragma once

#include <afx/CString.h>

CString FormatDuration(int seconds);
