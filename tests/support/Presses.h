// Left presses posted to this thread's windows, each saying what it is: a
// press of its own, or a double-click. The program takes two presses near in
// place and within the double-click time as a double-click whatever the test
// meant, so a press of its own that comes too soon after the last one near it
// first waits, pumping the framework's messages, until it can no longer end a
// double-click; a double-click is posted whole, so that its two presses are
// one on a machine of any speed.
#pragma once

#include <windows.h>

// Waits until a left press at the client point can no longer be the second
// press of a double-click with the last press made through these helpers; at
// once when it is far from it, long after it, or that press ended one.
void SpaceFromLastPress(HWND hWnd, POINT client);

// Posted only, nothing pumped after them:
// a left press of its own (MK_LBUTTON and `keys`);
void PostPress(HWND hWnd, POINT client, WPARAM keys = 0);
// the second press of a double-click as the system makes it for the window
// (a double-click message when its class asks for them, a press otherwise),
// at once, for a test that posted the first press and what comes between;
void PostSecondPress(HWND hWnd, POINT client);
// a left click of its own: the pointer moved there, pressed and let go;
void QueueClick(HWND hWnd, POINT client);
// a double-click there: a click and at once its second press and release.
void QueueDoubleClick(HWND hWnd, POINT client);

// Sent, handled when it returns: a left press of its own.
void SendPress(HWND hWnd, POINT client);

// Then pumped:
// a click of its own, its move, press and release each handled before the
// next is posted (the press's handling sees the button still down);
void ClickAt(HWND hWnd, int x, int y);
// a click of its own, posted whole;
void PostClick(HWND hWnd, int x, int y);
// a double-click, posted whole.
void PostDoubleClick(HWND hWnd, int x, int y);
