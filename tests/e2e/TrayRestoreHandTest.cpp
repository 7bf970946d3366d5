// The main window brought back from the tray under a real hand: put away by
// its minimise button or by ✕ to the tray, brought back by one click on the
// tray icon or by 显示 in the icon's menu. Each time it comes back shown, not
// minimised and in front, the display's keyboard is with it, and what the
// subscriber types into the number box arrives there.
#include "PopupStory.h"

#include "../support/TestPaths.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNChangeSkinDialog.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNCallInComeDialog;
using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;
using Kestrin::UI::Dialogs::KNChangeSkinDialog;
using Kestrin::UI::Dialogs::KNMainDialog;

const int kToTray = 1078;  // the close notice's 最小化到托盘区

class TrayRestoreHand : public PopupStory {
protected:
    bool Minimise(HWND main) {
        return ClickIndexed(main, "button", KNMainDialog::MinimizeButton) &&
               WaitUntil([&] { return ::IsIconic(main) != FALSE; });
    }

    // ✕, then 最小化到托盘区 and 确定 on the close notice.
    bool CloseToTray(const ProgramRun& run, HWND main) {
        HWND box = nullptr;
        if (!ClickIndexed(main, "button", KNMainDialog::CloseButton) || !WaitUntil([&] {
                return (box = WindowWhere(run, [](const Json::Value& s) { return HasChildId(s, kToTray); })) !=
                       nullptr;
            })) {
            return false;
        }
        for (int id : {kToTray, IDOK}) {
            HWND control = ::GetDlgItem(box, id);
            if (control == nullptr || !ClickOn(control, CentreOnScreen(control))) return false;
        }
        return WaitUntil([&] { return !::IsWindowVisible(main); });
    }

    // The right button on the program's icon in Wine's tray window, then
    // 显示, the first of the menu's two items.
    bool ShowFromTrayMenu(const ProgramRun& run) {
        HWND tray = ::FindWindowA(nullptr, "Wine System Tray");
        if (tray == nullptr || !::IsWindowVisible(tray)) return false;
        POINT icon{10, 10};
        ::ClientToScreen(tray, &icon);
        return hand_.RightClick(icon) && PickMenuItem(run, 2, 1);
    }

    // The X window that has the display's keyboard, "id name".
    std::string DisplayFocus() {
        const std::string file =
            test_paths::BuildDir() + "tests\\e2e\\focus-" + test_paths::ProcessTag() + ".txt";
        std::string line;
        if (hand_.Shell("w=$(xdotool getwindowfocus) && echo \"$w $(xdotool getwindowname $w)\" > '" +
                        UnixPathOf(file) + "'")) {
            std::ifstream in(file);
            std::getline(in, line);
        }
        ::DeleteFileA(file.c_str());
        return line;
    }
    // Whether the display gives the keys to the window's own X window.
    bool DisplayKeyboardWith(HWND window) {
        const auto xwindow = reinterpret_cast<unsigned long long>(::GetPropA(window, "__wine_x11_whole_window"));
        const std::string focus = DisplayFocus();
        return xwindow != 0 && focus.compare(0, focus.find(' '), std::to_string(xwindow)) == 0;
    }

    // A way away and a way back.
    struct Round {
        const char* name;
        std::function<bool()> away;
        std::function<bool()> back;
    };

    // Each round in turn: the window away and back, then checked and the
    // number box typed into.
    void PlayRounds(HWND main, HWND pad, const std::vector<Round>& rounds) {
        for (size_t i = 0; i < rounds.size(); ++i) {
            const Round& round = rounds[i];
            SCOPED_TRACE(Utf8(round.name) + " (round " + std::to_string(i) + ")");
            // Never what the box holds already, so that keys gone astray show.
            const std::string typed = i % 2 == 0 ? "555" : "1234";
            // Left while typing in the number box: back, the keys go on there.
            HWND edit = NumberEdit(pad);
            ASSERT_NE(nullptr, edit);
            // The last round ended typing there; a click would select the
            // whole number, which the next key replaces.
            if (i == 0) {
                ASSERT_TRUE(ClickOn(edit, CentreOnScreen(edit)));
            }
            ASSERT_TRUE(WaitUntil([&] { return DisplayKeyboardWith(main); }, 10000)) << DisplayFocus();
            const std::string before = Number(pad);
            ASSERT_TRUE(round.away());
            ASSERT_TRUE(round.back()) << "the hand could not reach the tray";
            EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) && !::IsIconic(main); }, 10000))
                << "not shown again (minimised: " << (::IsIconic(main) != FALSE) << ")";
            EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == main; }, 10000)) << KeyboardTarget();
            std::string over;
            EXPECT_TRUE(WaitUntil([&] { return (over = ShownOver(main)).empty(); }, 10000))
                << "windows shown over it:" << over;
            EXPECT_TRUE(WaitUntil([&] { return DisplayKeyboardWith(main); }, 10000))
                << "the display's keyboard is with " << DisplayFocus() << "; " << KeyboardTarget();

            ASSERT_TRUE(hand_.Type("7"));
            EXPECT_TRUE(WaitUntil([&] { return Number(pad) == before + "7"; }, 10000))
                << "typed on without a click, the box holds \"" << Number(pad) << "\" after \"" << before
                << "\"; " << KeyboardTarget();

            // Into the number box again, as the subscriber starts a new number.
            ASSERT_TRUE(ClickOn(edit, CentreOnScreen(edit)));
            ASSERT_TRUE(hand_.ClearField());
            ASSERT_TRUE(hand_.Type(typed));
            EXPECT_TRUE(WaitUntil([&] { return Number(pad) == typed; }, 10000))
                << "the box holds \"" << Number(pad) << "\"; " << KeyboardTarget()
                << "; the display's keyboard is with " << DisplayFocus();
            if (testing::Test::HasFailure()) return;
        }
    }

    // The program in the state a long session leaves it in: Wine stamps its
    // requests for the keys ahead of the display's clock, and the display
    // refuses all but those made at one of its own inputs
    // (display_clock_ahead.py).
    bool AfterALongSession(HWND main) {
        const auto xwindow = reinterpret_cast<unsigned long long>(::GetPropA(main, "__wine_x11_whole_window"));
        const std::string script = UnixPathOf(test_paths::SourceDir() + "tests\\e2e\\display_clock_ahead.py");
        return xwindow != 0 && !script.empty() &&
               hand_.Shell("python3 '" + script + "' " + std::to_string(xwindow) + " 5000");
    }

    static HWND NumberEdit(HWND pad) {
        return ::FindWindowExA(::GetDlgItem(pad, CKeyBoard::IDC_NUMBER_BOX), nullptr, "Edit", nullptr);
    }
    static std::string Number(HWND pad) { return Probe(pad)["state"]["numberText"].asString(); }
};

