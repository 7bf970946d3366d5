// When a left press can no longer be the second press of a double-click with
// the press made before it: near it in place (screen coordinates, within the
// system's double-click rectangle) and within the double-click time, it still
// can, however the test that made it meant it.
#pragma once

#include <windows.h>

class PressSpacing {
public:
    // Milliseconds still to wait, from `now`, before a press at `screen` is
    // a press of its own; 0 when it already is (far from the last press, long
    // after it, or after a double-click's second press, which starts over).
    DWORD WaitBefore(POINT screen, DWORD now) const;
    // A press was made at `screen` and had been made by `now`; `second` when
    // it was made as the second press of a double-click.
    void Made(POINT screen, DWORD now, bool second = false);

private:
    bool any_ = false;
    bool second_ = false;
    POINT at_{};
    DWORD time_ = 0;
};
