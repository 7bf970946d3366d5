// How a window hears of clicks on its text links.
#pragma once

namespace Kestrin {
namespace UI {

class IKNTextLinkCollectionEvent {
public:
    virtual ~IKNTextLinkCollectionEvent() = default;
    virtual void OnTextLinkClick(int index) {}
};

}  // namespace UI
}  // namespace Kestrin
