// config.ini beside the executable: the user's small persistent state.
// Most values are stored scrambled; the password is kept with Windows data
// protection for the current user.
#pragma once

#include <afx/CString.h>

// Size of the caller's buffer for the readers (terminator included).
constexpr int kConfigValueBufferSize = 255;

CString ReadConfigValue(const char* section, const char* key, char* buffer,
                        const char* fileName);
BOOL WriteConfigValue(const char* section, const char* key, const char* value,
                      const char* fileName);

CString ScrambleText(CString text, unsigned short startKey);
CString UnscrambleText(CString text, unsigned short startKey);

BOOL WriteConfigValueScrambled(const char* section, const char* key, const char* value,
                               const char* fileName);
CString ReadConfigValueScrambled(const char* section, const char* key, char* buffer,
                                 const char* fileName);

// The password: written as "dpapi:" and the base64 of a data-protection blob
// bound to the current user. A value without the marker is an older scrambled
// one and is read as such, so the next login can rewrite it protected.
BOOL WriteConfigValueProtected(const char* section, const char* key, const char* value,
                               const char* fileName);
CString ReadConfigValueProtected(const char* section, const char* key, const char* fileName);
// True when the stored value is already in the protected form.
bool IsConfigValueProtected(const char* section, const char* key, const char* fileName);

// The full path of a file beside the executable.
CString GetConfigFilePath(const char* fileName);
