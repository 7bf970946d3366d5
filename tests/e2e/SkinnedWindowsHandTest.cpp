// The skinned windows' drawn buttons and boxes under a real hand: two quick
// clicks are two clicks, and a press slid off the window and let go there
// does nothing and leaves the button drawn up, in each window of the table;
// a button that a window came over shows no hover once it is gone.
#include "CallStory.h"

#include "Dravo.UI/DRControl.h"
#include "Kestrin.UI.Controls/KNCheckBox.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNChangeSkinDialog.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNConfigurationDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"

#include <map>

namespace {

using Dravo::UI::DRControl;
using Kestrin::UI::Controls::KNCheckBox;
using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::KNCallInComeDialog;
using Kestrin::UI::Dialogs::KNChangeSkinDialog;
using Kestrin::UI::Dialogs::KNConfigurationDialog;
using Kestrin::UI::Dialogs::KNGroupCallDialog;
using Kestrin::UI::Dialogs::KNMainDialog;
using Kestrin::UI::Dialogs::KNSearcherDialog;

// The windows of the table, by the part of the program they show.
enum Window { MainWindow, ContactPage, GroupPage, ContactEditor, Settings, SkinChooser };

class SkinnedWindowsHand : public CallStory {
protected:
    void TearDown() override { RemoveOwnRunValue(); }

