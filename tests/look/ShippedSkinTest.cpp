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
#include <utility>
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

namespace {

// A skin file's sections, each with its keys and values, in file order.
using IniKeys = std::vector<std::pair<std::string, std::string>>;
using IniFile = std::vector<std::pair<std::string, IniKeys>>;

// Double-zero-terminated lists, as the profile functions give them.
std::vector<std::string> SplitNulls(const std::vector<char>& buffer, DWORD used) {
    std::vector<std::string> out;
    for (DWORD i = 0; i < used && buffer[i] != '\0'; i += static_cast<DWORD>(out.back().size()) + 1) {
        out.emplace_back(&buffer[i]);
    }
    return out;
}

IniFile ReadSkinFile(const std::string& path) {
    IniFile file;
    std::vector<char> names(64 * 1024);
    const DWORD n = GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), path.c_str());
    for (const std::string& section : SplitNulls(names, n)) {
        std::vector<char> lines(64 * 1024);
        const DWORD m =
            GetPrivateProfileSectionA(section.c_str(), lines.data(), static_cast<DWORD>(lines.size()), path.c_str());
        IniKeys keys;
        for (const std::string& line : SplitNulls(lines, m)) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) keys.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        }
        file.emplace_back(section, keys);
    }
    return file;
}

const std::string* Find(const IniFile& file, const std::string& section, const std::string& key) {
    for (const auto& s : file) {
        if (s.first != section) continue;
        for (const auto& k : s.second) {
            if (k.first == key) return &k.second;
        }
    }
    return nullptr;
}

struct Pixels {
    int w = 0;
    int h = 0;
    std::vector<UINT32> argb;
    bool operator==(const Pixels& o) const { return w == o.w && h == o.h && argb == o.argb; }
};

bool ReadPixels(const std::string& path, Pixels& out) {
    if (!FileExists(path.c_str())) return false;
    const std::wstring wide = AnsiPathToWide(path.c_str());
    auto bmp = std::make_unique<Gdiplus::Bitmap>(wide.c_str());
    if (bmp->GetLastStatus() != Gdiplus::Ok) return false;
    out.w = static_cast<int>(bmp->GetWidth());
    out.h = static_cast<int>(bmp->GetHeight());
    Gdiplus::Rect all(0, 0, out.w, out.h);
    Gdiplus::BitmapData data{};
    if (bmp->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return false;
    out.argb.resize(static_cast<size_t>(out.w) * out.h);
    for (int y = 0; y < out.h; ++y) {
        const auto* row = reinterpret_cast<const UINT32*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
        std::copy(row, row + out.w, out.argb.begin() + static_cast<size_t>(y) * out.w);
    }
    bmp->UnlockBits(&data);
    return true;
}

// Opaque, strongly coloured pixels leaning to blue: the default skin's own colour.
int BluePixels(const Pixels& p) {
    int n = 0;
    for (UINT32 c : p.argb) {
        const int a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        n += a >= 200 && std::max({r, g, b}) - std::min({r, g, b}) >= 80 && b > r && b > g;
    }
    return n;
}

// Pictures every skin shares with the default: none is drawn in the skin's colour.
const struct {
    const char* section;
    std::vector<std::string> keys;
    const char* why;
} kSharedPictures[] = {
    {"MainWndConfigBtn", {"DefaultImage"}, "a white glyph over the skin's own band"},
    {"MainWndExpendBtn", {"DefaultImage"}, "a white glyph over the skin's own band"},
    {"MainWndShrinkBtn", {"DefaultImage"}, "a white glyph over the skin's own band"},
    {"MainWndCheckBtn", {"DefaultImage", "OverImage", "DownImage"}, "a white glyph over the skin's own band"},
    {"MainWndTopTab", {"DefaultImage", "OverImage", "DownImage"}, "white see-through faces over the band"},
    {"WndBtnPageNext", {"DefaultImage", "OverImage", "DownImage"}, "a white glyph over the page's band"},
    {"WndTopBtnExit", {"DefaultImage", "OverImage", "DownImage"}, "title-strip glyphs read on any band"},
    {"WndTopBtnMini", {"DefaultImage", "OverImage", "DownImage"}, "title-strip glyphs read on any band"},
    {"WndTopBtnChangeSkin", {"DefaultImage", "OverImage", "DownImage"}, "title-strip glyphs read on any band"},
    {"ConfigWndBtn", {"DefaultImage", "OverImage", "DownImage"}, "light and shade over the skin's sidebar"},
    {"MainWndSoundBtn", {"DefaultImage", "OverImage", "DownImage"}, "grey line icon on the white bottom bar"},
    {"MainWndMicBtn", {"DefaultImage", "OverImage", "DownImage"}, "grey line icon on the white bottom bar"},
    {"TreeImages", {"ExpandIcon", "CollapseIcon"}, "grey triangles on the white lists"},
    {"CheckBox", {"DefaultImage"}, "an empty grey box; only its tick wears the skin"},
    {"RadioBox", {"DefaultImage"}, "an empty grey ring; only its dot wears the skin"},
    {"WndBtnGetPass", {"Nouse"}, "the grey face of a button that cannot be pressed"},
    {"MainWndSinginBtn", {"DefaultImage", "OverImage", "DownImage"}, "sign-in is orange in every skin"},
    // Windows take these from skin.ini whatever skin is applied: grey sits with every colour.
    {"ConfigWndBackground", {"Image"}, "the settings window keeps skin.ini's"},
    {"ChargeWndPushBtn", {"DefaultImage", "OverImage", "DownImage"}, "the credit page's bars keep skin.ini's"},
    {"WndBtnMiddle", {"DefaultImage", "OverImage", "DownImage"}, "充值 and the settings' button keep skin.ini's"},
    {"SignWndOkBtn", {"DefaultImage", "OverImage", "DownImage"}, "sign-in is orange in every skin"},
};

// Sections an applied skin cannot change but whose windows sit beside its
// colours: every skin file draws them in skin.ini's one grey.
bool Neutral(const std::string& section) {
    for (const char* neutral : {"ConfigWndBackground", "ConfigWndBtn", "ChargeWndPushBtn", "WndBtnMiddle"}) {
        if (section == neutral) return true;
    }
    return false;
}

bool Shared(const std::string& section, const std::string& key) {
    for (const auto& s : kSharedPictures) {
        if (section == s.section && std::find(s.keys.begin(), s.keys.end(), key) != s.keys.end()) return true;
    }
    return false;
}

// A file name is a picture; colours are numbers.
bool NamesPicture(const std::string& value) { return value.find('.') != std::string::npos; }

// Plain names resolve from the default folder, joined ones from the skin file's.
bool IsPlain(const std::string& section, const std::string& key) {
    const struct {
        const char* section;
        const char* key;
        bool plain;
    } table[] = {
#define SKIN_ENTRY(kind, field, section, key, overlay) {section, key, #kind == std::string("Plain")},
#include "skin/SkinTable.inc"
#undef SKIN_ENTRY
    };
    for (const auto& row : table) {
        if (section == row.section && key == row.key) return row.plain;
    }
    return false;
}

}  // namespace

