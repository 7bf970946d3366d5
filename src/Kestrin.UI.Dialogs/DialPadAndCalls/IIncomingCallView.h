// What the host does to the incoming-call window. The window implements it
// and registers itself on the main window; it may clear the host's flashing
// flag when the user answers or declines.
#pragma once

#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IIncomingCallView {
public:
    // The caller's contact name, or the number when no contact has it.
    virtual void SetCaller(const CString& number) = 0;
    virtual void ShowIncoming() = 0;
    virtual void HideIncoming() = 0;
    // How the window named the caller of that number, when it was the last
    // one it was filled for; the number otherwise.
    virtual CString ShownCaller(const CString& number) const = 0;

protected:
    ~IIncomingCallView() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
