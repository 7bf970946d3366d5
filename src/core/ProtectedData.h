// Windows data protection for the current user, as base64 text for ini files.
#pragma once

#include <afx/CString.h>

bool ProtectForCurrentUser(const CString& plain, CString& base64Blob);
bool UnprotectForCurrentUser(const CString& base64Blob, CString& plain);

CString Base64Encode(const unsigned char* data, size_t size);
bool Base64Decode(const CString& text, std::string& out);
