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

// For a window that comes under the pointer when another hides or makes way
// at a click: its button-down may be the rest of a double-click whose first
// press went to that other window, and then it is no click of its own.
class PressFromElsewhere {
public:
    // From the window's PreTranslateMessage, for every message.
    void See(const MSG& msg, HWND window);
    // From its button-down handler: whether the press now handled ends a
    // double-click that began on another window.
    bool Ends() const;

private:
    bool m_ends = false;
    LONG m_time = 0;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
