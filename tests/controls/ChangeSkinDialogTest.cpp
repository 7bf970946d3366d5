// The skin chooser against the web site stand-in: pages, the refresh tile,
// online skins downloaded, unpacked and applied, and packs that try to
// reach beyond their own folder.
#include "ControlsTestSupport.h"
#include "../support/StandIns.h"
#include "ZipBuilder.h"

#include "Kestrin.UI.Dialogs/KNChangeSkinDialog.h"
#include "skin/SkinManager.h"
#include "skin/SkinPackInstaller.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

using Kestrin::UI::SkinManager;
using Kestrin::UI::Dialogs::IWebBaseProvider;
using Kestrin::UI::Dialogs::KNChangeSkinDialog;
using Kestrin::UI::Dialogs::PreviewList;

namespace {

class FakeMainWindow : public IWebBaseProvider {
public:
    CString WebBaseAddress() override { return base; }
    CString base;
};

std::string DefaultSkin() { return ProgramFolder() + "Skins\\Default\\"; }

std::string CurrentSkinFolder() {
    return static_cast<const char*>(SkinManager::Instance()->GetSkinInfo()->CurrentSkinDirectory);
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Whatever earlier downloads left in the default skin's folder.
void RemovePacks() {
    const std::string base = DefaultSkin();
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((base + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = fd.cFileName;
        const std::string full = base + name;
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..") {
            if (PathExists(full + "\\" + SkinPackInstaller::kMarkerName) || name.compare(0, 8, "~unpack-") == 0) {
                SkinPackInstaller::RemoveTree(full.c_str());
            }
        } else if (EndsWith(name, ".zip") || EndsWith(name, ".~download")) {
            ::DeleteFileA(full.c_str());
        }
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
}

class ChangeSkinDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site.Ready()) << "the web site stand-in of the controls' fixture is not running";
        ASSERT_TRUE(site.ClearFaults("web"));
        RemovePacks();
        web.base = site.WebBase().c_str();
        owned = std::make_unique<KNChangeSkinDialog>(nullptr);
        owned->m_pMainDlg = &web;
        ASSERT_TRUE(owned->Create(KNChangeSkinDialog::IDD, CWnd::GetDesktopWindow()));
        owned->ShowWindow(SW_SHOWNOACTIVATE);
        PumpPending();
    }
    void TearDown() override {
        // The chooser holds its preview pictures open until it goes.
        owned.reset();
        RemovePacks();
        site.ClearFaults("web");
    }
    void ClickTile(int place) {
        const CPoint o = KNChangeSkinDialog::TileOrigin(place);
        PostClick(owned->GetSafeHwnd(), o.x + 110, o.y + 60);
    }
    void ClickNext() { PostClick(owned->GetSafeHwnd(), 700 / 2 + 3 + 34, 350 - 18); }
    void ClickPrevious() { PostClick(owned->GetSafeHwnd(), 700 / 2 - 70 + 34, 350 - 18); }
    // Goes to tile n's page and clicks it.
    void ClickTileNumber(int n) {
        while (owned->GetPage() > n / 6) ClickPrevious();
        while (owned->GetPage() < n / 6) ClickNext();
        ASSERT_EQ(owned->GetPage(), n / 6);
        ClickTile(n % 6);
    }
    int Tiles() const { return static_cast<int>(owned->Tiles().size()); }

    StandIns site = StandIns::InBuildDir("tests\\controls\\site");
    FakeMainWindow web;
    std::unique_ptr<KNChangeSkinDialog> owned;
};

