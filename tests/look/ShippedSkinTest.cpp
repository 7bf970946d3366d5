// The default skin the build puts into the program folder: every file the
// skin files name is there and loads, at the size the windows draw it.
#include "skin/SkinInfo.h"

#include "Dravo.Drawing/GdiplusSession.h"
#include "core/FileHelpers.h"

#include "../support/TestPaths.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

using Kestrin::UI::SkinInfo;

namespace {

std::string DefaultSkinFolder() { return test_paths::BuildDir() + "dist\\Skins\\Default\\"; }

struct Size {
    int w = 0;
    int h = 0;
};

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The sizes an icon file holds, from its directory.
std::set<int> IconSizes(const std::string& path) {
    std::set<int> sizes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return sizes;
    unsigned char head[6] = {};
    if (std::fread(head, 1, 6, f) == 6) {
        const int count = head[4] | head[5] << 8;
        for (int i = 0; i < count; ++i) {
            unsigned char e[16] = {};
            if (std::fread(e, 1, 16, f) != 16) break;
            sizes.insert(e[0] == 0 ? 256 : e[0]);
        }
    }
    std::fclose(f);
    return sizes;
}

// Loads a picture the way the program would for its kind; the size on success.
bool LoadPicture(const std::string& path, Size& size) {
    if (!FileExists(path.c_str())) return false;
    if (EndsWith(path, ".bmp")) {
        HBITMAP bmp = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        if (bmp == nullptr) return false;
        BITMAP bm{};
        GetObjectA(bmp, sizeof(bm), &bm);
        DeleteObject(bmp);
        size = {bm.bmWidth, bm.bmHeight};
        return true;
    }
    if (EndsWith(path, ".ico")) {
        HICON icon = static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
        if (icon == nullptr) return false;
        DestroyIcon(icon);
        const std::set<int> sizes = IconSizes(path);
        size = {*sizes.begin(), *sizes.begin()};
        return true;
    }
    GdiplusImagePtr image = Dravo::Drawing::NewGdiplusImage(path.c_str());
    if (!Dravo::Drawing::IsImageLoaded(image.get())) return false;
    size = {static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight())};
    return true;
}

std::vector<std::string> NamedFiles(const SkinInfo& info) {
    std::vector<std::string> files;
    const std::string plainFolder = info.GetSkinDirectory().GetString();
#define SKIN_ENTRY(kind, field, section, key, overlay) Collect##kind(files, info, info.field, plainFolder);
    auto CollectJoined = [](std::vector<std::string>& out, const SkinInfo&, const CString& v,
                            const std::string&) { out.push_back(v.GetString()); };
    auto CollectPlain = [](std::vector<std::string>& out, const SkinInfo&, const CString& v,
                           const std::string& folder) { out.push_back(folder + v.GetString()); };
    auto CollectColour = [](std::vector<std::string>&, const SkinInfo&, COLORREF, const std::string&) {};
    auto CollectList = [](std::vector<std::string>& out, const SkinInfo&, const CStringArray& list,
                          const std::string&) {
        for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(list[i].GetString());
    };
#include "skin/SkinTable.inc"
#undef SKIN_ENTRY
    return files;
}

}  // namespace

TEST(ShippedSkin, EveryFileTheDefaultSkinNamesExistsAndLoads) {
    SkinInfo info;
    const std::string ini = DefaultSkinFolder() + "skin.ini";
    ASSERT_TRUE(FileExists(ini.c_str())) << ini;
    info.Load(ini.c_str());
    const std::vector<std::string> files = NamedFiles(info);
    EXPECT_EQ(files.size(), 91u + 5u);  // 91 picture keys, five tiles
    for (const std::string& f : files) {
        Size size;
        EXPECT_TRUE(LoadPicture(f, size)) << f;
    }
    // the colours are all written: none of them is the white a gap would give
    EXPECT_NE(info.TabTextColorDown, RGB(255, 255, 255));
    EXPECT_NE(info.CheckBoxTextColorDefault, RGB(255, 255, 255));
}

TEST(ShippedSkin, EveryTileAppliesAColourSkinWhoseFilesExist) {
    SkinInfo base;
    base.Load((DefaultSkinFolder() + "skin.ini").c_str());
    // the last tile fetches online skins; each one before applies skin<n>.ini
    ASSERT_GE(base.MainWnSkinSrc.GetSize(), 2);
    for (INT_PTR n = 0; n + 1 < base.MainWnSkinSrc.GetSize(); ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), "skin%d.ini", static_cast<int>(n));
        const std::string theme = DefaultSkinFolder() + name;
        ASSERT_TRUE(FileExists(theme.c_str())) << theme;
        SkinInfo info;
        info.Load((DefaultSkinFolder() + "skin.ini").c_str());
        info.LoadTheme(theme.c_str());
        EXPECT_EQ(info.MainWnSkinSrc.GetSize(), base.MainWnSkinSrc.GetSize()) << name << " adds tiles";
        for (const std::string& f : NamedFiles(info)) {
            Size size;
            EXPECT_TRUE(LoadPicture(f, size)) << name << ": " << f;
        }
    }
}

