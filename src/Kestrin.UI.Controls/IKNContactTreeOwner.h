// What the contact list's tree asks of its page on a double-click; the page
// (built later) implements it.
#pragma once

#include <afx/CString.h>

#include <commctrl.h>

namespace Kestrin {
namespace UI {
namespace Controls {

struct _KNTreeItemInfo;

class IKNContactTreeOwner {
public:
    virtual ~IKNContactTreeOwner() = default;
    // The main window shows the dial pad with the number in its box.
    virtual void DialFromTree(const CString& number) = 0;
    // The system-message entry was double-clicked.
    virtual void OpenSystemMessages(_KNTreeItemInfo* info, HTREEITEM item) = 0;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