TEST_F(ChangeSkinDialogTest, PagesAndTheRefreshTile) {
    // Four built-in skins and the refresh tile: one page.
    ASSERT_EQ(Tiles(), 5);
    EXPECT_EQ(owned->GetLastPage(), 0);
    ClickNext();
    EXPECT_EQ(owned->GetPage(), 0);
    const int before = static_cast<int>(site.RequestsFor("web", "/pcclient/DownLoadPic/PrivewSkin.zip").size());
    ClickTile(4);
    // The site's two online skins come in before the refresh tile.
    ASSERT_EQ(Tiles(), 7);
    EXPECT_EQ(owned->GetLastPage(), 1);
    EXPECT_FALSE(owned->Tiles()[4]->url.IsEmpty());
    EXPECT_FALSE(owned->Tiles()[5]->url.IsEmpty());
    EXPECT_TRUE(owned->Tiles()[6]->url.IsEmpty());
    EXPECT_TRUE(PathExists(DefaultSkin() + "PrivewSkin\\PreviewSkin.ini"));
    ClickTileNumber(6);  // again: no tile twice
    EXPECT_EQ(Tiles(), 7);
    EXPECT_EQ(static_cast<int>(site.RequestsFor("web", "/pcclient/DownLoadPic/PrivewSkin.zip").size()), before + 2);
    ClickNext();
    EXPECT_EQ(owned->GetPage(), 1);
    const std::string folder = CurrentSkinFolder();
    ClickTile(3);  // an empty place of the last page
    EXPECT_EQ(CurrentSkinFolder(), folder);
    ClickPrevious();
    ClickPrevious();
    EXPECT_EQ(owned->GetPage(), 0);

    // A new chooser finds the previews fetched before.
    KNChangeSkinDialog second(nullptr);
    second.m_pMainDlg = &web;
    ASSERT_TRUE(second.Create(KNChangeSkinDialog::IDD, CWnd::GetDesktopWindow()));
    EXPECT_EQ(second.Tiles().size(), 7u);
    second.DestroyWindow();
}

TEST_F(ChangeSkinDialogTest, AnOnlineSkinIsDownloadedUnpackedAndApplied) {
    ClickTile(4);
    ASSERT_EQ(Tiles(), 7);
    const int before = static_cast<int>(site.RequestsFor("web", "/pcclient/DownLoadPic/skin0.zip").size());
    ClickTile(4);
    EXPECT_TRUE(PathExists(DefaultSkin() + "skin0\\skin0.ini"));
    EXPECT_TRUE(PathExists(DefaultSkin() + "skin0.zip"));
    EXPECT_TRUE(EndsWith(CurrentSkinFolder(), "\\Skins\\Default\\skin0\\")) << CurrentSkinFolder();
    EXPECT_EQ(static_cast<int>(site.RequestsFor("web", "/pcclient/DownLoadPic/skin0.zip").size()), before + 1);
    // The saved pack is unpacked again, not downloaded again.
    ClickTile(5);
    EXPECT_TRUE(EndsWith(CurrentSkinFolder(), "\\skin1\\"));
    ClickTile(4);
    EXPECT_TRUE(EndsWith(CurrentSkinFolder(), "\\skin0\\"));
    EXPECT_EQ(static_cast<int>(site.RequestsFor("web", "/pcclient/DownLoadPic/skin0.zip").size()), before + 1);
    // A built-in tile applies the skin file of its number.
    ClickTile(1);
    EXPECT_EQ(CurrentSkinFolder(), DefaultSkin());
}

TEST_F(ChangeSkinDialogTest, AHostilePackNeverReachesTheDefaultSkin) {
    const std::string skinIni = ReadWholeFile(DefaultSkin() + "skin.ini");
    ASSERT_FALSE(skinIni.empty());
    ZipBuilder pack;
    pack.AddFolder("skin1/");
    pack.Add("skin1/skin1.ini", "[TextColor]\r\nDefault=1,2,3\r\n");
    for (const char* name : {"skin.ini", "../skin.ini", "skin1/../skin.ini", "..\\..\\config.ini",
                             "Jade/skin.ini", "C:/skin.ini", "skin1/../../Default/skin.ini"}) {
        pack.Add(name, "[MainWndBackground]\r\nImage=evil.png\r\n");
    }
    ASSERT_TRUE(site.ReplaceBody("web", "/pcclient/DownLoadPic/skin1.zip", pack.Build()));
    ClickTile(4);
    ASSERT_EQ(Tiles(), 7);
    ClickTile(5);
    // Its own skin is applied; nothing else of it is anywhere.
    EXPECT_TRUE(EndsWith(CurrentSkinFolder(), "\\skin1\\")) << CurrentSkinFolder();
    EXPECT_EQ(ReadWholeFile(DefaultSkin() + "skin.ini"), skinIni);
    EXPECT_FALSE(PathExists(DefaultSkin() + "Jade\\skin.ini"));
    EXPECT_FALSE(PathExists(DefaultSkin() + "skin1\\skin.ini"));
    EXPECT_FALSE(PathExists(ProgramFolder() + "Skins\\skin.ini"));
    EXPECT_FALSE(PathExists(ProgramFolder() + "Skins\\config.ini"));
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((DefaultSkin() + "~unpack-*").c_str(), &fd);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE) ::FindClose(h);
}

