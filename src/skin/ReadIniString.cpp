/*
 * Reads one ini value through the Windows profile API into a 260-character buffer.
 */
#include "skin/ReadIniString.h"

#include <windows.h>

void ReadIniString(const CString& file, const CString& section, const CString& key, CString& out) {
    char* buffer = out.GetBufferSetLength(260);
    GetPrivateProfileStringA(section, key, "", buffer, 260, file);
    out.ReleaseBuffer();
}
