// The dial pad's two call routes, which the contact list places calls
// through after putting the number into the pad's number box.
#pragma once

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IDialPadCalls {
public:
    // Calls the number in the number box by the charged route.
    virtual void ChargedCall() = 0;
    // Calls it by the free route (subscriber to subscriber).
    virtual void FreeCall() = 0;

protected:
    ~IDialPadCalls() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