TEST_F(ChangeSkinDialogTest, PacksThatAreNotPlainOrNotWholeApplyNothing) {
    const std::string base = site.WebBase() + "pcclient/DownLoadPic/";
    std::string ini;
    const char* urls[] = {"Jade.zip", "bad%20name.zip", "CON.zip", "skin3.zip", "skin4.zip", "..\\up.zip"};
    for (int i = 0; i < 6; ++i) {
        ini += "[skin" + std::to_string(i) + "]\r\nImage=p" + std::to_string(i) + ".png\r\nUrl=" + base + urls[i] + "\r\n";
    }
    ZipBuilder preview;
    preview.AddFolder("PrivewSkin/");
    preview.Add("PrivewSkin/PreviewSkin.ini", ini);
    ASSERT_TRUE(site.ReplaceBody("web", "/pcclient/DownLoadPic/PrivewSkin.zip", preview.Build()));
    // A pack for a folder of the default skin, and a damaged one.
    ZipBuilder jade;
    jade.Add("Jade/skin0.ini", "[TextColor]\r\nDefault=9,9,9\r\n");
    ASSERT_TRUE(site.ReplaceBody("web", "/pcclient/DownLoadPic/Jade.zip", jade.Build()));
    ZipBuilder damaged;
    damaged.Add("skin3/skin3.ini", std::string(5000, 'x')).badCrc = true;
    ASSERT_TRUE(site.ReplaceBody("web", "/pcclient/DownLoadPic/skin3.zip", damaged.Build()));

    ClickTile(4);
    ASSERT_EQ(Tiles(), 11);
    const std::string folder = CurrentSkinFolder();
    for (int n = 4; n < 10; ++n) {
        ClickTileNumber(n);
        EXPECT_EQ(CurrentSkinFolder(), folder) << n;
    }
    EXPECT_FALSE(PathExists(DefaultSkin() + "Jade\\skin0.ini"));
    EXPECT_FALSE(PathExists(DefaultSkin() + "skin3"));
    EXPECT_FALSE(PathExists(DefaultSkin() + "skin4"));
    EXPECT_EQ(static_cast<int>(site.RequestsFor("web", "/pcclient/DownLoadPic/CON.zip").size()), 0);
}

TEST(PreviewListTest, ReadsTheNumberedSectionsAndFindsAddresses) {
    TempDir dir("preview");
    ASSERT_TRUE(WriteWholeFile(dir.file("PreviewSkin.ini"),
                               "[skin7]\r\nImage=b.png\r\nUrl=http://h/skin7.zip\r\n"
                               "[skin3]\r\nImage=a.png\r\nUrl=http://h/skin3.zip\r\n"
                               "[skin4]\r\nImage=c.png\r\nUrl=\r\n"
                               "[skin50]\r\nImage=d.png\r\nUrl=http://h/skin50.zip\r\n"));
    PreviewList list;
    EXPECT_EQ(KNChangeSkinDialog::FindSkinIndexByUrl(list, "http://h/skin3.zip"), -1);
    KNChangeSkinDialog::LoadPreviewList(list, dir.file("PreviewSkin.ini").c_str());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->index, 3);
    EXPECT_EQ(list[1]->index, 7);
    EXPECT_EQ(KNChangeSkinDialog::FindSkinIndexByUrl(list, "http://h/skin7.zip"), 1);
    EXPECT_EQ(KNChangeSkinDialog::FindSkinIndexByUrl(list, "HTTP://h/skin7.zip"), 2);
    EXPECT_EQ(Kestrin::UI::Dialogs::CollectPreviewImages(list)[0], CString("a.png"));
    EXPECT_EQ(Kestrin::UI::Dialogs::CollectPreviewUrls(list)[1], CString("http://h/skin7.zip"));
}

}  // namespace
