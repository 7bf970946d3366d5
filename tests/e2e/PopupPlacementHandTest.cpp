// Where the main window's pop-ups open. The hand drags the main window into
// the screen's top left corner and into its middle, clicks it, and opens each
// pop-up as a subscriber does (the service pushes the sign-in notice): every
// one lies wholly on the work area of the main window's screen, no other
// window of the program lies over it, and one the subscriber opened takes the
// keyboard.
#include "PopupStory.h"

#include "../support/TestPaths.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"

namespace {

using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;
using Kestrin::UI::Dialogs::KNCallInComeDialog;
using Kestrin::UI::Dialogs::KNMainDialog;

bool HasCaptionStarting(const Json::Value& snapshot, const std::string& start) {
    for (const Json::Value& c : snapshot["state"]["controls"]) {
        if (c["caption"].asString().compare(0, start.size(), start) == 0) return true;
    }
    return false;
}

class PopupPlacementHand : public PopupStory {
protected:
    // The main window dragged by the hand until its top left corner is at
    // (x, y); false when it did not get there.
    bool DragMainTo(HWND main, int x, int y) {
        RECT r{};
        ::GetWindowRect(main, &r);
        const POINT from{r.left + kGrip.x, r.top + kGrip.y};
        const POINT to{x + kGrip.x, y + kGrip.y};
        if (!hand_.Drag(from, to)) return false;
        return WaitUntil([&] {
            ::GetWindowRect(main, &r);
            return r.left == x && r.top == y;
        });
    }

    static RECT WorkAreaOf(HWND window) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ::GetMonitorInfoA(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
        return info.rcWork;
    }

    // The whole screen into VONARI_E2E_SHOTS when that names a folder.
    void ShootScreenIfAsked(const std::string& name) {
        char folder[MAX_PATH] = {};
        const DWORD n = ::GetEnvironmentVariableA("VONARI_E2E_SHOTS", folder, sizeof folder);
        if (n == 0 || n >= sizeof folder) return;
        std::string path = folder;
        if (path.back() != '\\') path += '\\';
        const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        EXPECT_TRUE(WaitUntil([&] { return hand_.Shoot(path + name + ".png", screen); }, 30000))
            << "no picture of " << name;
    }

    // The secretary's row selected, then its open icon clicked: the
    // system-message window.
    HWND OpenSystemMessages(const ProgramRun& run, HWND main) {
        HWND page = ContactPage(main);
        if (page == nullptr) return nullptr;
        HWND tree = ::GetDlgItem(page, CContact::IDC_TREE);
        const std::string secretary = Utf8("Vonari小秘书");
        POINT at{};
        if (!RowOf(tree, "Vonari小秘书", &at) || !ClickOn(tree, at)) return nullptr;
        const auto selected = [&] {
            const Json::Value snapshot = Probe(tree);
            for (const Json::Value& r : snapshot["state"]["records"]) {
                if (r["name"].asString() == secretary) return r["selected"].asBool();
            }
            return false;
        };
        if (!WaitUntil(selected)) return nullptr;
        // The open icon at the right end of the row the entry shows in.
        RECT row{};
        const Json::Value shown = Probe(tree);
        for (const Json::Value& r : shown["state"]["rows"]) {
            if (r["shows"].asString() == secretary) {
                row = RECT{r["rect"][0].asInt(), r["rect"][1].asInt(), r["rect"][2].asInt(), r["rect"][3].asInt()};
            }
        }
        RECT client{};
        ::GetClientRect(tree, &client);
        POINT icon{client.right - 23, (row.top + 8 + row.bottom) / 2};
        ::ClientToScreen(tree, &icon);
        if (!ClickOn(tree, icon)) return nullptr;
        HWND window = nullptr;
        WaitUntil([&] {
            return (window = WindowWhere(run, [](const Json::Value& s) {
                        return s["state"].isMember("welcomeShown");
                    })) != nullptr;
        });
        return window;
    }

