/*
 * Defines the process-wide login globals, and a digit check that rejects an empty text and any
 * character outside '0' to '9'.
 */
#include "core/AppGlobals.h"

CString g_user;
CString g_password;
std::string g_httpResponse;
_LinphoneCore* g_core = nullptr;

bool IsDigitsOnly(const CString& text) {
    if (text.IsEmpty()) {
        return false;
    }
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}
