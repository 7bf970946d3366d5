// How a window hears of clicks on its buttons and icon buttons: the index the
// control was created with.
#pragma once

namespace Kestrin {
namespace UI {

class IKNButtonCollectionEvent {
public:
    virtual ~IKNButtonCollectionEvent() = default;
    virtual void OnButtonClick(int index) {}
};

}  // namespace UI
}  // namespace Kestrin