// Each colour skin, built in or on the web site, restyles the whole default
// skin: every section and key of skin.ini is in its file, each picture is
// there at the default's size, and each one the default draws in its blue is
// drawn anew, so that no window stays blue under another skin.
TEST(ShippedSkin, EveryColourSkinCoversEverySectionAndPictureOfTheDefault) {
    const std::string folder = DefaultSkinFolder();
    const IniFile base = ReadSkinFile(folder + "skin.ini");
    ASSERT_EQ(base.size(), 50u);
    const std::string online = test_paths::BuildDir() + "online-skins\\";
    struct Skin {
        std::string file, joinedFolder, plainFolder;
        bool blue;
    };
    std::vector<Skin> skins;
    for (int n = 0; n < 4; ++n) {
        // beside skin.ini: joined and plain names both start from the default folder
        skins.push_back({folder + "skin" + std::to_string(n) + ".ini", folder, folder, n == 0});
    }
    for (int n = 0; n < 3; ++n) {
        // unpacked into a folder of its own below the default folder
        const std::string own = online + "skin" + std::to_string(n) + "\\";
        skins.push_back({own + "skin" + std::to_string(n) + ".ini", own, online, false});
    }
    for (const Skin& skin : skins) {
        SCOPED_TRACE(skin.file);
        ASSERT_TRUE(FileExists(skin.file.c_str()));
        const IniFile file = ReadSkinFile(skin.file);
        for (const auto& section : base) {
            // An overlay's list entries would be added to the chooser's tiles
            // at every start; nothing reads the other list.
            if (section.first == "MainWnSkinSrc" || section.first == "ChildWnSkinSrc") {
                EXPECT_EQ(nullptr, Find(file, section.first, "0")) << section.first;
                continue;
            }
            for (const auto& key : section.second) {
                const std::string where = "[" + section.first + "] " + key.first;
                const std::string* value = Find(file, section.first, key.first);
                if (value == nullptr || value->empty()) {
                    ADD_FAILURE() << where << " is missing";
                    continue;
                }
                if (!NamesPicture(key.second)) continue;
                const bool plain = IsPlain(section.first, key.first);
                Pixels mine, theirs;
                ASSERT_TRUE(ReadPixels(folder + key.second, theirs)) << where << ": " << key.second;
                if (!ReadPixels((plain ? skin.plainFolder : skin.joinedFolder) + *value, mine)) {
                    ADD_FAILURE() << where << ": no picture " << *value;
                    continue;
                }
                EXPECT_EQ(theirs.w, mine.w) << where;
                EXPECT_EQ(theirs.h, mine.h) << where;
                if (Neutral(section.first)) {
                    EXPECT_TRUE(mine == theirs) << where << " is not skin.ini's neutral grey";
                }
                if (skin.blue) continue;
                if (Shared(section.first, key.first)) {
                    EXPECT_EQ(0, BluePixels(theirs)) << where << " is shared but blue";
                } else {
                    EXPECT_FALSE(mine == theirs) << where << " is the default's blue picture";
                }
            }
        }
    }
}
