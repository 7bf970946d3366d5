// The animated picture: GIFs made by the test, frames, delays, disposal,
// stops from another thread.
#include "ControlsTestSupport.h"
#include "GifBuilder.h"

#include "Kestrin.UI.Controls/GifAnimation.h"
#include "Kestrin.UI.Controls/PictureEx.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <algorithm>

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// Copies the bytes into a movable global memory block, the form CPictureEx::Load takes here; at
// least one byte is allocated so an empty input still gets a block, and the zero-byte copy then
// writes nothing.
HGLOBAL ToGlobal(const std::string& bytes) {
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 1);
    void* p = ::GlobalLock(h);
    std::memcpy(p, bytes.data(), bytes.size());
    ::GlobalUnlock(h);
    return h;
}

// Frees the wrapped block when it leaves scope, so each LoadBytes call releases its block after
// Load has returned, whether the load succeeded or not.
struct GlobalFreer {
    HGLOBAL h;
    ~GlobalFreer() { ::GlobalFree(h); }
};

class PictureExTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh control, a child of the host with id 100; the 40 x 40 rectangle
        // is only a starting size, since the load test expects the window to take the picture's
        // own 12 x 12.
        ASSERT_TRUE(picture.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 50), &host, 100));
    }
    BOOL LoadBytes(const std::string& bytes) {
        GlobalFreer g{ToGlobal(bytes)};
        return picture.Load(g.h, static_cast<DWORD>(bytes.size()));
    }
    // Takes a new capture of the control's window on each call, so every reading shows what is on
    // screen at that moment.
    COLORREF Pixel(int x, int y) {
        WindowPicture shot(picture.GetSafeHwnd());
        return shot.PixelAt(x, y);
    }

    TestHost host;
    CPictureEx picture;
};

// Three frames: red, green over the middle (cleared after it), blue in the
// corner; delays 0, 10 and 50 hundredths.
std::string ThreeFrames() {
    // The play test watches (5, 5), inside the green patch, and (1, 1), inside the blue one.
    GifBuilder gif(12, 12);
    gif.Add(GifBuilder::Red, 0);
    gif.AddAt(4, 4, 4, 4, GifBuilder::Green, 10, 2);
    gif.AddAt(0, 0, 3, 3, GifBuilder::Blue, 50);
    return gif.Build();
}

TEST_F(PictureExTest, AThreeFrameGifLoadsWithItsFramesAndTimes) {
    ASSERT_TRUE(LoadBytes(ThreeFrames()));
    EXPECT_TRUE(picture.IsAnimatedGif());
    ASSERT_EQ(picture.GetFrameCount(), 3);
    // Delays are given in hundredths and read back in milliseconds: 50 gives 500, while 0 and 10
    // both give 100.
    EXPECT_EQ(picture.GetFrameTime(0), 100u);  // delay 0
    EXPECT_EQ(picture.GetFrameTime(1), 100u);  // delay 10
    EXPECT_EQ(picture.GetFrameTime(2), 500u);  // delay 50
    EXPECT_EQ(picture.GetPictureSize(), CSize(12, 12));
    CRect r;
    picture.GetWindowRect(&r);
    EXPECT_EQ(r.Size(), CSize(12, 12));
}

TEST_F(PictureExTest, AFrameWithoutADelayShowsForATenthOfASecond) {
    GifBuilder gif(8, 8);
    gif.Add(GifBuilder::Red, -1);
    gif.Add(GifBuilder::Green, 3);
    gif.Add(GifBuilder::Blue, 20);
    ASSERT_TRUE(LoadBytes(gif.Build()));
    ASSERT_EQ(picture.GetFrameCount(), 3);
    // Worked through: no delay and a delay of 3 hundredths both come back as 100 ms, while 20
    // hundredths gives 200 ms.
    EXPECT_EQ(picture.GetFrameTime(0), 100u);
    EXPECT_EQ(picture.GetFrameTime(1), 100u);
    EXPECT_EQ(picture.GetFrameTime(2), 200u);
}