    // The window dragged by the hand at its top strip by (dx, dy).
    bool DragBy(HWND window, int dx, int dy) {
        RECT r{};
        ::GetWindowRect(window, &r);
        const RECT before = r;
        const POINT from{r.left + kGrip.x, r.top + kGrip.y};
        if (!hand_.Drag(from, POINT{from.x + dx, from.y + dy})) return false;
        return WaitUntil([&] {
            ::GetWindowRect(window, &r);
            return r.left == before.left + dx && r.top == before.top + dy;
        });
    }
};

TEST_F(PopupPlacementHand, EveryPopupOpensWhollyOnTheMainWindowsScreenInFront) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    // The advertisement window comes by itself a while after the login; the
    // hand closes it first, as a subscriber would, so that it lies over none
    // of the points the hand clicks.
    HWND advert = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (advert = ShownTopWindow(*run, [](HWND h) { return Title(h) == Utf8("Vonari资讯"); })) != nullptr;
    })) << "no advertisement window";
    {
        RECT r{};
        ::GetWindowRect(advert, &r);
        const RECT work = WorkAreaOf(main);
        EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
            << "the advertisement window " << RectText(r) << " is not wholly on the work area " << RectText(work);
    }
    ASSERT_TRUE(ClickIndexed(advert, "button", KNWebAdvDialog::CloseButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(advert); }));
    const auto windowWith = [&](const char* member) {
        HWND found = nullptr;
        WaitUntil([&] {
            return (found = WindowWhere(*run, [member](const Json::Value& s) { return s["state"].isMember(member); })) !=
                   nullptr;
        });
        return found;
    };
    const auto windowShowing = [&](const char* text) {
        HWND found = nullptr;
        WaitUntil([&] { return (found = WindowShowing(*run, text)) != nullptr; });
        return found;
    };
    HWND conference = nullptr;
    struct Popup {
        const char* name;
        // Opened as a subscriber opens it, or as the service pushes it; the
        // window, or null.
        std::function<HWND()> open;
        // Opened by the subscriber: it takes the keyboard.
        bool takesKeys;
        // The name of its picture with the main window at the top left, if any.
        const char* shot = nullptr;
        // Closed as the subscriber closes it; hidden when there is none.
        std::function<bool(HWND)> dismiss = nullptr;
        // It asks about the main window itself: it opens over its middle.
        bool overMain = false;
    };
    const Popup popups[] = {
        {"设置",
         [&] { return PickSettingsItem(*run, main, 5) ? windowWith("upgradePage") : nullptr; }, true,
         "popup-settings-main-at-top-left"},
        {"皮肤设置",
         [&] { return ClickIndexed(main, "button", KNMainDialog::SkinButton) ? windowWith("tiles") : nullptr; }, true,
         "popup-skins-main-at-top-left"},
        {"关于Vonari",
         [&] { return PickSettingsItem(*run, main, 0) ? windowShowing("Vonari 3.2.0") : nullptr; }, true},
        {"更改账号",
         [&] {
             return PickSettingsItem(*run, main, 1) ? windowShowing("您确定要退出，更换其他用户登录吗？") : nullptr;
         },
         true},
        {"添加联系人",
         [&] {
             HWND page = ContactPage(main);
             return page != nullptr && ClickIndexed(page, "button", CContact::AddButton) ? windowWith("addMode")
                                                                                          : nullptr;
         },
         true},
        {"Vonari小秘书", [&] { return OpenSystemMessages(*run, main); }, true},
        {"群呼", [&] { return conference = OpenConference(*run, main); }, true},
        {"成员管理",
         [&] {
             conference = OpenConference(*run, main);
             if (conference == nullptr ||
                 !ClickIndexed(conference, "button", KNCallFriendGroupDialog::PickerButton)) {
                 return static_cast<HWND>(nullptr);
             }
             HWND picker = nullptr;
             WaitUntil([&] {
                 return (picker = ShownTopWindow(*run, [](HWND h) { return Title(h) == Utf8("成员管理"); })) != nullptr;
             });
             return picker;
         },
         true},
        {"Vonari提示 (close button)",
         [&] {
             HWND box = nullptr;
             if (ClickIndexed(main, "button", KNMainDialog::CloseButton)) {
                 WaitUntil([&] {
                     return (box = WindowWhere(*run, [](const Json::Value& s) { return HasChildId(s, 1078); })) !=
                            nullptr;
                 });
             }
             return box;
         },
         true, nullptr,
         [&](HWND box) {
             HWND cancel = ::GetDlgItem(box, IDCANCEL);
             return cancel != nullptr && ClickOn(cancel, CentreOnScreen(cancel));
         },
         true},
        {"签到 (pushed)",
         [&] {
             if (services_->Post("/sip/signin", std::string("{\"to\":\"") + kDemo +
                                                     "\",\"reward\":\"1.00\",\"result\":0}") != 200) {
                 return static_cast<HWND>(nullptr);
             }
             HWND notice = nullptr;
             WaitUntil([&] {
                 return (notice = WindowWhere(*run, [](const Json::Value& s) {
                             return HasCaptionStarting(s, Utf8("签到成功"));
                         })) != nullptr;
             });
             return notice;
         },
         false},
    };

    struct Place {
        const char* name;
        int x, y;
    };
    const Place places[] = {{"top left", 0, 0}, {"middle", 400, 200}};
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        ASSERT_TRUE(DragMainTo(main, place.x, place.y)) << "the main window did not follow the hand";
        const RECT work = WorkAreaOf(main);
        for (const Popup& p : popups) {
            SCOPED_TRACE(Utf8(p.name));
            // The subscriber works in the main window: it is the active one,
            // on top, when the pop-up comes.
            RECT frame{};
            ::GetWindowRect(main, &frame);
            ASSERT_TRUE(ClickOn(main, POINT{frame.left + kGrip.x, frame.top + kGrip.y}));
            ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == main; })) << KeyboardTarget();

            HWND popup = p.open();
            ASSERT_NE(nullptr, popup) << "it did not open";
            // Answered once the opening has run to its end on the program's thread.
            ASSERT_TRUE(Probe(popup).isObject());
            RECT r{};
            ::GetWindowRect(popup, &r);
            EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
                << RectText(r) << " is not wholly on the work area " << RectText(work);
            if (p.overMain) {
                RECT mainFrame{};
                ::GetWindowRect(main, &mainFrame);
                const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                EXPECT_TRUE(::PtInRect(&mainFrame, middle))
                    << RectText(r) << " is not over the main window " << RectText(mainFrame);
            }
            // It comes forward once the click that opened it is done.
            std::string over, shownOver;
            EXPECT_TRUE(WaitUntil([&] { return (over = WindowsOver(popup)).empty(); }, 10000))
                << "windows over it:" << over;
            EXPECT_TRUE(WaitUntil([&] { return (shownOver = ShownOver(popup)).empty(); }, 10000))
                << "windows shown over it:" << shownOver;
            if (p.takesKeys) {
                EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == popup; }, 10000)) << KeyboardTarget();
            } else {
                EXPECT_EQ(main, ::GetForegroundWindow()) << "a pushed notice took the keyboard: " << KeyboardTarget();
            }
            if (place.x == 0 && p.shot != nullptr) ShootScreenIfAsked(p.shot);
            if (p.dismiss) {
                ASSERT_TRUE(p.dismiss(popup)) << "it could not be closed";
            } else {
                ::ShowWindow(popup, SW_HIDE);
            }
            if (conference != nullptr) ::ShowWindow(conference, SW_HIDE);
            conference = nullptr;
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(popup); }));
        }
    }
    EXPECT_EQ(0, run->Close());
}

