// Dragging a page by its top strip moves the window that holds it; the page
// itself stays at (0, 0) inside its parent.
#pragma once

#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

inline void MoveParentWhileDragging(KNDialog& page, UINT flags, CPoint point) {
    CWnd* parent = page.GetParent();
    if (!page.m_dragging || (flags & MK_LBUTTON) == 0 || parent == nullptr) {
        return;
    }
    CRect rect;
    parent->GetWindowRect(&rect);
    parent->SetWindowPos(nullptr, rect.left + point.x - page.m_dragAnchor.x, rect.top + point.y - page.m_dragAnchor.y,
                         0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
