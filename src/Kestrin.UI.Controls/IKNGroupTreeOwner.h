// What the call-group tree asks of its page on a double-click: the
// conference window loads the group and is shown (or repainted).
#pragma once

#include <afx/CString.h>

namespace Kestrin {
namespace UI {
namespace Controls {

class IKNGroupTreeOwner {
public:
    virtual ~IKNGroupTreeOwner() = default;
    virtual void LoadConferenceGroup(const CString& groupName) = 0;
    virtual bool IsConferenceWindowVisible() = 0;
    virtual void InvalidateConferenceWindow() = 0;
    virtual void ShowConferencePanel() = 0;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
