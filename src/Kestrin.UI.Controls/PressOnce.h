// For a control that acts on a press: the second press of a double-click
// comes as a press again, and must not act a second time on what the first
// press already acted on.
#pragma once

#include <afx/CWnd.h>

namespace Kestrin {
namespace UI {
namespace Controls {

class PressOnce {
public:
    // Whether the press now handled by `host` acts on `key` (a control's
    // index, or whatever names the target of the press); remembers the
    // answer for the next press.
    bool Acts(const CWnd* host, int key);
    // A press that acted on nothing.
    void Forget() { m_acted = false; }

private:
    bool m_acted = false;
    int m_key = 0;
    LONG m_time = 0;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
