// Whether a press is the second press of a double-click.
#pragma once

#include <windows.h>

// True while `window` handles the second press of a double-click: the
// WM_LBUTTONDBLCLK itself, or the button-down it is handed on as.
bool AfxIsDoubleClickPress(HWND window);

// True when `press`, a left press read from the queue by a loop of its own,
// is near enough in time and place to the last left press this thread's
// windows handled to make a double-click with it.
bool AfxCompletesDoubleClick(const MSG& press);

// For a click that puts another window under the pointer (it hides its own
// window, or brings up a page where it was): marks the thread's last left
// press, the one that began this click, so that the rest of its double-click
// can be told where it lands.
void AfxLastPressReplacesTarget();

// For a window that comes onto the screen (`comes`) or leaves it (hidden,
// destroyed or minimised); the framework tells it of every window of its
// own. A window that went from under a press made on it or inside it, or a
// window of its own (no child) that came up while the last press was made
// elsewhere, marks that press as AfxLastPressReplacesTarget does: whatever
// the click's handling did, at once or later, the rest of its double-click
// lands on another window than it began on.
void AfxWindowComesOrGoes(HWND window, bool comes);

// For a left press that no window of the framework handles (a plain
// control's, or one a loop of its own takes from the queue): it becomes the
// thread's last left press, as if such a window had handled it.
void AfxNoteLeftPress(const MSG& press);

// True when `press`, a left press read from the queue (a window's
// PreTranslateMessage), lands on another window than the marked press and
// is near enough to it in time and place to make a double-click with it.
// The mark is used up by the next press either way; a press for which this
// answers true counts as that double-click's second press.
bool AfxEndsReplacingDoubleClick(const MSG& press);
