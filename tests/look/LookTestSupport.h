// Driving the look's windows as a user would: posted mouse and key messages
// through the framework's own pump, texts and states read back.
#pragma once

#include <afx/afxwin.h>

#include "../support/MessagePump.h"
#include "../support/Presses.h"

#include <functional>
#include <string>

// A posted mouse message at a client point, then the pump; a left press is
// a press of its own (Presses.h).
void PostMouse(HWND hWnd, UINT message, int x, int y);
void MoveTo(HWND hWnd, int x, int y);
// A key press and release posted to the window, then the pump.
void PostKey(HWND hWnd, UINT vk);
std::string TextOf(HWND hWnd);
// The program folder's default skin.
std::string DefaultSkinFolder();
// A screenshot file under the build tree's look-shots folder.
std::string ShotPath(const char* name);
