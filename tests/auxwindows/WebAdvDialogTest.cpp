// The web advertisement window as the main window makes it: hidden at start,
// centred with a taskbar button, its page loaded into the browser, brought
// to the front from a worker thread, faded, closed and dragged.
#include "AuxTestSupport.h"

#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <thread>

namespace {

class WebAdvDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        url = KNWebAdvDialog::FormatPageAddress("http://127.0.0.1:9/", 42);
        window = std::make_unique<KNWebAdvDialog>(url, nullptr);
        ASSERT_TRUE(window->Create(KNWebAdvDialog::IDD_BROWSER, CWnd::GetDesktopWindow()));
        window->SetWindowText("Vonari资讯");
        h = window->GetSafeHwnd();
    }
    void TearDown() override {
        window.reset();
        PumpPending();
    }

    CString url;
    std::unique_ptr<KNWebAdvDialog> window;
    HWND h = nullptr;
};

// True when `front` comes before `behind` among the top-level windows, front
// to back (before every other one when `behind` is null).
bool InFrontOf(HWND front, HWND behind) {
    for (HWND w = ::GetTopWindow(nullptr); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
        if (w == front) return true;
        if (w == behind || (behind == nullptr && ::IsWindowVisible(w))) return false;
    }
    return false;
}

}  // namespace

TEST(WebAdvAddress, EndsInRandAndAtLeastFourDigits) {
    const struct {
        int number;
        const char* tail;
    } cases[] = {{0, "rand=0000"}, {7, "rand=0007"}, {999, "rand=0999"}, {1234, "rand=1234"}, {32767, "rand=32767"}};
    for (const auto& c : cases) {
        const std::string url = KNWebAdvDialog::FormatPageAddress("http://site.example/", c.number).GetString();
        EXPECT_EQ(std::string("http://site.example/pcclient/advertisements.php?") + c.tail, url);
        EXPECT_TRUE(std::regex_match(url, std::regex(".*rand=[0-9]{4,}"))) << url;
    }
}

