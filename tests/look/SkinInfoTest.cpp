// The skin record: how each kind of value is read, colours carried from key
// to key, list gaps, and what a theme file may and may not change.
#include "skin/SkinInfo.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

using Kestrin::UI::SkinInfo;

namespace {

std::string WriteFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    return path;
}

std::string Rgb(COLORREF c) {
    return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
           std::to_string(GetBValue(c));
}

}  // namespace

// The scan keeps the numbers of the key before for whatever it cannot read.
TEST(SkinInfoColours, ParseAndCarryOverAsTheScanDoes) {
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {
        {"0,128,255", "0,128,255"},
        {"300,-1,7", "44,255,7"},      // the low byte of each number
        {"1, 2, 3", "1,2,3"},          // space after a comma is skipped
        {" 7,8,9", "7,8,9"},           // and before the first number
        {"1 ,2,3", "1,20,30"},         // space before a comma ends the scan
        {"4,5", "4,5,30"},             // blue from the key before
        {"", "10,20,30"},              // empty: all three carried
        {"abc", "10,20,30"},           // unreadable: all three carried
        {"-1,-1,-1", "255,255,255"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string ini = WriteFile(dir.file("skin.ini"),
                                          std::string("[TextColor]\r\nDefault=10,20,30\r\nDown=") +
                                              c.value + "\r\n");
        SkinInfo info;
        info.Load(ini.c_str());
        EXPECT_EQ(Rgb(info.TextColorDown), c.expected) << "value \"" << c.value << "\"";
    }
}

TEST(SkinInfoColours, StoredAsColorref) {
    TempDir dir;
    const std::string ini = WriteFile(dir.file("skin.ini"), "[TextColor]\r\nDefault=0,128,255\r\n");
    SkinInfo info;
    info.Load(ini.c_str());
    EXPECT_EQ(info.TextColorDefault, 0x00FF8000u);
}

TEST(SkinInfoColours, MissingKeysTakeThePreviousKeyOrWhite) {
    TempDir dir;
    // [TextColor] comes first: without it every text colour is white; the
    // tab colours then follow their one written key.
    const std::string ini = WriteFile(dir.file("skin.ini"), "[TabTextColor]\r\nDefault=1,2,3\r\n");
    SkinInfo info;
    info.Load(ini.c_str());
    EXPECT_EQ(Rgb(info.TextColorDefault), "255,255,255");
    EXPECT_EQ(Rgb(info.TextColorDown), "255,255,255");
    EXPECT_EQ(Rgb(info.TextColorMove), "255,255,255");
    EXPECT_EQ(Rgb(info.TabTextColorDown), "1,2,3");
    EXPECT_EQ(Rgb(info.TabTextColorMove), "1,2,3");
    // and so on to the end of the file order
    EXPECT_EQ(Rgb(info.LinkTextColorMouseMoveColor), "1,2,3");
}

TEST(SkinInfoValues, JoinedPlainAndEmpty) {
    TempDir dir;
    const std::string ini = WriteFile(dir.file("skin.ini"),
                                      "[MainWndBackground]\r\nImage=main.png\r\n"
                                      "[MsgWndBackground]\r\nImage=\r\n"
                                      "[WndBtnNormal]\r\nDefaultImage=sub\\btn.png\r\n"
                                      "[CheckBox]\r\nOverImage=box.bmp\r\n");
    SkinInfo info;
    info.Load(ini.c_str());
    const CString folder = dir.path().c_str();
    EXPECT_STREQ(info.CurrentSkinDirectory, folder);
    EXPECT_STREQ(info.BaseSkinDirectory, folder);
    EXPECT_STREQ(info.MainWndBackground, folder + "main.png");
    // an empty joined value names the bare folder
    EXPECT_STREQ(info.MsgWndBackground, folder);
    EXPECT_STREQ(info.WndBtnNormalDefaultImage, "sub\\btn.png");
    EXPECT_STREQ(info.WndBtnNormalOverImage, "");
    EXPECT_STREQ(info.CheckBoxOverImage, folder + "box.bmp");
    EXPECT_STREQ(info.GetSkinDirectory(), folder);
    EXPECT_FALSE(info.ThemeApplied);
}

TEST(SkinInfoValues, LongValuesAreCutAt259) {
    TempDir dir;
    const std::string ini = WriteFile(dir.file("skin.ini"),
                                      "[WndBtnNormal]\r\nDefaultImage=" + std::string(400, 'x') + "\r\n");
    SkinInfo info;
    info.Load(ini.c_str());
    EXPECT_EQ(info.WndBtnNormalDefaultImage.GetLength(), 259);
}

TEST(SkinInfoLists, GapsAreSkippedAndKey50NeverRead) {
    TempDir dir;
    const std::string ini = WriteFile(dir.file("skin.ini"),
                                      "[MainWnSkinSrc]\r\n0=a.png\r\n2=c.png\r\n49=z.png\r\n50=never.png\r\n"
                                      "[ChildWnSkinSrc]\r\n1=child.png\r\n");
    SkinInfo info;
    info.Load(ini.c_str());
    const CString folder = dir.path().c_str();
    ASSERT_EQ(info.MainWnSkinSrc.GetSize(), 3);
    EXPECT_STREQ(info.MainWnSkinSrc[0], folder + "a.png");
    EXPECT_STREQ(info.MainWnSkinSrc[1], folder + "c.png");
    EXPECT_STREQ(info.MainWnSkinSrc[2], folder + "z.png");
    ASSERT_EQ(info.ChildWnSkinSrc.GetSize(), 1);
}

TEST(SkinInfoLists, NoFileGivesEmptyRecordAndWhite) {
    TempDir dir;
    SkinInfo info;
    info.Load((dir.path() + "missing.ini").c_str());
    EXPECT_STREQ(info.MainWndBackground, dir.path().c_str());
    EXPECT_STREQ(info.WndTopBtnExitDefaultImage, "");
    EXPECT_EQ(info.MainWnSkinSrc.GetSize(), 0);
    EXPECT_EQ(info.EditColorText, RGB(255, 255, 255));
}

class SkinInfoTheme : public ::testing::Test {
protected:
    void SetUp() override {
        base = WriteFile(baseDir.file("skin.ini"),
                         "[MainWndBackground]\r\nImage=main.png\r\n"
                         "[ConfigWndBackground]\r\nImage=config.png\r\n"
                         "[WndBtnMiddle]\r\nDefaultImage=middle.png\r\n"
                         "[MainWnSkinSrc]\r\n0=t0.png\r\n1=t1.png\r\n"
                         "[WndTopBtnExit]\r\nDefaultImage=exit.png\r\n"
                         "[ButtonTextColor]\r\nDefault=1,1,1\r\nDown=2,2,2\r\nMove=3,3,3\r\n");
        theme = WriteFile(themeDir.file("skin2.ini"),
                          "[MainWndBackground]\r\nImage=blue.png\r\n"
                          "[ChildWndBackground]\r\nImage=\r\n"
                          "[ConfigWndBackground]\r\nImage=theme-config.png\r\n"
                          "[WndBtnMiddle]\r\nDefaultImage=theme-middle.png\r\n"
                          "[MainWnSkinSrc]\r\n0=x.png\r\n3=y.png\r\n"
                          "[WndTopBtnExit]\r\nDefaultImage=theme-exit.png\r\n"
                          "[ButtonTextColor]\r\nDefault=\r\nDown=\r\nMove=\r\n"
                          "[TabTextColor]\r\nDefault=9,8,7\r\n");
        info.Load(base.c_str());
    }
    TempDir baseDir{"skinbase"};
    TempDir themeDir{"skintheme"};
    std::string base, theme;
    SkinInfo info;
};

TEST_F(SkinInfoTheme, OverlaysOnlyThemeKeysWithValues) {
    const CString childBefore = info.ChildWndBackground;
    info.LoadTheme(theme.c_str());
    EXPECT_TRUE(info.ThemeApplied);
    EXPECT_STREQ(info.CurrentSkinDirectory, themeDir.path().c_str());
    // joined images come from the theme's folder, plain names stay names
    EXPECT_STREQ(info.MainWndBackground, (themeDir.path() + "blue.png").c_str());
    EXPECT_STREQ(info.WndTopBtnExitDefaultImage, "theme-exit.png");
    // plain names are still looked up in the folder of the full load
    EXPECT_STREQ(info.GetSkinDirectory(), baseDir.path().c_str());
    // empty values and sections a theme may not touch keep the full load's
    EXPECT_STREQ(info.ChildWndBackground, childBefore);
    EXPECT_STREQ(info.ConfigWndBackground, (baseDir.path() + "config.png").c_str());
    EXPECT_STREQ(info.WndBtnMiddleDefaultImage, "middle.png");
    EXPECT_EQ(Rgb(info.ButtonTextColorDefault), "1,1,1");
    EXPECT_EQ(Rgb(info.ButtonTextColorMove), "3,3,3");
    EXPECT_EQ(Rgb(info.TabTextColorDefault), "9,8,7");
}

TEST_F(SkinInfoTheme, ListEntriesAccumulate) {
    info.LoadTheme(theme.c_str());
    info.LoadTheme(theme.c_str());
    const std::string t = themeDir.path();
    const std::string b = baseDir.path();
    const std::string expected[] = {b + "t0.png", b + "t1.png", t + "x.png", t + "y.png", t + "x.png",
                                    t + "y.png"};
    ASSERT_EQ(info.MainWnSkinSrc.GetSize(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(info.MainWnSkinSrc[i], expected[i].c_str()) << i;
    }
}

TEST_F(SkinInfoTheme, MissingThemeFileChangesNothing) {
    info.LoadTheme((themeDir.path() + "gone.ini").c_str());
    EXPECT_FALSE(info.ThemeApplied);
    EXPECT_STREQ(info.CurrentSkinDirectory, baseDir.path().c_str());
    EXPECT_STREQ(info.MainWndBackground, (baseDir.path() + "main.png").c_str());
    EXPECT_EQ(info.MainWnSkinSrc.GetSize(), 2);
}
