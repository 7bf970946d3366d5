// Driving the account and auxiliary windows as a user would: posted mouse
// and key messages through the framework's pump, states read back through
// the probe.
#pragma once

#include <afx/afxwin.h>

#include <json/json.h>

#include "../support/MessagePump.h"
#include "../support/Presses.h"
#include "../support/TestFiles.h"

#include <functional>
#include <string>
#include <vector>

// The copy of the program folder the tests run in (the current folder).
const std::string& ProgramFolder();
// The built program folder the copy was made from.
std::string BuiltProgramFolder();

// A posted mouse message at a client point, then the pump; a left press is
// a press of its own (Presses.h).
void PostMouse(HWND hWnd, UINT message, int x, int y, WPARAM keys = 0);
void MoveTo(HWND hWnd, int x, int y);
// A drag as the mouse makes it: pressed at a client point, moved by the
// offsets (screen pixels, each from the press point) and released. Each
// message's point is taken where the window is at that moment, as the
// system does while the window moves.
void DragBy(HWND hWnd, POINT press, const std::vector<POINT>& offsets);
// A key press and release posted to the window, then the pump; with Ctrl
// held for the thread while they are handled.
void PostKey(HWND hWnd, UINT vk, bool ctrl = false);

// The window's probe snapshot, parsed.
Json::Value Probe(HWND hWnd);
// The windowless control of that kind and index in a probe snapshot, or null.
Json::Value ProbeControl(const Json::Value& snapshot, const char* kind, int index);
// UTF-8 of a GBK text (the probe speaks UTF-8, literals here are GBK).
std::string Utf8(const char* gbk);
std::string TextOf(HWND hWnd);

// Top-level windows of this thread, visible or not.
std::vector<HWND> ThreadWindows();
// A system dialog of this thread (a message box, the font dialog) owned by
// `owner` and not one of the program's windows,
// or null.
HWND FindMessageBox(HWND owner);
// Runs `act` on the window `find` answers as soon as there is one: asked
// before the click that opens a modal window, it waits in the queue and runs
// inside that window's loop.
void WhenOpens(std::function<HWND()> find, std::function<void(HWND)> act);
void WhenSystemDialogOpens(HWND owner, std::function<void(HWND)> act);
// A visible pop-up menu of this thread, or null.
HWND FindPopupMenu();
// The static text of a message box.
std::string MessageBoxText(HWND box);

// Runs `inside` from within the next modal loop of this thread (a dialog, a
// message box, a menu), then goes on: posted before the loop starts, it runs
// when the loop first takes its messages.
void RunInsideNextLoop(std::function<void()> inside);

// The middle of a cell of the emoticon picker, client coordinates.
POINT FaceCellCentre(int row, int column);

