// The recharge panel's three fields, written by the host at login and logout.
#pragma once

#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IRechargeFields {
public:
    // The phone field (1004) takes the logged-in account.
    virtual void SetAccountField(const CString& account) = 0;
    // Fields 1004, 1005 and 1006 emptied.
    virtual void ClearFields() = 0;

protected:
    ~IRechargeFields() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
