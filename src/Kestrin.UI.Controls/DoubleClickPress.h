// Whether a press read from the queue ends a double-click.
#pragma once

#include <windows.h>

namespace Kestrin {
namespace UI {
namespace Controls {

// For a window's PreTranslateMessage: whether a left press, not yet handled,
// is the second press of a double-click. A press posted to a window names
// its place only in its parameters, so that place is the one compared.
bool FinishesDoubleClick(const MSG& msg);

// For the PreTranslateMessage of a window that another's click may bring up
// under the pointer: whether a left press for `window` or one of its
// children is the rest of a double-click begun on that other window (marked
// with AfxLastPressReplacesTarget). Such a press is to be dropped.
bool EndsDoubleClickBegunElsewhere(const MSG& msg, HWND window);

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
