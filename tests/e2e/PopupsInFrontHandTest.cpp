// The pop-ups opened from the main window stay in front of it whatever
// brings it forward: a click on it, its restore from the minimise button or
// from the tray, another pop-up closed by its close button, a notice closed
// by a key. The hand opens pop-ups together, brings the main window forward
// each of those ways, and reads where each pop-up stands against it, in the
// system's order and on the display.
#include "PopupStory.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNChangeSkinDialog.h"

#include <functional>
#include <vector>

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;
using Kestrin::UI::Dialogs::KNChangeSkinDialog;
using Kestrin::UI::Dialogs::KNMainDialog;

const int kToTray = 1078;  // the close notice's 最小化到托盘区

struct Popup {
    const char* name;
    HWND window;
};

// A way the hand brings the main window forward; false when it could not.
struct Forward {
    const char* name;
    std::function<bool()> bring;
    // It opens and closes the skin chooser.
    bool usesTheSkinChooser = false;
};

class PopupsInFrontHand : public PopupStory {
protected:
    HWND WindowWith(const ProgramRun& run, const char* member) {
        HWND found = nullptr;
        WaitUntil([&] {
            return (found = WindowWhere(run, [member](const Json::Value& s) { return s["state"].isMember(member); })) !=
                   nullptr;
        });
        return found;
    }

    HWND Showing(const ProgramRun& run, const char* text) {
        HWND found = nullptr;
        WaitUntil([&] { return (found = WindowShowing(run, text)) != nullptr; });
        return found;
    }

    HWND OpenSkinChooser(const ProgramRun& run, HWND main) {
        return ClickIndexed(main, "button", KNMainDialog::SkinButton) ? WindowWith(run, "tiles") : nullptr;
    }

    // A pop-up of the main window closed by the hand: `open` brings it,
    // `close` is the hand on it; false when it did not come or go.
    bool OpenAndClose(const std::function<HWND()>& open, const std::function<bool(HWND)>& close) {
        HWND popup = open();
        return popup != nullptr && Probe(popup).isObject() && close(popup) &&
               WaitUntil([&] { return !::IsWindowVisible(popup); });
    }

    // The main window brought back from the tray by one click on its icon.
    bool BackFromTray(HWND main) {
        return ClickTrayIcon() && WaitUntil([&] { return ::IsWindowVisible(main) && !::IsIconic(main); });
    }

    std::vector<Forward> WaysForward(const ProgramRun& run, HWND main) {
        return {
            {"a click on the main window", [this, main] { return ClickMain(main); }},
            {"the skin chooser closed by its close button",
             [this, &run, main] {
                 return OpenAndClose([&] { return OpenSkinChooser(run, main); }, [&](HWND chooser) {
                     return ClickIndexed(chooser, "button", KNChangeSkinDialog::ExitButton);
                 });
             },
             true},
            {"the about notice closed by Enter",
             [this, &run, main] {
                 return OpenAndClose(
                     [&] { return PickSettingsItem(run, main, 0) ? Showing(run, "Vonari 3.2.0") : nullptr; },
                     [&](HWND box) {
                         return WaitUntil([&] { return ::GetForegroundWindow() == box; }) && hand_.Key("Return");
                     });
             }},
            {"the minimise button and the tray icon",
             [this, main] {
                 return ClickIndexed(main, "button", KNMainDialog::MinimizeButton) &&
                        WaitUntil([&] { return ::IsIconic(main) != FALSE; }) && BackFromTray(main);
             }},
            {"the close button to the tray and the tray icon",
             [this, &run, main] {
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
                 return WaitUntil([&] { return !::IsWindowVisible(main); }) && BackFromTray(main);
             }},
        };
    }

    // Each way in turn; after each, every pop-up is shown in front of the
    // main window.
    void ExpectInFrontAfterEach(const std::vector<Forward>& ways, const std::vector<Popup>& popups, HWND main) {
        for (const Popup& p : popups) ASSERT_TRUE(Probe(p.window).isObject()) << Utf8(p.name);
        for (const Forward& way : ways) {
            SCOPED_TRACE(Utf8(way.name));
            ASSERT_TRUE(way.bring()) << KeyboardTarget();
            for (const Popup& p : popups) {
                SCOPED_TRACE(Utf8(p.name));
                std::string behind;
                EXPECT_TRUE(WaitUntil(
                    [&] { return ::IsWindowVisible(p.window) && (behind = BehindOf(p.window, main)).empty(); }, 10000))
                    << "behind the main window" << behind << (::IsWindowVisible(p.window) ? "" : " (hidden)") << ";"
                    << Stacking(main);
            }
        }
    }
};

