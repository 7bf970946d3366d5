// The pop-ups a subscriber opens only on demand (conference window, member
// picker, skin chooser, settings window): none stands at idle after login;
// each is made at its first opening, once, with the skin of that moment,
// and the next account finds the same window.
#include "GroupsConfFixture.h"

#include "../support/TestPaths.h"

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNChangeSkinDialog.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNConfigurationDialog.h"
#include "core/AppGlobals.h"
#include "skin/DialogRegistry.h"
#include "skin/SkinManager.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using Kestrin::UI::SkinManager;
using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;
using Kestrin::UI::Dialogs::KNChangeSkinDialog;
using Kestrin::UI::Dialogs::KNConfigurationDialog;
using Kestrin::UI::Dialogs::KNMainDialog;
using Kestrin::UI::Dialogs::KNMemManagerDialog;

const char kDemo[] = "13800138000";
const char kDemoPassword[] = "123456";

// The top-level windows of this process with that title (GBK), shown or not.
int WindowsTitled(const std::string& title) {
    struct Search {
        std::string title;
        int count;
    } search{title, 0};
    ::EnumWindows(
        [](HWND h, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(h, &pid);
            char text[64] = {};
            ::GetWindowTextA(h, text, sizeof text);
            if (pid == ::GetCurrentProcessId() && s->title == text) ++s->count;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.count;
}

// How far a window's background picture is from a skin picture: both drawn
// at the same size, the mean difference per channel over a grid of points.
// The picture the window holds is read, not the screen, where other
// windows may stand in front.
double DistanceFrom(Gdiplus::Image* held, const std::string& skinPicture) {
    const std::string path = test_paths::BuildDir() + "dist\\Skins\\Default\\" + skinPicture;
    const std::wstring wide(path.begin(), path.end());
    Gdiplus::Bitmap picture(wide.c_str());
    if (held == nullptr || picture.GetLastStatus() != Gdiplus::Ok) {
        ADD_FAILURE() << "no picture held, or none at " << path;
        return 1e9;
    }
    const int w = 200;
    const int h = 200;
    Gdiplus::Bitmap a(w, h, PixelFormat32bppARGB);
    Gdiplus::Bitmap b(w, h, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics ga(&a);
        ga.DrawImage(held, 0, 0, w, h);
        Gdiplus::Graphics gb(&b);
        gb.DrawImage(&picture, 0, 0, w, h);
    }
    double sum = 0;
    int n = 0;
    for (int y = 1; y < h; y += 4) {
        for (int x = 1; x < w; x += 4) {
            Gdiplus::Color ca;
            Gdiplus::Color cb;
            a.GetPixel(x, y, &ca);
            b.GetPixel(x, y, &cb);
            sum += std::abs(ca.GetR() - cb.GetR()) + std::abs(ca.GetG() - cb.GetG()) +
                   std::abs(ca.GetB() - cb.GetB());
            ++n;
        }
    }
    return sum / (3.0 * n);
}

class PopupsOnDemandTest : public GroupsConfTest {
protected:
    void TearDown() override {
        // Back to the default look for the tests that follow.
        if (switched_) {
            SkinManager::Instance()->ApplyTheme((test_paths::BuildDir() + "dist\\Skins\\Default\\skin0.ini").c_str());
            DialogRegistry::Instance()->NotifySkinChanged();
        }
        GroupsConfTest::TearDown();
    }

    // One pop-up: its title, how the subscriber opens and closes it, and
    // the window once made.
    struct Popup {
        const char* name;
        std::string title;  // GBK
        std::function<void()> open;
        std::function<void()> close;
        std::function<CWnd*()> made;
        // The skin's background picture of the window and the one the window
        // holds; none for the chooser, whose picture is its own, and the
        // settings window, whose pictures are the same in every shipped skin.
        std::string background;
        std::function<Gdiplus::Image*()> held;
    };
    std::vector<Popup> Popups() {
        HWND main = Main()->GetSafeHwnd();
        return {
            {"conference window", "群呼",
             [this] {
                 PressGroupTab();
                 ASSERT_TRUE(DoubleClickRow(PageTree(), Utf8("家人(3)")));
             },
             [this] { ClickButton(Main()->ConferenceWindowIfMade()->GetSafeHwnd(), KNCallFriendGroupDialog::CloseButton); },
             [this] { return Main()->ConferenceWindowIfMade(); }, "CallFriendGroupBackground.png",
             [this] { return Main()->ConferenceWindowIfMade()->m_background.get(); }},
            {"member picker", "成员管理",
             [this] {
                 ASSERT_NE(nullptr, Main()->ConferenceWindowIfMade());
                 ClickButton(Main()->ConferenceWindowIfMade()->GetSafeHwnd(), KNCallFriendGroupDialog::PickerButton);
             },
             [this] { ClickButton(Main()->MemberPickerIfMade()->GetSafeHwnd(), KNMemManagerDialog::CancelButton); },
             [this] { return Main()->MemberPickerIfMade(); }, "MemWndBackground.png",
             [this] { return Main()->MemberPickerIfMade()->m_background.get(); }},
            {"skin chooser", "皮肤设置", [main] { ClickButton(main, KNMainDialog::SkinButton); },
             [this] {
                 ClickButton(reinterpret_cast<CWnd*>(Main()->SkinChooserIfMade())->GetSafeHwnd(),
                             KNChangeSkinDialog::ExitButton);
             },
             [this] { return reinterpret_cast<CWnd*>(Main()->SkinChooserIfMade()); }, "", nullptr},
            // The settings menu's command, as the menu sends it.
            {"settings window", "设置", [main] { ::SendMessageA(main, WM_COMMAND, 32840, 0); },
             [this] {
                 // Its close button, 25 x 18 at the top right.
                 HWND settings = Main()->SettingsWindowIfMade()->GetSafeHwnd();
                 RECT client{};
                 ::GetClientRect(settings, &client);
                 ClickAt(settings, client.right - 13, 9);
             },
             [this] { return Main()->SettingsWindowIfMade(); }, "", nullptr},
        };
    }
    bool Shown(const Popup& p) {
        return PumpUntil([&] { return p.made() != nullptr && p.made()->IsWindowVisible(); }, 10000);
    }
    void LogOutAndIn() {
        host_->Logout();
        PumpPending();
        ASSERT_FALSE(Main()->IsWindowVisible());
        g_user = kDemo;
        g_password = kDemoPassword;
        host_->Login(kDemo, kDemoPassword);
        ASSERT_TRUE(PumpUntil(
            [this] { return host_->IsLoggedIn() && Main()->IsWindowVisible() && !Main()->IsLoginGroupReloadRunning(); },
            30000));
    }
    // A click on the chooser's tile of the second built-in skin (Jade).
    void SwitchToJade() {
        HWND chooser = reinterpret_cast<CWnd*>(Main()->SkinChooserIfMade())->GetSafeHwnd();
        const CPoint o = KNChangeSkinDialog::TileOrigin(1);
        switched_ = true;
        ClickAt(chooser, o.x + 110, o.y + 60);
        ASSERT_TRUE(PumpUntil([] {
            return std::string(SkinManager::Instance()->GetSkinInfo()->CallFriendGroupBackground).find("Jade") !=
                   std::string::npos;
        }));
    }

    bool switched_ = false;
};

TEST_F(PopupsOnDemandTest, NoneStandsAtIdleAfterLoginAndEachOpeningReusesTheOneMadeFirst) {
    LogInAs(kDemo, kDemoPassword);
    std::vector<Popup> popups = Popups();
    for (const Popup& p : popups) {
        EXPECT_EQ(0, WindowsTitled(p.title)) << p.name;
        EXPECT_EQ(nullptr, p.made()) << p.name;
    }
    for (const Popup& p : popups) {
        SCOPED_TRACE(p.name);
        p.open();
        ASSERT_TRUE(Shown(p));
        CWnd* first = p.made();
        HWND firstHwnd = first->GetSafeHwnd();
        // Made with the skin of the moment, the default one.
        if (p.held) {
            EXPECT_LT(DistanceFrom(p.held(), p.background), DistanceFrom(p.held(), "Jade\\" + p.background));
        }
        p.close();
        ASSERT_TRUE(PumpUntil([&] { return !first->IsWindowVisible(); }));
        p.open();
        ASSERT_TRUE(Shown(p));
        EXPECT_EQ(first, p.made());
        EXPECT_EQ(firstHwnd, p.made()->GetSafeHwnd());
        EXPECT_EQ(1, WindowsTitled(p.title));
        if (&p != &popups[0]) p.close();  // the picker opens from the conference window
    }

    // The next account's openings find the same windows.
    std::vector<HWND> made;
    for (const Popup& p : popups) made.push_back(p.made()->GetSafeHwnd());
    for (const Popup& p : popups) {
        if (p.made()->IsWindowVisible()) p.close();
    }
    LogOutAndIn();
    for (size_t i = 0; i < popups.size(); ++i) {
        SCOPED_TRACE(popups[i].name);
        EXPECT_TRUE(::IsWindow(made[i]));
        popups[i].open();
        ASSERT_TRUE(Shown(popups[i]));
        EXPECT_EQ(made[i], popups[i].made()->GetSafeHwnd());
        EXPECT_EQ(1, WindowsTitled(popups[i].title));
    }
}

TEST_F(PopupsOnDemandTest, AWindowFirstOpenedAfterASkinSwitchShowsTheNewSkin) {
    LogInAs(kDemo, kDemoPassword);
    std::vector<Popup> popups = Popups();
    const Popup& chooser = popups[2];
    chooser.open();
    ASSERT_TRUE(Shown(chooser));
    SwitchToJade();
    chooser.close();
    for (const Popup& p : popups) {
        // The chooser itself was made before: its buttons keep their pictures.
        if (&p == &chooser) continue;
        SCOPED_TRACE(p.name);
        p.open();
        ASSERT_TRUE(Shown(p));
        if (!p.held) continue;
        EXPECT_LT(DistanceFrom(p.held(), "Jade\\" + p.background), DistanceFrom(p.held(), p.background));
    }
}

// Windows already made when the skin changes take the new look too: the
// chooser's own buttons and the settings window's, open or hidden.
TEST_F(PopupsOnDemandTest, WindowsMadeBeforeASkinSwitchTakeItsLook) {
    LogInAs(kDemo, kDemoPassword);
    std::vector<Popup> popups = Popups();
    const Popup& chooser = popups[2];
    const Popup& settings = popups[3];
    settings.open();
    ASSERT_TRUE(Shown(settings));
    settings.close();
    chooser.open();
    ASSERT_TRUE(Shown(chooser));
    const KNChangeSkinDialog* chooserWindow = Main()->SkinChooserIfMade();
    const KNConfigurationDialog* settingsWindow = Main()->SettingsWindowIfMade();
    struct Case {
        const char* what;
        std::function<const Kestrin::UI::Controls::KNButton&()> button;
        std::function<CString()> picture;  // as the skin of the moment names it
        std::string before;
    };
    const auto skin = [] { return SkinManager::Instance()->GetSkinInfo(); };
    std::vector<Case> cases = {
        {"chooser's 上一页", [&]() -> const auto& { return chooserWindow->GetButton(KNChangeSkinDialog::PreviousButton); },
         [&] { return skin()->WndBtnNormalDefaultImage; }},
        {"chooser's close button", [&]() -> const auto& { return chooserWindow->GetButton(KNChangeSkinDialog::ExitButton); },
         [&] { return skin()->WndTopBtnExitDefaultImage; }},
        {"settings window's close button",
         [&]() -> const auto& { return settingsWindow->GetButton(KNConfigurationDialog::CloseButton); },
         [&] { return skin()->WndTopBtnExitDefaultImage; }},
        {"settings window's minimise button",
         [&]() -> const auto& { return settingsWindow->GetButton(KNConfigurationDialog::HideButton); },
         [&] { return skin()->WndTopBtnMiniDefaultImage; }},
    };
    for (Case& c : cases) c.before = c.picture().GetString();
    SwitchToJade();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string now = c.picture().GetString();
        ASSERT_NE(c.before, now) << "the two skins name one picture";
        // The button draws the file the new skin names...
        EXPECT_EQ(now, c.button().m_normalImage.GetString());
        // ...and where the two skins' files differ, its picture is the new one
        // (the shipped title-bar buttons are alike in both skins).
        Gdiplus::Image* held = c.button().m_normalBitmap.Image();
        const double toNew = DistanceFrom(held, now);
        const double toOld = DistanceFrom(held, c.before);
        if (toNew != toOld) {
            EXPECT_LT(toNew, toOld);
        }
    }
    // 上一页's two pictures do differ: the look itself changed.
    EXPECT_LT(DistanceFrom(cases[0].button().m_normalBitmap.Image(), cases[0].picture().GetString()),
              DistanceFrom(cases[0].button().m_normalBitmap.Image(), cases[0].before));
}

}  // namespace