// Where the windows draw a picture 1:1 or at a fixed size, it has that size.
TEST(ShippedSkin, PicturesHaveTheSizesTheWindowsDraw) {
    struct Expect {
        const char* file;
        int w, h;
    } table[] = {
        {"MainWndBackground.png", 285, 576},      {"MainWndADBackground.png", 472, 575},
        {"MainWndPopADBackground.png", 750, 455}, {"ChildWndBackground.png", 275, 370},
        {"LoginWndBackgroundImage.png", 500, 300}, {"LoginWndBkIImage.png", 500, 300},
        {"LoginWaitWndBackground.png", 499, 299}, {"RegWndBackground.png", 500, 300},
        {"ChangeSkinWndBackground.png", 699, 349}, {"ConfigWndBackground.png", 467, 290},
        {"MemWndBackground.png", 427, 364},       {"ChargeWndBackground.png", 275, 186},
        {"MsgWndBackground.png", 310, 160},       {"CallFriendGroupBackground.png", 310, 160},
        {"SystemMsgBackground.png", 310, 160},    {"MainWndTopTab_Down.png", 53, 38},
        {"WndTopBtnExit_Over.png", 25, 18},       {"WndBtnNormal_Normal.png", 69, 24},
        {"WndBtnMiddle_Down.png", 102, 32},       {"CheckBox_Down.bmp", 13, 13},
        {"RadioBox_Normal.bmp", 13, 13},          {"SkinTile_0.png", 220, 120},
        {"SkinTile_Refresh.png", 220, 120},       {"num_1_up.png", 91, 42},
        {"num_8_down.png", 90, 41},               {"dial_free_up.png", 136, 39},
        {"Hung_down.png", 272, 38},               {"Button_Normal.bmp", 76, 24},
        {"Button_Close_Hover.bmp", 26, 17},       {"Button_SelSendType_Down.bmp", 15, 24},
        {"Menu_Separator.bmp", 93, 4},            {"Wnd_Top_Left.bmp", 30, 30},
        {"ChatWnd_Top_Right.bmp", 50, 50},        {"Wnd_Separator.bmp", 477, 1},
        {"FaceDlg_TitleBar.bmp", 1, 23},          {"UserHead_Big.gif", 60, 60},
        {"UserImage_Chat.gif", 96, 96},           {"waiting.gif", 38, 14},
        {"VIP_05.png", 22, 8},                    {"RedTip.png", 25, 18},
        {"ChargeWndForm.png", 282, 127},          {"friend_head.png", 36, 36},
        {"InCall.png", 9, 9},                     {"SysMsgTips.png", 16, 12},
        {"Icon_Camera.ico", 32, 32},              {"Icon_Font.ico", 24, 24},
        {"icon_call.ico", 16, 16},                {"Icon_Arrow.ico", 16, 16},
    };
    for (const Expect& e : table) {
        Size size;
        const std::string path = DefaultSkinFolder() + e.file;
        ASSERT_TRUE(LoadPicture(path, size)) << path;
        EXPECT_EQ(size.w, e.w) << e.file;
        EXPECT_EQ(size.h, e.h) << e.file;
    }
    // the tray and title icons carry the sizes the system asks for
    for (const char* ico : {"Icon_Tray.ico", "Icon_Tray_Off.ico"}) {
        const std::set<int> sizes = IconSizes(DefaultSkinFolder() + ico);
        EXPECT_TRUE(sizes.count(16) && sizes.count(32)) << ico;
    }
    EXPECT_TRUE(IconSizes(DefaultSkinFolder() + "wndIcon.ico").count(24));
}

TEST(ShippedSkin, WaitingAnimationHasFramesWithDelays) {
    GdiplusImagePtr gif = Dravo::Drawing::NewGdiplusImage((DefaultSkinFolder() + "waiting.gif").c_str());
    ASSERT_TRUE(Dravo::Drawing::IsImageLoaded(gif.get()));
    GUID dimension = Gdiplus::FrameDimensionTime;
    EXPECT_GT(gif->GetFrameCount(&dimension), 1u);
    const UINT size = gif->GetPropertyItemSize(PropertyTagFrameDelay);
    ASSERT_GT(size, 0u);
    std::vector<char> buffer(size);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    ASSERT_EQ(gif->GetPropertyItem(PropertyTagFrameDelay, size, item), Gdiplus::Ok);
    // delays are in hundredths of a second: at least 100 ms a frame
    EXPECT_GE(static_cast<const UINT*>(item->value)[0], 10u);
}