    static Json::Value ControlIndexed(HWND window, const char* kind, int index) {
        const Json::Value snapshot = Probe(window);
        for (const Json::Value& c : snapshot["state"]["controls"]) {
            if (c["kind"].asString() == kind && c["index"].asInt() == index) return c;
        }
        return Json::Value();
    }
    static int StateOf(HWND window, const char* kind, int index) {
        const Json::Value control = ControlIndexed(window, kind, index);
        return control.isObject() ? control["state"].asInt() : -1;
    }
    // Beside the window's top-level frame, on the screen, at the height of `at`.
    static POINT Outside(HWND window, POINT at) {
        RECT frame{};
        ::GetWindowRect(::GetAncestor(window, GA_ROOT), &frame);
        const int right = frame.right + 60;
        return POINT{right < ::GetSystemMetrics(SM_CXSCREEN) - 10 ? right : frame.left - 60, at.y};
    }
};

TEST_F(SkinnedWindowsHand, QuickClicksActTwiceAndAPressLetGoOutsideDoesNothing) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));

    // The windows, opened by hand as a subscriber reaches them.
    std::map<Window, HWND> windows;
    auto page = [&](const char* tab, const char* member) {
        HWND found = nullptr;
        if (!ClickCaptioned(main, "tab", tab) ||
            !WaitUntil([&] {
                found = ChildWhere(main, [member](const Json::Value& s) { return s.isMember(member); });
                return found != nullptr && ::IsWindowVisible(found);
            })) {
            return static_cast<HWND>(nullptr);
        }
        return found;
    };
    auto editorShown = [&] {
        HWND editor = windows[ContactEditor];
        return editor != nullptr && ::IsWindowVisible(editor);
    };
    auto open = [&](Window w) -> HWND {
        switch (w) {
        case MainWindow: return main;
        case ContactPage: return page("通讯录", "callRequests");
        case GroupPage: return page("群呼", "refreshPending");
        case ContactEditor: {
            HWND contacts = page("通讯录", "callRequests");
            if (contacts == nullptr || !ClickIndexed(contacts, "button", CContact::AddButton)) return nullptr;
            HWND editor = nullptr;
            WaitUntil([&] {
                return (editor = WindowWhere(*run, [](const Json::Value& s) {
                            return s["state"]["addMode"].asBool();
                        })) != nullptr;
            });
            return editor;
        }
        case Settings: {
            if (!ClickIndexed(main, "button", KNMainDialog::SettingsButton) || !PickMenuItem(*run, 6, 5)) return nullptr;
            HWND settings = nullptr;
            if (!WaitUntil([&] {
                    return (settings = WindowWhere(*run, [](const Json::Value& s) {
                                return s["state"].isMember("upgradePage");
                            })) != nullptr;
                })) {
                return nullptr;
            }
            RECT frame{};
            ::GetWindowRect(settings, &frame);
            // The top right, clear of the advertisement in the middle.
            return MoveTo(settings, ::GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left) - 20, 20) ? settings
                                                                                                            : nullptr;
        }
        case SkinChooser: {
            if (!ClickIndexed(main, "button", KNMainDialog::SkinButton)) return nullptr;
            HWND chooser = nullptr;
            if (!WaitUntil([&] {
                    return (chooser = WindowWhere(*run, [](const Json::Value& s) {
                                return s["state"].isMember("tiles");
                            })) != nullptr;
                })) {
                return nullptr;
            }
            // The bottom right, clear of the settings window and the advertisement.
            RECT frame{};
            ::GetWindowRect(chooser, &frame);
            return MoveTo(chooser, ::GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left) - 20,
                          ::GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top) - 60)
                       ? chooser
                       : nullptr;
        }
        }
        return nullptr;
    };

    enum Action { DoubleClick, LetGoOutside, AwayAndBack };
    struct Case {
        const char* name;
        Window window;
        const char* kind;
        int index;
        Action action;
        // A button of the same window the pointer rests on afterwards: once
        // it shows hovered, the steps before it have been handled.
        int restOn;
        // True when the window shows what the steps should have left.
        std::function<bool(HWND)> expected;
    };
    bool autoLogin = false;
    auto chooserShown = [&] {
        return WindowWhere(*run, [](const Json::Value& s) { return s["state"].isMember("tiles"); }) != nullptr;
    };
    const Case cases[] = {
        {"main window: skins", MainWindow, "button", KNMainDialog::SkinButton, LetGoOutside, KNMainDialog::SkinButton,
         [&](HWND) { return !chooserShown(); }},
        {"contact page: add", ContactPage, "button", CContact::AddButton, LetGoOutside, CContact::AddButton,
         [&](HWND) { return !editorShown(); }},
        {"call-group page: new group", GroupPage, "button", 0, LetGoOutside, 0, [&](HWND) { return !editorShown(); }},
        {"contact editor: cancel", ContactEditor, "button", KNSearcherDialog::CancelButton, LetGoOutside,
         KNSearcherDialog::CancelButton, [&](HWND) { return editorShown(); }},
        {"settings: auto-login box", Settings, "checkbox", KNConfigurationDialog::AutoLoginBox, DoubleClick,
         KNConfigurationDialog::UpgradePageButton,
         [&](HWND w) {
             const Json::Value state = Probe(w)["state"];
             return state["autoLogin"].asBool() == autoLogin &&
                    StateOf(w, "checkbox", KNConfigurationDialog::AutoLoginBox) ==
                        (autoLogin ? KNCheckBox::Checked : KNCheckBox::Unchecked);
         }},
        {"settings: upgrade page", Settings, "button", KNConfigurationDialog::UpgradePageButton, LetGoOutside,
         KNConfigurationDialog::UpgradePageButton, [](HWND w) { return !Probe(w)["state"]["upgradePage"].asBool(); }},
        // Brought back before the release, the press clicks, as a push button's does.
        {"settings: upgrade page, away and back", Settings, "button", KNConfigurationDialog::UpgradePageButton,
         AwayAndBack, KNConfigurationDialog::LoginPageButton,
         [](HWND w) { return Probe(w)["state"]["upgradePage"].asBool(); }},
        {"settings: close", Settings, "button", KNConfigurationDialog::CloseButton, LetGoOutside,
         KNConfigurationDialog::CloseButton, [](HWND w) { return ::IsWindowVisible(w) != FALSE; }},
        {"skin chooser: close", SkinChooser, "button", KNChangeSkinDialog::ExitButton, LetGoOutside,
         KNChangeSkinDialog::ExitButton, [](HWND w) { return ::IsWindowVisible(w) != FALSE; }},
    };
    // Each case on its own: one that fails leaves the others to run.
    auto run_case = [&](const Case& c) {
        SCOPED_TRACE(c.name);
        HWND& window = windows[c.window];
        if (window == nullptr) window = open(c.window);
        ASSERT_NE(nullptr, window) << "the window did not open";
        ASSERT_TRUE(WaitUntil([&] { return ControlIndexed(window, c.kind, c.index).isObject(); }));
        const POINT at = OnScreen(window, ControlIndexed(window, c.kind, c.index)["rect"]);
        if (c.window == Settings) autoLogin = Probe(window)["state"]["autoLogin"].asBool();
        ShootIfAsked((std::string("skinned-before-") + std::to_string(&c - cases)).c_str(), ::GetAncestor(window, GA_ROOT));
        if (c.action == DoubleClick) {
            ASSERT_TRUE(ClickOn(window, at, true));
        } else if (c.action == AwayAndBack) {
            ASSERT_TRUE(hand_.MoveTo(at));
            ASSERT_TRUE(hand_.DragAwayAndBack(at, Outside(window, at)));
        } else {
            ASSERT_TRUE(hand_.MoveTo(at));
            ASSERT_TRUE(hand_.Drag(at, Outside(window, at)));
        }
        // The pointer back over a button of the window: it shows hovered
        // only when no press is left standing.
        const POINT rest = OnScreen(window, ControlIndexed(window, "button", c.restOn)["rect"]);
        ASSERT_TRUE(hand_.MoveTo(rest));
        EXPECT_TRUE(WaitUntil([&] { return StateOf(window, "button", c.restOn) == DRControl::Hover; }))
            << "the button is drawn " << StateOf(window, "button", c.restOn) << "; " << MouseTarget(rest);
        if (c.kind == std::string("button")) {
            EXPECT_NE(DRControl::Pressed, StateOf(window, c.kind, c.index));
        }
        EXPECT_TRUE(c.expected(window));
        ShootIfAsked((std::string("skinned-after-") + std::to_string(&c - cases)).c_str(), ::GetAncestor(window, GA_ROOT));
    };
    for (const Case& c : cases) run_case(c);
    EXPECT_EQ(0, run->Close());
}

