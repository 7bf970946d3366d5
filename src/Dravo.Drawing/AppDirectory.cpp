#include "Dravo.Drawing/AppDirectory.h"

#include <windows.h>

CString GetAppDirectory() {
    // The directory may be longer than MAX_PATH: ask for its size and take it
    // whole; it can change between the two calls, so try again until it fits.
    CString dir;
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 4; ++attempt) {
        char* buffer = dir.GetBufferSetLength(static_cast<int>(size));
        const DWORD n = GetCurrentDirectoryA(size, buffer);
        if (n == 0) {
            dir.ReleaseBuffer(0);
            break;
        }
        if (n < size) {
            dir.ReleaseBuffer(static_cast<int>(n));
            break;
        }
        dir.ReleaseBuffer(0);
        size = n;  // the size needed, terminator included
    }
    dir += '\\';
    return dir;
}