TEST_F(PictureExTest, PlaysTheFramesInOrderAndClearsWhatTheyAskFor) {
    ASSERT_TRUE(LoadBytes(ThreeFrames()));
    ASSERT_TRUE(picture.Draw());
    // Watch the middle and the corner until the loop has come round.
    std::vector<COLORREF> middle, corner;
    // Samples both pixels on each pump and records a colour only when it differs from the last one
    // recorded, so each list holds changes; five changes of the middle pixel span a full loop, and
    // 8000 ms bounds the wait.
    PumpUntil([&] {
        const COLORREF m = Pixel(5, 5), c = Pixel(1, 1);
        if (middle.empty() || middle.back() != m) middle.push_back(m);
        if (corner.empty() || corner.back() != c) corner.push_back(c);
        return middle.size() >= 5;
    }, 8000);
    const COLORREF bg = picture.GetBackgroundColor();
    // Red, then green; disposal 2 clears the middle to the background before
    // the blue frame; after the last frame all is cleared and red comes back.
    const std::vector<COLORREF> expected = {kRed, kGreen, bg, kRed, kGreen};
    // Sampling may begin on any frame, so comparison starts at the first red; a list green,
    // background, red, green, background keeps red, green, background and is checked against the
    // first three expected colours.
    auto start = std::find(middle.begin(), middle.end(), kRed);
    ASSERT_NE(start, middle.end());
    std::vector<COLORREF> seen(start, middle.end());
    seen.resize(std::min(seen.size(), expected.size()));
    EXPECT_EQ(seen, std::vector<COLORREF>(expected.begin(), expected.begin() + seen.size()));
    // The blue frame only has to have appeared in the corner at some point.
    EXPECT_NE(std::find(corner.begin(), corner.end(), kBlue), corner.end());
    picture.StopAnimation();
    EXPECT_FALSE(picture.IsPlaying());
}

TEST_F(PictureExTest, DrawingAgainReportsSuccessWithoutASecondThread) {
    ASSERT_TRUE(LoadBytes(ThreeFrames()));
    EXPECT_TRUE(picture.Draw());
    EXPECT_TRUE(picture.Draw());
    EXPECT_TRUE(picture.Draw());
    // The probe's JSON counts animation starts: three Draw calls on a picture that is already
    // playing still show one start.
    EXPECT_NE(ProbeOf(picture.GetSafeHwnd()).find("\"starts\":1"), std::string::npos);
    picture.StopAnimation();
    EXPECT_TRUE(picture.Draw());  // a stopped animation can be drawn again
    EXPECT_NE(ProbeOf(picture.GetSafeHwnd()).find("\"starts\":2"), std::string::npos);
    picture.StopAnimation();
    // Stopping what never started returns at once.
    CPictureEx never;
    never.StopAnimation();
    // A control that was never created or loaded has nothing to draw.
    EXPECT_FALSE(never.Draw());
}

TEST_F(PictureExTest, AStopFromAnotherThreadRunsOnlyHandedToTheWindowsThread) {
    ASSERT_TRUE(LoadBytes(ThreeFrames()));
    ASSERT_TRUE(picture.Draw());
    // Waits up to 30 s for the animation to report that it is playing before any stop is tried.
    ASSERT_TRUE(PumpUntil([&] { return picture.IsPlaying() != FALSE; }, 30000));
#ifdef NDEBUG
    // Called there, it is refused: nothing stops, nothing is carried over.
    std::thread stray([&] { picture.StopAnimation(); });
    stray.join();
    // Runs what is queued for the window's thread, so a stop handed over by the stray thread would
    // already have taken effect here.
    ASSERT_TRUE(PumpQueued());
    EXPECT_TRUE(picture.IsPlaying());
#endif
    // The window's life handle is copied into the thread's lambda, and the stop is passed to the
    // window's thread to run there.
    const CWndLife life(&picture);
    std::thread balance([&, life] { AfxRunOnUiThreadFor(life, [&] { picture.StopAnimation(); }); });
    balance.join();
    // Nothing happened on the other thread: the stop waits in the queue.
    EXPECT_TRUE(picture.IsPlaying());
    EXPECT_TRUE(PumpUntil([&] { return picture.IsPlaying() == FALSE; }, 30000));
}

TEST_F(PictureExTest, LoadingAndReleasingWhilePlayingLeavesNothingBehind) {
    const std::string gif = ThreeFrames();
    // Twenty rounds: even rounds release the picture after drawing it, and odd rounds leave it
    // playing for the next load to replace.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(LoadBytes(gif)) << i;
        ASSERT_TRUE(picture.Draw());
        if (i % 2 == 0) picture.Release();
    }
    picture.Release();
    EXPECT_FALSE(picture.IsPlaying());
    EXPECT_FALSE(picture.Draw());
    EXPECT_EQ(picture.GetFrameCount(), 0);
}

