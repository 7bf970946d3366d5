// How a window hears of a press on a panel bar item.
#pragma once

namespace Kestrin {
namespace UI {
namespace Controls {

class IKNPanelBarEvent {
public:
    virtual void OnPanelBarClick(const int& index) {}

protected:
    ~IKNPanelBarEvent() = default;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
