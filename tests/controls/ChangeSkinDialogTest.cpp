// The skin chooser against the web site stand-in: pages, the refresh tile,
// online skins downloaded, unpacked and applied, and packs that try to
// reach beyond their own folder.
#include "ControlsTestSupport.h"
#include "../support/PumpWhileWaiting.h"
#include "../support/StandIns.h"
#include "ZipBuilder.h"

#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNChangeSkinDialog.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/SkinFetchJob.h"
#include "skin/SkinManager.h"
#include "skin/SkinPackInstaller.h"

#include "../support/TempDir.h"
#include "../support/WindowShot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using Kestrin::UI::SkinManager;
using Kestrin::UI::Dialogs::IWebBaseProvider;
using Kestrin::UI::Dialogs::KNChangeSkinDialog;
using Kestrin::UI::Dialogs::PreviewList;
using Kestrin::UI::Dialogs::SkinFetchJob;

namespace {

// Gives the chooser the site's base address through IWebBaseProvider. SetUp fills base and hands
// this object to the dialog, and it is declared before owned, so it is destroyed after the chooser
// that points at it.
class FakeMainWindow : public IWebBaseProvider {
public:
    CString WebBaseAddress() override { return base; }
    CString base;
};

// The default skin's folder inside the run's copy of the program folder; the trailing backslash
// lets callers append names directly.
std::string DefaultSkin() { return ProgramFolder() + "Skins\\Default\\"; }

std::string CurrentSkinFolder() {
    // The skin manager is one shared instance, so comparing this folder before and after a click
    // shows whether that click applied a skin.
    return static_cast<const char*>(SkinManager::Instance()->GetSkinInfo()->CurrentSkinDirectory);
}

// The size check comes first so the start index given to compare can never go below zero; an empty
// tail always matches.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Downloads end on threads of their own; their results come through the
// queue. Bounded generously: a loaded machine may be slow.
bool FetchesEnded() {
    // Waits up to 60 seconds for the count of running fetch jobs to reach zero, then pumps once
    // more so results queued by the last job are handled before the test looks at the chooser;
    // false means the wait ran out.
    const bool ended = PumpUntil([] { return SkinFetchJob::Running() == 0; }, 60000);
    PumpPending();
    return ended;
}

// Test packs set distinctive text colours such as 5,6,7, so this value tells which pack's skin
// file, if any, was applied.
COLORREF TextColour() { return SkinManager::Instance()->GetSkinInfo()->TextColorDefault; }

// Whatever earlier downloads left in the default skin's folder.
void RemovePacks() {
    // Every entry of the default skin folder is visited; built-in skin folders survive because
    // only marked or "~unpack-" folders are removed.
    const std::string base = DefaultSkin();
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((base + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = fd.cFileName;
        const std::string full = base + name;
        // "." and ".." are skipped because they name the folder itself and its parent; a directory
        // is removed only if it holds the installer's marker file or its first eight characters
        // are "~unpack-".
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

// Each test gets a fresh chooser over the live test site; tile places run 0 to 5 on a page, and
// the refresh tile is always last.
class ChangeSkinDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Faults left by another test and packs left by earlier downloads are cleared, so every
        // test starts with only the built-in tiles and the site's normal answers.
        ASSERT_TRUE(site.Ready()) << "the web site stand-in of the controls' fixture is not running";
        ASSERT_TRUE(site.ClearFaults("web"));
        RemovePacks();
        web.base = site.WebBase().c_str();
        // The provider is set before Create, so the dialog has the site's address from its first
        // message on.
        owned = std::make_unique<KNChangeSkinDialog>(nullptr);
        owned->m_pMainDlg = &web;
        // Modeless on the desktop window and shown without activation, so the tests keep posting
        // to it while it stays open.
        ASSERT_TRUE(owned->Create(KNChangeSkinDialog::IDD, CWnd::GetDesktopWindow()));
        owned->ShowWindow(SW_SHOWNOACTIVATE);
        PumpPending();
        // The chooser comes where the last test's was: a person's first click
        // on it comes later than the second click of a double-click would.
        const DWORD apart = ::GetDoubleClickTime() + 20;
        // With a double-click time of 500 ms the pump runs until 520 ms have passed, in 20 ms
        // steps, and gives up 1 s after that at the latest.
        const DWORD shown = ::GetTickCount();
        PumpWhileWaiting([&] { return ::GetTickCount() - shown > apart; }, apart + 1000, 20);
    }
    // Faults are cleared first so a delayed answer can finish, the chooser is destroyed, and only
    // when every fetch job has ended are the packs they left deleted.
    void TearDown() override {
        site.ClearFaults("web");
        owned.reset();
        EXPECT_TRUE(FetchesEnded());
        RemovePacks();
    }
    void ClickTile(int place) {
        // The click lands at a fixed offset from the tile's origin, inside the tile.
        const CPoint o = KNChangeSkinDialog::TileOrigin(place);
        PostClick(owned->GetSafeHwnd(), o.x + 110, o.y + 60);
    }
    // Clicks a tile and waits until what it started is over.
    void ClickTileAndWait(int place) {
        // The click is posted, then the wait covers any fetch the click started, and the chooser
        // must no longer report itself busy.
        ClickTile(place);
        EXPECT_TRUE(FetchesEnded());
        EXPECT_FALSE(owned->IsBusy());
    }
    // Fixed points of the chooser for its close, next and previous buttons.
    void ClickExit() { PostClick(owned->GetSafeHwnd(), 700 - 24 + 12, 9); }
    void ClickNext() { PostClick(owned->GetSafeHwnd(), 700 / 2 + 3 + 34, 350 - 18); }
    void ClickPrevious() { PostClick(owned->GetSafeHwnd(), 700 / 2 - 70 + 34, 350 - 18); }
    // Goes to tile n's page and clicks it, and waits for what it started.
    void ClickTileNumber(int n) {
        while (owned->GetPage() > n / 6) ClickPrevious();
        while (owned->GetPage() < n / 6) ClickNext();
        // Tile n sits on page n / 6 at place n % 6; tile 7 is page 1, place 1. The page buttons
        // are clicked one page at a time until the page matches.
        ASSERT_EQ(owned->GetPage(), n / 6);
        ClickTileAndWait(n % 6);
    }
    // A preview list of its own on the site: sections by number, each with a
    // picture and the address of pack "skin<N>.zip".
    void ServePreviews(const std::vector<int>& sections) {
        // Every section's Url points into the same site folder as the preview pack, so the tests
        // can replace any pack by its path.
        const std::string base = site.WebBase() + "pcclient/DownLoadPic/";
        std::string ini;
        // For {3, 7} this writes sections [skin3] and [skin7] with Image p3.png and p7.png and
        // Urls ending skin3.zip and skin7.zip.
        for (int n : sections) {
            const std::string N = std::to_string(n);
            ini += "[skin" + N + "]\r\nImage=p" + N + ".png\r\nUrl=" + base + "skin" + N + ".zip\r\n";
        }
        ZipBuilder preview;
        preview.AddFolder("PrivewSkin/");
        preview.Add("PrivewSkin/PreviewSkin.ini", ini);
        // The ini goes inside a "PrivewSkin/" folder of a zip served at the path the refresh tile
        // fetches.
        ASSERT_TRUE(site.ReplaceBody("web", "/pcclient/DownLoadPic/PrivewSkin.zip", preview.Build()));
    }
    // The count includes the refresh tile.
    int Tiles() const { return static_cast<int>(owned->Tiles().size()); }

    // The site runs from the build folder's tests\controls\site; SetUp stops the test if it is not
    // ready.
    StandIns site = StandIns::InBuildDir("tests\\controls\\site");
    FakeMainWindow web;
    std::unique_ptr<KNChangeSkinDialog> owned;
};

TEST_F(ChangeSkinDialogTest, PagesAndTheRefreshTile) {
    // Four built-in skins and the refresh tile: one page.
    ASSERT_EQ(Tiles(), 5);
    // Five tiles fit on one page of six, so the last page is page 0 and Next does nothing.
    EXPECT_EQ(owned->GetLastPage(), 0);
    ClickNext();
    EXPECT_EQ(owned->GetPage(), 0);
    // Counted before, so the check below is relative to requests made by earlier tests.
    const int before = static_cast<int>(site.RequestsFor("web", "/pcclient/DownLoadPic/PrivewSkin.zip").size());
    // With five tiles, place 4 on page 0 is the refresh tile.
    ClickTileAndWait(4);
    // The site's two online skins come in before the refresh tile.
    ASSERT_EQ(Tiles(), 7);
    EXPECT_EQ(owned->GetLastPage(), 1);
    // Online tiles carry their pack's address; the refresh tile has none, which is how the three
    // kinds of tile differ.
    EXPECT_FALSE(owned->Tiles()[4]->url.IsEmpty());
    EXPECT_FALSE(owned->Tiles()[5]->url.IsEmpty());
    EXPECT_TRUE(owned->Tiles()[6]->url.IsEmpty());
    // The preview pack is unpacked into the default skin folder, where a later chooser can find
    // it.
    EXPECT_TRUE(PathExists(DefaultSkin() + "PrivewSkin\\PreviewSkin.ini"));
    // With seven tiles the refresh tile is number 6, on page 1 at place 0.
    ClickTileNumber(6);  // again: no tile twice
    EXPECT_EQ(Tiles(), 7);
    // One request for each of the two refresh clicks.
    EXPECT_EQ(static_cast<int>(site.RequestsFor("web", "/pcclient/DownLoadPic/PrivewSkin.zip").size()), before + 2);
    ClickNext();
    EXPECT_EQ(owned->GetPage(), 1);
    const std::string folder = CurrentSkinFolder();
    // Page 1 holds only the refresh tile, so place 3 has no tile and its click must change
    // nothing.
    ClickTile(3);  // an empty place of the last page
    EXPECT_EQ(CurrentSkinFolder(), folder);
    ClickPrevious();
    ClickPrevious();
    EXPECT_EQ(owned->GetPage(), 0);

    // A new chooser finds the previews fetched before.
    KNChangeSkinDialog second(nullptr);
    second.m_pMainDlg = &web;
    ASSERT_TRUE(second.Create(KNChangeSkinDialog::IDD, CWnd::GetDesktopWindow()));
    // The second chooser finds the unpacked previews while it is created and shows seven tiles
    // without fetching anything.
    EXPECT_EQ(second.Tiles().size(), 7u);
    second.DestroyWindow();
}

TEST_F(ChangeSkinDialogTest, AnOnlineSkinIsDownloadedUnpackedAndApplied) {
    // The first click fills the online tiles; place 4 then becomes the first online skin, skin0.
    ClickTileAndWait(4);
    ASSERT_EQ(Tiles(), 7);
    const int before = static_cast<int>(site.RequestsFor("web", "/pcclient/DownLoadPic/skin0.zip").size());
    ClickTileAndWait(4);
    // The pack is unpacked into a folder named after it, the zip is kept beside it, and that
    // folder becomes the current skin.
    EXPECT_TRUE(PathExists(DefaultSkin() + "skin0\\skin0.ini"));
    EXPECT_TRUE(PathExists(DefaultSkin() + "skin0.zip"));
    EXPECT_TRUE(EndsWith(CurrentSkinFolder(), "\\Skins\\Default\\skin0\\")) << CurrentSkinFolder();
    EXPECT_EQ(static_cast<int>(site.RequestsFor("web", "/pcclient/DownLoadPic/skin0.zip").size()), before + 1);
    // The saved pack is unpacked again, not downloaded again.
    ClickTileAndWait(5);
    EXPECT_TRUE(EndsWith(CurrentSkinFolder(), "\\skin1\\"));
    ClickTileAndWait(4);
    EXPECT_TRUE(EndsWith(CurrentSkinFolder(), "\\skin0\\"));
    // Still one request: going back to skin0 unpacked the kept zip rather than downloading it
    // again.
    EXPECT_EQ(static_cast<int>(site.RequestsFor("web", "/pcclient/DownLoadPic/skin0.zip").size()), before + 1);
    // A built-in tile applies the skin file of its number.
    ClickTile(1);
    // Place 1 is a built-in tile, and built-in skins live directly in the default skin folder.
    EXPECT_EQ(CurrentSkinFolder(), DefaultSkin());
}

TEST_F(ChangeSkinDialogTest, AHostilePackNeverReachesTheDefaultSkin) {
    // The default skin's own skin.ini is read first so the end can show the pack left it byte for
    // byte the same.
    const std::string skinIni = ReadWholeFile(DefaultSkin() + "skin.ini");
    ASSERT_FALSE(skinIni.empty());
    ZipBuilder pack;
    pack.AddFolder("skin1/");
    pack.Add("skin1/skin1.ini", "[TextColor]\r\nDefault=1,2,3\r\n");
    // Entry names that are bare, climb with "..", use backslashes, name a sibling skin, carry a
    // drive letter or climb out of the pack's own folder.
    for (const char* name : {"skin.ini", "../skin.ini", "skin1/../skin.ini", "..\\..\\config.ini",
                             "Jade/skin.ini", "C:/skin.ini", "skin1/../../Default/skin.ini"}) {
        pack.Add(name, "[MainWndBackground]\r\nImage=evil.png\r\n");
    }
    ASSERT_TRUE(site.ReplaceBody("web", "/pcclient/DownLoadPic/skin1.zip", pack.Build()));
    ClickTileAndWait(4);
    ASSERT_EQ(Tiles(), 7);
    // Place 5 is the second online tile, whose pack is skin1.zip.
    ClickTileAndWait(5);
    // Its own skin is applied; nothing else of it is anywhere.
    EXPECT_TRUE(EndsWith(CurrentSkinFolder(), "\\skin1\\")) << CurrentSkinFolder();
    EXPECT_EQ(ReadWholeFile(DefaultSkin() + "skin.ini"), skinIni);
    EXPECT_FALSE(PathExists(DefaultSkin() + "Jade\\skin.ini"));
    EXPECT_FALSE(PathExists(DefaultSkin() + "skin1\\skin.ini"));
    EXPECT_FALSE(PathExists(ProgramFolder() + "Skins\\skin.ini"));
    EXPECT_FALSE(PathExists(ProgramFolder() + "Skins\\config.ini"));
    WIN32_FIND_DATAA fd;
    // No "~unpack-" working folder may be left behind after the pack is installed.
    HANDLE h = ::FindFirstFileA((DefaultSkin() + "~unpack-*").c_str(), &fd);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE) ::FindClose(h);
}

TEST_F(ChangeSkinDialogTest, PacksThatAreNotPlainOrNotWholeApplyNothing) {
    const std::string base = site.WebBase() + "pcclient/DownLoadPic/";
    std::string ini;
    // Addresses that name a folder of the default skin, hold a percent escape, use a reserved
    // device name, point at a damaged pack, at skin4.zip, or climb with a backslash.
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
    // The entry's checksum is written wrong, so the pack downloads whole but fails to unpack.
    damaged.Add("skin3/skin3.ini", std::string(5000, 'x')).badCrc = true;
    ASSERT_TRUE(site.ReplaceBody("web", "/pcclient/DownLoadPic/skin3.zip", damaged.Build()));

    ClickTileAndWait(4);
    // Four built-in tiles, six online ones and the refresh tile.
    ASSERT_EQ(Tiles(), 11);
    const std::string folder = CurrentSkinFolder();
    // Tiles 4 to 9 span pages 0 and 1, so ClickTileNumber turns pages between clicks.
    for (int n = 4; n < 10; ++n) {
        ClickTileNumber(n);
        EXPECT_EQ(CurrentSkinFolder(), folder) << n;
    }
    EXPECT_FALSE(PathExists(DefaultSkin() + "Jade\\skin0.ini"));
    EXPECT_FALSE(PathExists(DefaultSkin() + "skin3"));
    EXPECT_FALSE(PathExists(DefaultSkin() + "skin4"));
    // No request at all: the device name is refused before anything is fetched.
    EXPECT_EQ(static_cast<int>(site.RequestsFor("web", "/pcclient/DownLoadPic/CON.zip").size()), 0);
}

TEST_F(ChangeSkinDialogTest, ASlowSiteLeavesTheChooserAnsweringAndBusy) {
    ASSERT_TRUE(site.Delay("web", "/pcclient/DownLoadPic/PrivewSkin.zip", 3));
    const size_t asked = site.RequestsFor("web", "/pcclient/DownLoadPic/PrivewSkin.zip").size();
    // The preview pack is held back by the site's delay, so the fetch is still running when the
    // click returns.
    ClickTile(4);
    // The click came back at once: the chooser says it is busy, and the
    // tiles wait for the pack.
    EXPECT_TRUE(owned->IsBusy());
    // Still five: the online tiles come only when the fetch ends.
    EXPECT_EQ(Tiles(), 5);
    const std::string probe = ProbeOf(owned->GetSafeHwnd());
    EXPECT_NE(probe.find("\"busy\":true"), std::string::npos) << probe;
    EXPECT_NE(probe.find(Utf8("正在获取在线皮肤")), std::string::npos) << probe;
    // More clicks on tiles start nothing more.
    ClickTile(4);
    ClickTile(0);
    EXPECT_TRUE(FetchesEnded());
    EXPECT_FALSE(owned->IsBusy());
    EXPECT_EQ(Tiles(), 7);
    EXPECT_EQ(site.RequestsFor("web", "/pcclient/DownLoadPic/PrivewSkin.zip").size(), asked + 1);
    EXPECT_NE(ProbeOf(owned->GetSafeHwnd()).find("\"busy\":false"), std::string::npos);
}

TEST_F(ChangeSkinDialogTest, ClosingOrDestroyingTheChooserCallsTheDownloadOff) {
    ClickTileAndWait(4);
    ASSERT_EQ(Tiles(), 7);
    struct Case {
        const char* how;
        std::function<void()> close;
        bool gone;
    };
    // The order matters: the destroyed case must come last, since the loop uses owned after every
    // earlier case.
    const Case cases[] = {
        {"its close button", [&] { ClickExit(); }, false},
        {"hidden by the main window", [&] { owned->ShowWindow(SW_HIDE); }, false},
        {"destroyed", [&] { owned.reset(); }, true},
    };
    for (const Case& c : cases) {
        const std::string folder = CurrentSkinFolder();
        const COLORREF colour = TextColour();
        // The skin0 pack is held back so the click leaves a download running when the chooser is
        // closed.
        ASSERT_TRUE(site.Delay("web", "/pcclient/DownLoadPic/skin0.zip", 3));
        ClickTile(4);
        ASSERT_TRUE(owned->IsBusy()) << c.how;
        c.close();
        if (!c.gone) {
            // Closing or hiding ends the busy state at once, without waiting for the site.
            EXPECT_FALSE(owned->IsWindowVisible()) << c.how;
            EXPECT_FALSE(owned->IsBusy()) << c.how;
        }
        // The site answers later; nothing of it reaches the chooser or the skin.
        EXPECT_TRUE(FetchesEnded()) << c.how;
        EXPECT_EQ(CurrentSkinFolder(), folder) << c.how;
        EXPECT_EQ(TextColour(), colour) << c.how;
        // The late answer must not even be unpacked.
        EXPECT_FALSE(PathExists(DefaultSkin() + "skin0\\skin0.ini")) << c.how;
        if (!c.gone) {
            EXPECT_EQ(Tiles(), 7) << c.how;
            EXPECT_FALSE(owned->IsBusy()) << c.how;
            // Shown again so the next case can click its tiles.
            owned->ShowWindow(SW_SHOWNOACTIVATE);
            PumpPending();
        }
        ASSERT_TRUE(site.ClearFaults("web"));
    }
}

TEST_F(ChangeSkinDialogTest, ASiteThatTricklesIsLeftAtTheDeadline) {
    // A deadline for the whole fetch, not for each wait on the site.
    owned->m_fetchTotalMs = 3000;
    // A byte every half second: no single wait is long, the whole is endless.
    ASSERT_EQ(site.Post("/faults", "{\"party\":\"web\",\"mode\":\"trickle\",\"gap\":0.5,\"piece\":1,"
                                   "\"path\":\"/pcclient/DownLoadPic/PrivewSkin.zip\"}"),
              200);
    // Earlier trickles may have logged ends already, so only a newer record counts.
    const size_t earlier = site.LogRecords("web", "trickle_end").size();
    ClickTile(4);
    EXPECT_TRUE(owned->IsBusy());
    EXPECT_TRUE(FetchesEnded());
    EXPECT_FALSE(owned->IsBusy());
    EXPECT_EQ(Tiles(), 5);
    // Neither the finished pack nor its partial ".~download" file is left behind.
    EXPECT_FALSE(PathExists(DefaultSkin() + "PrivewSkin.zip"));
    EXPECT_FALSE(PathExists(DefaultSkin() + "PrivewSkin.zip.~download"));
    // The program hung up well before the end of the pack.
    std::vector<Json::Value> ends;
    // The site logs the end of a trickle on its own schedule, so the test waits for a new record.
    EXPECT_TRUE(PumpUntil([&] { return (ends = site.LogRecords("web", "trickle_end")).size() > earlier; }, 60000));
    if (ends.size() > earlier) {
        // The site saw the client close the connection, having sent fewer bytes than the pack
        // holds.
        EXPECT_EQ(ends.back()["reason"].asString(), "client closed");
        EXPECT_LT(ends.back()["sent"].asInt(), ends.back()["total"].asInt());
    }
    // The chooser works on: a prompt site fills the tiles.
    ASSERT_TRUE(site.ClearFaults("web"));
    ClickTileAndWait(4);
    EXPECT_EQ(Tiles(), 7);
}

TEST_F(ChangeSkinDialogTest, APackPastTheByteLimitIsRefusedAndLeavesNothing) {
    // A 64 KiB limit; the filler alone is that size, so the stored zip is larger.
    const unsigned long long limit = 64 * 1024;
    owned->m_fetchMaxBytes = limit;
    owned->m_fetchTotalMs = 30000;
    // A whole, good pack, only too large: stored, not deflated.
    ZipBuilder pack;
    pack.AddFolder("skin0/");
    pack.Add("skin0/skin0.ini", "[TextColor]\r\nDefault=5,6,7\r\n");
    pack.Add("skin0/filler.bin", std::string(limit, 'f')).deflate = false;
    const std::string bytes = pack.Build();
    ASSERT_GT(bytes.size(), limit);
    const std::string path = "/pcclient/DownLoadPic/skin0.zip";
    // This fault streams the same bytes, given in base64, without announcing a length.
    const std::string b64Fault = "{\"party\":\"web\",\"mode\":\"stream\",\"path\":\"" + path + "\",\"body_b64\":\"" +
                                 StandIns::Base64(bytes) + "\"}";
    struct Case {
        const char* what;
        std::function<bool()> serve;
    };
    const Case cases[] = {
        {"its length announced", [&] { return site.ReplaceBody("web", path, bytes); }},
        {"no length announced", [&] { return site.Post("/faults", b64Fault) == 200; }},
        {"no length and no end",
         [&] {
             return site.Post("/faults", "{\"party\":\"web\",\"mode\":\"stream\",\"endless\":true,\"path\":\"" + path +
                                             "\"}") == 200;
         }},
    };
    // Refreshed first, so place 4 is the skin0 tile in every case.
    ClickTileAndWait(4);
    ASSERT_EQ(Tiles(), 7);
    for (const Case& c : cases) {
        ASSERT_TRUE(site.ClearFaults("web"));
        ASSERT_TRUE(c.serve()) << c.what;
        const std::string folder = CurrentSkinFolder();
        const size_t asked = site.RequestsFor("web", path).size();
        ClickTileAndWait(4);
        // One request per case: the refusal does not make the chooser try again by itself.
        EXPECT_EQ(site.RequestsFor("web", path).size(), asked + 1) << c.what;
        EXPECT_EQ(CurrentSkinFolder(), folder) << c.what;
        EXPECT_NE(TextColour(), RGB(5, 6, 7)) << c.what;
        EXPECT_FALSE(PathExists(DefaultSkin() + "skin0")) << c.what;
        EXPECT_FALSE(PathExists(DefaultSkin() + "skin0.zip")) << c.what;
        EXPECT_FALSE(PathExists(DefaultSkin() + "skin0.zip.~download")) << c.what;
    }
    // A screenshot of the refused state is saved only when VONARI_SHOTS_DIR is set.
    if (const char* shots = std::getenv("VONARI_SHOTS_DIR")) {
        PumpUntilPainted(owned->GetSafeHwnd());
        SaveAndReportWindowShot(owned->GetSafeHwnd(), std::string(shots) + "\\skin-chooser-refused.png");
    }
    // Within the limit the same site's pack is applied.
    ASSERT_TRUE(site.ClearFaults("web"));
    // A limit equal to the pack's size lets the same pack through, so a pack of exactly the limit
    // is accepted.
    owned->m_fetchMaxBytes = bytes.size();
    ASSERT_TRUE(site.ReplaceBody("web", path, bytes));
    ClickTileAndWait(4);
    EXPECT_EQ(TextColour(), RGB(5, 6, 7));
}

TEST_F(ChangeSkinDialogTest, APackTheUnpackingRefusesIsDeletedAndFetchedAgain) {
    ZipBuilder damaged;
    // A wrong checksum makes unpacking fail after a complete download; the second case serves a
    // page that is no zip at all.
    damaged.Add("skin0/skin0.ini", std::string(5000, 'x')).badCrc = true;
    struct Case {
        const char* what;
        std::string pack;
    } cases[] = {
        {"a damaged pack", damaged.Build()},
        {"no pack at all", "<html>not found</html>"},
    };
    ClickTileAndWait(4);
    ASSERT_EQ(Tiles(), 7);
    const std::string path = "/pcclient/DownLoadPic/skin0.zip";
    const std::string folder = CurrentSkinFolder();
    for (const Case& c : cases) {
        ASSERT_TRUE(site.ClearFaults("web"));
        ASSERT_TRUE(site.ReplaceBody("web", path, c.pack));
        const size_t asked = site.RequestsFor("web", path).size();
        ClickTileAndWait(4);
        EXPECT_EQ(CurrentSkinFolder(), folder) << c.what;
        // After a refused unpack neither the zip nor a skin folder is left.
        EXPECT_FALSE(PathExists(DefaultSkin() + "skin0.zip")) << c.what;
        EXPECT_FALSE(PathExists(DefaultSkin() + "skin0")) << c.what;
        // The next click asks the site again rather than trying the same pack.
        ClickTileAndWait(4);
        // Two requests: the refused zip was deleted, so the second click downloads again.
        EXPECT_EQ(site.RequestsFor("web", path).size(), asked + 2) << c.what;
    }
    // Once the site mends its pack, it is applied.
    ASSERT_TRUE(site.ClearFaults("web"));
    // Clearing the faults restores the site's own skin0 pack, which unpacks and applies.
    ClickTileAndWait(4);
    EXPECT_TRUE(EndsWith(CurrentSkinFolder(), "\\skin0\\")) << CurrentSkinFolder();
}

TEST_F(ChangeSkinDialogTest, AnOnlineSkinAppliesTheSkinFileOfItsOwnSection) {
    // Sections 3 and 7 only; each pack also holds a decoy named after a
    // place in the list.
    ServePreviews({3, 7});
    for (int n : {3, 7}) {
        const std::string N = std::to_string(n);
        ZipBuilder pack;
        pack.AddFolder("skin" + N + "/");
        // Each pack's own file skin3.ini or skin7.ini sets grey N,N,N; the decoys skin0.ini to
        // skin2.ini set 90,0,0 to 92,0,0, so picking by list place would show a red.
        pack.Add("skin" + N + "/skin" + N + ".ini", "[TextColor]\r\nDefault=" + N + "," + N + "," + N + "\r\n");
        for (int decoy : {0, 1, 2}) {
            pack.Add("skin" + N + "/skin" + std::to_string(decoy) + ".ini",
                     "[TextColor]\r\nDefault=9" + std::to_string(decoy) + ",0,0\r\n");
        }
        ASSERT_TRUE(site.ReplaceBody("web", "/pcclient/DownLoadPic/skin" + N + ".zip", pack.Build()));
    }
    // Tiles 4 and 5 are sections 3 and 7, in order of their numbers.
    ClickTileNumber(4);
    ASSERT_EQ(Tiles(), 7);
    ClickTileNumber(5);
    EXPECT_TRUE(EndsWith(CurrentSkinFolder(), "\\skin7\\")) << CurrentSkinFolder();
    // 7,7,7 shows the tile at place 5 applied skin7.ini, the file of its section's number.
    EXPECT_EQ(TextColour(), RGB(7, 7, 7));
    ClickTileNumber(4);
    EXPECT_EQ(TextColour(), RGB(3, 3, 3));
    // The list loses section 7; its tile stays but names no skin file now.
    ServePreviews({3});
    const size_t asked = site.RequestsFor("web", "/pcclient/DownLoadPic/PrivewSkin.zip").size();
    // Tile 6 is the refresh tile; the new list arrives and the tile count stays at seven.
    ClickTileNumber(6);
    ASSERT_EQ(site.RequestsFor("web", "/pcclient/DownLoadPic/PrivewSkin.zip").size(), asked + 1);
    ASSERT_EQ(Tiles(), 7);
    ClickTileNumber(5);
    // The tile for section 7 stays but no longer names a skin file, so clicking it leaves skin3
    // applied.
    EXPECT_EQ(TextColour(), RGB(3, 3, 3)) << "a tile whose address left the list applied a skin";
    EXPECT_TRUE(EndsWith(CurrentSkinFolder(), "\\skin3\\")) << CurrentSkinFolder();
}

TEST(PreviewListTest, ReadsTheNumberedSectionsAndFindsAddresses) {
    TempDir dir("preview");
    ASSERT_TRUE(WriteWholeFile(dir.file("PreviewSkin.ini"),
                               "[skin7]\r\nImage=b.png\r\nUrl=http://h/skin7.zip\r\n"
                               "[skin3]\r\nImage=a.png\r\nUrl=http://h/skin3.zip\r\n"
                               "[skin4]\r\nImage=c.png\r\nUrl=\r\n"
                               "[skin50]\r\nImage=d.png\r\nUrl=http://h/skin50.zip\r\n"));
    PreviewList list;
    // On an empty list any address gives -1.
    EXPECT_EQ(KNChangeSkinDialog::FindSkinIndexByUrl(list, "http://h/skin3.zip"), -1);
    KNChangeSkinDialog::LoadPreviewList(list, dir.file("PreviewSkin.ini").c_str());
    // Only two sections are kept: [skin4], with an empty Url, and [skin50] are left out.
    ASSERT_EQ(list.size(), 2u);
    // Entries are ordered by their section number, not by their order in the file.
    EXPECT_EQ(list[0]->index, 3);
    EXPECT_EQ(list[1]->index, 7);
    // The section's own number, whatever its place in the list; an address no
    // entry has is not found.
    EXPECT_EQ(KNChangeSkinDialog::FindSkinIndexByUrl(list, "http://h/skin3.zip"), 3);
    EXPECT_EQ(KNChangeSkinDialog::FindSkinIndexByUrl(list, "http://h/skin7.zip"), 7);
    // The address must match exactly, case included.
    EXPECT_EQ(KNChangeSkinDialog::FindSkinIndexByUrl(list, "HTTP://h/skin7.zip"), -1);
    EXPECT_EQ(KNChangeSkinDialog::FindSkinIndexByUrl(list, "http://h/skin4.zip"), -1);
    // Images and addresses are collected in the list's order, so index 0 is section 3's image and
    // index 1 is section 7's address.
    EXPECT_EQ(Kestrin::UI::Dialogs::CollectPreviewImages(list)[0], CString("a.png"));
    EXPECT_EQ(Kestrin::UI::Dialogs::CollectPreviewUrls(list)[1], CString("http://h/skin7.zip"));
}

}  // namespace
