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
