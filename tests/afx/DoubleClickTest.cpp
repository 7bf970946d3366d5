// The rest of a double-click whose first press put another window under the
// pointer: told apart from a quick press after any other press.
#include <gtest/gtest.h>

#include <afx/AfxDoubleClick.h>
#include <afx/AfxState.h>
#include <afx/afxwin.h>

#include "AfxTestSupport.h"

namespace {

const int kLeft = 120;
const int kTop = 140;

bool CreateAt(CWnd& wnd, const char* title) {
    return wnd.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), title, WS_POPUP | WS_VISIBLE, kLeft, kTop, 80, 60,
                        nullptr, nullptr) != FALSE;
}

}  // namespace

TEST(DoubleClickBegunElsewhere, OnlyTheRestOfAMarkedPressOnAnotherWindowIsIt) {
    const DWORD doubleClickTime = ::GetDoubleClickTime();
    const int slackX = ::GetSystemMetrics(SM_CXDOUBLECLK);
    struct Case {
        const char* what;
        bool marks;            // the first press makes way
        bool firstIsSecond;    // the first press is itself a double-click's second
        bool pressBetween;     // another press comes between the two
        bool sameWindow;       // the second press lands on the first one's window
        DWORD after;           // the second press, this long after the first
        int offX;              // and this far to the right of it
        bool asksTwice;        // the answer asked again for the same press
        bool expected;
    };
    const Case cases[] = {
        {"the rest of a marked press", true, false, false, false, 100, 0, false, true},
        {"near enough, not on the spot", true, false, false, false, 100, slackX / 2, false, true},
        {"a quick press after an unmarked press", false, false, false, false, 100, 0, false, false},
        {"both presses on one window", true, false, false, true, 100, 0, false, false},
        {"too late", true, false, false, false, doubleClickTime + 1, 0, false, false},
        {"too far", true, false, false, false, 100, slackX / 2 + 1, false, false},
        {"a press came between", true, false, true, false, 100, 0, false, false},
        {"asked twice: the mark is used up", true, false, false, false, 100, 0, true, false},
        {"a third press starts over", true, true, false, false, 100, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWnd first;
        CWnd second;
        ASSERT_TRUE(CreateAt(first, "first"));
        ASSERT_TRUE(CreateAt(second, "second"));
        const LPARAM at = MAKELPARAM(30, 20);
        if (c.firstIsSecond) {
            ::SendMessageA(first.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
            ::SendMessageA(first.GetSafeHwnd(), WM_LBUTTONUP, 0, at);
            ::SendMessageA(first.GetSafeHwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        } else {
            ::SendMessageA(first.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        }
        ::SendMessageA(first.GetSafeHwnd(), WM_LBUTTONUP, 0, at);
        // As a button does at its release, when its click makes way.
        if (c.marks) AfxLastPressReplacesTarget();
        const DWORD pressed = AfxGetThreadState().lastLeftPressTime;
        if (c.pressBetween) ::SendMessageA(second.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, 50));

        MSG press{};
        press.hwnd = c.sameWindow ? first.GetSafeHwnd() : second.GetSafeHwnd();
        press.message = WM_LBUTTONDOWN;
        press.wParam = MK_LBUTTON;
        press.lParam = MAKELPARAM(30 + c.offX, 20);
        press.time = pressed + c.after;
        press.pt = POINT{kLeft + 30 + c.offX, kTop + 20};
        bool ends = AfxEndsReplacingDoubleClick(press);
        if (c.asksTwice) ends = AfxEndsReplacingDoubleClick(press);
        EXPECT_EQ(c.expected, ends);
        second.DestroyWindow();
        first.DestroyWindow();
    }
}

// The framework marks the press itself when a window goes from under it or
// comes up over it, whenever that happens after the press.
TEST(DoubleClickBegunElsewhere, AWindowThatGoesOrComesMarksThePress) {
    enum Change { HidePressed, DestroyPressed, MinimisePressed, ShowAnother, ShowChild, HideAnother };
    struct Case {
        const char* what;
        Change change;
        bool onPlainControl;  // the press went to a plain control of the first window
        bool expected;
    };
    const Case cases[] = {
        {"the pressed window hidden", HidePressed, false, true},
        {"the pressed window destroyed", DestroyPressed, false, true},
        {"the pressed window minimised", MinimisePressed, false, true},
        {"a plain control pressed, its window hidden", HidePressed, true, true},
        {"a window of its own come up", ShowAnother, false, true},
        {"a child come up", ShowChild, false, false},
        {"another window hidden", HideAnother, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWnd first;
        CWnd second;
        CWnd other;
        ASSERT_TRUE(CreateAt(first, "first"));
        ASSERT_TRUE(second.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "second", WS_POPUP, kLeft, kTop, 80, 60,
                                    nullptr, nullptr));
        ASSERT_TRUE(CreateAt(other, "other"));
        CWnd child;
        ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "child", WS_CHILD, 0, 0, 80, 60,
                                   first.GetSafeHwnd(), nullptr));
        const LPARAM at = MAKELPARAM(30, 20);
        if (c.onPlainControl) {
            HWND control = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 60,
                                             first.GetSafeHwnd(), nullptr, nullptr, nullptr);
            ASSERT_NE(nullptr, control);
            ::PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
            MSG peek;
            while (::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) AfxPumpMessage();
        } else {
            ::SendMessageA(first.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        }
        ::SendMessageA(first.GetSafeHwnd(), WM_LBUTTONUP, 0, at);
        const DWORD pressed = AfxGetThreadState().lastLeftPressTime;
        HWND lands = second.GetSafeHwnd();
        switch (c.change) {
        case HidePressed: first.ShowWindow(SW_HIDE); break;
        case DestroyPressed: first.DestroyWindow(); break;
        case MinimisePressed: first.ShowWindow(SW_MINIMIZE); break;
        case ShowAnother: second.ShowWindow(SW_SHOWNOACTIVATE); break;
        case ShowChild:
            child.ShowWindow(SW_SHOW);
            lands = child.GetSafeHwnd();
            break;
        case HideAnother: other.ShowWindow(SW_HIDE); break;
        }
        MSG press{};
        press.hwnd = lands;
        press.message = WM_LBUTTONDOWN;
        press.wParam = MK_LBUTTON;
        press.lParam = at;
        press.time = pressed + 100;
        press.pt = POINT{kLeft + 30, kTop + 20};
        EXPECT_EQ(c.expected, AfxEndsReplacingDoubleClick(press));
        other.DestroyWindow();
        second.DestroyWindow();
        if (first.GetSafeHwnd() != nullptr) first.DestroyWindow();
    }
}
