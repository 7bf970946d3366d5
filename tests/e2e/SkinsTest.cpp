// A look from the web site: the skin chooser fetches the site's list of
// online skins, one is downloaded and applied, it is still there after the
// program starts again, and the default skin comes back from its own tile.
#include "SubscriberStory.h"

#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNChangeSkinDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

namespace {

using Kestrin::UI::Dialogs::KNChangeSkinDialog;
using Kestrin::UI::Dialogs::KNMainDialog;

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// How much redder than blue a band at the top of the window is on the screen,
// on average: the built-in skin is blue, the site's second skin pink.
int RedOverBlue(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    const int w = r.right - r.left, h = 60;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP picture = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, picture);
    ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    long long red = 0, blue = 0;
    const auto* pixel = static_cast<const unsigned char*>(bits);
    for (int i = 0; i < w * h; ++i) {
        blue += pixel[4 * i];
        red += pixel[4 * i + 2];
    }
    ::SelectObject(memory, old);
    ::DeleteObject(picture);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return static_cast<int>((red - blue) / (w * h));
}

class Skins : public SubscriberStory {
protected:
    std::string Theme(const char* key) const {
        char value[MAX_PATH] = {};
        ::GetPrivateProfileStringA("theme", key, "", value, sizeof value, ProgramFile("config.ini").c_str());
        return value;
    }
    // The chooser, opened with the main window's skin button by hand.
    HWND OpenChooser(const ProgramRun& run, HWND main) {
        if (!ClickIndexed(main, "button", KNMainDialog::SkinButton)) return nullptr;
        HWND chooser = nullptr;
        if (!WaitUntil([&] {
                return (chooser = WindowWhere(run, [](const Json::Value& w) { return w["state"].isMember("tiles"); })) !=
                       nullptr;
            })) {
            return nullptr;
        }
        return OnScreenWhole(chooser) ? chooser : nullptr;
    }
    // The hand clicks the tile at a place of the chooser's page; what it
    // starts has ended when this returns true.
    bool ClickTile(HWND chooser, int place) {
        const CPoint o = KNChangeSkinDialog::TileOrigin(place);
        POINT at{o.x + 110, o.y + 60};
        ::ClientToScreen(chooser, &at);
        return ClickOn(chooser, at) && WaitUntil([&] { return !Probe(chooser)["state"]["busy"].asBool(); });
    }
    bool CloseChooser(HWND chooser) {
        return ClickIndexed(chooser, "button", KNChangeSkinDialog::ExitButton) &&
               WaitUntil([&] { return !::IsWindowVisible(chooser); });
    }
    HWND LogInToMain(ProgramRun& run) {
        LogInByHand(run, kDemo, kDemoPassword);
        if (testing::Test::HasFatalFailure()) return nullptr;
        return run.WaitForWindow("Vonari", true, 60000);
    }
};

TEST_F(Skins, AnOnlineSkinIsAppliedKeptOverARestartAndTheDefaultComesBack) {
    const std::string defaultSkin = ProgramFile("Skins\\Default\\");
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    int tint = 0;
    ASSERT_TRUE(WaitUntil([&] { return (tint = RedOverBlue(main)) < -20; })) << "the built-in skin is not blue: " << tint;

    // The refresh tile brings the site's three skins in before itself.
    HWND chooser = OpenChooser(*run, main);
    ASSERT_NE(nullptr, chooser) << "no skin chooser";
    ASSERT_TRUE(ClickTile(chooser, 4));
    Json::Value tiles;
    ASSERT_TRUE(WaitUntil([&] { return (tiles = Probe(chooser)["state"]["tiles"]).size() == 8; })) << tiles;
    EXPECT_FALSE(services_->RequestsFor("web", "/pcclient/DownLoadPic/PrivewSkin.zip").empty());
    EXPECT_TRUE(EndsWith(tiles[5]["url"].asString(), "/pcclient/DownLoadPic/skin1.zip")) << tiles[5];
    EXPECT_TRUE(tiles[5]["loaded"].asBool()) << "no preview picture on the tile";
    ShootIfAsked("skin-chooser-online", chooser);

    // The second online skin (樱花粉): downloaded, unpacked, applied, remembered.
    const size_t downloads = services_->RequestsFor("web", "/pcclient/DownLoadPic/skin1.zip").size();
    ASSERT_TRUE(ClickTile(chooser, 5));
    EXPECT_EQ(downloads + 1, services_->RequestsFor("web", "/pcclient/DownLoadPic/skin1.zip").size());
    EXPECT_TRUE(WaitUntil([&] { return Theme("file") == "skin1.ini"; })) << Theme("file");
    EXPECT_EQ(defaultSkin + "skin1\\", Theme("path"));
    ASSERT_TRUE(CloseChooser(chooser));
    EXPECT_TRUE(WaitUntil([&] { return (tint = RedOverBlue(main)) > 20; })) << "the main window is not pink: " << tint;
    ShootIfAsked("main-window-online-skin", main);
    EXPECT_EQ(0, run->Close());

    // The next start: the login page keeps the default look, the main window
    // comes up in the chosen skin.
    auto again = Start();
    HWND login = again->WaitForWindow("登录", true);
    ASSERT_NE(nullptr, login);
    ASSERT_TRUE(OnScreenWhole(login));
    ShootIfAsked("login-window-online-skin", login);
    main = LogInToMain(*again);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    EXPECT_TRUE(WaitUntil([&] { return (tint = RedOverBlue(main)) > 20; })) << "the main window is not pink: " << tint;

    // The first tile is the built-in skin: blue again, and remembered so.
    chooser = OpenChooser(*again, main);
    ASSERT_NE(nullptr, chooser);
    ASSERT_TRUE(ClickTile(chooser, 0));
    EXPECT_TRUE(WaitUntil([&] { return Theme("file") == "skin0.ini"; })) << Theme("file");
    EXPECT_EQ(defaultSkin, Theme("path"));
    ASSERT_TRUE(CloseChooser(chooser));
    EXPECT_TRUE(WaitUntil([&] { return (tint = RedOverBlue(main)) < -20; })) << "the main window is not blue: " << tint;
    EXPECT_EQ(0, again->Close());
}

}  // namespace
