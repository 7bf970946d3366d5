// What the main window's buttons and settings menu do, with the real host:
// pages through the shell, the about box, the change of account, the balance
// query against the SIP stand-in, and the notices without a network.
#include "HostedMainWindow.h"

#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNChangeSkinDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNConfigurationDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"
#include "core/ServiceSettings.h"

#include <functional>

namespace {

using Kestrin::UI::Dialogs::KNMainDialog;

RECT ScreenClientOf(HWND h) {
    RECT r{};
    ::GetClientRect(h, &r);
    ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT ScreenRectOf(HWND h) {
    RECT r{};
    ::GetWindowRect(h, &r);
    return r;
}

TEST_F(HostedMainWindowTest, MenuPagesOpenInTheBrowserOnTheWebBase) {
    MakeHost();
    const std::string base = ServiceSettings::Get().webBase.GetString();
    const struct {
        UINT command;
        std::string page;
    } cases[] = {
        {32794, base + "vonari/qitagongn-174.html"},
        {32805, base + "feilv/"},
        {32806, ServiceSettings::Get().shopPage.GetString()},
        {32807, base + "vonari/qitagongn-174.html"},
    };
    for (const auto& c : cases) {
        shell_.opened.clear();
        Main()->SendMessage(WM_COMMAND, c.command);
        ASSERT_EQ(1u, shell_.opened.size()) << c.command;
        EXPECT_EQ(c.page, shell_.opened[0]) << c.command;
        EXPECT_EQ(SW_SHOWNORMAL, shell_.shows[0]);
    }
    // The earn-credit link of the header carries the account.
    Inside(Main()).AccountNumber() = "13800138000";
    shell_.opened.clear();
    Main()->OnTextLinkClick(1);
    ASSERT_EQ(1u, shell_.opened.size());
    EXPECT_EQ(base + "pcclient/redirection.php?type=test&userid=13800138000", shell_.opened[0]);
}

// The shown pop-up menu of this thread, if any.
HWND ShownMenu() {
    HWND menu = ::FindWindowA("#32768", nullptr);
    return menu != nullptr && ::IsWindowVisible(menu) ? menu : nullptr;
}

std::vector<UINT> MenuCommands(HWND menuWindow) {
    std::vector<UINT> ids;
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) ids.push_back(::GetMenuItemID(menu, i));
    return ids;
}

// The menus open where the pointer is, as a user's click or the tray leaves
// it, and a command chosen with the keys reaches the main window.
TEST_F(HostedMainWindowTest, SettingsAndTrayMenusOpenAtThePointerAndRunTheChosenCommand) {
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    ASSERT_TRUE(PumpUntil([&] { return !ProbeMain()["state"]["balance"].asString().empty(); }, 15000));
    Main()->SetWindowPos(nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PumpPending();
    SaveShotIfAsked(MainHwnd(), "main_logged_in_wide");
    // The expand button at the bottom of the left panel narrows the window
    // and widens it again.
    for (const int width : {KNMainDialog::kCompactWidth, KNMainDialog::kWideWidth}) {
        ClickAt(MainHwnd(), 266, 487);
        RECT r{};
        ::GetClientRect(MainHwnd(), &r);
        EXPECT_EQ(width, r.right);
        if (width == KNMainDialog::kCompactWidth) SaveShotIfAsked(MainHwnd(), "main_logged_in_compact");
    }
    const std::string base = ServiceSettings::Get().webBase.GetString();
    shell_.opened.clear();

    struct MenuCase {
        const char* name;
        bool hiddenBefore;  // the tray menu also serves a hidden window
        std::function<void()> open;
        POINT pointer;
        std::vector<UINT> commands;  // separators as 0
        int downs;                   // arrow presses to the chosen item
    };
    const RECT client = ScreenClientOf(MainHwnd());
    const MenuCase cases[] = {
        // The settings button, lower left of the window, clicked.
        {"settings_menu", false, [&] { ClickAt(MainHwnd(), 21, 487); }, POINT{client.left + 21, client.top + 487},
         {32840, 32794, 32805, 32806, 32795, 32808}, 2},
        // What the host does on a right press on the tray icon.
        {"tray_menu", true, [&] { Main()->ShowTrayMenu(); }, POINT{900, 800}, {32791, 0, 32790}, 1},
    };
    for (const MenuCase& c : cases) {
        ::SetCursorPos(c.pointer.x, c.pointer.y);
        Main()->ShowWindow(c.hiddenBefore ? SW_HIDE : SW_SHOW);
        PumpPending();
        RECT seen{};
        std::vector<UINT> commands;
        ScriptedSteps script(ShownMenu, {
                                            [&](HWND menu) {
                                                ::GetWindowRect(menu, &seen);
                                                commands = MenuCommands(menu);
                                                SaveShotIfAsked(menu, c.name);
                                            },
                                            [&](HWND menu) {
                                                for (int i = 0; i < c.downs; ++i) PostKey(menu, VK_DOWN);
                                            },
                                            [&](HWND menu) { PostKey(menu, VK_RETURN); },
                                        });
        c.open();
        ASSERT_TRUE(PumpUntil([&] { return script.Done() && ShownMenu() == nullptr; }, 15000)) << c.name;
        PumpPending();
        EXPECT_EQ(c.pointer.x, seen.left) << c.name;
        EXPECT_EQ(c.pointer.y, seen.top) << c.name;
        EXPECT_EQ(c.commands, commands) << c.name;
        // Both chosen items leave the window shown.
        EXPECT_TRUE(Main()->IsWindowVisible()) << c.name;
    }
    // The settings menu's second item is the help page; the tray menu's
    // first shows the window.
    ASSERT_EQ(1u, shell_.opened.size());
    EXPECT_EQ(base + "vonari/qitagongn-174.html", shell_.opened[0]);
}

TEST_F(HostedMainWindowTest, AboutBoxSettingsWindowAndSkinChooserOpenBesideTheWindow) {
    MakeHost();
    Main()->ShowWindow(SW_SHOW);
    PumpPending();
    RECT work{};
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    // Where the screen has room each opens at its place beside the window;
    // in the top left corner the settings window and the skin chooser would
    // open partly off the screen, and go only as far right as they must.
    const struct {
        const char* name;
        int x, y;
        bool room;
    } places[] = {{"with room", work.left + 300, work.top + 400, true}, {"top left", work.left, work.top, false}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        Main()->SetWindowPos(nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        const RECT client = ScreenClientOf(MainHwnd());

        Main()->SendMessage(WM_COMMAND, 32808);
        Kestrin::UI::Dialogs::KNMessageBox* about = host_->GetThirdBox();
        ASSERT_TRUE(about->IsWindowVisible());
        EXPECT_EQ("Vonari 3.2.0", std::string(about->GetLine(0)));
        EXPECT_EQ(std::string(ServiceSettings::Get().aboutLine2), std::string(about->GetLine(1)));
        RECT box = ScreenRectOf(about->GetSafeHwnd());
        EXPECT_EQ(client.left + 15, box.left);
        EXPECT_EQ(client.bottom - 356, box.top);
        EXPECT_EQ(260, box.right - box.left);
        EXPECT_EQ(110, box.bottom - box.top);

        Main()->SendMessage(WM_COMMAND, 32840);
        HWND settings = Main()->SettingsWindow()->GetSafeHwnd();
        ASSERT_TRUE(::IsWindowVisible(settings));
        box = ScreenRectOf(settings);
        EXPECT_EQ(place.room ? client.left - 85 : work.left, box.left);
        EXPECT_EQ(client.bottom - 456, box.top);
        EXPECT_EQ(467, box.right - box.left);
        EXPECT_EQ(290, box.bottom - box.top);

        // The skins button, clicked.
        ClickAt(MainHwnd(), 222, 9);
        HWND chooser = reinterpret_cast<CWnd*>(Main()->SkinChooser())->GetSafeHwnd();
        ASSERT_TRUE(::IsWindowVisible(chooser));
        box = ScreenRectOf(chooser);
        EXPECT_EQ(place.room ? client.left - 170 : work.left, box.left);
        EXPECT_EQ(client.bottom - 456, box.top);
        EXPECT_EQ(700, box.right - box.left);
        EXPECT_EQ(350, box.bottom - box.top);
        for (HWND h : {about->GetSafeHwnd(), settings, chooser}) ::ShowWindow(h, SW_HIDE);
    }
}

TEST_F(HostedMainWindowTest, ChangeOfAccountAsksTheHostAndIsRefusedInACall) {
    MakeHost();
    Main()->ShowWindow(SW_SHOW);
    Main()->SendMessage(WM_COMMAND, 32795);
    Kestrin::UI::Dialogs::KNMessageBox* ask = host_->GetLogoutBox();
    EXPECT_TRUE(ask->IsWindowVisible());
    EXPECT_FALSE(std::string(ask->GetLine(0)).empty());
    ask->ShowWindow(SW_HIDE);

    Main()->CallDialling();
    Main()->SendMessage(WM_COMMAND, 32795);
    EXPECT_FALSE(ask->IsWindowVisible());
    EXPECT_TRUE(host_->GetNoticeBox()->IsWindowVisible());
}

TEST_F(HostedMainWindowTest, WithoutANetworkSignInAndBalanceOnlySaySo) {
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    ASSERT_TRUE(PumpUntil([&] { return !ProbeMain()["state"]["balance"].asString().empty(); }, 15000));
    const std::string balance = ProbeMain()["state"]["balance"].asString();
    network_.connected = false;
    const size_t signIns = Services().RequestsFor("account", "/Application/sign.do").size();

    // The balance button.
    ClickAt(MainHwnd(), 76, 61);
    EXPECT_TRUE(host_->GetNoticeBox()->IsWindowVisible());
    EXPECT_EQ("网络不可用", std::string(host_->GetNoticeBox()->GetLine(0)));
    EXPECT_FALSE(Inside(Main()).BusyAnimation().IsWindowVisible());
    const Json::Value balancePanel = ControlOf(ProbeMain(), "panel", 0);
    host_->GetNoticeBox()->ShowWindow(SW_HIDE);

    // The sign-in, as the credit page asks for it.
    Main()->OnButtonClick(KNMainDialog::SignInButton);
    EXPECT_TRUE(host_->GetNoticeBox()->IsWindowVisible());
    EXPECT_FALSE(Inside(Main()).IsSignInRunning());
    EXPECT_EQ(balance, ProbeMain()["state"]["balance"].asString());
    EXPECT_EQ(signIns, Services().RequestsFor("account", "/Application/sign.do").size());
}

TEST_F(HostedMainWindowTest, TheBalanceButtonShowsTheAnimationThenBalanceAndLevel) {
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    // The login's own query answered first.
    ASSERT_TRUE(PumpUntil([&] { return !ProbeMain()["state"]["balance"].asString().empty(); }, 15000));
    Inside(Main()).BalanceText().Empty();
    Inside(Main()).UserLevel() = 11;

    // Pressed and released with nothing between, so the answer cannot come
    // before the look is read.
    Main()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(76, 61));
    Main()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(76, 61));
    // At once: the animation plays where the balance was, the watchdog runs.
    EXPECT_TRUE(Inside(Main()).BusyAnimation().IsWindowVisible());
    EXPECT_TRUE(Inside(Main()).BusyAnimation().IsPlaying());
    bool watchdog = false;
    const Json::Value host = Snapshot(host_->GetSafeHwnd());
    for (const Json::Value& t : host["timers"]) watchdog |= t["id"].asInt() == 104;
    EXPECT_TRUE(watchdog);
    // Then the service's answer.
    ASSERT_TRUE(PumpUntil([&] { return !ProbeMain()["state"]["balance"].asString().empty(); }, 15000));
    const Json::Value state = ProbeMain()["state"];
    EXPECT_EQ("12.50", state["balance"].asString());
    const Json::Value account = Services().GetJson("/state/account?number=13800138000");
    EXPECT_EQ(account["level"].asInt(), state["userLevel"].asInt());
    EXPECT_FALSE(Inside(Main()).BusyAnimation().IsWindowVisible());
    EXPECT_FALSE(Inside(Main()).BusyAnimation().IsPlaying());
}

TEST_F(HostedMainWindowTest, TheSignInOfTheCreditPageReachesTheServiceOnce) {
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    const size_t before = Services().RequestsFor("account", "/Application/sign.do").size();
    Main()->OnButtonClick(KNMainDialog::SignInButton);
    // A second press while it runs does nothing.
    Main()->OnButtonClick(KNMainDialog::SignInButton);
    ASSERT_TRUE(PumpUntil([&] { return !Inside(Main()).IsSignInRunning(); }, 20000));
    EXPECT_EQ(before + 1, Services().RequestsFor("account", "/Application/sign.do").size());
    EXPECT_NE(-1, Inside(Main()).CreditPage()->GetSignResult().Find("签到"));
    EXPECT_FALSE(ProbeMain()["state"]["balance"].asString().empty());
}

}  // namespace

namespace {

// The pop-ups a logout must close, shown as the subscriber left them.
TEST_F(HostedMainWindowTest, ALogoutClosesThePopupsAndTheAdvertisementStaysAway) {
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    Main()->SendMessage(WM_COMMAND, 32840);
    ClickAt(MainHwnd(), 222, 9);
    Main()->ShowWebAdvertWindow();
    PumpPending();
    const struct {
        const char* name;
        HWND window;
    } popups[] = {{"settings", Main()->SettingsWindow()->GetSafeHwnd()},
                  {"skin chooser", Main()->SkinChooser()->GetSafeHwnd()},
                  {"advertisement", Kestrin::UI::Dialogs::Inside(Main()).WebAdvert()->GetSafeHwnd()}};
    for (const auto& p : popups) ASSERT_TRUE(::IsWindowVisible(p.window)) << p.name;

    host_->Logout();
    PumpPending();
    for (const auto& p : popups) EXPECT_FALSE(::IsWindowVisible(p.window)) << p.name << " outlived the logout";

    // Its time come after the logout, the advertisement does not show over
    // the login window.
    Main()->ShowWebAdvertWindow();
    PumpPending();
    EXPECT_FALSE(::IsWindowVisible(popups[2].window));
}

}  // namespace
