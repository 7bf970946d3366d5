// The main window's close button, the tray menu's commands and the
// close-notice box they open, with the real host: config.ini, the window
// and the host's WM_CLOSE read back.
#include "HostedMainWindow.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "core/ConfigFile.h"

namespace {

using Kestrin::UI::Dialogs::Inside;
using Kestrin::UI::Dialogs::KNMainDialog;

std::string Stored(const char* key) {
    char buffer[kConfigValueBufferSize] = {};
    return ReadConfigValueScrambled("state_config", key, buffer, "config.ini").GetString();
}

bool HasKey(const char* key) {
    char buffer[256] = {};
    ::GetPrivateProfileStringA("state_config", key, "<none>", buffer, sizeof buffer, ConfigIniPath().c_str());
    return std::string(buffer) != "<none>";
}

HWND CloseBox() { return FindShownWindowWithChild(1078); }

std::function<void(HWND)> ClickIn(int id) {
    return [id](HWND box) { ClickControl(::GetDlgItem(box, id)); };
}

// The close button of the main window, pressed and released.
void PressClose(HWND main) { ClickAt(main, 272, 9); }

struct CloseCase {
    const char* name;
    const char* exitChoice;  // stored "Direct_Exit", null: none
    const char* askChoice;   // stored "Save_Config", null: none
    bool askAgain;           // command 32812 before the press
    std::vector<int> clicks;  // in the box, when one opens
    bool boxOpens;
    // After the press:
    const char* storedExit;  // null: still missing
    const char* storedAsk;
    bool shown;
    int hostCloses;
};

class CloseFlow : public HostedMainWindowTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseFlow, EndsAsTheStartAndTheAnswerSay) {
    const CloseCase& c = GetParam();
    if (c.exitChoice != nullptr) WriteConfigValueScrambled("state_config", "Direct_Exit", c.exitChoice, "config.ini");
    if (c.askChoice != nullptr) WriteConfigValueScrambled("state_config", "Save_Config", c.askChoice, "config.ini");
    MakeHost();
    Main()->ShowWindow(SW_SHOW);
    PumpPending();
    if (c.askAgain) Main()->SendMessage(WM_COMMAND, 32812);

    bool opened = false;
    std::vector<std::function<void(HWND)>> steps{[&opened](HWND) { opened = true; }};
    for (int id : c.clicks) steps.push_back(ClickIn(id));
    ScriptedSteps script(&CloseBox, steps);
    PressClose(MainHwnd());
    PumpUntil([&] { return !c.boxOpens || script.Done(); });

