// Balloon tips and the tray icon's position: where a balloon stands against
// its anchor, what closes it, and the position when the tray cannot be read.
#include "Dravo.UI.Controls/BalloonHelp.h"
#include "Dravo.UI/TrayIconPosition.h"

#include "LookTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <vector>

namespace {

std::vector<HWND> Balloons() {
    std::vector<HWND> found;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            char cls[64] = {};
            GetClassNameA(h, cls, sizeof cls);
            if (strncmp(cls, "BalloonHelpClass", 16) == 0) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

CRect WorkArea() {
    RECT r{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

CRect RectOf(HWND h) {
    CRect r;
    GetWindowRect(h, &r);
    return r;
}

class BalloonTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (HWND h : Balloons()) ::SendMessageA(h, WM_CLOSE, 0, 0);
        PumpPending();
    }
};

}  // namespace

TEST_F(BalloonTest, StandsAboveALowRightAnchorWithTheTipOnIt) {
    const CRect work = WorkArea();
    struct Case {
        const char* what;
        CPoint anchor;
        CRect expected;
    } cases[] = {
        // 225 x 126; the tail at three quarters: its tip 173 pixels in, at the bottom
        {"lower right", CPoint(work.right - 100, work.bottom - 50),
         CRect(work.right - 100 - 173, work.bottom - 50 - 124, work.right - 100 - 173 + 225, work.bottom - 50 + 2)},
        {"just below the work area (a taskbar icon)", CPoint(work.right - 100, work.bottom + 18),
         CRect(work.right - 273, work.bottom + 18 - 124, work.right - 48, work.bottom + 20)},
        // upper left: below the anchor, the tip a quarter in at the top
        {"upper left", CPoint(work.left + 300, work.top + 100),
         CRect(work.left + 300 - 51, work.top + 100 - 1, work.left + 300 - 51 + 225, work.top + 100 - 1 + 126)},
        // too close to the left edge: the window shifts right
        {"left edge", CPoint(work.left + 10, work.top + 100),
         CRect(work.left, work.top + 99, work.left + 225, work.top + 99 + 126)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(CBalloonHelp::LaunchBalloon("提示", "您有新的来电", c.anchor, nullptr, 0, 0xC48915)) << c.what;
        PumpPending();
        const std::vector<HWND> b = Balloons();
        ASSERT_EQ(b.size(), 1u) << c.what;
        EXPECT_EQ(RectOf(b[0]), c.expected) << c.what;
        ::SendMessageA(b[0], WM_CLOSE, 0, 0);
        PumpPending();
    }
}

TEST_F(BalloonTest, CloseCornerClosesAndAClickElsewhereDoesNot) {
    const CRect work = WorkArea();
    ASSERT_TRUE(CBalloonHelp::LaunchBalloon("提示", "内容", CPoint(work.right - 100, work.bottom - 50), nullptr, 0,
                                            0xC48915));
    PumpPending();
    std::vector<HWND> b = Balloons();
    ASSERT_EQ(b.size(), 1u);
    CRect client;
    GetClientRect(b[0], &client);
    ClickAt(b[0], 20, 40);
    EXPECT_TRUE(::IsWindow(b[0]));
    ClickAt(b[0], client.right - 4, 4);
    EXPECT_FALSE(::IsWindow(b[0]));
    EXPECT_TRUE(Balloons().empty());
}

TEST_F(BalloonTest, TimesOutByItself) {
    auto* balloon = new CBalloonHelp;
    ASSERT_TRUE(balloon->Create("提示", "很快消失", CPoint(400, 300), CBalloonHelp::DeleteThisOnClose, nullptr, "",
                                300, nullptr));
    const HWND h = Balloons().at(0);
    EXPECT_TRUE(PumpUntil([h] { return !::IsWindow(h); }, 30000));
}

// The thread's hooks see hardware input only; what they pass on is driven
// here directly.
TEST_F(BalloonTest, KeyClosesOnlyWhenAskedToAndOnlyOnThePress) {
    struct Case {
        unsigned options;
        LPARAM data;
        bool closes;
    } cases[] = {{0, 0, false}, {CBalloonHelp::CloseOnKeyDown, LPARAM(0xC0000001), false},
                 {CBalloonHelp::CloseOnKeyDown, 1, true}};
    for (const Case& c : cases) {
        auto* balloon = new CBalloonHelp;
        ASSERT_TRUE(balloon->Create("提示", "按键", CPoint(400, 300), c.options | CBalloonHelp::DeleteThisOnClose,
                                    nullptr, "", 0, nullptr));
        const HWND h = Balloons().at(0);
        balloon->OnKeyboardHook('A', c.data);
        PumpPending();
        EXPECT_EQ(::IsWindow(h) == FALSE, c.closes) << c.options << " " << c.data;
        if (::IsWindow(h)) ::SendMessageA(h, WM_CLOSE, 0, 0);
        PumpPending();
    }
}

TEST_F(BalloonTest, DelayedCloseStartsTheTimeOutOnce) {
    auto* balloon = new CBalloonHelp;
    const unsigned options = CBalloonHelp::DelayClose | CBalloonHelp::CloseOnLButtonUp | CBalloonHelp::DeleteThisOnClose;
    ASSERT_TRUE(balloon->Create("提示", "稍后关闭", CPoint(400, 300), options, nullptr, "", 400, nullptr));
    const HWND h = Balloons().at(0);
    PumpPending();
    // Its timers, as the probe lists them: none runs before the close request.
    EXPECT_EQ(CProbe::Snapshot(h).find("\"elapse\""), std::string::npos) << "no time-out before the close request";
    balloon->OnMouseHook(WM_LBUTTONUP);
    PumpPending();
    ASSERT_TRUE(::IsWindow(h)) << "the release only starts the time-out";
    EXPECT_NE(CProbe::Snapshot(h).find("\"elapse\":400"), std::string::npos) << CProbe::Snapshot(h);
    EXPECT_EQ(balloon->GetOptions() & (CBalloonHelp::DelayClose | CBalloonHelp::CloseOnLButtonUp), 0u);
    EXPECT_TRUE(PumpUntil([h] { return !::IsWindow(h); }, 30000));
}

TEST_F(BalloonTest, FadingDoesNotRecurse) {
    // With fading allowed the show handler animates; where the system only
    // shows or hides, it calls back into the same handler.
    auto* balloon = new CBalloonHelp;
    ASSERT_TRUE(balloon->Create("提示", "淡入", CPoint(400, 300), CBalloonHelp::DeleteThisOnClose, nullptr, "", 0,
                                nullptr));
    const HWND h = Balloons().at(0);
    EXPECT_TRUE(::IsWindowVisible(h));
    ::SendMessageA(h, WM_CLOSE, 0, 0);
    PumpPending();
    EXPECT_FALSE(::IsWindow(h));
}

// A balloon whose window cannot be made. It counts its own destruction, so
// the test can tell whether the failed Create left it to its caller.
class RefusedBalloon : public CBalloonHelp {
public:
    explicit RefusedBalloon(int& destroyed) : destroyed_(destroyed) {}
    ~RefusedBalloon() override { ++destroyed_; }
    BOOL PreCreateWindow(CREATESTRUCTA&) override { return FALSE; }

private:
    int& destroyed_;
};

TEST_F(BalloonTest, FailedCreateLeavesTheBalloonToItsCaller) {
    int destroyed = 0;
    auto* balloon = new RefusedBalloon(destroyed);
    const unsigned options = CBalloonHelp::ShowCloseCorner | CBalloonHelp::DeleteThisOnClose;
    EXPECT_FALSE(balloon->Create("提示", "不会出现", CPoint(400, 300), options, nullptr, "", 10000, nullptr));
    EXPECT_EQ(destroyed, 0) << "freed under its caller, who frees it again";
    EXPECT_TRUE(Balloons().empty());
    if (destroyed == 0) {
        delete balloon;
    }
    EXPECT_EQ(destroyed, 1);
}

TEST_F(BalloonTest, OwnedByTheFirstWindowAboveItsAnchorThatIsNoChild) {
    // top owns the pop-up; the anchor is a child of the pop-up, which the
    // balloon must stay above.
    const LPCSTR cls = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    CWnd top, popup, child;
    ASSERT_TRUE(top.CreateEx(0, cls, "top", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(popup.CreateEx(0, cls, "popup", WS_POPUP | WS_VISIBLE, 150, 150, 200, 150, top.GetSafeHwnd(),
                               nullptr));
    ASSERT_TRUE(child.CreateEx(0, cls, "child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, popup.GetSafeHwnd(),
                               nullptr));
    ASSERT_TRUE(CBalloonHelp::LaunchBalloon("提示", "内容", CPoint(20, 20), &child, 0, 0xC48915));
    PumpPending();
    const std::vector<HWND> b = Balloons();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(::GetWindow(b[0], GW_OWNER), popup.GetSafeHwnd());
}

TEST(TrayIconPosition, NoIconSetAnswersMinusOne) {
    CTrayIconPosition tray;
    CPoint p;
    EXPECT_EQ(tray.LocateIcon(p, 2), -1);
}

TEST(TrayIconPosition, UnreadableTrayFallsBackToTheNotificationArea) {
    CTrayIconPosition tray;
    CWnd owner;
    owner.CreateEx(0, AfxRegisterWndClass(0), "tray owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    tray.SetIcon(owner.GetSafeHwnd(), 1);
    CPoint p(-1, -1);
    EXPECT_EQ(tray.LocateIcon(p, 2), 0);
    const CRect area = tray.GetNotifyAreaRect();
    EXPECT_EQ(p, CPoint(area.left + 4, area.top + 6));
    if (CTrayIconPosition::FindNotifyToolbar() == nullptr) {
        // no taskbar: the 40 x 20 corner at the bottom right of the screen
        EXPECT_EQ(area, CRect(GetSystemMetrics(SM_CXSCREEN) - 40, GetSystemMetrics(SM_CYSCREEN) - 20,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    }
    owner.DestroyWindow();
}

// A notification toolbar of our own, read the way the shell's is: through
// another process's memory with that process's structure sizes.
TEST(TrayIconPosition, ReadsTheToolbarButtonOfTheIcon) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "tray", WS_POPUP | WS_VISIBLE, 600, 500, 200, 40, nullptr,
                              nullptr));
    HWND toolbar = ::CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NORESIZE,
                                     0, 0, 200, 40, host.GetSafeHwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(toolbar, nullptr);
    ::SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // the shell's record of each icon starts with its owner and identifier
    struct IconRecord {
        HWND owner;
        UINT id;
    };
    static IconRecord records[3];
    records[0] = {host.GetSafeHwnd(), 5};
    records[1] = {host.GetSafeHwnd(), 1};
    records[2] = {host.GetSafeHwnd(), 9};
    TBBUTTON buttons[3] = {};
    for (int i = 0; i < 3; ++i) {
        buttons[i].iBitmap = I_IMAGENONE;
        buttons[i].idCommand = 100 + i;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].dwData = reinterpret_cast<DWORD_PTR>(&records[i]);
        buttons[i].iString = -1;
    }
    buttons[2].fsState |= TBSTATE_HIDDEN;
    ::SendMessageA(toolbar, TB_ADDBUTTONSA, 3, reinterpret_cast<LPARAM>(buttons));
    RECT item{};
    ::SendMessageA(toolbar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    ::MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&item), 2);

    CRect found;
    EXPECT_TRUE(CTrayIconPosition::ReadToolbarButton(toolbar, host.GetSafeHwnd(), 1, found));
    EXPECT_EQ(found, CRect(item));
    CRect untouched(1, 2, 3, 4);
    EXPECT_FALSE(CTrayIconPosition::ReadToolbarButton(toolbar, host.GetSafeHwnd(), 9, untouched)) << "hidden";
    EXPECT_FALSE(CTrayIconPosition::ReadToolbarButton(toolbar, host.GetSafeHwnd(), 4, untouched)) << "not there";
    EXPECT_EQ(untouched, CRect(1, 2, 3, 4));
    host.DestroyWindow();
}
