// The bitmap slider: drags and keys reported to the parent with the right
// value, the level meter kept apart, painting by Windows kind.
#include "ControlsTestSupport.h"
#include "controls_ids.h"

#include "Kestrin.UI.Controls/BitmapSlider.h"

#include <gtest/gtest.h>

namespace {

const COLORREF kGrey = RGB(128, 128, 128);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kPixel = 0xFF000000;  // the colour of pixel (0, 0)
const int kId = 1073;

class BitmapSliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(slider.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(20, 20, 90, 32), &host, kId));
        slider.m_windowsKind = 3;
        ASSERT_TRUE(slider.SetChannelBitmaps(IDB_SLIDER_CHANNEL, IDB_SLIDER_ACTIVE, TRUE, kPixel, 0, 0));
        ASSERT_TRUE(slider.SetThumbBitmaps(IDB_SLIDER_THUMB, IDB_SLIDER_THUMB_ACTIVE, TRUE, kPixel, 0, 0));
        PumpPending();
    }
    std::vector<TestHost::Received> Reports() {
        PumpPending();
        std::vector<TestHost::Received> r;
        for (const auto& m : host.received) {
            if (m.message == CBitmapSlider::kThumbMoving || m.message == CBitmapSlider::kThumbMoved) r.push_back(m);
        }
        host.received.clear();
        return r;
    }
    COLORREF Pixel(int x, int y) {
        WindowPicture shot(slider.GetSafeHwnd());
        return shot.PixelAt(x, y);
    }

    TestHost host;
    CBitmapSlider slider;
};

TEST_F(BitmapSliderTest, TakesTheChannelsSizeAndClampsPositions) {
    CRect r;
    slider.GetClientRect(&r);
    EXPECT_EQ(r.Size(), CSize(100, 10));
    struct Case {
        int set, position;
    };
    for (const Case& c : {Case{150, 100}, Case{-5, 0}, Case{37, 37}}) {
        slider.SetPosition(c.set);
        EXPECT_EQ(slider.GetPosition(), c.position) << c.set;
    }
    // Only the first call set the thumb; it was clamped with the position.
    EXPECT_EQ(slider.GetThumbValue(), 100);
}

TEST_F(BitmapSliderTest, TheMeterMovesTheActivePartWhileTheThumbShowsTheVolume) {
    slider.SetPosition(40);  // the volume
    slider.SetPosition(70);  // the level meter
    EXPECT_EQ(slider.GetThumbValue(), 40);
    EXPECT_EQ(slider.GetPosition(), 70);
    // Channel 100, thumb 10: P(70) = 5 + 63 = 68, P(40) = 5 + 36 = 41.
    EXPECT_EQ(Pixel(60, 5), kBlue);   // active part up to the level
    EXPECT_EQ(Pixel(75, 5), kGrey);   // the rest of the channel
    EXPECT_EQ(Pixel(41, 5), kRed);    // the thumb at the volume
    EXPECT_EQ(Pixel(52, 5), kBlue);
    // The magenta top row is see-through: the window behind shows.
    EXPECT_NE(Pixel(80, 0), RGB(255, 0, 255));
}

TEST_F(BitmapSliderTest, BeforeVistaOrUnknownTheThumbFollowsThePosition) {
    CBitmapSlider fresh;
    EXPECT_EQ(fresh.m_windowsKind, 0);
    for (int kind : {0, 1}) {
        slider.m_windowsKind = kind;
        slider.SetPosition(20);
        slider.SetPosition(80);
        EXPECT_EQ(slider.GetShownValue(), 80) << kind;
        EXPECT_EQ(Pixel(77, 5), kRed) << kind;  // P(80) = 5 + 72
    }
}

TEST_F(BitmapSliderTest, AClickOnTheChannelCentresTheThumbAndReportsTheValue) {
    slider.SetPosition(0);
    PostClick(slider.GetSafeHwnd(), 50, 5);
    const auto r = Reports();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].message, CBitmapSlider::kThumbMoving);
    EXPECT_EQ(r[0].wParam, static_cast<WPARAM>(kId));
    EXPECT_EQ(r[0].lParam, 50);  // trunc(45 / 90 * 100)
    EXPECT_EQ(r[1].message, CBitmapSlider::kThumbMoved);
    EXPECT_EQ(r[1].lParam, 50);
    EXPECT_FALSE(slider.IsDragging());
}

TEST_F(BitmapSliderTest, ADragReportsEachPixelAndStopsAtTheEnds) {
    slider.SetPosition(50);
    HWND h = slider.GetSafeHwnd();
    PostMouse(h, WM_LBUTTONDOWN, 52, 5, MK_LBUTTON);  // on the thumb, 2 right of its centre
    EXPECT_TRUE(slider.IsDragging());
    EXPECT_TRUE(Reports().empty());  // the grab itself moves nothing
    PostMouse(h, WM_MOUSEMOVE, 52, 5, MK_LBUTTON);
    EXPECT_TRUE(Reports().empty());
    PostMouse(h, WM_MOUSEMOVE, 300, 5, MK_LBUTTON);
    auto r = Reports();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].lParam, 100);
    EXPECT_EQ(Pixel(95, 5), kGreen);  // the active thumb while dragging
    PostMouse(h, WM_MOUSEMOVE, -40, 5, MK_LBUTTON);
    r = Reports();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].lParam, 0);
    // A move with the button up, as Windows sends on capture changes, is no step.
    PostMouse(h, WM_MOUSEMOVE, 60, 5);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(slider.GetThumbValue(), 0);
    PostMouse(h, WM_LBUTTONUP, -40, 5);
    r = Reports();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].message, CBitmapSlider::kThumbMoved);
    EXPECT_EQ(r[0].lParam, 0);
}

