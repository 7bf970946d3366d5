// Brought to the front by the program (back from the tray, shown after a
// login or a call), not by a click on it, the main window asks the display
// for the keys again at the subscriber's first touch of it.
//
// Under Wine the display takes a request for the keys only when it is stamped
// no later than its own clock, and the X driver stamps the program's requests
// from the process's view of that clock, which only ever moves forward and,
// after a long session, runs ahead of it. Asked from the tray's click, a timer
// or a posted message, the request is then refused, and the keys stay with
// the window that last took them (the tray's, at its click). A request made
// while the program handles one of the display's own pointer events carries
// that event's stamp, which the display takes; a click that activates the
// window asks with its own stamp already.
#pragma once

#include <windows.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KeysBackAtTouch {
public:
    // The window came to the front with the pointer at `pointer` (screen).
    void Arm(POINT pointer);
    // The window went away or lost the front.
    void Disarm() { m_armed = false; }
    // Whether the window asks for the keys at `msg`, one of its own or its
    // controls' messages, while it is in front: at the first move of the
    // pointer to a new place, and at the first press, which ends the watch.
    // A key it gets ends it too: the display hands it the keys.
    bool AsksAt(const MSG& msg, bool inFront);

private:
    bool m_armed = false;
    bool m_moved = false;
    POINT m_from{};
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
