// Driving the main window's windows as a user would: posted mouse and key
// messages through the framework's pump, the probe's snapshot read back.
#pragma once

#include <afx/IScreens.h>
#include <afx/afxwin.h>

#include <json/json.h>

#include "../support/MessagePump.h"
#include "../support/Presses.h"

#include <functional>
#include <string>
#include <vector>

// Monitors as a test lays them out: the main window on one of the test's
// choosing, every other window on a 1280 x 960 primary one.
class StagedScreens : public IScreens {
public:
    bool MonitorOf(HWND window, MONITORINFO* info) override {
        const bool main = window != nullptr && window == mainWindow;
        info->rcMonitor = main ? mainMonitor : RECT{0, 0, 1280, 960};
        info->rcWork = main ? mainWork : RECT{0, 0, 1280, 960};
        info->dwFlags = main ? 0 : MONITORINFOF_PRIMARY;
        return true;
    }
    HWND mainWindow = nullptr;
    RECT mainMonitor{};
    RECT mainWork{};
};

// A posted mouse message at a client point, then the pump; a left press is
// a press of its own (Presses.h).
void PostMouse(HWND hWnd, UINT message, int x, int y);
// A click of its own in the middle of a child control, as its own window
// sees it.
void ClickControl(HWND control);
// A key press and release posted to the window.
void PostKey(HWND hWnd, UINT vk);
// The probe's snapshot of a window, parsed.
Json::Value Snapshot(HWND hWnd);
// A windowless control of the snapshot's "state.controls" by kind and index;
// null when the window lists none such.
Json::Value ControlOf(const Json::Value& snapshot, const char* kind, int index);
// The rectangle of a snapshot's "rect" member.
RECT RectOf(const Json::Value& value);

// Steps played inside whatever loop runs next (a modal box's, a menu's),
// one per idle turn once `target` finds a window, so each step sees what the
// steps before it caused. Ends with the object.
class ScriptedSteps {
public:
    ScriptedSteps(std::function<HWND()> target, std::vector<std::function<void(HWND)>> steps);
    ~ScriptedSteps();
    ScriptedSteps(const ScriptedSteps&) = delete;
    ScriptedSteps& operator=(const ScriptedSteps&) = delete;
    bool Done() const { return next_ >= steps_.size(); }

private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR id, DWORD);
    std::function<HWND()> target_;
    std::vector<std::function<void(HWND)>> steps_;
    size_t next_ = 0;
    bool running_ = false;
    UINT_PTR timer_ = 0;
};

// Runs a modal dialog and plays the steps inside its own loop once it is
// shown. Answers what DoModal answered.
INT_PTR RunModalWith(CDialog& dialog, std::vector<std::function<void(HWND)>> steps);
// A shown top-level window of this thread that holds a child of that id.
HWND FindShownWindowWithChild(int childId);

// When VONARI_SHOT_DIR names a folder, the window as it is on the screen is
// saved there as NAME.png, for looking at; nothing otherwise.
void SaveShotIfAsked(HWND hWnd, const char* name);
