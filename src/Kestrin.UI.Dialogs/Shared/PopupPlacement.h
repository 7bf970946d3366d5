// Where the main window's pop-ups open: wholly on the work area of the
// monitor their opener is on, and in front of the program's other windows.
// Each pop-up is placed from its opener's rectangle; near a screen edge that
// place would lie partly off the screen, so it is moved on, never resized.
#pragma once

#include <afx/CRect.h>

#include <windows.h>

class CWnd;

namespace Kestrin {
namespace UI {
namespace Dialogs {

// The work area (the screen less the taskbar) of the monitor that `window`
// is on, or the nearest one; the primary monitor's without a window.
CRect WorkAreaOf(HWND window);

// `wanted` moved, its size kept, until it lies wholly on `area`; a rectangle
// larger than the area keeps its left or top edge on the area's.
CRect KeptOn(const CRect& area, const CRect& wanted);

// How a pop-up comes to the front: taking the keyboard (one the subscriber
// opened) or not (one the service pushed, which must not swallow the keys
// the subscriber is typing elsewhere).
enum class PopupFocus { Take, Leave };

// The pop-up belongs to `opener`'s top-level window from now on: the system
// keeps it in front of that window, and the window takes it along when it is
// minimised (OwnedPopups). Nothing changes when that window is the pop-up
// itself or one the pop-up already owns.
void OwnPopup(CWnd& popup, HWND opener);
// The pop-up belongs to no window: a shared notice box, before the window it
// last answered is destroyed and would take it down with it.
void DisownPopup(CWnd& popup);

// The window to the top of its band (a top-most window stays top-most), on
// the display too, with the shown windows it owns over it.
void RaiseOnDisplay(HWND window);
// What the system keeps in front of the window brought back over it in its
// order, on the display too: the shown windows it owns, at any depth, and,
// over an ordinary window, this thread's shown top-most windows that no
// shown window owns.
void RaiseKeptOverOnDisplay(HWND window);

// The pop-up put at `wanted` kept on the work area of `opener`'s monitor,
// owned by `opener`'s top-level window, shown, and brought to the top of the
// windows of its band (a top-most window stays top-most).
void ShowPopupAt(CWnd& popup, HWND opener, const CRect& wanted, PopupFocus focus = PopupFocus::Take);

// The pop-up shown where it stands, moved only as far as it must to lie on
// the work area of `opener`'s monitor, owned by `opener`'s top-level window,
// and brought to the front.
void ShowPopupInFront(CWnd& popup, HWND opener, PopupFocus focus = PopupFocus::Take);

// The pop-up shown over the middle of `answered` (kept on that window's work
// area), owned by it, and brought to the front: a notice about that window.
void ShowPopupOver(CWnd& popup, HWND answered, PopupFocus focus = PopupFocus::Take);

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
