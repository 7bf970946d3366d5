// What the member picker's trees ask of it on a double-click.
#pragma once

namespace Kestrin {
namespace UI {
namespace Controls {

class IKNMemberPickerTreeOwner {
public:
    virtual ~IKNMemberPickerTreeOwner() = default;
    virtual void AddSelectedMember() = 0;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
