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

// True when `press`, a left press read from the queue (a window's
// PreTranslateMessage), lands on another window than the marked press and
// is near enough to it in time and place to make a double-click with it.
// The mark is used up by the next press either way; a press for which this
// answers true counts as that double-click's second press.
bool AfxEndsReplacingDoubleClick(const MSG& press);
