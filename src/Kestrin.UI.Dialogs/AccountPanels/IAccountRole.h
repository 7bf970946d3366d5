// What the credit page and its sign-in and recharge panels, and the settings
// window, reach of the main window. User-interface thread only.
#pragma once

#include "Kestrin.UI.Dialogs/MainWindow/ISessionRole.h"

#include <afx/CRect.h>

#include <windows.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IAccountRole : public ISessionRole {
public:
    // Asks the SIP server for the balance, as the header's refresh button
    // does; the header shows the answer.
    virtual void QueryBalance() = 0;
    // The daily sign-in on the main window's worker, unless one runs: false
    // when none started.
    virtual bool BeginSignIn() = 0;
    // A mouse move over the top edge of the credit page, for the tab bar.
    virtual void TabBarMouseMove(CPoint point) = 0;
    // The login page's automatic-login box follows the settings window's.
    virtual void SetLoginPageAutoLogin(bool on) = 0;

protected:
    ~IAccountRole() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
