// One value of an ini file (skin files, the chooser's preview list).
#pragma once

#include <afx/CString.h>

// The value of [section] key in file, at most 259 characters; empty when the
// file, the section or the key is missing.
void ReadIniString(const CString& file, const CString& section, const CString& key, CString& out);
