// Whether a press is the second press of a double-click.
#pragma once

#include <windows.h>

// True while `window` handles the second press of a double-click: the
// WM_LBUTTONDBLCLK itself, or the button-down it is handed on as.
bool AfxIsDoubleClickPress(HWND window);
