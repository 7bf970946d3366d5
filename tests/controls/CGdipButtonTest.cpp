// The GDI+ image button: pictures made once from the parent's look, the
// state pictures by colour matrix, falling back, toggling on the click.
#include "ControlsTestSupport.h"

#include "Kestrin.UI.Controls/CGdipButton.h"

#include "../support/TempDir.h"
#include "../support/WindowShot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// A PNG whose left half is the colour and whose right half is see-through.
bool WriteHalfPng(const std::string& path, Gdiplus::Color colour) {
    Gdiplus::Bitmap bmp(20, 20, PixelFormat32bppARGB);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) bmp.SetPixel(x, y, x < 10 ? colour : Gdiplus::Color(0, 0, 0, 0));
    CLSID png{};
    if (!PngEncoder(&png)) return false;
    const std::wstring wide(path.begin(), path.end());
    return bmp.Save(wide.c_str(), &png, nullptr) == Gdiplus::Ok;
}

bool Near(COLORREF c, int r, int g, int b) {
    return std::abs(GetRValue(c) - r) <= 2 && std::abs(GetGValue(c) - g) <= 2 && std::abs(GetBValue(c) - b) <= 2;
}

// Sent, not posted, so that nothing comes between a press and its release:
// Wine delivers a move at the real pointer's place when the capture changes,
// and a pressed button that sees it outside itself lets go.
// A left press is a press of its own (Presses.h).
void SendMouse(HWND hWnd, UINT message, int x, int y, WPARAM keys = 0) {
    if (message == WM_LBUTTONDOWN) {
        SendPress(hWnd, POINT{x, y});
        return;
    }
    ::SendMessageA(hWnd, message, keys, MAKELPARAM(x, y));
}

class CGdipButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteHalfPng(dir.file("red.png"), Gdiplus::Color(255, 200, 0, 0)));
        ASSERT_TRUE(WriteHalfPng(dir.file("blue.png"), Gdiplus::Color(255, 0, 0, 200)));
    }
    void Create() {
        ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(30, 30, 50, 50), &host, 6));
        PumpPending();
    }
    // What the button shows, read from its window.
    COLORREF Shown(int x, int y) {
        button.RedrawWindow();
        HDC dc = ::GetDC(button.GetSafeHwnd());
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(button.GetSafeHwnd(), dc);
        return c;
    }
    std::string Probe() { return ProbeOf(button.GetSafeHwnd()); }

    TempDir dir{"gdipbtn"};
    TestHost host;
    CGdipButton button;
};

TEST_F(CGdipButtonTest, WithoutAStandardImageNoPicturesAreMade) {
    Create();
    HDC dc = ::GetDC(button.GetSafeHwnd());
    for (int i = 0; i < 3; ++i) {
        ::SendMessageA(host.GetSafeHwnd(), WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(button.GetSafeHwnd()));
        button.RedrawWindow();
    }
    ::ReleaseDC(button.GetSafeHwnd(), dc);
    EXPECT_FALSE(button.IsPrepared());
    EXPECT_NE(Probe().find("\"pictures\":[]"), std::string::npos);
    EXPECT_TRUE(button.GetStyle() & BS_OWNERDRAW);
}

TEST_F(CGdipButtonTest, TheFaceIsBrightenedOverTheParentAndGreyWhenDisabled) {
    ASSERT_TRUE(button.LoadStdImage(dir.file("red.png").c_str()));
    Create();
    EXPECT_TRUE(button.IsPrepared());
    // 200 * 1.05 + 0.05 * 255 = 222.75; 0 + 12.75.
    EXPECT_TRUE(Near(Shown(3, 3), 222, 12, 12)) << std::hex << Shown(3, 3);
    // The see-through half shows the parent's own colour.
    EXPECT_EQ(Shown(15, 3), ::GetSysColor(COLOR_WINDOW));
    EXPECT_STREQ(button.CurrentPictureName(), "standard");
    button.EnableButton(FALSE);
    // 0.3 * 200 = 60 on every channel.
    EXPECT_TRUE(Near(Shown(3, 3), 60, 60, 60)) << std::hex << Shown(3, 3);
    EXPECT_STREQ(button.CurrentPictureName(), "disabled");
    // Standard and hot are the same brightened picture; no pressed one
    // without its holder.
    const std::string probe = Probe();
    EXPECT_NE(probe.find("\"standard hot\""), std::string::npos);
    EXPECT_EQ(probe.find("\"standard pressed\""), std::string::npos);
}

TEST_F(CGdipButtonTest, APressedStateWithoutItsPictureShowsTheFace) {
    ASSERT_TRUE(button.LoadStdImage(dir.file("red.png").c_str()));
    Create();
    SendMouse(button.GetSafeHwnd(), WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    EXPECT_TRUE(button.GetState() & BST_PUSHED);
    EXPECT_TRUE(Near(Shown(3, 3), 222, 12, 12));
    EXPECT_STREQ(button.CurrentPictureName(), "standard");
    SendMouse(button.GetSafeHwnd(), WM_LBUTTONUP, 5, 5);
    PumpPending();

    // With the holder the pressed picture is grey.
    CGdipButton pressedToo;
    ASSERT_TRUE(pressedToo.LoadStdImage(dir.file("red.png").c_str()));
    ASSERT_TRUE(pressedToo.LoadPressedImage(dir.file("red.png").c_str()));
    ASSERT_TRUE(pressedToo.Create("", WS_CHILD | WS_VISIBLE, CRect(60, 30, 80, 50), &host, 7));
    PumpPending();
    SendMouse(pressedToo.GetSafeHwnd(), WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
    EXPECT_STREQ(pressedToo.CurrentPictureName(), "standard pressed");
    SendMouse(pressedToo.GetSafeHwnd(), WM_LBUTTONUP, 5, 5);
    PumpPending();
}

TEST_F(CGdipButtonTest, AToggleSwitchesFacesOncePerClick) {
    ASSERT_TRUE(button.LoadStdImage(dir.file("red.png").c_str()));
    ASSERT_TRUE(button.LoadAltImage(dir.file("blue.png").c_str()));
    button.EnableToggle(TRUE);
    Create();
    const int clicks[] = {1, 2, 3};
    for (int n : clicks) {
        // Held down and painted again and again: still one switch.
        SendMouse(button.GetSafeHwnd(), WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
        for (int i = 0; i < 3; ++i) button.RedrawWindow();
        SendMouse(button.GetSafeHwnd(), WM_LBUTTONUP, 5, 5);
        PumpPending();
        for (int i = 0; i < 3; ++i) button.RedrawWindow();
        const bool alternate = n % 2 == 1;
        EXPECT_EQ(button.IsAltShown() != FALSE, alternate) << n;
        if (alternate) {
            EXPECT_TRUE(Near(Shown(3, 3), 12, 12, 222)) << n;
        } else {
            EXPECT_TRUE(Near(Shown(3, 3), 222, 12, 12)) << n;
        }
    }
}

TEST_F(CGdipButtonTest, ADoubleClickCountsAsTwoClicks) {
    ASSERT_TRUE(button.LoadStdImage(dir.file("red.png").c_str()));
    ASSERT_TRUE(button.LoadAltImage(dir.file("blue.png").c_str()));
    button.EnableToggle(TRUE);
    button.SetToolTipText("切换");
    Create();
    button.SetToolTipText("切换");
    // Posted all at once and pumped through the pre-translation, which is
    // where the double-click becomes a press; posted messages all come before
    // any move from the real pointer.
    PostDoubleClick(button.GetSafeHwnd(), 5, 5);
    EXPECT_FALSE(button.IsAltShown());
}

}  // namespace