// Opaque pure black is the nine-part painter's hole colour.
TEST(ShippedSkin, NinePartBackgroundsHoldNoPureBlack) {
    for (const char* name : {"MsgWndBackground.png", "CallFriendGroupBackground.png", "SystemMsgBackground.png"}) {
        const std::wstring path = AnsiPathToWide((DefaultSkinFolder() + name).c_str());
        auto bmp = std::make_unique<Gdiplus::Bitmap>(path.c_str());
        ASSERT_EQ(bmp->GetLastStatus(), Gdiplus::Ok) << name;
        int black = 0;
        for (UINT y = 0; y < bmp->GetHeight(); ++y) {
            for (UINT x = 0; x < bmp->GetWidth(); ++x) {
                Gdiplus::Color c;
                bmp->GetPixel(x, y, &c);
                black += c.GetA() == 255 && c.GetR() == 0 && c.GetG() == 0 && c.GetB() == 0;
            }
        }
        EXPECT_EQ(black, 0) << name;
    }
}

namespace {

enum class Hue { None, Green, Blue, Other };

// The hue of a picture's strongly coloured opaque pixels, on the whole.
Hue MainHue(const char* name) {
    const std::wstring path = AnsiPathToWide((DefaultSkinFolder() + name).c_str());
    auto bmp = std::make_unique<Gdiplus::Bitmap>(path.c_str());
    if (bmp->GetLastStatus() != Gdiplus::Ok) return Hue::None;
    long long r = 0, g = 0, b = 0;
    for (UINT y = 0; y < bmp->GetHeight(); ++y) {
        for (UINT x = 0; x < bmp->GetWidth(); ++x) {
            Gdiplus::Color c;
            bmp->GetPixel(x, y, &c);
            const int high = std::max({c.GetR(), c.GetG(), c.GetB()});
            const int low = std::min({c.GetR(), c.GetG(), c.GetB()});
            if (c.GetA() < 200 || high - low < 80) continue;  // white, grey, see-through
            r += c.GetR();
            g += c.GetG();
            b += c.GetB();
        }
    }
    if (r + g + b == 0) return Hue::None;
    if (g > b && g > r) return Hue::Green;
    if (b > g && b > r) return Hue::Blue;
    return Hue::Other;
}

}  // namespace

// One colour means one route: a contact row's call icons wear the colour of
// the dial pad's key that places the same call.
TEST(ShippedSkin, EachCallRouteHasOneColourOnThePadAndTheContactRows) {
    const struct {
        const char* route;
        const char* padKey;
        const char* rowIcon;
        Hue hue;
    } routes[] = {
        {"charged (直拨电话)", "dial_charge_up.png", "call_down.png", Hue::Blue},
        {"free (免费通话)", "dial_free_up.png", "friend_call_down.png", Hue::Green},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        EXPECT_EQ(static_cast<int>(r.hue), static_cast<int>(MainHue(r.padKey))) << r.padKey;
        EXPECT_EQ(static_cast<int>(r.hue), static_cast<int>(MainHue(r.rowIcon))) << r.rowIcon;
    }
}

// A button's face is whole under its top edge: its highlight tints the face
// and lets nothing behind the button show through as a light line.
TEST(ShippedSkin, ButtonFacesLetNothingShowThroughUnderTheirTopEdge) {
    for (const char* name : {"Hung_up.png", "dial_free_up.png", "dial_charge_up.png", "qunhuguaduan_up.png",
                             "qunhuhujiao_up.png", "qunhubohao_up.png", "WndBtnNormal_Normal.png"}) {
        SCOPED_TRACE(name);
        const std::wstring path = AnsiPathToWide((DefaultSkinFolder() + name).c_str());
        auto bmp = std::make_unique<Gdiplus::Bitmap>(path.c_str());
        ASSERT_EQ(bmp->GetLastStatus(), Gdiplus::Ok);
        // Down the middle, from the first row the face covers mostly.
        const UINT x = bmp->GetWidth() / 2;
        auto alpha = [&](UINT y) {
            Gdiplus::Color c;
            bmp->GetPixel(x, y, &c);
            return static_cast<int>(c.GetA());
        };
        UINT top = 0;
        while (top < bmp->GetHeight() && alpha(top) < 128) ++top;
        ASSERT_LT(top + 3, bmp->GetHeight()) << "no face down the middle";
        for (UINT y = top + 1; y <= top + 3; ++y) EXPECT_EQ(255, alpha(y)) << "row " << y;
    }
}
