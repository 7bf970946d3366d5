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