// Away and back again, the ways a subscriber does it; ✕ and one click come
// back most often, the way the keyboard was seen lost.
TEST_F(TrayRestoreHand, BroughtBackFromTheTrayTheMainWindowIsInFrontAndTakesTheKeys) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_NO_FATAL_FAILURE(CloseAdvertWhenShown(*run));
    // Clear of Wine's tray window at the top left.
    ASSERT_TRUE(MoveTo(main, 300, 150));
    ASSERT_TRUE(ClickCaptioned(main, "tab", "拨号"));
    HWND pad = DialPad(main);
    ASSERT_NE(nullptr, pad);

    const std::function<bool()> minimise = [&] { return Minimise(main); };
    const std::function<bool()> closeToTray = [&] { return CloseToTray(*run, main); };
    const std::function<bool()> click = [&] { return ClickTrayIcon(); };
    const std::function<bool()> menu = [&] { return ShowFromTrayMenu(*run); };
    std::vector<Round> rounds = {
        {"minimised, one click", minimise, click},
        {"minimised, 显示", minimise, menu},
        {"to the tray by the close button, one click", closeToTray, click},
        {"to the tray by the close button, 显示", closeToTray, menu},
    };
    // The one that lost the keyboard, again and again: the display hands it
    // over in a race, and each round is one more chance for it to go wrong.
    for (int i = 0; i < 6; ++i) {
        rounds.push_back({"to the tray by the close button, one click again", closeToTray, click});
    }
    ASSERT_NO_FATAL_FAILURE(PlayRounds(main, pad, rounds));
    EXPECT_EQ(0, run->Close());
}

// The same after a tour of the other windows: a conference window opened
// and closed, the skin chooser opened and closed, an account change.
TEST_F(TrayRestoreHand, AfterATourOfTheOtherWindowsTheTrayStillGivesTheWindowBackWithTheKeys) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_NO_FATAL_FAILURE(CloseAdvertWhenShown(*run));
    ASSERT_TRUE(MoveTo(main, 300, 150));

    HWND conference = OpenConference(*run, main);
    ASSERT_NE(nullptr, conference) << "no conference window";
    ASSERT_TRUE(ClickIndexed(conference, "button", KNCallFriendGroupDialog::CloseButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(conference); }));
    HWND chooser = nullptr;
    ASSERT_TRUE(ClickIndexed(main, "button", KNMainDialog::SkinButton));
    ASSERT_TRUE(WaitUntil([&] {
        return (chooser = WindowWhere(*run, [](const Json::Value& s) { return s["state"].isMember("tiles"); })) !=
               nullptr;
    })) << "no skin chooser";
    ASSERT_TRUE(ClickIndexed(chooser, "button", KNChangeSkinDialog::ExitButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(chooser); }));
    ASSERT_TRUE(PickSettingsItem(*run, main, 1));  // 更改账号
    HWND question = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] { return (question = WindowShowing(*run, "您确定要退出，更换其他用户登录吗？")) != nullptr; }));
    ASSERT_TRUE(ClickCaptioned(question, "button", "确定"));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main); }));
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kDemo, kDemoPassword));
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) != FALSE; }));
    ASSERT_TRUE(MoveTo(main, 300, 150));
    ASSERT_TRUE(ClickCaptioned(main, "tab", "拨号"));
    HWND pad = DialPad(main);
    ASSERT_NE(nullptr, pad);

    const std::function<bool()> minimise = [&] { return Minimise(main); };
    const std::function<bool()> closeToTray = [&] { return CloseToTray(*run, main); };
    const std::function<bool()> click = [&] { return ClickTrayIcon(); };
    const std::function<bool()> menu = [&] { return ShowFromTrayMenu(*run); };
    ASSERT_NO_FATAL_FAILURE(PlayRounds(main, pad,
                                       {{"minimised, 显示", minimise, menu},
                                        {"to the tray by the close button, one click", closeToTray, click},
                                        {"to the tray by the close button, 显示", closeToTray, menu},
                                        {"to the tray by the close button, one click again", closeToTray, click}}));
    EXPECT_EQ(0, run->Close());
}

}  // namespace

