// The pop-ups a window owns go when it is minimised and come back when it is
// restored, as the system does for a minimise from the title bar; the main
// window is minimised by its own button and by the tray icon, which the
// system does not follow everywhere.
#pragma once

#include <windows.h>

#include <vector>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class OwnedPopups {
public:
    // The shown windows of this thread that `owner` owns, at any depth,
    // hidden and kept in mind.
    void HideWith(HWND owner);
    // Those still there shown again where they stood, without the keyboard.
    void ShowAgain();
    // Nothing comes back (the account ended while minimised).
    void Forget() { m_hidden.clear(); }
    bool IsHolding() const { return !m_hidden.empty(); }

    // The shown windows of this thread that `owner` owns, at any depth,
    // hidden for good.
    static void HideAll(HWND owner);
    // The shown windows `owner` owns, at any depth, and, when it is an
    // ordinary window, the top-most ones that stand by themselves, brought
    // back over it in their order, on the display too: Wine raises only the
    // owner there when it is clicked.
    static void RaiseOver(HWND owner);
    // A press of the mouse on any window of this thread: once it is done,
    // what the pressed window's top-level window owns, and the top-most
    // windows that stand by themselves (the incoming call), come back over it.
    // Wine raises that top-level window over its pop-ups at the press, and a
    // page inside it (the contact list's) takes the press before the
    // top-level window's own PreTranslateMessage hears of it.
    static void RaiseOverAfterPress(const MSG& msg);

private:
    std::vector<HWND> m_hidden;  // top first
};

// Whether `owner` owns `window`, directly or through its owners.
bool IsOwnedBy(HWND window, HWND owner);

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
