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

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
