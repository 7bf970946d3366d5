// The framework's message pump for window tests: the pre-translate walk, then
// translate and dispatch, as the program's own loops do.
#pragma once

#include <windows.h>

#include <functional>

// Pumps until done holds or the time runs out; answers done(). Idle work runs
// while the queue is empty, as in a real loop.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Pumps until the queue is empty, a few rounds over, since a message handled
// may post or paint more.
void PumpPending();

// Moves the real pointer to a client point of the window before a test posts
// a mouse message there. Wine, like Windows, sends a move at the real pointer's
// place when the mouse capture changes; a pressed button that sees it outside
// itself lets go, and the posted click is lost.
void PointerAt(HWND hWnd, int x, int y);
