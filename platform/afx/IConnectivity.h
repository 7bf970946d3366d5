// The connectivity seam: the connected-state check made before network work.
#pragma once

#include <afx/CSeam.h>

#include <windows.h>

class IConnectivity {
public:
    virtual ~IConnectivity() = default;
    // Same arguments and answer as InternetGetConnectedState.
    virtual BOOL GetConnectedState(DWORD* flags, DWORD reserved) = 0;

    static IConnectivity& System();
};

inline BOOL AfxInternetGetConnectedState(DWORD* flags, DWORD reserved = 0) {
    return CSeam<IConnectivity>::Get().GetConnectedState(flags, reserved);
}
