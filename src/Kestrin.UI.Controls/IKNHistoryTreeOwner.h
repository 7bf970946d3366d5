// What the call-history tree asks of its page on a double-click.
#pragma once

#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Controls {

class IKNHistoryTreeOwner {
public:
    virtual ~IKNHistoryTreeOwner() = default;
    // The main window shows the dial pad with the number in its box.
    virtual void DialFromTree(const CString& number) = 0;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
