// The settings window's auto-login box, which the login page keeps in step.
#pragma once

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IAutoLoginSetting {
public:
    virtual void SetAutoLogin(bool on) = 0;

protected:
    ~IAutoLoginSetting() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