// A click on the main window leaves the pop-ups opened from it in front of
// it; its minimise button takes them away with it and one click on the tray
// icon brings them back with it, still in front.
TEST_F(PopupPlacementHand, PopupsStayInFrontOfTheMainWindowAndAreMinimisedAndRestoredWithIt) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_NO_FATAL_FAILURE(CloseAdvertWhenShown(*run));
    // Clear of Wine's tray window at the top left.
    ASSERT_TRUE(MoveTo(main, 300, 150));
    struct Popup {
        const char* name;
        std::function<HWND()> open;
        std::function<bool(HWND)> dismiss;
    };
    const auto hide = [](HWND popup) { return ::ShowWindow(popup, SW_HIDE) || true; };
    std::string callId;
    const Popup popups[] = {
        {"添加联系人",
         [&] {
             HWND page = ContactPage(main);
             HWND editor = nullptr;
             if (page != nullptr && ClickIndexed(page, "button", CContact::AddButton)) {
                 WaitUntil([&] {
                     return (editor = WindowWhere(*run, [](const Json::Value& s) {
                                 return s["state"].isMember("addMode");
                             })) != nullptr;
                 });
             }
             return editor;
         },
         hide},
        {"群呼", [&] { return OpenConference(*run, main); }, hide},
        {"更改账号",
         [&] {
             HWND box = nullptr;
             if (PickSettingsItem(*run, main, 1)) {
                 WaitUntil([&] { return (box = WindowShowing(*run, "您确定要退出，更换其他用户登录吗？")) != nullptr; });
             }
             return box;
         },
         [&](HWND box) { return ClickCaptioned(box, "button", "取消"); }},
        {"通话中无法更改用户！",
         [&] {
             // A call comes in and the hand answers it; then 更改账号.
             HWND pad = DialPad(main);
             if (!WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); })) {
                 return static_cast<HWND>(nullptr);
             }
             const std::string id = CallFrom("13612340092");
             HWND incoming = nullptr;
             if (pad == nullptr || id.empty() || !WaitUntil([&] { return (incoming = IncomingWindow(*run)) != nullptr; }) ||
                 !ClickIndexed(incoming, "button", KNCallInComeDialog::AcceptButton) ||
                 !WaitPadState(pad, "通话中...") || !PickSettingsItem(*run, main, 1)) {
                 return static_cast<HWND>(nullptr);
             }
             callId = id;
             HWND notice = nullptr;
             WaitUntil([&] { return (notice = WindowShowing(*run, "通话中无法更改用户！")) != nullptr; });
             return notice;
         },
         [&](HWND notice) {
             return ClickCaptioned(notice, "button", "确定") &&
                    services_->Post("/sip/hangup", "{\"id\":\"" + callId + "\"}") == 200;
         }},
    };
    for (const Popup& p : popups) {
        SCOPED_TRACE(Utf8(p.name));
        HWND popup = p.open();
        ASSERT_NE(nullptr, popup) << "it did not open";
        ASSERT_TRUE(Probe(popup).isObject());

        ASSERT_TRUE(ClickMain(main)) << KeyboardTarget();
        std::string over;
        EXPECT_TRUE(WaitUntil([&] { return (over = WindowsOver(popup)).empty(); }, 10000))
            << "after a click on the main window, windows over it:" << over;
        EXPECT_TRUE(WaitUntil([&] { return (over = ShownOver(popup)).empty(); }, 10000))
            << "after a click on the main window, windows shown over it:" << over;

        ASSERT_TRUE(ClickIndexed(main, "button", KNMainDialog::MinimizeButton));
        ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(main) != FALSE; })) << "the main window was not minimised";
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(popup); }, 10000)) << "it stayed when the main window went";

        ASSERT_TRUE(ClickTrayIcon()) << "no tray icon to click";
        ASSERT_TRUE(WaitUntil([&] { return !::IsIconic(main) && ::IsWindowVisible(main); }))
            << "one click on the tray icon did not bring the main window back";
        EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(popup) != FALSE; }, 10000))
            << "it did not come back with the main window";
        EXPECT_TRUE(WaitUntil([&] { return (over = WindowsOver(popup)).empty(); }, 10000))
            << "after the restore, windows over it:" << over;
        EXPECT_TRUE(WaitUntil([&] { return (over = ShownOver(popup)).empty(); }, 10000))
            << "after the restore, windows shown over it:" << over;

        // For a while after a restore the main window asks the display for
        // the keys again and again, and each time the display lifts it for a
        // moment: a press then may land on it instead of the pop-up (the
        // open fault of a click on 接听 back from the tray, which its own
        // story holds). The pop-up is answered once that is over.
        ASSERT_TRUE(WaitUntil([&] {
            const Json::Value snapshot = Probe(main);
            if (!snapshot.isMember("state")) return false;  // unanswered: no word yet
            for (const Json::Value& t : snapshot["timers"]) {
                if (t["id"].asUInt() == KNMainDialog::TrayKeysTimer) return false;
            }
            return true;
        })) << "the restore still asks for the keys";
        ASSERT_TRUE(p.dismiss(popup)) << "it could not be closed";
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(popup); }));
    }
    EXPECT_EQ(0, run->Close());
}

