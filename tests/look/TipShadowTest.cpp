// The sliding tip: its size, what ends it, and that it waits quietly, hands
// a quit on and survives its owner going away while it waits.
#include "Kestrin.UI.Dialogs/AccountPanels/KNTipShadowDialog.h"

#include "LookTestSupport.h"
#include "look_ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Kestrin::UI::Dialogs::KNTipShadowDialog;

namespace {

// A plain window to hang the tip on, 300 pixels wide inside.
class Anchor : public CWnd {
public:
    Anchor() {
        CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "anchor",
                 WS_POPUP | WS_VISIBLE, 500, 400, 300, 200, nullptr, nullptr);
    }
    ~Anchor() override {
        if (GetSafeHwnd() != nullptr) DestroyWindow();
    }
};

HWND FindTip(HWND anchor) { return ::FindWindowExA(anchor, nullptr, nullptr, "vonari tips"); }

// Runs f from inside the tip's own loop.
void Soon(std::function<void()> f) { ASSERT_TRUE(AfxRunOnUiThread(std::move(f))); }

ULONGLONG ThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](FILETIME t) { return ((ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000; };
    return ms(kernel) + ms(user);
}

}  // namespace

TEST(TipShadow, StripAcrossTheAnchorEndsOnAKeyNotOnMouseMovesOrReleases) {
    Anchor anchor;
    KNTipShadowDialog tip;
    CRect strip;
    bool stillUpAfterMouse = false;
    Soon([&] {
        HWND h = FindTip(anchor.GetSafeHwnd());
        if (h != nullptr) ::GetWindowRect(h, &strip);
        ::PostMessageA(anchor.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        ::PostMessageA(anchor.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        Soon([&] {
            stillUpAfterMouse = ::IsWindow(FindTip(anchor.GetSafeHwnd())) != FALSE;
            ::PostMessageA(anchor.GetSafeHwnd(), WM_KEYDOWN, 'A', 0);
        });
    });
    tip.ShowTip("卡号或密码错误，请重新输入", &anchor, 1, 0);
    EXPECT_EQ(strip.Width(), 298);
    EXPECT_EQ(strip.Height(), 30);
    EXPECT_TRUE(stillUpAfterMouse);
    EXPECT_EQ(FindTip(anchor.GetSafeHwnd()), nullptr) << "the strip is gone when ShowTip returns";
    MSG msg;
    EXPECT_FALSE(::PeekMessageA(&msg, anchor.GetSafeHwnd(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE))
        << "the key that ended it is consumed";
    // the same object shows the next tip
    Soon([&] { ::PostMessageA(anchor.GetSafeHwnd(), WM_LBUTTONDOWN, 0, 0); });
    tip.ShowTip("第二条提示", &anchor, 1, 0);
    EXPECT_EQ(FindTip(anchor.GetSafeHwnd()), nullptr);
}

TEST(TipShadow, APressMadeBeforeTheStripShowedDoesNotEndIt) {
    Anchor anchor;
    KNTipShadowDialog tip;
    // The second press of the double-click whose answer the strip brings:
    // made while the answer was on its way, read once the strip is up.
    ::PostMessageA(anchor.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    bool upAfterThatPress = false;
    Soon([&] {
        upAfterThatPress = ::IsWindow(FindTip(anchor.GetSafeHwnd())) != FALSE;
        ::PostMessageA(anchor.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    });
    tip.ShowTip("充值成功", &anchor, 1, 0);
    PumpPending();
    EXPECT_TRUE(upAfterThatPress) << "the press made before the strip showed took it away";
    EXPECT_EQ(FindTip(anchor.GetSafeHwnd()), nullptr) << "a press made while it shows ends it";
}

TEST(TipShadow, RedTextOnTheYellowStripInTheDcsOwnCells) {
    // The paint keeps the DC's background mode: each text cell shows the
    // DC's background colour (white) on the yellow strip.
    Anchor anchor;
    KNTipShadowDialog tip;
    COLORREF strip = CLR_INVALID, cell = CLR_INVALID;
    Soon([&] {
        HWND h = FindTip(anchor.GetSafeHwnd());
        if (h != nullptr) {
            ::UpdateWindow(h);
            HDC dc = ::GetDC(h);
            strip = ::GetPixel(dc, 280, 3);  // above the text, right of it
            cell = ::GetPixel(dc, 11, 14);   // inside the leading blank's cell, 8 px in
            ::ReleaseDC(h, dc);
        }
        ::PostMessageA(anchor.GetSafeHwnd(), WM_KEYDOWN, 'A', 0);
    });
    tip.ShowTip(" 余额不足", &anchor, 1, 0);
    EXPECT_EQ(strip, COLORREF(0x7CDCFA));
    EXPECT_EQ(cell, COLORREF(0xFFFFFF));
}

TEST(TipShadow, WaitsWithoutSpinning) {
    Anchor anchor;
    KNTipShadowDialog tip;
    const ULONGLONG cpuBefore = ThreadCpuMs();
    // the timer's message ends nothing; a key posted after it does
    Soon([&] {
        ::SetTimer(anchor.GetSafeHwnd(), 77, 600, [](HWND h, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(h, id);
            ::PostMessageA(h, WM_KEYDOWN, VK_SPACE, 0);
        });
    });
    tip.ShowTip("等待中", &anchor, 1, 0);
    EXPECT_LT(ThreadCpuMs() - cpuBefore, 250u) << "a busy loop would burn the whole wait";
}

TEST(TipShadow, QuitIsPassedOn) {
    Anchor anchor;
    KNTipShadowDialog tip;
    Soon([] { ::PostQuitMessage(7); });
    tip.ShowTip("退出", &anchor, 1, 0);
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(TipShadow, OwnerDestroyedWhileItWaits) {
    // The recharge panel owns both the window the tip hangs on and the tip.
    struct Panel {
        Anchor anchor;
        KNTipShadowDialog tip;
    };
    auto panel = std::make_unique<Panel>();
    Panel* raw = panel.get();
    Soon([&] { panel.reset(); });
    raw->tip.ShowTip("面板关闭", &raw->anchor, 1, 0);
    EXPECT_EQ(panel, nullptr);
    PumpPending();
}
