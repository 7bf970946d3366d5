// One subscriber's story against vonari.exe itself: the stand-ins of this
// suite, a fresh copy of the program folder, the program started from
// another folder with the probe switched on, a hand on the X display and the
// probe's eyes.
#pragma once

#include "../support/GbkText.h"
#include "../support/ProgramRun.h"
#include "../support/PumpWhileWaiting.h"
#include "../support/StandIns.h"
#include "../support/TempDir.h"
#include "UserHand.h"

#include <json/json.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

extern const char kDemo[];
extern const char kDemoPassword[];

// Waits for the condition, pumping this thread's messages; false after the
// bound (generous: the machine may be loaded).
inline bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 60000) {
    return PumpWhileWaiting(done, timeoutMs, 50);
}

class SubscriberStory : public testing::Test {
protected:
    void SetUp() override;

    std::unique_ptr<ProgramRun> Start();

    // The probe's snapshot of a window; null when it did not answer.
    static Json::Value Probe(HWND window);
    // A drawn control of a snapshot (kind "button", "tab", "panel", ...)
    // whose caption is the text; null when there is none.
    static Json::Value ControlCaptioned(const Json::Value& snapshot, const char* kind, const std::string& caption);
    // The centre of a probe rectangle of `window` (its client coordinates) on the screen.
    static POINT OnScreen(HWND window, const Json::Value& rect);
    static POINT CentreOnScreen(HWND child);
    // A visible top-level window of the run that shows a panel with the text.
    static HWND WindowShowing(const ProgramRun& run, const std::string& text);
    // A visible top-level window of the run whose snapshot passes the test.
    static HWND WindowWhere(const ProgramRun& run, const std::function<bool(const Json::Value&)>& test);
    // A shown top-level window of the run that passes the test.
    static HWND ShownTopWindow(const ProgramRun& run, const std::function<bool(HWND)>& test);
    // A window inside the snapshot (itself or a child at any depth) that
    // passes the test; null when none does.
    static HWND FoundIn(const Json::Value& snapshot, const std::function<bool(const Json::Value&)>& test);
    // The row of the tree that shows the name, on the screen, once the tree
    // shows it; false when it never does.
    static bool RowOf(HWND tree, const std::string& name, POINT* at);
    // True when a child at any depth of the snapshot has that control id.
    static bool HasChildId(const Json::Value& snapshot, int id);
    // The start-with-Windows value "Vonari" of the user's Run key; empty when
    // there is none.
    static std::string RunValue();
    // Wine starts what the Run key names: a story that may have written this
    // copy there takes it out again.
    void RemoveOwnRunValue();
    // The window moved wholly onto the screen, as a user drags a window that
    // opened partly off it; false when it did not get there.
    static bool OnScreenWhole(HWND window);
    // The window dragged to that place of the screen. The stories keep the
    // main window at the left, clear of the advertisement window that shows
    // itself in the middle of the screen a while after the login.
    static bool MoveTo(HWND window, int x, int y);

    // The hand clicks a point meant for `target` (a window of the run, or one
    // of its children); the advertisement window, when it popped up over the
    // point by itself, is closed first, as a user would.
    bool ClickOn(HWND target, POINT at, bool twice = false);

    // The hand clicks the drawn control of `window` with that caption, or
    // that index (for pictures with no caption).
    bool ClickCaptioned(HWND window, const char* kind, const std::string& caption);
    bool ClickIndexed(HWND window, const char* kind, int index);
    // A drawn control's state (a check box's, a button's), -1 when absent.
    static int ControlState(HWND window, const char* kind, const std::string& caption);
    // The hand clicks into the edit field, empties it and types the text.
    bool TypeInto(HWND edit, const std::string& text);
    // Where typed keys go now (the foreground window and its focus), for a
    // failure's message when typed text did not arrive.
    static std::string KeyboardTarget();
    // The display gives the keys to one of the program's windows. With no
    // window manager on the test display, Wine moves the display's focus
    // itself: a program that hides its active window before it puts the
    // next one in front hands the keys to the tray's window (another
    // process), which keeps them though the system names the program's
    // window as the one in front.
    bool DisplayKeysReachTheProgram();
    // Where the pointer's moves at `at` go (the window under it, the mouse
    // capture of that window's thread) and the button's drawn state, for a
    // failure's message when a hover did not show.
    static std::string MouseTarget(POINT at);
    // The login page of the login window, typed into and "登录" clicked by hand.
    void LogInByHand(ProgramRun& run, const std::string& account, const std::string& password);
    // The same but the click: the page, once its fields hold what was typed.
    void TypeLoginByHand(ProgramRun& run, const std::string& account, const std::string& password, HWND* page);

    // The hand picks an item of the popup menu the run has open: `fromBottom`
    // 0 is the last item. The items must be one height apart.
    bool PickMenuItem(const ProgramRun& run, int items, int fromBottom);

    // A picture of the window into VONARI_E2E_SHOTS when that names a folder.
    void ShootIfAsked(const char* name, HWND window);

    std::string ProgramFile(const char* name) const { return folder_->File(name); }

    std::unique_ptr<StandIns> services_;
    std::unique_ptr<ProgramFolderCopy> folder_;
    std::unique_ptr<TempDir> start_;
    UserHand hand_;
};
