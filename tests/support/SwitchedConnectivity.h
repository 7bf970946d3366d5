// Answers the program's connected-state check as the test tells it.
#pragma once

#include <afx/IConnectivity.h>

class SwitchedConnectivity : public IConnectivity {
public:
    BOOL GetConnectedState(DWORD* flags, DWORD reserved) override;
    bool connected = true;
};
