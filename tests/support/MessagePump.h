// The framework's message pump for window tests: the pre-translate walk, then
// translate and dispatch, as the program's own loops do.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

// Pumps until done holds or the time runs out; answers done(). Idle work runs
// while the queue is empty, as in a real loop.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Pumps until the queue is empty, a few rounds over, since a message handled
// may post or paint more.
void PumpPending();
// Pumps until a closure posted to the user-interface queue now has run, and
// so every closure posted before it; false when it did not run in time.
bool PumpQueued(DWORD timeoutMs = 30000);
// Pumps until the window is shown and every paint it asked for is done.
void PumpUntilPainted(HWND hWnd);
// Runs the steps one after another from the user-interface queue, so inside
// the modal loop that starts next: each runs once the messages the one before
// it posted have been handled.
void RunSteps(std::vector<std::function<void()>> steps);
