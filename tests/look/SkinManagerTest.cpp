// The skin manager: where the skins folder is, the theme remembered in the
// settings file, and what applying a skin writes.
#include "skin/SkinManager.h"

#include "core/ConfigFile.h"

#include "../support/TempDir.h"
#include "../support/TestPaths.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

using Kestrin::UI::SkinManager;

namespace {

// A settings file of the test's own beside the test program, removed after.
class SettingsFile {
public:
    // Deleting the file both here and in the destructor means each case starts with no keys and
    // leaves none behind; inside the loop of the folders test, each pass gets a fresh file of the
    // same name.
    explicit SettingsFile(const char* name) : name_(name), path_(GetConfigFilePath(name)) {
        DeleteFileA(path_);
    }
    ~SettingsFile() { DeleteFileA(path_); }
    void Set(const char* section, const char* key, const std::string& value) {
        // The full path from GetConfigFilePath keeps the profile functions on this file rather
        // than a bare name's lookup, and the write creates the file and section when absent.
        WritePrivateProfileStringA(section, key, value.c_str(), path_);
    }
    std::string Get(const char* section, const char* key) const {
        char buf[300] = {};
        // A missing key yields the empty default, which the missing-theme tests compare against;
        // values longer than 299 characters would come back cut.
        GetPrivateProfileStringA(section, key, "", buf, sizeof(buf), path_);
        return buf;
    }
    // Gives the raw text so a test can check the order in which keys were written, which Get
    // cannot show.
    std::string Text() const { return test_paths::ReadFile(path_.GetString()); }
    const char* name() const { return name_; }

private:
    const char* name_;
    CString path_;
};

// Runs a test with the current directory somewhere else.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& dir) {
        // The previous directory is saved before the change and restored by the destructor, so
        // later cases and tests run from where they started.
        GetCurrentDirectoryA(MAX_PATH, saved_);
        SetCurrentDirectoryA(dir.c_str());
    }
    ~CurrentDirectory() { SetCurrentDirectoryA(saved_); }

private:
    char saved_[MAX_PATH] = {};
};

// Root must end in a backslash, since the folder names are appended directly; CreateDirectoryA
// failing on an existing folder is ignored, so calling this twice for one root is harmless.
void MakeSkin(const std::string& root, const char* mainImage) {
    CreateDirectoryA((root + "Skins").c_str(), nullptr);
    CreateDirectoryA((root + "Skins\\Default").c_str(), nullptr);
    std::ofstream f(root + "Skins\\Default\\skin.ini", std::ios::binary);
    f << "[MainWndBackground]\r\nImage=" << mainImage << "\r\n";
}

}  // namespace

TEST(SkinManagerFolders, AppDirectoryDecidesWhereSkinsAre) {
    TempDir current("skincur");
    TempDir app("skinapp");
    MakeSkin(current.path(), "current.png");
    MakeSkin(app.path(), "app.png");
    // Drops the trailing backslash so one case checks that the manager adds it back before
    // appending Skins.
    const std::string appNoSlash = app.path().substr(0, app.path().size() - 1);
    struct Case {
        const char* what;
        std::string appDirectory;
        std::string skins;
    } cases[] = {
        {"existing folder", app.path(), app.path() + "Skins\\"},
        {"existing folder without its backslash", appNoSlash, app.path() + "Skins\\"},
        {"missing folder", app.path() + "nowhere\\", current.path() + "Skins\\"},
        {"empty", "", current.path() + "Skins\\"},
    };
    // The settings file and current directory are both set before the manager is built, because
    // its constructor reads them.
    for (const Case& c : cases) {
        SettingsFile settings("look_skin_settings.ini");
        settings.Set("state_config", "AppDirectory", c.appDirectory);
        CurrentDirectory cd(current.path());
        SkinManager manager(settings.name());
        EXPECT_STREQ(manager.SkinsDirectory, c.skins.c_str()) << c.what;
        EXPECT_STREQ(manager.DefaultSkinDirectory, (c.skins + "Default\\").c_str()) << c.what;
        // rfind at position 0 is a prefix test: in the missing-folder case the skins path starts
        // with the current folder, so the expected image is current.png from that folder's skin.
        EXPECT_STREQ(manager.GetSkinInfo()->MainWndBackground,
                     (c.skins + "Default\\" + (c.skins.rfind(app.path(), 0) == 0 ? "app.png" : "current.png"))
                         .c_str())
            << c.what;
    }
}