// The contact editor, the conference window with its member picker, the
// settings window and the 更改账号 question, all open together.
TEST_F(PopupsInFrontHand, OpenPopupsStayInFrontOfTheMainWindowWhateverBringsItForward) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_NO_FATAL_FAILURE(CloseAdvertWhenShown(*run));
    // Clear of Wine's tray window at the top left.
    ASSERT_TRUE(MoveTo(main, 300, 150));

    std::vector<Popup> popups;
    HWND editor = OpenEditor(*run, main);
    ASSERT_NE(nullptr, editor) << "no contact editor";
    popups.push_back({"添加联系人", editor});
    HWND conference = OpenConference(*run, main);
    ASSERT_NE(nullptr, conference) << "no conference window";
    popups.push_back({"群呼", conference});
    ASSERT_TRUE(ClickIndexed(conference, "button", KNCallFriendGroupDialog::PickerButton));
    HWND picker = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (picker = ShownTopWindow(*run, [](HWND h) { return Title(h) == Utf8("成员管理"); })) != nullptr;
    })) << "no member picker";
    popups.push_back({"成员管理", picker});
    ASSERT_TRUE(PickSettingsItem(*run, main, 5));  // 设置
    HWND settings = WindowWith(*run, "upgradePage");
    ASSERT_NE(nullptr, settings) << "no settings window";
    popups.push_back({"设置", settings});
    ASSERT_TRUE(PickSettingsItem(*run, main, 1));  // 更改账号
    HWND question = Showing(*run, "您确定要退出，更换其他用户登录吗？");
    ASSERT_NE(nullptr, question) << "no 更改账号 question";
    popups.push_back({"更改账号", question});

    ASSERT_NO_FATAL_FAILURE(ExpectInFrontAfterEach(WaysForward(*run, main), popups, main));
    ASSERT_TRUE(ClickCaptioned(question, "button", "取消"));
    EXPECT_EQ(0, run->Close());
}

// The skin chooser left open, with the conference window.
TEST_F(PopupsInFrontHand, TheSkinChooserStaysInFrontOfTheMainWindowWhateverBringsItForward) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_NO_FATAL_FAILURE(CloseAdvertWhenShown(*run));
    ASSERT_TRUE(MoveTo(main, 300, 150));

    HWND conference = OpenConference(*run, main);
    ASSERT_NE(nullptr, conference) << "no conference window";
    HWND chooser = OpenSkinChooser(*run, main);
    ASSERT_NE(nullptr, chooser) << "no skin chooser";
    const std::vector<Popup> popups = {{"群呼", conference}, {"皮肤设置", chooser}};
    std::vector<Forward> ways;
    for (const Forward& way : WaysForward(*run, main)) {
        if (!way.usesTheSkinChooser) ways.push_back(way);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectInFrontAfterEach(ways, popups, main));
    EXPECT_EQ(0, run->Close());
}

// A dial key acts at its release and gives the number box the keyboard
// there, after the press has brought the pop-ups back.
TEST_F(PopupsInFrontHand, OpenPopupsStayInFrontOfTheMainWindowAtAClickOnADialKey) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_NO_FATAL_FAILURE(CloseAdvertWhenShown(*run));
    ASSERT_TRUE(MoveTo(main, 300, 150));

    std::vector<Popup> popups;
    HWND editor = OpenEditor(*run, main);
    ASSERT_NE(nullptr, editor) << "no contact editor";
    popups.push_back({"添加联系人", editor});
    ASSERT_TRUE(PickSettingsItem(*run, main, 5));  // 设置
    HWND settings = WindowWith(*run, "upgradePage");
    ASSERT_NE(nullptr, settings) << "no settings window";
    popups.push_back({"设置", settings});
    ASSERT_TRUE(ClickCaptioned(main, "tab", "拨号"));
    HWND pad = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (pad = DialPad(main)) != nullptr && ::IsWindowVisible(pad); }));

    struct Key {
        int index;
        char digit;
    };
    const Key keys[] = {{CKeyBoard::Key0, '0'}, {CKeyBoard::KeyHash, '#'}, {CKeyBoard::KeyStar, '*'},
                        {CKeyBoard::Key7, '7'}, {CKeyBoard::Key8, '8'},    {CKeyBoard::Key9, '9'}};
    int clicked = 0;
    std::string covered;
    for (const Key& key : keys) {
        const POINT at = OnScreen(pad, Probe(pad)["state"]["buttons"][key.index]["rect"]);
        // Only a key the pop-ups leave uncovered.
        if (::WindowFromPoint(at) != pad) {
            covered += std::string(" ") + key.digit + " at " + std::to_string(at.x) + "," + std::to_string(at.y) + " by " +
                       Title(::GetAncestor(::WindowFromPoint(at), GA_ROOT)) + ";";
            continue;
        }
        SCOPED_TRACE(std::string("the key ") + key.digit);
        const std::string before = Probe(pad)["state"]["numberText"].asString();
        ASSERT_TRUE(ClickOn(pad, at));
        ASSERT_TRUE(WaitUntil([&] { return Probe(pad)["state"]["numberText"].asString() == before + key.digit; }))
            << "the key did not type";
        ++clicked;
        for (const Popup& p : popups) {
            SCOPED_TRACE(Utf8(p.name));
            std::string behind;
            EXPECT_TRUE(WaitUntil(
                [&] { return ::IsWindowVisible(p.window) && (behind = BehindOf(p.window, main)).empty(); }, 10000))
                << "behind the main window" << behind << (::IsWindowVisible(p.window) ? "" : " (hidden)") << ";"
                << Stacking(main);
        }
        if (clicked == 2) break;
    }
    EXPECT_EQ(2, clicked) << "the pop-ups cover the dial keys:" << covered << Stacking(main);
    EXPECT_EQ(0, run->Close());
}

}  // namespace
