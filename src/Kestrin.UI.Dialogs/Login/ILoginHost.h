// What the login windows ask of the host window (which implements it and
// stores itself in the login background window right after creating it).
#pragma once

#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"

#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNLoginBKDialog;

class ILoginHost : public IHostActions {
public:
    virtual void Login(CString account, CString password) = 0;
    // Asks the service to send a password for the phone by SMS; false when
    // the request could not go out (no server, no SIP core, a login still
    // registered). The answer comes to the registration page.
    virtual bool ConnectForRegistration(CString phone, CString password) = 0;
    virtual bool IsLoggedIn() const = 0;
    // Passes the login page's auto-login choice on to the settings window,
    // when that window exists.
    virtual void SetSettingsAutoLogin(bool on) = 0;
    virtual KNLoginBKDialog* GetLoginWindow() = 0;

protected:
    ~ILoginHost() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
