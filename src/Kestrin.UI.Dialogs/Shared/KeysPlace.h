// Where the keys are at a moment: the window in front and, when it is one of
// this thread's, the control in it that has them, with its caret. A window
// that answers a click without taking the keys (the incoming call) leaves
// them there, and gives them back there once its answer moved windows about.
#pragma once

#include <windows.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KeysPlace {
public:
    KeysPlace() = default;
    // Where they are now.
    static KeysPlace Now();

    // A shown window of this thread is in front.
    bool IsHere() const;
    // Another program's shown window is in front, one the subscriber types
    // into: not the desktop, nor the shell's tray, which takes them only
    // because its icon was clicked.
    bool IsWithAnotherProgram() const;
    // Either of the two: somewhere the subscriber was typing.
    bool IsSomewhere() const { return IsHere() || IsWithAnotherProgram(); }
    HWND Front() const { return m_front; }

    // The keys back where they were: a window of this thread in front again
    // and its control, when it is still shown, asked for them anew (a focus
    // set again to the same control does not reach the display under Wine),
    // its caret where it was; another program's window keeps them. False
    // when the window or its control is gone or hidden.
    bool PutBack() const;

private:
    HWND m_front = nullptr;
    HWND m_focus = nullptr;
    bool m_edit = false;
    DWORD m_start = 0;
    DWORD m_end = 0;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
