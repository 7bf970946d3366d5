// The main window's choices read from config.ini, its red tip and skin
// change, the volume sliders and meters, and the services other windows ask
// of it: friend lookup, group names, number location.
#include "MainWindowFixture.h"

#include "../support/FakeAudioDevices.h"
#include "../support/TempDir.h"
#include "../support/TestPaths.h"

#include "core/ConfigFile.h"
#include "host/CKestrinIMDlg.h"
#include "core/NumberLocation.h"
#include "skin/DialogRegistry.h"
#include "skin/SkinManager.h"

#include <linphonecore.h>

#include <algorithm>
#include <fstream>

namespace {

using Kestrin::UI::SkinManager;
using Kestrin::UI::Dialogs::FriendGrop;
using Kestrin::UI::Dialogs::KNMainDialog;

// ---- config.ini

struct ChoiceCase {
    const char* name;
    const char* exitStored;  // null: no key
    const char* askStored;
    // Held: what the window keeps in memory after reading, as the probe reports it.
    const char* exitHeld;
    const char* askHeld;
};

class MainWindowChoices : public MainWindowTest, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(MainWindowChoices, AreNormalisedInMemoryOnly) {
    const ChoiceCase& c = GetParam();
    // Written before the window is made, so the window reads them while it is being created.
    if (c.exitStored != nullptr) WriteConfigValueScrambled("state_config", "Direct_Exit", c.exitStored, "config.ini");
    if (c.askStored != nullptr) WriteConfigValueScrambled("state_config", "Save_Config", c.askStored, "config.ini");
    MakeWindow();
    const Json::Value state = Probe()["state"];
    EXPECT_EQ(c.exitHeld, state["exitChoice"].asString());
    EXPECT_EQ(c.askHeld, state["askChoice"].asString());
    // Nothing is written back.
    char buffer[kConfigValueBufferSize] = {};
    // Direct_Exit is read back unchanged. A missing key reads as the empty string, and Longer
    // still reads 011 although 0 is held.
    EXPECT_EQ(c.exitStored != nullptr ? c.exitStored : "",
              std::string(ReadConfigValueScrambled("state_config", "Direct_Exit", buffer, "config.ini")));
}

// Unknown's 2 and abc become 0 and 1. Missing keeps both empty. 01 is held as it is. Longer's 011
// and 10 fall back to 0 and 1, like the unknown values.
INSTANTIATE_TEST_SUITE_P(Table, MainWindowChoices,
                         testing::Values(ChoiceCase{"Unknown", "2", "abc", "0", "1"},
                                         ChoiceCase{"Missing", nullptr, nullptr, "", ""},
                                         ChoiceCase{"BothDigits", "01", "01", "01", "01"},
                                         ChoiceCase{"Remembered", "1", "0", "1", "0"},
                                         ChoiceCase{"Longer", "011", "10", "0", "1"}),
                         [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// ---- red tip and skin change

// The window painted afresh, then read back from the screen.
std::vector<COLORREF> PixelsOf(HWND h, const RECT& area) {
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Pumps what the repaint left pending before the screen is read.
    PumpPending();
    const int w = area.right - area.left;
    const int hgt = area.bottom - area.top;
    // GetDC gives the client area's DC, so area is in the client coordinates of h.
    HDC dc = ::GetDC(h);
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, w, hgt);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // One copy from the screen, then the pixels from memory.
    ::BitBlt(memory, 0, 0, w, hgt, dc, area.left, area.top, SRCCOPY);
    std::vector<COLORREF> pixels;
    // Pixels go row by row, so the pixel at (x,y) is at index y·w + x.
    for (int y = 0; y < hgt; ++y) {
        for (int x = 0; x < w; ++x) pixels.push_back(::GetPixel(memory, x, y));
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(h, dc);
    return pixels;
}

// A one-pixel area, so the vector holds a single pixel.
COLORREF PixelAt(HWND h, int x, int y) { return PixelsOf(h, RECT{x, y, x + 1, y + 1})[0]; }

// Red above 180 with green and blue below 90: RGB(200,10,10) passes, RGB(200,100,10) fails on
// green.
bool Reddish(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90; }

TEST_F(MainWindowTest, RedTipShowsUntilTheFirstSkinChangeOnlyWithoutAThemePath) {
    MakeWindow();
    ShowAsAfterLogin();
    EXPECT_TRUE(Probe()["state"]["redTip"].asBool());
    // The badge's red dot over the skins button.
    const std::vector<COLORREF> badge = PixelsOf(Hwnd(), RECT{210, 0, 235, 18});
    EXPECT_TRUE(std::any_of(badge.begin(), badge.end(), Reddish));
    // Destroyed and freed before the theme path is written, so the next MakeWindow reads the new
    // config.ini.
    main_->DestroyWindow();
    main_.reset();

    WriteConfigValue("theme", "path", "Skins\\Default\\skin1.ini", "config.ini");
    MakeWindow();
    EXPECT_FALSE(Probe()["state"]["redTip"].asBool());
}

class MainWindowSkinChange : public MainWindowTest {
protected:
    // The default theme is applied and the windows are told while this test's window still exists.
    // Then the temporary theme file is removed, and the base TearDown destroys the window and
    // config.ini.
    void TearDown() override {
        // Back to the default look for the tests that follow.
        SkinManager::Instance()->ApplyTheme((test_paths::BuildDir() + "dist\\Skins\\Default\\skin0.ini").c_str());
        DialogRegistry::Instance()->NotifySkinChanged();
        ::DeleteFileA(themeFile_.c_str());
        MainWindowTest::TearDown();
    }
    std::string themeFile_ = test_paths::BuildDir() + "dist\\Skins\\Default\\mainwindow-test-theme.ini";
};

TEST_F(MainWindowSkinChange, ReloadsBackgroundsAndPanelColoursAndDropsTheRedTip) {
    MakeWindow();
    ShowAsAfterLogin();
    ASSERT_TRUE(Probe()["state"]["redTip"].asBool());
    // Sampled at (150,60) before and after the change; PixelAt repaints first, so each reading
    // shows the skin then in force.
    const COLORREF before = PixelAt(Hwnd(), 150, 60);
    {
        // Scoped so the file is closed and flushed before ApplyTheme reads it.
        std::ofstream theme(themeFile_, std::ios::binary);
        // Binary mode keeps the \r\n line ends exactly as written.
        theme << "[MainWndBackground]\r\nImage=Jade\\MainWndBackground.png\r\n"
              << "[TextColor]\r\nDefault=200,10,10\r\nDown=200,10,10\r\nMove=200,10,10\r\n";
    }
    SkinManager::Instance()->ApplyTheme(themeFile_.c_str());
    DialogRegistry::Instance()->NotifySkinChanged();
    const COLORREF after = PixelAt(Hwnd(), 150, 60);
    EXPECT_NE(before, after);
    // Jade: more green than blue in the band.
    EXPECT_GT(GetGValue(after), GetBValue(after));
    // Each panel takes the [TextColor] Default value from the new theme.
    EXPECT_EQ(RGB(200, 10, 10), Inside().AccountPanel().m_textColor);
    EXPECT_EQ(RGB(200, 10, 10), Inside().TitlePanel().m_textColor);
    EXPECT_EQ(RGB(200, 10, 10), Inside().BalancePanel().m_textColor);
    EXPECT_FALSE(Probe()["state"]["redTip"].asBool());
}

// ---- sliders and meters

class MainWindowVolume : public MainWindowTest {
protected:
    void MakeWindowOverFakes(int kind) {
        // Volumes are set before the window exists, so the sliders can start from them.
        devices_.render.volume.scalar = 0.40f;
        devices_.capture.volume.scalar = 0.25f;
        main_ = std::make_unique<KNMainDialog>(nullptr);
        // Set after construction, because Inside needs the object, and before Create, so the
        // window's volume controls are made over the fakes.
        Inside().VolumeControlMaker() = [this, kind] { return std::make_unique<VolumeControl>(kind, &devices_); };
        ASSERT_TRUE(main_->Create(KNMainDialog::IDD, CWnd::GetDesktopWindow()));
        ShowAsAfterLogin();
    }
    fake_audio::FakeEnumerator devices_;
};

TEST_F(MainWindowVolume, SlidersStartAtTheVolumesAndFollowThePeaks) {
    MakeWindowOverFakes(3);
    // Thumb values are the volume scalars times 100: 0.40 gives 40 and 0.25 gives 25.
    EXPECT_EQ(40, Inside().SpeakerSlider().GetThumbValue());
    EXPECT_EQ(25, Inside().MicrophoneSlider().GetThumbValue());
    // The meters are read over time, so the positions are waited for: peaks of 0.70 and 0.31 show
    // as 70 and 31.
    devices_.render.meter.peak = 0.70f;
    devices_.capture.meter.peak = 0.31f;
    EXPECT_TRUE(PumpUntil([&] {
        return Inside().SpeakerSlider().GetPosition() == 70 && Inside().MicrophoneSlider().GetPosition() == 31;
    }));
    // The thumb keeps the volume the user chose.
    EXPECT_EQ(40, Inside().SpeakerSlider().GetThumbValue());
}

TEST_F(MainWindowVolume, DraggingAndKeysSetTheVolumeTheUserChose) {
    MakeWindowOverFakes(3);
    devices_.render.meter.peak = 0.90f;
    HWND speaker = Inside().SpeakerSlider().GetSafeHwnd();
    RECT r{};
    ::GetClientRect(speaker, &r);
    // From the thumb to the far right: the volume is the slider's end.
    const int thumbX = r.left + (r.right - r.left) * 40 / 100;
    // Pressed on the thumb, dragged 20 pixels past the right edge and released there, all as
    // posted messages.
    PostPress(speaker, POINT{thumbX, 6});
    ::PostMessageA(speaker, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.right + 20, 6));
    ::PostMessageA(speaker, WM_LBUTTONUP, 0, MAKELPARAM(r.right + 20, 6));
    // Dragging past the end sets the volume to the slider's maximum, so the scalar is just under
    // or at 1.
    EXPECT_TRUE(PumpUntil([&] { return devices_.render.volume.scalar > 0.99f; }));
    // A key moves the microphone's thumb and sets its volume.
    ::SetFocus(Inside().MicrophoneSlider().GetSafeHwnd());
    // The slider has the focus, so the key goes to it and lowers the microphone below its starting
    // 0.25.
    PostKey(Inside().MicrophoneSlider().GetSafeHwnd(), VK_LEFT);
    EXPECT_TRUE(PumpUntil([&] { return devices_.capture.volume.scalar < 0.25f; }));
    // The reported position over 100 must match the device scalar to within about one step.
    EXPECT_NEAR(Inside().MicrophoneSlider().GetReportedPosition() / 100.0f, devices_.capture.volume.scalar, 0.011f);
}

TEST_F(MainWindowTest, AMouseMoveNotesTheScreenEdgeTheWindowTouches) {
    MakeWindow();
    ShowAsAfterLogin();
    RECT window{};
    ::GetWindowRect(Hwnd(), &window);
    const int width = window.right - window.left;
    const int screen = ::GetSystemMetrics(SM_CXSCREEN);
    // Both x <= 0 and y <= 0 give "top" over "left", so (-30,-10) notes 2. x = screen − width is
    // the right edge, and one pixel short of it is none. Top also wins over right.
    const struct {
        int x, y;
        int edge;  // 0 none, 1 left, 2 top, 3 right
    } cases[] = {
        {100, 100, 0}, {0, 100, 1}, {-30, 100, 1}, {100, 0, 2}, {-30, -10, 2},
        {screen - width, 100, 3}, {screen - width - 1, 100, 0}, {screen - width + 40, 0, 2},
    };
    for (const auto& c : cases) {
        main_->SetWindowPos(nullptr, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // A mouse move inside the window makes it check its edge after each placement.
        PostMouse(Hwnd(), WM_MOUSEMOVE, 150, 300);
        EXPECT_EQ(c.edge, Probe()["state"]["dockEdge"].asInt()) << c.x << "," << c.y;
    }
}

// ---- services

TEST_F(MainWindowTest, FindFriendNumberReadsTheNamesOfTheCoresFriends) {
    MakeWindow();
    TempDir folder("mainwindow-friends");
    // A fresh core whose config file lives in a temporary folder, so no earlier state leaks in.
    LinphoneCore* core = linphone_core_new(nullptr, folder.file("sipvn.ini").c_str(), "", nullptr, "test");
    ASSERT_NE(nullptr, core);
    // The window reaches the core through g_core, so it is set here and cleared before the core is
    // destroyed.
    g_core = core;
    // No friend yet: the text comes back.
    EXPECT_EQ("张三", std::string(main_->FindFriendNumber("张三")));
    // Server names of any length: the number is the address's user part.
    linphone_core_add_friend(core, linphone_friend_new_with_addr("\"张三\" <sip:13900139000@vonari.example.com>"));
    // A server with a port and one with none, so the address's host part plays no role.
    linphone_core_add_friend(core, linphone_friend_new_with_addr("\"Li Na\" <sip:13612345678@127.0.0.1:5060>"));
    linphone_core_add_friend(core, linphone_friend_new_with_addr("sip:13700137000@vonari.example.com"));
    // Only a whole, case-exact display name maps to a number; "li na" and the partial name come
    // back as typed. A text matching no name, including the empty one, is returned unchanged.
    const struct {
        const char* text;
        const char* number;
    } cases[] = {
        {"张三", "13900139000"}, {"Li Na", "13612345678"}, {"li na", "li na"},
        {"张", "张"},            {"13700137000", "13700137000"}, {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.number, std::string(main_->FindFriendNumber(c.text))) << c.text;
    }
    g_core = nullptr;
    linphone_core_destroy(core);
}

TEST(MainWindowGroups, RowTextsCutLongNamesOnACharacterBoundary) {
    const struct {
        const char* name;
        int members;
        const char* row;
    } cases[] = {
        {"家人", 3, "家人(4)"},
        {"同事", 0, "同事(1)"},
        // 20 bytes exactly: kept whole.
        {"一二三四五六七八九十", 1, "一二三四五六七八九十(2)"},
        // 25 bytes: 20 of them, then "...".
        {"abcde一二三四五六七八九十", 2, "abcde一二三四五六七...(3)"},
        // A character across byte 20 is left out whole.
        {"a一二三四五六七八九十", 0, "a一二三四五六七八九...(1)"},
    };
    for (const auto& c : cases) {
        FriendGrop group;
        group.group_name = c.name;
        // The count shown is one more than the members: 3 shows as (4) and 0 as (1).
        std::vector<userPhone> members(static_cast<size_t>(c.members));
        // Pointers into the local vector; it is not resized afterwards, so they stay valid for the
        // call.
        for (userPhone& m : members) group.members.push_back(&m);
        EXPECT_EQ(c.row, std::string(KNMainDialog::GroupRowText(group))) << c.name;
        // Only the row is cut; the group's own name is left as it was.
        EXPECT_EQ(c.name, std::string(group.group_name));
    }
}

TEST_F(MainWindowTest, GroupNamesAreComparedWholeAndCaseSensitive) {
    MakeWindow();
    EXPECT_TRUE(main_->IsGroupNameUnused("家人"));
    auto* group = new FriendGrop;
    group->group_name = "Family";
    Inside().GroupList().Add(group);
    // The name must match byte for byte: a different case, a prefix or a trailing space all count
    // as unused.
    EXPECT_FALSE(main_->IsGroupNameUnused("Family"));
    EXPECT_TRUE(main_->IsGroupNameUnused("family"));
    EXPECT_TRUE(main_->IsGroupNameUnused("Fam"));
    EXPECT_TRUE(main_->IsGroupNameUnused("Family "));
}

TEST_F(MainWindowTest, NumberLocationMethodsAnswerAsTheLocationDatabase) {
    MakeWindow();
    const CString path = (test_paths::BuildDir() + "dist\\mobile\\mobile.sqlite").c_str();
    NumberLocation direct;
    // Mobile, fixed-line, short, empty and non-digit numbers, each answered the same by the window
    // and by the database directly.
    for (const char* number : {"13800138000", "01012345678", "075512345678", "12345", "", "abc"}) {
        EXPECT_EQ(std::string(direct.LookupNumberLocation(path, number)),
                  std::string(main_->LookupNumberLocation(path, number)))
            << number;
    }
    EXPECT_FALSE(main_->LookupNumberLocation(path, "13800138000").IsEmpty());
    // An empty database path gives an empty location.
    EXPECT_TRUE(main_->LookupNumberLocation("", "13800138000").IsEmpty());
    EXPECT_EQ(std::string(direct.QueryAreaName(path, "tb_area", "10", true)),
              std::string(main_->QueryAreaName(path, "tb_area", "10", true)));
    // Both outputs start at -1, so a value left unwritten shows as -1 on both sides and still
    // compares equal.
    int areaId = -1;
    int shopId = -1;
    main_->QueryMobilePrefix(path, "tb_mob138", "0013", "13800138000", &areaId, &shopId);
    int areaDirect = -1;
    int shopDirect = -1;
    direct.QueryMobilePrefix(path, "tb_mob138", "0013", "13800138000", &areaDirect, &shopDirect);
    EXPECT_EQ(areaDirect, areaId);
    EXPECT_EQ(shopDirect, shopId);

    userPhone mobile("甲", "13800138000");
    userPhone unknown("乙", "99999");
    // Its area is set beforehand, so a number the database does not know leaves the earlier area
    // in place.
    unknown.area = "原来的";
    std::vector<userPhone*> contacts{&mobile, &unknown};
    main_->FillContactLocations(path, contacts);
    EXPECT_EQ(std::string(direct.LookupNumberLocation(path, "13800138000")), std::string(mobile.area));
    EXPECT_EQ("原来的", std::string(unknown.area));
}

}  // namespace
