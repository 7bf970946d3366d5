// Driving the account and auxiliary windows as a user would, for the tests
// and the picture tool alike: posted mouse and key messages, the probe's
// snapshot, the thread's windows and system dialogs.
#include "AuxTestSupport.h"
#include "ChatTestSupport.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNUserInfoLookerDialog.h"

#include "../support/TestPaths.h"

#include <afx/CProbe.h>
#include <afx/CProbeWriter.h>
#include <afx/CUiQueue.h>

#include <fstream>
#include <memory>
#include <sstream>

// Appends to BuildDir, which must already end with a separator.
std::string BuiltProgramFolder() { return test_paths::BuildDir() + "dist\\"; }

// Presses go through PostPress, other messages are posted with x and y packed into lParam; the
// pump afterwards has each message handled before the call returns.
void PostMouse(HWND hWnd, UINT message, int x, int y, WPARAM keys) {
    if (message == WM_LBUTTONDOWN) {
        PostPress(hWnd, POINT{x, y}, keys);
    } else {
        ::PostMessageA(hWnd, message, keys, MAKELPARAM(x, y));
    }
    PumpPending();
}

void MoveTo(HWND hWnd, int x, int y) { PostMouse(hWnd, WM_MOUSEMOVE, x, y); }

void DragBy(HWND hWnd, POINT press, const std::vector<POINT>& offsets) {
    // The press point is turned into screen coordinates once, so every offset is measured from
    // where the press was on screen.
    POINT screen = press;
    ::ClientToScreen(hWnd, &screen);
    PostMouse(hWnd, WM_LBUTTONDOWN, press.x, press.y, MK_LBUTTON);
    POINT last = press;
    for (const POINT& offset : offsets) {
        POINT at{screen.x + offset.x, screen.y + offset.y};
        ::ScreenToClient(hWnd, &at);
        PostMouse(hWnd, WM_MOUSEMOVE, at.x, at.y, MK_LBUTTON);
        // Recomputed the same way, so the release is posted where the last move went; with no
        // offsets it stays at the press point.
        last = POINT{screen.x + offset.x, screen.y + offset.y};
        ::ScreenToClient(hWnd, &last);
    }
    PostMouse(hWnd, WM_LBUTTONUP, last.x, last.y);
}

// Ctrl is faked by setting the high bit of VK_CONTROL in the thread's keyboard state while the
// keys are pumped, then putting the earlier byte back.
void PostKey(HWND hWnd, UINT vk, bool ctrl) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    const BYTE before = keys[VK_CONTROL];
    if (ctrl) {
        keys[VK_CONTROL] = 0x80;
        ::SetKeyboardState(keys);
    }
    const UINT scan = ::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    ::PostMessageA(hWnd, WM_KEYDOWN, vk, 1 | (scan << 16));
    ::PostMessageA(hWnd, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
    PumpPending();
    if (ctrl) {
        keys[VK_CONTROL] = before;
        ::SetKeyboardState(keys);
    }
}

Json::Value Probe(HWND hWnd) {
    Json::Value root;
    Json::Reader reader;
    reader.parse(CProbe::Snapshot(hWnd), root);
    return root;
}

// Returns the first control whose kind and index both match, or a null value when none does.
Json::Value ProbeControl(const Json::Value& snapshot, const char* kind, int index) {
    for (const Json::Value& c : snapshot["state"]["controls"]) {
        if (c["kind"].asString() == kind && c["index"].asInt() == index) return c;
    }
    return Json::Value();
}

std::string Utf8(const char* gbk) { return CProbeWriter::ToUtf8(gbk); }

std::string TextOf(HWND hWnd) {
    char text[4096] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

// Collects the top-level windows of the calling thread; the vector travels through LPARAM because
// the callback lambda cannot capture.
std::vector<HWND> ThreadWindows() {
    std::vector<HWND> found;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// #32770 is the dialog class; a dialog with no permanent CWnd is taken as a system box, which
// keeps the program's own dialogs out.
HWND FindMessageBox(HWND owner) {
    for (HWND h : ThreadWindows()) {
        char name[64] = {};
        ::GetClassNameA(h, name, sizeof name);
        // A modal box is shown only once its loop first finds nothing to do.
        if (std::string(name) == "#32770" && ::GetWindow(h, GW_OWNER) == owner &&
            CWnd::FromHandlePermanent(h) == nullptr) {
            return h;
        }
    }
    return nullptr;
}

HWND FindPopupMenu() {
    for (HWND h : ThreadWindows()) {
        char name[64] = {};
        ::GetClassNameA(h, name, sizeof name);
        // #32768 is the menu class, and only a visible menu counts.
        if (std::string(name) == "#32768" && ::IsWindowVisible(h)) return h;
    }
    return nullptr;
}

void WhenSystemDialogOpens(HWND owner, std::function<void(HWND)> act) {
    WhenOpens([owner] { return FindMessageBox(owner); }, std::move(act));
}

// Each attempt runs on the user-interface thread through the queue; while find returns nothing it
// posts itself again, up to 100000 tries, and acts once on the first window found.
void WhenOpens(std::function<HWND()> find, std::function<void(HWND)> act) {
    auto tries = std::make_shared<int>(0);
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [find, act, tries, attempt] {
        if (HWND dialog = find()) {
            act(dialog);
            *attempt = nullptr;  // breaks the closure's hold on itself
            return;
        }
        // Each try is one trip through the queue: a bound keeps a dialog
        // that never comes from spinning for ever.
        if (++*tries < 100000) {
            // A copy is posted, so the queued closure does not depend on later changes to
            // *attempt.
            auto again = *attempt;
            AfxRunOnUiThread(again);
        }
    };
    AfxRunOnUiThread(*attempt);
}

std::string MessageBoxText(HWND box) {
    // The text is the static control with id 0xFFFF.
    return TextOf(::GetDlgItem(box, 0xFFFF));
}

void RunInsideNextLoop(std::function<void()> inside) { AfxRunOnUiThread(std::move(inside)); }

// Cells lie 29 pixels apart from (6,29), and 14 more reaches the centre: row 1, column 2 gives
// (78,72).
POINT FaceCellCentre(int row, int column) { return POINT{6 + 29 * column + 14, 29 + 29 * row + 14}; }

// Destroys each top-level window of this thread whose permanent CWnd is of the dialog class in the
// cast, then pumps so the destruction messages are handled.
void CloseProfileWindows() {
    for (HWND h : ThreadWindows()) {
        if (dynamic_cast<Kestrin::UI::Dialogs::KNUserInfoLookerDialog*>(CWnd::FromHandlePermanent(h)) != nullptr) {
            ::DestroyWindow(h);
        }
    }
    PumpPending();
}