// The compact main window at either edge of the screen: the conference window
// opens beside it on the side with room, never over it, and follows the
// main window while it stands there; dragged away by the hand, it stays.
TEST_F(PopupPlacementHand, TheConferenceWindowOpensBesideTheMainWindowOnTheSideWithRoomAndFollowsIt) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_NO_FATAL_FAILURE(CloseAdvertWhenShown(*run));
    ASSERT_TRUE(ClickIndexed(main, "button", KNMainDialog::NarrowButton));
    RECT frame{};
    ASSERT_TRUE(WaitUntil([&] {
        ::GetWindowRect(main, &frame);
        return frame.right - frame.left == 285;
    })) << "the main window did not become compact";
    const RECT work = WorkAreaOf(main);
    struct Place {
        const char* name;
        int x;
        int moveBy;  // the hand's drag of the main window, left or right
    };
    const Place places[] = {{"left edge", static_cast<int>(work.left), 60},
                            {"right edge", static_cast<int>(work.right) - 285, -60}};
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        ASSERT_TRUE(MoveTo(main, place.x, 150));
        HWND conference = OpenConference(*run, main);
        ASSERT_NE(nullptr, conference);
        ASSERT_TRUE(Probe(conference).isObject());
        RECT r{}, common{};
        ::GetWindowRect(main, &frame);
        ::GetWindowRect(conference, &r);
        EXPECT_FALSE(::IntersectRect(&common, &r, &frame))
            << "it covers the main window: " << RectText(r) << " over " << RectText(frame);
        EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
            << RectText(r) << " is not wholly on the work area " << RectText(work);
        EXPECT_TRUE(r.top == frame.top && (r.left == frame.right || r.right == frame.left))
            << RectText(r) << " is not beside the main window " << RectText(frame);

        // Docked, it goes where the main window goes.
        const RECT docked = r;
        ASSERT_TRUE(DragBy(main, place.moveBy, 40)) << "the main window did not follow the hand";
        EXPECT_TRUE(WaitUntil([&] {
            ::GetWindowRect(conference, &r);
            return r.left == docked.left + place.moveBy && r.top == docked.top + 40;
        }, 10000)) << "it stayed at " << RectText(r) << " while the main window moved";

        // Dragged away by the hand, it stands where it was put.
        ASSERT_TRUE(DragBy(conference, 0, 100)) << "the conference window did not follow the hand";
        RECT away{};
        ::GetWindowRect(conference, &away);
        ASSERT_TRUE(DragBy(main, -place.moveBy, -40)) << "the main window did not follow the hand";
        ::GetWindowRect(conference, &r);
        EXPECT_TRUE(r.left == away.left && r.top == away.top)
            << "it moved from " << RectText(away) << " to " << RectText(r) << " though no longer beside";
        ::ShowWindow(conference, SW_HIDE);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(conference); }));
    }
    EXPECT_EQ(0, run->Close());
}