TEST_F(WebAdvDialogTest, HiddenAtStartCentredWithATaskbarButtonAndItsPageLoaded) {
    EXPECT_FALSE(::IsWindowVisible(h));
    RECT r{};
    ::GetWindowRect(h, &r);
    EXPECT_EQ(750, r.right - r.left);
    EXPECT_EQ(455, r.bottom - r.top);
    EXPECT_EQ((::GetSystemMetrics(SM_CXSCREEN) - 750) / 2, r.left);
    EXPECT_EQ((::GetSystemMetrics(SM_CYSCREEN) - 455) / 2, r.top);
    EXPECT_TRUE(::GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_FALSE(::GetWindowLongA(h, GWL_STYLE) & WS_CAPTION);
    // The page loads before the window is first shown.
    ASSERT_TRUE(PumpUntil([this] { return Probe(h)["state"]["navigated"].asBool(); }));
    const Json::Value probe = Probe(h);
    EXPECT_EQ(Utf8(url), probe["state"]["url"].asString());
    EXPECT_TRUE(probe["state"]["browser"].asBool());
    const Json::Value place = probe["state"]["browserRect"];
    EXPECT_EQ(2, place[0].asInt());
    EXPECT_EQ(45, place[1].asInt());
    EXPECT_EQ(2 + 746, place[2].asInt());
    EXPECT_EQ(45 + 408, place[3].asInt());
    EXPECT_FALSE(::IsWindowVisible(h));
    window->ShowWindowFront();
    PumpPending();
    const Json::Value shown = Probe(h);
    EXPECT_EQ(699, ProbeControl(shown, "button", KNWebAdvDialog::FadeButton)["rect"][0].asInt());
    EXPECT_EQ(726, ProbeControl(shown, "button", KNWebAdvDialog::CloseButton)["rect"][0].asInt());
}

TEST_F(WebAdvDialogTest, AWorkerThreadBringsItToTheFrontThroughTheQueueOnly) {
#ifdef NDEBUG
    // Called there, it is refused: nothing shown, nothing carried over.
    std::thread stray([this] { window->ShowWindowFront(); });
    stray.join();
    ASSERT_TRUE(PumpQueued());
    EXPECT_FALSE(::IsWindowVisible(h));
#endif
    const CWndLife life(window.get());
    std::thread worker([this, life] { AfxRunOnUiThreadFor(life, [this] { window->ShowWindowFront(); }); });
    worker.join();
    ASSERT_TRUE(PumpUntil([this] { return ::IsWindowVisible(h) != FALSE; }));
    EXPECT_TRUE(InFrontOf(h, nullptr));
}

TEST_F(WebAdvDialogTest, ItComesInFrontWithoutTakingTheKeysOfTheWindowBeingTypedIn) {
    // A window the subscriber types a number into when the advertisement
    // comes by itself: the main window makes it only then.
    window.reset();
    PumpPending();
    HWND typing = ::CreateWindowExA(0, "EDIT", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 120, nullptr,
                                    nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, typing);
    ::SetForegroundWindow(typing);
    ::SetFocus(typing);
    PumpPending();
    ASSERT_EQ(typing, ::GetForegroundWindow());

    window = std::make_unique<KNWebAdvDialog>(url, nullptr);
    ASSERT_TRUE(window->Create(KNWebAdvDialog::IDD_BROWSER, CWnd::GetDesktopWindow()));
    h = window->GetSafeHwnd();
    EXPECT_EQ(typing, ::GetForegroundWindow()) << "made, it took the keys";
    window->ShowWindowFront();
    // Its page asked for (the browser never loads one here).
    ASSERT_TRUE(PumpUntil([this] { return Probe(h)["state"]["navigated"].asBool(); }));
    PumpPending();
    EXPECT_TRUE(::IsWindowVisible(h));
    EXPECT_TRUE(InFrontOf(h, typing));
    EXPECT_EQ(typing, ::GetForegroundWindow());
    EXPECT_EQ(typing, ::GetFocus());

    // The next key still lands where the subscriber was typing.
    INPUT keys[2]{};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = '5';
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(2u, ::SendInput(2, keys, sizeof(INPUT)));
    EXPECT_TRUE(PumpUntil([typing] { return TextOf(typing) == "5"; })) << TextOf(typing);
    ::DestroyWindow(typing);
}

TEST_F(WebAdvDialogTest, CloseHidesItAndFadeSendsItToTheTaskbar) {
    window->ShowWindowFront();
    ASSERT_TRUE(::IsWindowVisible(h));
    PostClick(h, 726 + 12, 9);
    EXPECT_FALSE(::IsWindowVisible(h));
    EXPECT_TRUE(::IsWindow(h));
    window->ShowWindowFront();
    ASSERT_TRUE(::IsWindowVisible(h));
    PostClick(h, 699 + 12, 9);
    EXPECT_TRUE(::IsIconic(h));
    // From the taskbar it comes back.
    window->ShowWindowFront();
    EXPECT_FALSE(::IsIconic(h));
    EXPECT_TRUE(::IsWindowVisible(h));
}

TEST_F(WebAdvDialogTest, TheWholeWindowDrags) {
    window->ShowWindowFront();
    RECT before{};
    ::GetWindowRect(h, &before);
    // From anywhere in it, the page's band included.
    DragBy(h, POINT{300, 30}, {{40, 20}, {50, 30}});
    RECT after{};
    ::GetWindowRect(h, &after);
    EXPECT_EQ(before.left + 50, after.left);
    EXPECT_EQ(before.top + 30, after.top);
    EXPECT_EQ(750, after.right - after.left);
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST(WebAdvDialog, WithoutItsBrowserTheWindowStillWorks) {
    // The class's own template has no browser control.
    KNWebAdvDialog window("http://127.0.0.1:9/pcclient/advertisements.php?rand=0001", nullptr);
    ASSERT_TRUE(window.Create(KNWebAdvDialog::IDD, CWnd::GetDesktopWindow()));
    ASSERT_TRUE(PumpUntil([&window] { return Probe(window.GetSafeHwnd())["state"]["navigated"].asBool(); }));
    EXPECT_FALSE(Probe(window.GetSafeHwnd())["state"]["browser"].asBool());
    window.ShowWindowFront();
    EXPECT_TRUE(window.IsWindowVisible());
    PostClick(window.GetSafeHwnd(), 726 + 12, 9);
    EXPECT_FALSE(window.IsWindowVisible());
}