TEST_F(BitmapSliderTest, TheLevelMeterNeverReplacesADraggedValue) {
    slider.SetPosition(30);
    HWND h = slider.GetSafeHwnd();
    PostMouse(h, WM_LBUTTONDOWN, 23, 5, MK_LBUTTON);
    PostMouse(h, WM_MOUSEMOVE, 77, 5, MK_LBUTTON);  // value 80
    slider.SetPosition(12);                         // a meter tick
    PostMouse(h, WM_LBUTTONUP, 77, 5);
    const auto r = Reports();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back().message, CBitmapSlider::kThumbMoved);
    EXPECT_EQ(r.back().lParam, 80);
    slider.SetPosition(7);  // the meter again, before the parent reads
    EXPECT_EQ(slider.GetReportedPosition(), 80);
    EXPECT_EQ(slider.GetThumbValue(), 80);
}

TEST_F(BitmapSliderTest, KeysMoveFromTheChosenValueAndReportIt) {
    struct Case {
        UINT key;
        int from;
        int to;
    };
    const Case cases[] = {
        {VK_NEXT, 90, 100}, {VK_PRIOR, 15, 0}, {VK_END, 3, 100}, {VK_HOME, 60, 0},
        {VK_LEFT, 60, 59},  {VK_UP, 60, 59},   {VK_RIGHT, 60, 61}, {VK_DOWN, 60, 61},
    };
    slider.SetFocus();
    for (const Case& c : cases) {
        // The chosen value, then a meter tick that must not be stepped from.
        // Dragged from the thumb's centre to the pixel of the value.
        HWND h = slider.GetSafeHwnd();
        PostKey(h, VK_HOME);
        const int centre = 5;
        const int target = 5 + (c.from * 90 + 99) / 100;
        PostMouse(h, WM_LBUTTONDOWN, centre, 5, MK_LBUTTON);
        PostMouse(h, WM_MOUSEMOVE, target, 5, MK_LBUTTON);
        PostMouse(h, WM_LBUTTONUP, target, 5);
        ASSERT_EQ(slider.GetThumbValue(), c.from) << c.key;
        slider.SetPosition(33);
        Reports();
        PostKey(slider.GetSafeHwnd(), c.key);
        const auto r = Reports();
        ASSERT_EQ(r.size(), 1u) << c.key;
        EXPECT_EQ(r[0].message, CBitmapSlider::kThumbMoved);
        EXPECT_EQ(r[0].lParam, c.to) << c.key;
        EXPECT_EQ(slider.GetThumbValue(), c.to);
    }
    PostKey(slider.GetSafeHwnd(), 'A');
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(::SendMessageA(slider.GetSafeHwnd(), WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
}

TEST_F(BitmapSliderTest, LosingTheMouseEndsTheDrag) {
    slider.SetPosition(50);
    HWND h = slider.GetSafeHwnd();
    PostMouse(h, WM_LBUTTONDOWN, 50, 5, MK_LBUTTON);
    PostMouse(h, WM_MOUSEMOVE, 60, 5, MK_LBUTTON);
    ASSERT_TRUE(slider.IsDragging());
    Reports();
    host.SetCapture();  // something else takes the mouse
    EXPECT_FALSE(slider.IsDragging());
    auto r = Reports();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].message, CBitmapSlider::kThumbMoved);
    EXPECT_EQ(r[0].lParam, slider.GetThumbValue());
    ::ReleaseCapture();
    PostMouse(h, WM_MOUSEMOVE, 90, 5, MK_LBUTTON);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(BitmapSliderTest, AnEmptyRangeOrAShortChannelDividesByNothing) {
    slider.m_minimum = 50;
    slider.m_maximum = 50;
    slider.SetPosition(70);
    EXPECT_EQ(slider.GetPosition(), 50);
    PostClick(slider.GetSafeHwnd(), 80, 5);
    EXPECT_EQ(slider.GetPosition(), 50);
    Pixel(5, 5);

    // A thumb longer than the channel.
    slider.m_minimum = 0;
    slider.m_maximum = 100;
    ASSERT_TRUE(slider.SetThumbBitmaps(IDB_SLIDER_THUMB_HUGE, 0, TRUE, kPixel, 0, 0));
    PostClick(slider.GetSafeHwnd(), 70, 5);
    PostKey(slider.GetSafeHwnd(), VK_RIGHT);
    EXPECT_GE(slider.GetPosition(), 0);
    Pixel(5, 5);
}

TEST_F(BitmapSliderTest, BitmapsThatDoNotLoadLeaveNoneOfTheirKind) {
    EXPECT_FALSE(slider.SetChannelBitmaps(IDB_SLIDER_CHANNEL, 4242, TRUE, kPixel, 0, 0));
    EXPECT_FALSE(slider.SetThumbBitmaps(IDB_SLIDER_THUMB, IDB_SLIDER_THUMB_WIDE, TRUE, kPixel, 0, 0));
    EXPECT_FALSE(slider.SetThumbBitmaps(4243, 0, FALSE, 0, 0, 0));
    // Nothing loaded paints nothing: the slider still answers.
    slider.SetPosition(10);
    Pixel(5, 5);
    EXPECT_TRUE(slider.SetChannelBitmaps(0, 0, FALSE, 0, 0, 0));
    const std::string probe = ProbeOf(slider.GetSafeHwnd());
    EXPECT_NE(probe.find("\"position\":10"), std::string::npos) << probe;
}

}  // namespace