// Closed by ✕ to the tray with that choice remembered, the main window comes
// back at one click on the tray icon: shown, drawn and in front.
TEST_F(PopupPlacementHand, OneClickOnTheTrayIconBringsTheWindowBackFromTheTray) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_NO_FATAL_FAILURE(CloseAdvertWhenShown(*run));
    ASSERT_TRUE(MoveTo(main, 300, 150));
    ASSERT_TRUE(ClickIndexed(main, "button", KNMainDialog::CloseButton));
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (box = WindowWhere(*run, [](const Json::Value& s) { return HasChildId(s, 1078); })) != nullptr;
    })) << "no close notice";
    // 最小化到托盘区, 记住选择, 确定.
    for (int id : {1078, 1068, IDOK}) {
        HWND control = ::GetDlgItem(box, id);
        ASSERT_NE(nullptr, control) << id;
        ASSERT_TRUE(ClickOn(control, CentreOnScreen(control))) << id;
    }
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main); })) << "the main window did not go to the tray";

    ASSERT_TRUE(ClickTrayIcon()) << "no tray icon to click";
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) && !::IsIconic(main); }, 10000))
        << "one click did not show the main window (minimised: " << (::IsIconic(main) != FALSE) << ")";
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == main; }, 10000)) << KeyboardTarget();
    std::string over;
    EXPECT_TRUE(WaitUntil([&] { return (over = ShownOver(main)).empty(); }, 10000)) << "windows shown over it:" << over;
    RECT r{};
    ::GetWindowRect(main, &r);
    ShootScreenIfAsked("tray-one-click");
    EXPECT_TRUE(WaitUntil([&] { return hand_.Shoot(test_paths::BuildDir() + "tests\\e2e\\tray-main.png", r); }, 10000))
        << "the main window is not drawn";
    EXPECT_EQ(0, run->Close());
}

