/*
 * Reports a LAN connection or none, following the test-set connected flag.
 */
#include "SwitchedConnectivity.h"

#include <wininet.h>

BOOL SwitchedConnectivity::GetConnectedState(DWORD* flags, DWORD) {
    if (flags != nullptr) *flags = connected ? INTERNET_CONNECTION_LAN : 0;
    return connected ? TRUE : FALSE;
}
