// One item of an owner-drawn KNMenu: its text, command id (0 for a
// separator) and icon, which the record owns. The record is the item's data.
#pragma once

#include <afx/CString.h>
#include <afx/HandleOwners.h>

#include <windows.h>

namespace Kestrin {
namespace UI {
namespace Controls {

struct CMenuItemInfo {
    CMenuItemInfo() = default;
    CMenuItemInfo(const CMenuItemInfo&) = delete;
    CMenuItemInfo& operator=(const CMenuItemInfo&) = delete;

    // Takes the icon, destroying the one held before.
    void SetIcon(HICON icon) { m_icon.reset(icon); }
    HICON Icon() const { return m_icon.get(); }

    CString m_text;
    UINT m_id = 0;

private:
    afx::IconHandle m_icon;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