// The pop-ups open when the window goes to the tray go with it, and come
// back with it at the tray icon's click.
TEST_F(PopupPlacementHand, OpenPopupsGoToTheTrayWithTheWindowAndComeBackWithIt) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_NO_FATAL_FAILURE(CloseAdvertWhenShown(*run));
    ASSERT_TRUE(MoveTo(main, 300, 150));
    HWND conference = OpenConference(*run, main);
    ASSERT_NE(nullptr, conference) << "no conference window";
    ASSERT_TRUE(PickSettingsItem(*run, main, 5));  // 设置
    HWND settings = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (settings = WindowWhere(*run, [](const Json::Value& s) { return s["state"].isMember("upgradePage"); })) !=
               nullptr;
    })) << "no settings window";

    ASSERT_TRUE(ClickIndexed(main, "button", KNMainDialog::CloseButton));
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (box = WindowWhere(*run, [](const Json::Value& s) { return HasChildId(s, 1078); })) != nullptr;
    })) << "no close notice";
    // 最小化到托盘区, 确定.
    for (int id : {1078, IDOK}) {
        HWND control = ::GetDlgItem(box, id);
        ASSERT_NE(nullptr, control) << id;
        ASSERT_TRUE(ClickOn(control, CentreOnScreen(control))) << id;
    }
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main); })) << "the main window did not go to the tray";
    const struct {
        const char* name;
        HWND window;
    } popups[] = {{"conference", conference}, {"settings", settings}};
    for (const auto& p : popups) {
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(p.window); }, 10000)) << p.name << " stayed on the screen";
    }

    ASSERT_TRUE(ClickTrayIcon()) << "no tray icon to click";
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main) && !::IsIconic(main); }, 10000))
        << "one click did not show the main window";
    for (const auto& p : popups) {
        EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(p.window) != FALSE; }, 10000))
            << p.name << " did not come back";
    }
    EXPECT_EQ(0, run->Close());
}

// A notice about the contact editor stands over the editor, wherever the
// editor is.
TEST_F(PopupPlacementHand, TheEditorsNoticeStandsOverTheEditor) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_NO_FATAL_FAILURE(CloseAdvertWhenShown(*run));
    const int places[][2] = {{300, 150}, {700, 300}};
    for (const auto& place : places) {
        SCOPED_TRACE(place[0]);
        ASSERT_TRUE(MoveTo(main, place[0], place[1]));
        HWND page = ContactPage(main);
        ASSERT_NE(nullptr, page);
        ASSERT_TRUE(ClickIndexed(page, "button", CContact::AddButton));
        HWND editor = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            return (editor = WindowWhere(*run, [](const Json::Value& s) { return s["state"].isMember("addMode"); })) !=
                   nullptr;
        }));
        // 确定 with nothing typed.
        ASSERT_TRUE(ClickCaptioned(editor, "button", "确定"));
        HWND notice = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (notice = WindowShowing(*run, "请输入姓名和号码！")) != nullptr; }));
        RECT box{}, under{};
        ::GetWindowRect(notice, &box);
        ::GetWindowRect(editor, &under);
        const POINT middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        EXPECT_TRUE(::PtInRect(&under, middle)) << RectText(box) << " is not over the editor " << RectText(under);
        std::string over;
        EXPECT_TRUE(WaitUntil([&] { return (over = ShownOver(notice)).empty(); }, 10000))
            << "windows shown over it:" << over;
        ASSERT_TRUE(ClickCaptioned(notice, "button", "确定"));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(notice); }));
        ::ShowWindow(editor, SW_HIDE);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(editor); }));
    }
    EXPECT_EQ(0, run->Close());
}

}  // namespace