class SkinManagerTheme : public ::testing::Test {
protected:
    void SetUp() override {
        MakeSkin(root.path(), "main.png");
        // The theme sits beside skin.ini in Default and changes only MainWndBackground, so any
        // other value still shows the full load.
        theme = root.path() + "Skins\\Default\\skin2.ini";
        std::ofstream(theme, std::ios::binary) << "[MainWndBackground]\r\nImage=blue.png\r\n";
        // Points AppDirectory at root so the manager's skins folder is root\Skins\.
        settings.Set("state_config", "AppDirectory", root.path());
    }
    TempDir root{"skinmgr"};
    SettingsFile settings{"look_skin_theme.ini"};
    std::string theme;
};

TEST_F(SkinManagerTheme, ApplyWritesPathThenFile) {
    SkinManager manager(settings.name());
    manager.ApplyTheme(theme.c_str());
    const std::string folder = root.path() + "Skins\\Default\\";
    EXPECT_EQ(settings.Get("theme", "path"), folder);
    EXPECT_EQ(settings.Get("theme", "file"), "skin2.ini");
    const std::string text = settings.Text();
    // Compares positions in the file text to check that the path key is written ahead of the file
    // key.
    EXPECT_LT(text.find("path="), text.find("file=")) << text;
    EXPECT_STREQ(manager.GetSkinInfo()->MainWndBackground, (folder + "blue.png").c_str());
    // Here the theme's folder and the full load's folder are the same, so this only checks that
    // the folder ends with its backslash.
    EXPECT_STREQ(manager.GetSkinInfo()->GetSkinDirectory(), folder.c_str());
}

TEST_F(SkinManagerTheme, RememberedThemeIsOverlaidAtStart) {
    // Written before the manager exists, so only its constructor can have applied the theme.
    settings.Set("theme", "path", root.path() + "Skins\\Default\\");
    settings.Set("theme", "file", "skin2.ini");
    SkinManager manager(settings.name());
    EXPECT_TRUE(manager.GetSkinInfo()->ThemeApplied);
    EXPECT_STREQ(manager.GetSkinInfo()->MainWndBackground,
                 (root.path() + "Skins\\Default\\blue.png").c_str());
}

TEST_F(SkinManagerTheme, MissingThemeIsNeitherAppliedNorSaved) {
    SkinManager manager(settings.name());
    // No skin9.ini is ever created in this fixture.
    manager.ApplyTheme((root.path() + "Skins\\Default\\skin9.ini").c_str());
    EXPECT_FALSE(manager.GetSkinInfo()->ThemeApplied);
    EXPECT_EQ(settings.Get("theme", "path"), "");
    EXPECT_EQ(settings.Get("theme", "file"), "");

    // a remembered theme that has gone since is not applied at start either
    settings.Set("theme", "path", root.path() + "Skins\\Default\\");
    // The remembered folder exists but the file does not, unlike the first half, where nothing was
    // remembered at all.
    settings.Set("theme", "file", "skin9.ini");
    SkinManager next(settings.name());
    EXPECT_FALSE(next.GetSkinInfo()->ThemeApplied);
    EXPECT_STREQ(next.GetSkinInfo()->MainWndBackground, (root.path() + "Skins\\Default\\main.png").c_str());
}

// The profile functions read a bare file name from the Windows folder: a skin
// file of that name in the current folder is not the one they would read.
TEST_F(SkinManagerTheme, BareFileNameIsNotTakenFromTheCurrentFolder) {
    SkinManager manager(settings.name());
    CurrentDirectory cd(root.path() + "Skins\\Default\\");
    // Expected to behave like a missing file: no overlay and no keys saved.
    manager.ApplyTheme("skin2.ini");
    EXPECT_FALSE(manager.GetSkinInfo()->ThemeApplied);
    EXPECT_STREQ(manager.GetSkinInfo()->MainWndBackground, (root.path() + "Skins\\Default\\main.png").c_str());
    EXPECT_EQ(settings.Get("theme", "path"), "");
    EXPECT_EQ(settings.Get("theme", "file"), "");
}