    EXPECT_EQ(c.boxOpens, opened);
    EXPECT_EQ(nullptr, CloseBox());
    if (c.storedExit == nullptr) {
        EXPECT_EQ(c.exitChoice != nullptr, HasKey("Direct_Exit"));
    } else {
        EXPECT_EQ(c.storedExit, Stored("Direct_Exit"));
    }
    if (c.storedAsk == nullptr) {
        EXPECT_EQ(c.askChoice != nullptr, HasKey("Save_Config"));
    } else {
        EXPECT_EQ(c.storedAsk, Stored("Save_Config"));
    }
    EXPECT_EQ(c.shown, Main()->IsWindowVisible() != FALSE);
    EXPECT_EQ(c.hostCloses, HostCloses());
    if (c.hostCloses > 0) {
        EXPECT_EQ("0", Stored("LoginSuccessful"));
        EXPECT_EQ("0", Stored("appRun"));
    } else {
        EXPECT_FALSE(HasKey("appRun"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CloseFlow,
    testing::Values(
        CloseCase{"FreshTrayRemembered", nullptr, nullptr, false, {1078, 1068, IDOK}, true, "1", "0", false, 0},
        CloseCase{"FreshQuitNotRemembered", nullptr, nullptr, false, {IDOK}, true, nullptr, nullptr, true, 1},
        CloseCase{"FreshQuitRemembered", nullptr, nullptr, false, {1068, IDOK}, true, "0", "0", true, 1},
        CloseCase{"FreshRememberThenCancel", nullptr, nullptr, false, {1068, 1078, IDCANCEL}, true, nullptr, nullptr,
                  true, 0},
        CloseCase{"RememberedTray", "1", "0", false, {}, false, "1", "0", false, 0},
        CloseCase{"RememberedQuit", "0", "0", false, {}, false, "0", "0", true, 1},
        CloseCase{"RememberedNothing", nullptr, "0", false, {}, false, nullptr, "0", true, 0},
        CloseCase{"AskAgainTrayNotRemembered", "0", "0", true, {1078, IDOK}, true, "0", "1", false, 0},
        CloseCase{"AskAgainTrayRemembered", "0", "0", true, {1078, 1068, IDOK}, true, "1", "0", false, 0},
        CloseCase{"BadChoicesAsk", "2", "abc", false, {1078, IDOK}, true, "2", "abc", false, 0}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(HostedMainWindowTest, ARememberedTrayChoiceHidesAgainWithoutAsking) {
    MakeHost();
    Main()->ShowWindow(SW_SHOW);
    {
        ScriptedSteps script(&CloseBox, {ClickIn(1078), ClickIn(1068), ClickIn(IDOK)});
        PressClose(MainHwnd());
        ASSERT_TRUE(PumpUntil([&] { return script.Done(); }));
    }
    PumpUntil([&] { return !Main()->IsWindowVisible(); });
    Main()->ShowWindow(SW_SHOW);
    bool asked = false;
    ScriptedSteps watch(&CloseBox, {[&asked](HWND box) {
                                       asked = true;
                                       ClickControl(::GetDlgItem(box, IDCANCEL));
                                   }});
    PressClose(MainHwnd());
    PumpPending();
    EXPECT_FALSE(asked);
    EXPECT_FALSE(Main()->IsWindowVisible());
}

TEST_F(HostedMainWindowTest, CancelLeavesTheNextPressAskingAgain) {
    MakeHost();
    Main()->ShowWindow(SW_SHOW);
    for (int round = 0; round < 2; ++round) {
        ScriptedSteps script(&CloseBox, {ClickIn(IDCANCEL)});
        PressClose(MainHwnd());
        EXPECT_TRUE(PumpUntil([&] { return script.Done(); })) << "round " << round;
        EXPECT_TRUE(Main()->IsWindowVisible());
    }
    EXPECT_FALSE(HasKey("Save_Config"));
}

TEST_F(HostedMainWindowTest, ASecondPressWhileTheBoxIsOpenOpensNoSecondBox) {
    MakeHost();
    Main()->ShowWindow(SW_SHOW);
    int boxes = 0;
    ScriptedSteps script(&CloseBox, {[this](HWND) {
                                         // The user presses close again on the main window:
                                         // a click of its own, no double-click.
                                         PostPress(MainHwnd(), POINT{272, 9});
                                         ::PostMessageA(MainHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(272, 9));
                                     },
                                     [&boxes](HWND) {
                                         ::EnumThreadWindows(
                                             ::GetCurrentThreadId(),
                                             [](HWND h, LPARAM p) -> BOOL {
                                                 if (::IsWindowVisible(h) && ::GetDlgItem(h, 1078) != nullptr) {
                                                     ++*reinterpret_cast<int*>(p);
                                                 }
                                                 return TRUE;
                                             },
                                             reinterpret_cast<LPARAM>(&boxes));
                                     },
                                     ClickIn(IDCANCEL)});
    PressClose(MainHwnd());
    ASSERT_TRUE(PumpUntil([&] { return script.Done(); }));
    EXPECT_EQ(1, boxes);
    EXPECT_EQ(0, HostCloses());
}

TEST_F(HostedMainWindowTest, ACallOrAConferenceRefusesTheClose) {
    MakeHost();
    Main()->ShowWindow(SW_SHOW);
    bool asked = false;
    ScriptedSteps watch(&CloseBox, {[&asked](HWND box) {
                                       asked = true;
                                       ClickControl(::GetDlgItem(box, IDCANCEL));
                                   }});
    Main()->CallDialling();
    PressClose(MainHwnd());
    EXPECT_TRUE(host_->GetNoticeBox()->IsWindowVisible());
    EXPECT_EQ("通话中无法关闭！", std::string(host_->GetNoticeBox()->GetLine(0)));
    host_->GetNoticeBox()->ShowWindow(SW_HIDE);

    Main()->CallOver();
    Main()->ConferenceWindow()->running = true;
    PressClose(MainHwnd());
    EXPECT_TRUE(Main()->ConferenceWindow()->IsStatusShown());
    EXPECT_EQ("正在群呼通话，无法关闭！", std::string(Main()->ConferenceWindow()->GetStatusText()));
    EXPECT_FALSE(host_->GetNoticeBox()->IsWindowVisible());
    Main()->ConferenceWindow()->running = false;

    EXPECT_FALSE(asked);
    EXPECT_TRUE(Main()->IsWindowVisible());
    EXPECT_EQ(0, HostCloses());
    EXPECT_FALSE(HasKey("Direct_Exit"));
}

TEST_F(HostedMainWindowTest, TheCloseNoticeOpensOverTheMainWindowWhollyOnItsScreen) {
    MakeHost();
    Main()->ShowWindow(SW_SHOW);
    StagedScreens screens;
    screens.mainWindow = MainHwnd();
    CScopedSeam<IScreens> seam(&screens);
    const struct {
        const char* name;
        POINT main;  // where the main window's top left corner is
        RECT monitor;
        RECT work;
    } cases[] = {
        {"the middle of the primary screen", {500, 200}, {0, 0, 1280, 960}, {0, 0, 1280, 930}},
        {"half off the primary screen's left edge", {-200, 100}, {0, 0, 1280, 960}, {0, 0, 1280, 930}},
        {"a second screen to the right", {1500, 150}, {1280, 0, 2560, 1024}, {1280, 0, 2560, 984}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screens.mainMonitor = c.monitor;
        screens.mainWork = c.work;
        Main()->SetWindowPos(nullptr, c.main.x, c.main.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        CRect box;
        ScriptedSteps script(&CloseBox, {[&box](HWND h) {
                                             ::GetWindowRect(h, &box);
                                             ClickControl(::GetDlgItem(h, IDCANCEL));
                                         }});
        PressClose(MainHwnd());
        ASSERT_TRUE(PumpUntil([&] { return script.Done(); }));
        CRect main;
        Main()->GetWindowRect(&main);
        const CRect work(c.work);
        EXPECT_TRUE(box.left >= work.left && box.top >= work.top && box.right <= work.right &&
                    box.bottom <= work.bottom)
            << "(" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom
            << ") is not wholly on the work area";
        // Over the main window's middle, as far as the work area lets it.
        if (main.CenterPoint().x - box.Width() / 2 >= work.left) {
            EXPECT_LE(std::abs(box.CenterPoint().x - main.CenterPoint().x), 1) << box.left << " across " << main.left;
        }
        EXPECT_LE(std::abs(box.CenterPoint().y - main.CenterPoint().y), 1) << box.top << " down " << main.top;
    }
}

// 显示 gives the keys back to the control that had them when the window went
// to the tray. A close press that leaves the window where it was, or a window
// that came back some other way, leaves no older control behind to take them
// from the one the subscriber went on with.
TEST_F(HostedMainWindowTest, TrayShowGivesTheKeysToTheControlThatHadThemWhenTheWindowWent) {
    MakeHost();
    Main()->ShowWindow(SW_SHOW);
    PumpPending();
    const HWND first = Inside(Main()).SpeakerSlider().GetSafeHwnd();
    const HWND later = Inside(Main()).MicrophoneSlider().GetSafeHwnd();
    auto pressCloseAnswering = [this](std::vector<int> clicks) {
        std::vector<std::function<void(HWND)>> steps;
        for (int id : clicks) steps.push_back(ClickIn(id));
        ScriptedSteps script(&CloseBox, steps);
        PressClose(MainHwnd());
        return PumpUntil([&] { return script.Done(); });
    };
    const struct {
        const char* name;
        // Done while `first` has the keys; the window may stay or go.
        std::function<bool()> leave;
    } cases[] = {
        {"the close cancelled in its notice", [&] { return pressCloseAnswering({IDCANCEL}); }},
        {"the close refused in a call",
         [&] {
             Main()->CallDialling();
             PressClose(MainHwnd());
             Main()->CallOver();
             host_->GetNoticeBox()->ShowWindow(SW_HIDE);
             return true;
         }},
        {"the close refused in a conference",
         [&] {
             Main()->ConferenceWindow()->running = true;
             PressClose(MainHwnd());
             Main()->ConferenceWindow()->running = false;
             return true;
         }},
        // The system's minimise (the taskbar's) remembers nothing: the keys
        // come back where the subscriber put them after the close was cancelled.
        {"the close cancelled, the subscriber on, then minimised by the system",
         [&] {
             if (!pressCloseAnswering({IDCANCEL})) return false;
             ::SetFocus(later);
             Main()->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
             return PumpUntil([&] { return Main()->IsIconic() != FALSE; });
         }},
        {"minimised, then back some other way",
         [&] {
             ClickAt(MainHwnd(), 247, 9);
             if (!PumpUntil([&] { return Main()->IsIconic() != FALSE; })) return false;
             Main()->ShowWindow(SW_RESTORE);
             return PumpUntil([&] { return Main()->IsIconic() == FALSE; });
         }},
        // Last: the box's tray answer asks again at the next press.
        {"to the tray by the close button", [&] { return pressCloseAnswering({1078, IDOK}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetFocus(first);
        ASSERT_EQ(first, ::GetFocus());
        ASSERT_TRUE(c.leave());
        PumpPending();
        const bool went = !Main()->IsWindowVisible();
        // Where the subscriber went on, with the window still there.
        if (!went && !Main()->IsIconic()) ::SetFocus(later);
        Main()->SendMessage(WM_COMMAND, 32791);
        PumpPending();
        EXPECT_TRUE(Main()->IsWindowVisible());
        EXPECT_FALSE(Main()->IsIconic());
        EXPECT_EQ(went ? first : later, ::GetFocus()) << "the keys went to " << (::GetFocus() == first ? "the control that had them before" : "another control");
    }
}

// The control that had the keys when the window went to the tray is the
// account's: after a logout and the next login, a window brought back from
// the taskbar's minimise by the tray gives them to nothing of the last one,
// and to the control this account left them in.
TEST_F(HostedMainWindowTest, ALogoutForgetsTheControlThatHadTheKeysWhenTheWindowWent) {
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    const HWND lastOnes = Inside(Main()).SpeakerSlider().GetSafeHwnd();
    ::SetFocus(lastOnes);
    ASSERT_EQ(lastOnes, ::GetFocus());
    {
        ScriptedSteps script(&CloseBox, {ClickIn(1078), ClickIn(IDOK)});
        PressClose(MainHwnd());
        ASSERT_TRUE(PumpUntil([&] { return script.Done(); }));
    }
    ASSERT_TRUE(PumpUntil([&] { return !Main()->IsWindowVisible(); })) << "not put away to the tray";

    host_->Logout();
    ASSERT_TRUE(LogIn("13900139000", "654321"));
    ASSERT_TRUE(Main()->IsWindowVisible());
    const HWND nextOnes = Inside(Main()).MicrophoneSlider().GetSafeHwnd();
    ::SetFocus(nextOnes);
    // Minimised from the taskbar: nothing of the program remembers a control.
    Main()->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return Main()->IsIconic() != FALSE; }));
    Main()->SendMessage(WM_COMMAND, 32791);
    PumpPending();
    EXPECT_FALSE(Main()->IsIconic());
    EXPECT_NE(lastOnes, ::GetFocus()) << "the keys went to the control the last account had them in";
    // They come back where this account left them.
    EXPECT_EQ(nextOnes, ::GetFocus()) << "the keys went to "
                                      << (::GetFocus() == nullptr                ? "nothing"
                                          : ::GetFocus() == MainHwnd()           ? "the window itself"
                                          : ::IsChild(MainHwnd(), ::GetFocus()) ? "another control"
                                                                                 : "another window");
}

TEST_F(HostedMainWindowTest, TrayShowAndExit) {
    MakeHost();
    Main()->SendMessage(WM_COMMAND, 32791);
    EXPECT_TRUE(Main()->IsWindowVisible());
    // In a call the tray's exit refuses too.
    Main()->CallDialling();
    Main()->SendMessage(WM_COMMAND, 32790);
    EXPECT_EQ(0, HostCloses());
    EXPECT_EQ("通话中无法关闭！", std::string(host_->GetNoticeBox()->GetLine(0)));
    // A conference that is no call does not hold the tray's exit, which
    // writes nothing.
    Main()->CallOver();
    Main()->ConferenceWindow()->running = true;
    Main()->SendMessage(WM_COMMAND, 32790);
    Main()->ConferenceWindow()->running = false;
    EXPECT_EQ(1, HostCloses());
    EXPECT_FALSE(HasKey("LoginSuccessful"));
    EXPECT_FALSE(HasKey("appRun"));
}

}  // namespace
