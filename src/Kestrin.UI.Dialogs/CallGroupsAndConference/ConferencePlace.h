// Where the conference window stands beside the main window. It opens next
// to the group page, over the wide window's right panel or just right of the
// compact one; where the work area has no room there, on the main window's
// left. Standing in one of those places it is docked: it follows the main
// window's moves.
#pragma once

#include <afx/CRect.h>
#include <afx/CSize.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

// Its place for the main window's frame (screen coordinates) on `work`.
CRect ConferencePlace(const CRect& mainFrame, CSize size, const CRect& work);

// Whether `conference` stands docked to the main window's frame.
bool IsConferenceDocked(const CRect& conference, const CRect& mainFrame);

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