TEST_F(SkinnedWindowsHand, AButtonAWindowCameOverIsDrawnUpOnceTheWindowIsGone) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));
    auto ring = [&](const char* caller) {
        CallFrom(caller);
        HWND incoming = nullptr;
        EXPECT_TRUE(WaitUntil([&] { return (incoming = IncomingWindow(*run)) != nullptr; })) << caller;
        return incoming;
    };

    // The pointer on the main window's skins button, drawn hovered.
    ASSERT_TRUE(WaitUntil([&] { return ControlIndexed(main, "button", KNMainDialog::SkinButton).isObject(); }));
    const POINT skins = OnScreen(main, ControlIndexed(main, "button", KNMainDialog::SkinButton)["rect"]);
    ASSERT_TRUE(hand_.MoveTo(skins));
    ASSERT_TRUE(WaitUntil([&] { return StateOf(main, "button", KNMainDialog::SkinButton) == DRControl::Hover; }))
        << MouseTarget(skins);

    // A call comes, and its window stands over the button and the pointer;
    // its close button, above the main window's top, declines it.
    HWND incoming = ring("13612340091");
    ASSERT_NE(nullptr, incoming);
    RECT frame{};
    ::GetWindowRect(main, &frame);
    ASSERT_TRUE(MoveTo(incoming, skins.x - 20, frame.top - 25));
    const POINT close = OnScreen(incoming, ControlIndexed(incoming, "button", KNCallInComeDialog::DeclineButton)["rect"]);
    ASSERT_FALSE(::PtInRect(&frame, close)) << "the close button lies over the main window";
    ShootIfAsked("hover-window-over-button", incoming);
    ASSERT_TRUE(hand_.Click(close));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(incoming); }));
    EXPECT_TRUE(WaitUntil([&] { return StateOf(main, "button", KNMainDialog::SkinButton) == DRControl::Normal; }))
        << "the skins button is drawn " << StateOf(main, "button", KNMainDialog::SkinButton)
        << " with the pointer away from it";
    ShootIfAsked("hover-window-gone", main);

    // The next call's window, with the pointer elsewhere, shows its buttons
    // up: the close button the last one went with too.
    ASSERT_TRUE(hand_.MoveTo(POINT{::GetSystemMetrics(SM_CXSCREEN) - 20, ::GetSystemMetrics(SM_CYSCREEN) - 20}));
    incoming = ring("13612340092");
    ASSERT_NE(nullptr, incoming);
    for (const Json::Value& c : Probe(incoming)["state"]["controls"]) {
        if (c["kind"].asString() != "button") continue;
        EXPECT_EQ(DRControl::Normal, c["state"].asInt()) << "button " << c["index"].asInt() << " " << c["caption"].asString();
    }
    ShootIfAsked("hover-next-call", incoming);
    ASSERT_TRUE(ClickIndexed(incoming, "button", KNCallInComeDialog::DeclineButton));
    EXPECT_EQ(0, run->Close());
}

}  // namespace
