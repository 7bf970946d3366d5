// Waiting on a program driven from outside: this thread's messages are
// pumped meanwhile, the condition asked again at least every stepMs.
#pragma once

#include <windows.h>

#include <functional>

// False once timeoutMs have passed without the condition.
bool PumpWhileWaiting(const std::function<bool()>& done, DWORD timeoutMs, DWORD stepMs);
