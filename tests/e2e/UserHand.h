// A user's hand on the session's X display: the pointer and the keyboard
// through xdotool, so that hit-testing, activation, focus and capture happen
// as they do for a person, not through posted messages.
#pragma once

#include <windows.h>

#include "../support/PressSpacing.h"

#include <string>

class UserHand {
public:
    UserHand();
    UserHand(const UserHand&) = delete;
    UserHand& operator=(const UserHand&) = delete;

    // Each answers whether xdotool ran and ended with status 0; it has
    // finished when they return. Every left press but a double-click's
    // second is a press of its own: near the hand's last press and too soon
    // after it, it first waits until it can no longer end a double-click.
    bool Click(POINT screen);
    // Two clicks `gapMs` apart: a slower hand's double-click still falls
    // within the system's double-click time.
    bool DoubleClick(POINT screen, int gapMs = 100);
    // A click meant as the second of a double-click whose first was the last
    // Click, made at once: for a test that waits for something between the
    // two (whether it still came within the double-click time is for the
    // test to tell).
    bool SecondClick(POINT screen);
    // A click at `screen` made the moment the display first shows a window
    // whose name holds `name` (UTF-8): the hand already there, a window
    // coming by itself just before the press. False when none came within
    // `timeoutSeconds`.
    bool ClickAsItShows(POINT screen, const std::string& name, int timeoutSeconds);
    // The right button pressed and let go there.
    bool RightClick(POINT screen);
    // The pointer moved there, no button pressed.
    bool MoveTo(POINT screen);
    // The left button pressed at `at` and held; Release lets it go where
    // the pointer is then.
    bool Press(POINT at);
    bool Release();
    // The left button pressed at `from`, the pointer moved to `to` with the
    // button held, and released there.
    bool Drag(POINT from, POINT to);
    // The left button pressed at `at`, the pointer moved to `away` and back
    // with the button held, and released where it was pressed.
    bool DragAwayAndBack(POINT at, POINT away);
    // Printable ASCII, as keystrokes.
    bool Type(const std::string& text);
    // X key names, e.g. "Return", "ctrl+a".
    bool Key(const std::string& keys);
    // Empties the focused edit field: to its end, then back over everything.
    bool ClearField();
    // That part of the screen as a PNG at a Windows path (ImageMagick's
    // import); false while it is still mostly black.
    bool Shoot(const std::string& windowsPath, const RECT& area);
    // The next press waits until the display shows this X window under the
    // pointer, as a person clicks only what they see: a window just shown
    // may not be on the display yet, and a press there falls on what lies
    // under it. After about five seconds it presses anyway. 0: no wait.
    void ExpectUnderPointer(unsigned long long xwindow) { under_ = xwindow; }
    // A shell line on the Linux side of the session (a stand-in stopped or
    // started again); true when it ended with status 0.
    bool Shell(const std::string& line) { return Run(line); }

private:
    // Runs the shell line with /bin/sh and waits for it to report its end.
    bool Run(const std::string& line);
    static std::string MoveLine(POINT at);
    static std::string UnderPointerLine(unsigned long long xwindow);
    // Moves the pointer to `at` and runs `afterMove`, whose left presses begin
    // there (a double-click's second press after its first when
    // `doubleClick`), spaced from the last press.
    bool Pressing(POINT at, const std::string& afterMove, bool doubleClick = false);

    PressSpacing spacing_;
    unsigned long long under_ = 0;

    std::string folder_;      // Windows path of the hand's scratch folder
    std::string unixFolder_;  // the same folder as the shell sees it
    unsigned serial_ = 0;
};

// A Windows path of the Z: drive as a Unix path ("Z:\a\b" -> "/a/b");
// empty for a path Wine does not map that way.
std::string UnixPathOf(const std::string& windowsPath);
