/*
 * Supplies the system connectivity check for the seam. A null flags pointer is swapped for a
 * local, so WinINet always gets a place to write.
 */
#include <afx/IConnectivity.h>

#include <wininet.h>

namespace {
class SystemConnectivity : public IConnectivity {
public:
    BOOL GetConnectedState(DWORD* flags, DWORD reserved) override {
        DWORD ignored = 0;
        return InternetGetConnectedState(flags != nullptr ? flags : &ignored, reserved);
    }
};
}  // namespace

IConnectivity& IConnectivity::System() {
    static SystemConnectivity connectivity;
    return connectivity;
}
