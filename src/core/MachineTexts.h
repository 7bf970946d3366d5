// The texts that name this computer to the service: the Windows version and
// the first network adapter's address, as the user agent and the account
// requests carry them.
#pragma once

#include <afx/CString.h>

#include <windows.h>

// "major.minor.build"; empty when Windows does not say.
CString GetOsVersionText();
CString FormatOsVersionText(DWORD major, DWORD minor, DWORD build);
// The first adapter's address as upper-case hex bytes without leading zeros
// or separators; empty without an adapter.
CString GetMacAddressText();
CString FormatMacAddressText(const BYTE* address, UINT length);
