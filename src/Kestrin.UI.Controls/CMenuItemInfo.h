// One item of an owner-drawn KNMenu: its text, command id (0 for a
// separator) and icon, which the record owns. The record is the item's data.
#pragma once

#include <afx/CString.h>

#include <windows.h>

namespace Kestrin {
namespace UI {
namespace Controls {

struct CMenuItemInfo {
    CMenuItemInfo() = default;
    ~CMenuItemInfo() { SetIcon(nullptr); }
    CMenuItemInfo(const CMenuItemInfo&) = delete;
    CMenuItemInfo& operator=(const CMenuItemInfo&) = delete;

    // Takes the icon, destroying the one held before.
    void SetIcon(HICON icon) {
        if (m_icon != nullptr) ::DestroyIcon(m_icon);
        m_icon = icon;
    }
    HICON Icon() const { return m_icon; }

    CString m_text;
    UINT m_id = 0;

private:
    HICON m_icon = nullptr;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