namespace {

// After a long session the requests the program makes of itself for the keys
// (at the tray's click, from its timers, as a declined call brings the window
// back) are refused, and the keys stay with the tray's window: the
// subscriber's first touch of the window, a click into the number box or the
// pointer moved onto it, brings them back.
TEST_F(TrayRestoreHand, AfterALongSessionTheFirstTouchOfTheWindowBringsTheKeysBack) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_NO_FATAL_FAILURE(CloseAdvertWhenShown(*run));
    ASSERT_TRUE(MoveTo(main, 300, 150));
    ASSERT_TRUE(ClickCaptioned(main, "tab", "拨号"));
    HWND pad = DialPad(main);
    ASSERT_NE(nullptr, pad);
    HWND edit = NumberEdit(pad);
    ASSERT_NE(nullptr, edit);
    ASSERT_TRUE(ClickOn(edit, CentreOnScreen(edit)));
    ASSERT_TRUE(AfterALongSession(main)) << "the display's clock could not be stepped";

    // The top strip, clear of every control.
    const std::function<bool()> pointerOnto = [&] {
        RECT frame{};
        ::GetWindowRect(main, &frame);
        return hand_.MoveTo(POINT{frame.left + kGrip.x, frame.top + kGrip.y});
    };
    const std::function<bool()> clickIntoTheBox = [&] { return ClickOn(edit, CentreOnScreen(edit)); };
    const std::function<bool()> minimise = [&] { return Minimise(main); };
    const std::function<bool()> closeToTray = [&] { return CloseToTray(*run, main); };
    const std::function<bool()> click = [&] { return ClickTrayIcon(); };
    const std::function<bool()> menu = [&] { return ShowFromTrayMenu(*run); };
    // A call rings while the window is away; declined, it brings the window
    // back with the call on its dial pad.
    const std::function<bool()> callDeclined = [&] {
        CallFrom("13612340091");
        HWND incoming = nullptr;
        return WaitUntil([&] { return (incoming = IncomingWindow(*run)) != nullptr; }) &&
               ClickIndexed(incoming, "button", KNCallInComeDialog::DeclineButton) &&
               WaitUntil([&] { return !::IsWindowVisible(incoming); });
    };
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));
    const struct {
        const char* name;
        const std::function<bool()>& away;
        const std::function<bool()>& back;
        const std::function<bool()>& touch;
        bool newNumber;  // the box emptied by hand before the digits
    } rounds[] = {
        {"minimised, one click, a click into the number box", minimise, click, clickIntoTheBox, true},
        {"to the tray by the close button, one click, a click into the number box", closeToTray, click,
         clickIntoTheBox, true},
        {"to the tray by the close button, one click, the pointer onto the window", closeToTray, click, pointerOnto,
         false},
        {"to the tray by the close button, 显示, the pointer onto the window", closeToTray, menu, pointerOnto, false},
        {"minimised, 显示, a click into the number box", minimise, menu, clickIntoTheBox, true},
        {"to the tray by the close button, a call declined, a click into the number box", closeToTray, callDeclined,
         clickIntoTheBox, true},
        {"minimised, a call declined, a click into the number box", minimise, callDeclined, clickIntoTheBox, true},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(Utf8(round.name));
        const std::string before = Number(pad);
        ASSERT_TRUE(round.away());
        ASSERT_TRUE(round.back()) << "the hand could not bring the window back";
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) && !::IsIconic(main); }, 10000))
            << "not shown again (minimised: " << (::IsIconic(main) != FALSE) << ")";
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == main; }, 10000)) << KeyboardTarget();
        ASSERT_TRUE(round.touch());
        EXPECT_TRUE(WaitUntil([&] { return DisplayKeyboardWith(main); }, 10000))
            << "the display's keyboard is with " << DisplayFocus() << "; " << KeyboardTarget();
        if (round.newNumber) {
            ASSERT_TRUE(hand_.ClearField());
        }
        ASSERT_TRUE(hand_.Type("58"));
        const std::string expected = round.newNumber ? "58" : before + "58";
        EXPECT_TRUE(WaitUntil([&] { return Number(pad) == expected; }, 10000))
            << "the box holds \"" << Number(pad) << "\", not \"" << expected << "\"; " << KeyboardTarget()
            << "; the display's keyboard is with " << DisplayFocus();
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(0, run->Close());
}

}  // namespace
