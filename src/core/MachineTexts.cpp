/*
 * Builds two texts that identify this machine: the Windows version as dotted numbers, and the
 * first network adapter's hardware address as hex. Each Get function asks Windows for the raw
 * values and passes them to its Format twin, which only lays out the text. A failed query gives an
 * empty text.
 */
#include "core/MachineTexts.h"

#include <iphlpapi.h>

#include <vector>

CString FormatOsVersionText(DWORD major, DWORD minor, DWORD build) {
    CString text;
    text.Format("%d.%d.%d", static_cast<int>(major), static_cast<int>(minor), static_cast<int>(build));
    return text;
}

CString GetOsVersionText() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!::GetVersionExA(&version)) {
        return CString();
    }
    return FormatOsVersionText(version.dwMajorVersion, version.dwMinorVersion, version.dwBuildNumber);
}

CString FormatMacAddressText(const BYTE* address, UINT length) {
    CString text;
    for (UINT i = 0; i < length; ++i) {
        CString part;
        // Each byte is written in upper-case hex with no padding, so the bytes 0x0A, 0x1B, 0x00
        // give "A1B0".
        part.Format("%X", address[i]);
        text += part;
    }
    return text;
}

CString GetMacAddressText() {
    std::vector<BYTE> buffer(sizeof(IP_ADAPTER_INFO), 0);
    ULONG size = static_cast<ULONG>(buffer.size());
    DWORD result = ::GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    // The first call has room for only one adapter, and when that is too small it reports the size
    // it needs through size. A second call with that many bytes then gets the whole adapter list.
    if (result == ERROR_BUFFER_OVERFLOW) {
        buffer.assign(size, 0);
        result = ::GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
    }
    if (result != NO_ERROR) {
        return CString();
    }
    const auto* first = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data());
    // The length is clamped so that a reported length larger than the Address array never reads
    // past its end.
    const UINT length = first->AddressLength < MAX_ADAPTER_ADDRESS_LENGTH ? first->AddressLength
                                                                          : MAX_ADAPTER_ADDRESS_LENGTH;
    return FormatMacAddressText(first->Address, length);
}