TEST_F(PictureExTest, DataShorterThanItsHeaderOrWithoutFramesIsRefused) {
    const std::string good = ThreeFrames();
    const std::string cases[] = {
        "GIF",
        "GIF89a",
        good.substr(0, 12),
        good.substr(0, 13),               // header only: no frame
        good.substr(0, 13 + 12 + 30),     // cut inside the blocks before the frames
        std::string("GIF89a\x0C\x00\x0C\x00\x87\x00\x00", 13),  // promises 768 colour bytes
    };
    // Each cut or inconsistent input must fail to load, and with nothing loaded Draw must fail as
    // well.
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(LoadBytes(bytes)) << bytes.size();
        EXPECT_FALSE(picture.Draw());
    }
    // A GIF cut inside its second frame keeps the first: a single picture.
    const size_t firstEnd = good.find(std::string("\x21\xF9", 2), good.find(',')) ;
    ASSERT_NE(firstEnd, std::string::npos);
    ASSERT_TRUE(LoadBytes(good.substr(0, firstEnd + 12)));
    EXPECT_FALSE(picture.IsAnimatedGif());
    EXPECT_TRUE(picture.Draw());
    EXPECT_EQ(Pixel(6, 6), kRed);
}

TEST_F(PictureExTest, ABitmapLoadsAsASinglePictureAtItsOwnSize) {
    // A 5 x 3 blue bitmap file.
    const std::string file = SolidBitmapFile(5, 3, RGB(0, 0, 255));
    ASSERT_TRUE(LoadBytes(file));
    EXPECT_FALSE(picture.IsAnimatedGif());
    EXPECT_EQ(picture.GetPictureSize(), CSize(5, 3));
    EXPECT_TRUE(picture.Draw());
    EXPECT_EQ(Pixel(2, 1), kBlue);
    // The overload that takes a name and a type reports failure for a name that nothing provides.
    EXPECT_FALSE(picture.Load("NO_SUCH_GIF", "gif"));
}

TEST(GifAnimationTest, DelaysFramesAndDrawing) {
    TempDir dir("gif");
    GifBuilder gif(10, 10);
    gif.Add(GifBuilder::Red, 3);
    gif.Add(GifBuilder::Green, 20);
    gif.Add(GifBuilder::Blue, 0);
    ASSERT_TRUE(gif.Write(dir.file("anim.gif")));
    const std::string narrow = dir.file("anim.gif");
    // The narrow path is widened one byte at a time, so the path is taken to be ASCII.
    const std::wstring path(narrow.begin(), narrow.end());

    GifAnimation anim;
    ASSERT_TRUE(anim.Load(path.c_str()));
    EXPECT_TRUE(anim.IsAnimated());
    // Delays map as in the control: 3 and 0 hundredths give 100 ms and 20 gives 200; an index past
    // the last frame (3) or a negative one (-2) gives 0, and with no index the current frame,
    // frame 0, is used.
    EXPECT_EQ(anim.GetFrameDelay(0), 100u);
    EXPECT_EQ(anim.GetFrameDelay(1), 200u);
    EXPECT_EQ(anim.GetFrameDelay(2), 100u);
    EXPECT_EQ(anim.GetFrameDelay(3), 0u);
    EXPECT_EQ(anim.GetFrameDelay(-2), 0u);
    EXPECT_EQ(anim.GetFrameDelay(), 100u);

    // Draws into a 40 x 40 memory bitmap so that GetPixel can read the result without a window.
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 40, 40);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    anim.SetRect(10, 10, 20, 20);
    const COLORREF order[] = {kRed, kGreen, kBlue, kRed};
    // NextFrame wraps from the last frame back to the first, so four rounds read red, green, blue
    // and then red again.
    for (COLORREF expected : order) {
        ASSERT_TRUE(anim.Draw(dc));
        EXPECT_EQ(::GetPixel(dc, 20, 20), expected);
        anim.NextFrame();
    }
    // After the loop the current frame is 1, whose delay is 200; the 100 expected after drawing
    // frame 2 by index is frame 2's own delay.
    EXPECT_TRUE(anim.Draw(dc, 2));
    EXPECT_EQ(::GetPixel(dc, 15, 15), kBlue);
    EXPECT_EQ(anim.GetFrameDelay(), 100u);
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);

    // A failed load keeps nothing from the earlier success: the picture is not animated, its delay
    // is 0 and Draw fails.
    EXPECT_FALSE(anim.Load(L""));
    EXPECT_FALSE(anim.Load((path + L".missing").c_str()));
    EXPECT_FALSE(anim.IsAnimated());
    EXPECT_EQ(anim.GetFrameDelay(), 0u);
    EXPECT_FALSE(anim.Draw(nullptr));
}

}  // namespace
