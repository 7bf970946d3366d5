// The main window's threads and its end: the advertisement pages of the first
// login, a window destroyed while its threads wait, and the system's
// full-window dragging given back.
#include "HostedMainWindow.h"


namespace {

using Kestrin::UI::Dialogs::KNMainDialog;

BOOL FullDrag() {
    BOOL on = FALSE;
    ::SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &on, 0);
    return on;
}

class FullDragKept : public MainWindowTest, public testing::WithParamInterface<BOOL> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        before_ = FullDrag();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, before_, nullptr, 0);
    }
    BOOL before_ = TRUE;
};

TEST_P(FullDragKept, OffWhileTheWindowLivesAsBeforeAfterwards) {
    ::SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, GetParam(), nullptr, 0);
    ASSERT_EQ(GetParam(), FullDrag());
    MakeWindow();
    EXPECT_FALSE(FullDrag());
    main_->DestroyWindow();
    EXPECT_EQ(GetParam(), FullDrag());
}

INSTANTIATE_TEST_SUITE_P(Both, FullDragKept, testing::Values(TRUE, FALSE));

std::string Requested(const Json::Value& main, int id) {
    for (const Json::Value& child : main["children"]) {
        if (child["id"].asInt() == id) return child["state"]["requested"].asString();
    }
    return std::string();
}

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

TEST_F(HostedMainWindowTest, AdvertisementPagesAreAskedForAtTheFirstLoginOnly) {
    MakeHost();
    EXPECT_EQ("", Requested(ProbeMain(), 1038));
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    const std::string base = Main()->WebBase().GetString();
    ASSERT_TRUE(PumpUntil([&] { return !Requested(ProbeMain(), 1039).empty(); }, 10000));
    const std::string large = Requested(ProbeMain(), 1038);
    const std::string small = Requested(ProbeMain(), 1039);
    EXPECT_TRUE(StartsWith(large, base + "ad_t.html?rand=")) << large;
    EXPECT_TRUE(StartsWith(small, base + "vonari_adt.html?rand=")) << small;
    // At least four digits after "rand=".
    EXPECT_GE(large.size() - (base + "ad_t.html?rand=").size(), 4u);

    host_->Logout();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    PumpPending();
    EXPECT_EQ(large, Requested(ProbeMain(), 1038));
    EXPECT_EQ(small, Requested(ProbeMain(), 1039));
}

TEST_F(HostedMainWindowTest, DestroyingTheWindowWhileItsThreadsWaitEndsThemAtOnce) {
    const BOOL before = FullDrag();
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    // The advertisement window's wait is the full twenty seconds, and a group
    // reload waits for a reply that would come long after the test's limit.
    ASSERT_TRUE(Services().AddFault(
        R"({"party":"account","path":"/Application/vonari/confgroup.jsp","mode":"delay","delay":900})"));
    const size_t queries = Services().RequestsFor("account", "/Application/vonari/confgroup.jsp").size();
    PostPress(MainHwnd(), POINT{5 + 55 * 2 + 26, 109});
    ::PostMessageA(MainHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5 + 55 * 2 + 26, 109));
    ASSERT_TRUE(PumpUntil(
        [&] { return Services().RequestsFor("account", "/Application/vonari/confgroup.jsp").size() > queries; },
        10000));
    ASSERT_TRUE(Main()->IsGroupReloadRunning());

    // A bound far above what a loaded machine needs and far below either
    // wait: the threads wait for nothing once the window goes.
    Inside(Main()).AdvertShowDelayMs() = 600000;
    const DWORD start = ::GetTickCount();
    Main()->DestroyWindow();
    EXPECT_LT(::GetTickCount() - start, 120000u);
    EXPECT_EQ(before, FullDrag());
    // Nothing the threads left behind reaches the gone window.
    PumpPending();
}

}  // namespace
