// The windows that wait for the subscriber's answer stay in front of the main
// window wherever on it the hand clicks: the incoming-call window while the
// call rings, and the notice boxes with their 确定 (and 取消). Wine raises a
// pressed window over the others on the display; the subscriber must still
// see and reach the answer. The conference window's member picker, likewise,
// stays in front of the conference window at a press on it.
#include "PopupStory.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"

#include <functional>
#include <vector>

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;
using Kestrin::UI::Dialogs::KNMainDialog;

const int kLargeWebPage = 1038;
const int kToTray = 1078;  // the close notice's 最小化到托盘区

// A place the hand clicks on a window; false when none is free of the
// program's other windows.
struct Spot {
    const char* name;
    std::function<bool(POINT*)> find;
    // What the click did, seen through the probe (a dial key types); null
    // when it shows nothing.
    std::function<bool()> acted;
};

class WaitingWindowsInFrontHand : public PopupStory {
protected:
    // Logged in, the advertisement closed, the main window where the pop-ups
    // overlap it, the dial pad in view.
    void OpenPad() {
        run_ = Start();
        main_ = LogInToMain(*run_);
        ASSERT_NE(nullptr, main_);
        ASSERT_NO_FATAL_FAILURE(CloseAdvertWhenShown(*run_));
        // Clear of Wine's tray window at the top left.
        ASSERT_TRUE(MoveTo(main_, 300, 150));
        ASSERT_TRUE(ClickCaptioned(main_, "tab", "拨号"));
        ASSERT_TRUE(WaitUntil([&] { return (pad_ = DialPad(main_)) != nullptr && ::IsWindowVisible(pad_); }));
    }

    std::string Number() const { return Probe(pad_)["state"]["numberText"].asString(); }

    // A point inside `area` (screen coordinates) where `window` itself shows.
    static bool FreePoint(HWND window, const RECT& area, POINT* at) {
        for (int y = area.top + 2; y < area.bottom - 1; y += 6) {
            for (int x = area.left + 2; x < area.right - 1; x += 6) {
                const POINT p{x, y};
                if (::GetAncestor(::WindowFromPoint(p), GA_ROOT) == window) {
                    *at = p;
                    return true;
                }
            }
        }
        return false;
    }

    // The main window's header, its large web page and a dial key that the
    // other windows leave uncovered.
    std::vector<Spot> MainWindowSpots() {
        std::vector<Spot> spots;
        spots.push_back({"the header",
                         [this](POINT* at) {
                             // The top strip left of the title buttons.
                             RECT frame{};
                             ::GetWindowRect(main_, &frame);
                             const RECT strip{frame.left + 90, frame.top + 4, frame.left + 200, frame.top + 22};
                             return FreePoint(main_, strip, at);
                         },
                         nullptr});
        spots.push_back({"the web pane",
                         [this](POINT* at) {
                             HWND web = ::GetDlgItem(main_, kLargeWebPage);
                             RECT r{};
                             return web != nullptr && ::GetWindowRect(web, &r) && FreePoint(main_, r, at);
                         },
                         nullptr});
        auto typed = std::make_shared<std::string>();
        spots.push_back({"a dial key",
                         [this, typed](POINT* at) {
                             const Json::Value buttons = Probe(pad_)["state"]["buttons"];
                             const struct {
                                 int index;
                                 char digit;
                             } keys[] = {{CKeyBoard::Key1, '1'}, {CKeyBoard::Key4, '4'}, {CKeyBoard::Key7, '7'},
                                         {CKeyBoard::KeyStar, '*'}, {CKeyBoard::Key2, '2'}, {CKeyBoard::Key5, '5'},
                                         {CKeyBoard::Key8, '8'},    {CKeyBoard::Key0, '0'}};
                             for (const auto& key : keys) {
                                 const POINT p = OnScreen(pad_, buttons[key.index]["rect"]);
                                 if (::WindowFromPoint(p) != pad_) continue;
                                 *at = p;
                                 *typed = Number() + key.digit;
                                 return true;
                             }
                             return false;
                         },
                         [this, typed] { return Number() == *typed; }});
        return spots;
    }

    struct Waiting {
        const char* name;
        HWND window;
        // A click on it gives it the keys; the incoming call's leaves them
        // where the subscriber was typing.
        bool takesKeys = true;
    };

    // The hand clicks each spot, with the main window active and again
    // right after a click on the first window's own top strip; after each
    // every window is shown in front of the main window, and of each of
    // `alsoOver`, in the system's order and on the display.
    void ExpectInFrontAtEachClick(const std::vector<Waiting>& windows, const std::vector<Spot>& spots,
                                  const std::vector<HWND>& alsoOver = {}) {
        for (const bool windowFirst : {false, true}) {
            for (const Spot& spot : spots) {
                SCOPED_TRACE(std::string("a click on ") + spot.name + (windowFirst ? " after one on the window" : ""));
                if (windowFirst) {
                    const HWND first = windows.front().window;
                    RECT frame{};
                    ::GetWindowRect(first, &frame);
                    POINT strip{};
                    ASSERT_TRUE(
                        FreePoint(first, RECT{frame.left + 10, frame.top + 4, frame.left + 150, frame.top + 20}, &strip))
                        << "its top strip is covered;" << Stacking(main_);
                    const HWND keysBefore = ::GetForegroundWindow();
                    ASSERT_TRUE(ClickOn(first, strip));
                    const HWND keysAfter = windows.front().takesKeys ? first : keysBefore;
                    ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == keysAfter; })) << KeyboardTarget();
                }
                POINT at{};
                ASSERT_TRUE(spot.find(&at)) << "no free point;" << Stacking(main_);
                ASSERT_TRUE(ClickOn(::WindowFromPoint(at), at));
                if (spot.acted) {
                    ASSERT_TRUE(WaitUntil(spot.acted)) << "the click did nothing";
                }
                for (const Waiting& w : windows) {
                    std::string behind;
                    EXPECT_TRUE(WaitUntil(
                        [&] { return ::IsWindowVisible(w.window) && (behind = BehindOf(w.window, main_)).empty(); },
                        10000))
                        << Utf8(w.name) << " behind the main window" << behind
                        << (::IsWindowVisible(w.window) ? "" : " (hidden)") << ";" << Stacking(main_);
                    for (HWND other : alsoOver) {
                        EXPECT_TRUE(WaitUntil([&] { return (behind = BehindOf(w.window, other)).empty(); }, 10000))
                            << Utf8(w.name) << " behind " << Title(other) << behind << ";" << Stacking(main_);
                    }
                }
            }
        }
    }

    // The incoming-call window of a call from the stand-in.
    HWND Ring(const std::string& caller, std::string* id) {
        *id = CallFrom(caller);
        HWND window = nullptr;
        WaitUntil([&] { return (window = IncomingWindow(*run_)) != nullptr; });
        return window;
    }

    // The window's drawn button on the screen, where the hand would press it.
    static POINT ButtonOn(HWND window, const char* caption) {
        const Json::Value button = ControlCaptioned(Probe(window), "button", caption);
        return button.isObject() ? OnScreen(window, button["rect"]) : POINT{-1, -1};
    }

    // The hand presses `answer` (接听 or 拒绝) where the window shows it: the
    // call is answered, then hung up by the far end, or declined, and the
    // window goes.
    void AnswerBy(HWND incoming, const char* answer, const std::string& id) {
        const POINT at = ButtonOn(incoming, answer);
        ASSERT_GE(at.x, 0) << "no button " << Utf8(answer);
        EXPECT_EQ(incoming, ::GetAncestor(::WindowFromPoint(at), GA_ROOT))
            << Utf8(answer) << " is covered;" << Stacking(main_);
        ASSERT_TRUE(ClickOn(incoming, at));
        if (std::string(answer) == "接听") {
            ASSERT_TRUE(WaitSipLog("answered", 1)) << "the far end was not answered";
            EXPECT_EQ(id, SipLog("answered")[0]["call"].asString());
            ASSERT_TRUE(WaitPadState(pad_, "通话中...")) << PadLine(pad_, "stateLine");
            ASSERT_EQ(200, services_->Post("/sip/hangup", "{\"id\":\"" + id + "\"}"));
            ASSERT_TRUE(WaitPadState(pad_, "通话结束！")) << PadLine(pad_, "stateLine");
        } else {
            ASSERT_TRUE(WaitUntil([&] {
                for (const Json::Value& e : SipLog("call_end")) {
                    if (e["call"].asString() == id) return e["status"].asInt() == 603;
                }
                return false;
            })) << "the caller was not declined";
        }
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(incoming); }));
    }

    std::unique_ptr<ProgramRun> run_;
    HWND main_ = nullptr;
    HWND pad_ = nullptr;
};

// A call arrives while the subscriber types a number, and again after a tour
// of the other windows: the keys stay with the number box, and the ringing
// window stays in front of the main window at every click on it until 拒绝 or
// 接听 is clicked.
TEST_F(WaitingWindowsInFrontHand, TheIncomingCallStaysInFrontOfTheMainWindowAtEveryClickOnIt) {
    ASSERT_NO_FATAL_FAILURE(OpenPad());
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));
    HWND box = ::GetDlgItem(pad_, CKeyBoard::IDC_NUMBER_BOX);
    HWND edit = ::FindWindowExA(box, nullptr, "Edit", nullptr);
    ASSERT_NE(nullptr, edit);

    struct Round {
        const char* name;
        std::function<void()> before;
        const char* answer;  // the button the hand answers with
    };
    const Round rounds[] = {
        {"while a number is typed", [] {}, "拒绝"},
        {"after a tour of the other windows",
         [&] {
             // The contact editor and the conference window opened and put
             // away, the main window minimised and back from the tray.
             HWND editor = OpenEditor(*run_, main_);
             ASSERT_NE(nullptr, editor) << "no contact editor";
             ASSERT_TRUE(ClickCaptioned(editor, "button", "取消"));
             ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(editor); }));
             HWND conference = OpenConference(*run_, main_);
             ASSERT_NE(nullptr, conference) << "no conference window";
             ASSERT_TRUE(ClickIndexed(conference, "button", KNCallFriendGroupDialog::CloseButton));
             ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(conference); }));
             ASSERT_TRUE(ClickIndexed(main_, "button", KNMainDialog::MinimizeButton));
             ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(main_) != FALSE; }));
             ASSERT_TRUE(ClickTrayIcon());
             ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main_) && !::IsIconic(main_); }));
             ASSERT_TRUE(ClickCaptioned(main_, "tab", "拨号"));
             ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(pad_) != FALSE; }));
         },
         "接听"},
    };
    const char* callers[] = {"13612340091", "13612340092"};
    for (size_t i = 0; i < sizeof rounds / sizeof rounds[0]; ++i) {
        const Round& round = rounds[i];
        SCOPED_TRACE(round.name);
        ASSERT_NO_FATAL_FAILURE(round.before());
        ASSERT_TRUE(TypeInto(edit, "138"));
        ASSERT_TRUE(WaitUntil([&] { return Number() == "138"; })) << Number() << "; " << KeyboardTarget();

        std::string id;
        HWND incoming = Ring(callers[i], &id);
        ASSERT_NE(nullptr, incoming) << "no incoming-call window";
        std::string behind;
        EXPECT_TRUE(WaitUntil([&] { return (behind = BehindOf(incoming, main_)).empty(); }, 10000))
            << "it came behind the main window" << behind << ";" << Stacking(main_);
        // The rest of the number still lands in the number box.
        ASSERT_TRUE(hand_.Type("0013"));
        EXPECT_TRUE(WaitUntil([&] { return Number() == "1380013"; })) << Number() << "; " << KeyboardTarget();

        ASSERT_NO_FATAL_FAILURE(ExpectInFrontAtEachClick({{"来电", incoming, false}}, MainWindowSpots()));

        // The answer is where the hand reaches it, and takes.
        ASSERT_NO_FATAL_FAILURE(AnswerBy(incoming, round.answer, id));
    }
    EXPECT_EQ(0, run_->Close());
}

// A call arrives while the conference window or the contact editor is open
// over the main window: the ringing window comes in front of both, stays in
// front of them at every click on the main window, and its answer takes.
TEST_F(WaitingWindowsInFrontHand, TheIncomingCallStaysInFrontOfTheWindowsOpenWhenItCame) {
    ASSERT_NO_FATAL_FAILURE(OpenPad());
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));
    struct Open {
        const char* name;
        std::function<HWND()> open;
        std::function<bool(HWND)> close;
        const char* answer;  // the button the hand answers with
        const char* caller;
    };
    const Open opens[] = {
        {"the conference window", [&] { return OpenConference(*run_, main_); },
         [&](HWND w) { return ClickIndexed(w, "button", KNCallFriendGroupDialog::CloseButton); }, "接听",
         "13612340093"},
        {"the contact editor", [&] { return OpenEditor(*run_, main_); },
         [&](HWND w) { return ClickCaptioned(w, "button", "取消"); }, "拒绝", "13612340094"},
    };
    for (const Open& o : opens) {
        SCOPED_TRACE(o.name);
        HWND open = o.open();
        ASSERT_NE(nullptr, open) << "it did not open";
        // The dial pad back in view by its tab, under the open window.
        ASSERT_TRUE(ClickCaptioned(main_, "tab", "拨号"));
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(pad_) != FALSE; }));
        ASSERT_TRUE(::IsWindowVisible(open)) << "the open window went";
        std::string id;
        HWND incoming = Ring(o.caller, &id);
        ASSERT_NE(nullptr, incoming) << "no incoming-call window";
        for (HWND under : {main_, open}) {
            std::string behind;
            EXPECT_TRUE(WaitUntil([&] { return (behind = BehindOf(incoming, under)).empty(); }, 10000))
                << "it came behind " << Title(under) << behind << ";" << Stacking(main_);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectInFrontAtEachClick({{"来电", incoming, false}}, MainWindowSpots(), {open}));
        ASSERT_TRUE(::IsWindowVisible(open)) << "the open window went";

        ASSERT_NO_FATAL_FAILURE(AnswerBy(incoming, o.answer, id));
        if (::IsWindowVisible(open)) {
            ASSERT_TRUE(o.close(open)) << "it could not be closed;" << Stacking(main_);
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(open); }));
        }
    }
    EXPECT_EQ(0, run_->Close());
}

// The boxes that wait for 确定 or 取消: the 更改账号 question, the about
// notice and the close notice, each open alone.
TEST_F(WaitingWindowsInFrontHand, TheBoxesThatWaitForAnAnswerStayInFrontOfTheMainWindowAtEveryClickOnIt) {
    ASSERT_NO_FATAL_FAILURE(OpenPad());
    struct Box {
        const char* name;
        std::function<HWND()> open;
        std::function<bool(HWND)> answer;
    };
    const auto showing = [this](const char* text) {
        HWND found = nullptr;
        WaitUntil([&] { return (found = WindowShowing(*run_, text)) != nullptr; });
        return found;
    };
    const Box boxes[] = {
        {"更改账号",
         [&] { return PickSettingsItem(*run_, main_, 1) ? showing("您确定要退出，更换其他用户登录吗？") : nullptr; },
         [&](HWND box) { return ClickCaptioned(box, "button", "取消"); }},
        {"关于Vonari", [&] { return PickSettingsItem(*run_, main_, 0) ? showing("Vonari 3.2.0") : nullptr; },
         [&](HWND box) { return ClickCaptioned(box, "button", "确定"); }},
        {"Vonari提示 (close)",
         [&] {
             HWND box = nullptr;
             if (ClickIndexed(main_, "button", KNMainDialog::CloseButton)) {
                 WaitUntil([&] {
                     return (box = WindowWhere(*run_, [](const Json::Value& s) { return HasChildId(s, kToTray); })) !=
                            nullptr;
                 });
             }
             return box;
         },
         [&](HWND box) {
             HWND cancel = ::GetDlgItem(box, IDCANCEL);
             return cancel != nullptr && ClickOn(cancel, CentreOnScreen(cancel));
         }},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(Utf8(b.name));
        HWND box = b.open();
        ASSERT_NE(nullptr, box) << "it did not open";
        ASSERT_NO_FATAL_FAILURE(ExpectInFrontAtEachClick({{b.name, box}}, MainWindowSpots()));
        ASSERT_TRUE(b.answer(box)) << "it could not be answered;" << Stacking(main_);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(box) || !::IsWindow(box); }));
    }

    // The close notice open when a call comes: both stay in front, and both
    // are answered.
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));
    const Box& close = boxes[2];
    HWND box = close.open();
    ASSERT_NE(nullptr, box) << "no close notice";
    std::string id;
    HWND incoming = Ring("13612340091", &id);
    ASSERT_NE(nullptr, incoming) << "no incoming-call window";
    ASSERT_NO_FATAL_FAILURE(ExpectInFrontAtEachClick({{"来电", incoming, false}, {close.name, box}}, MainWindowSpots()));
    ASSERT_TRUE(ClickCaptioned(incoming, "button", "拒绝"));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(incoming); }));
    ASSERT_TRUE(close.answer(box)) << "it could not be answered;" << Stacking(main_);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(box) || !::IsWindow(box); }));
    EXPECT_TRUE(::IsWindowVisible(main_)) << "an answer took the main window away";
    EXPECT_EQ(0, run_->Close());
}

// The member picker belongs to the conference window that opened it: a press
// anywhere on that window leaves the picker in front of it.
TEST_F(WaitingWindowsInFrontHand, TheMemberPickerStaysInFrontOfItsConferenceWindowAtAPressOnIt) {
    ASSERT_NO_FATAL_FAILURE(OpenPad());
    HWND conference = OpenConference(*run_, main_);
    ASSERT_NE(nullptr, conference) << "no conference window";
    ASSERT_TRUE(OnScreenWhole(conference));
    ASSERT_TRUE(ClickIndexed(conference, "button", KNCallFriendGroupDialog::PickerButton));
    HWND picker = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (picker = ShownTopWindow(*run_, [](HWND h) { return Title(h) == Utf8("成员管理"); })) != nullptr;
    })) << "no member picker";
    HWND members = ::GetDlgItem(conference, KNCallFriendGroupDialog::IDC_MEMBER_TREE);
    ASSERT_NE(nullptr, members);
    RECT frame{};
    ::GetWindowRect(conference, &frame);
    const std::vector<Spot> spots = {
        {"its top strip",
         [&](POINT* at) {
             return FreePoint(conference, RECT{frame.left + 40, frame.top + 4, frame.left + 200, frame.top + 22}, at);
         },
         nullptr},
        {"the group's name",
         [&](POINT* at) {
             return FreePoint(conference, RECT{frame.left + 10, frame.top + 56, frame.left + 160, frame.top + 78}, at);
         },
         nullptr},
        {"its member list",
         [&](POINT* at) {
             RECT r{};
             ::GetWindowRect(members, &r);
             return FreePoint(conference, r, at);
         },
         nullptr},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        POINT at{};
        ASSERT_TRUE(spot.find(&at)) << "the picker covers it;" << Stacking(main_);
        ASSERT_TRUE(ClickOn(::WindowFromPoint(at), at));
        std::string behind;
        EXPECT_TRUE(
            WaitUntil([&] { return ::IsWindowVisible(picker) && (behind = BehindOf(picker, conference)).empty(); }, 10000))
            << "behind the conference window" << behind << ";" << Stacking(main_);
    }
    ASSERT_TRUE(ClickCaptioned(picker, "button", "取消"));
    EXPECT_EQ(0, run_->Close());
}

// A call rings; the subscriber then opens the conference window over it and
// presses on that window: the ringing window stays in front of it.
TEST_F(WaitingWindowsInFrontHand, TheIncomingCallStaysInFrontOfTheConferenceWindowOpenedAndPressedWhileItRings) {
    ASSERT_NO_FATAL_FAILURE(OpenPad());
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));
    std::string id;
    HWND incoming = Ring("13612340095", &id);
    ASSERT_NE(nullptr, incoming) << "no incoming-call window";
    HWND conference = OpenConference(*run_, main_);
    ASSERT_NE(nullptr, conference) << "no conference window";
    std::string behind;
    EXPECT_TRUE(WaitUntil([&] { return (behind = BehindOf(incoming, conference)).empty(); }, 10000))
        << "the conference window opened over it" << behind << ";" << Stacking(main_);
    HWND members = ::GetDlgItem(conference, KNCallFriendGroupDialog::IDC_MEMBER_TREE);
    ASSERT_NE(nullptr, members);
    const char* spots[] = {"its top strip", "its member list", "its top strip again"};
    for (const char* spot : spots) {
        SCOPED_TRACE(spot);
        RECT area{};
        if (std::string(spot) == "its member list") {
            ::GetWindowRect(members, &area);
        } else {
            RECT frame{};
            ::GetWindowRect(conference, &frame);
            area = RECT{frame.left + 40, frame.top + 4, frame.left + 200, frame.top + 22};
        }
        POINT at{};
        ASSERT_TRUE(FreePoint(conference, area, &at)) << "nothing of it free to press;" << Stacking(main_);
        ASSERT_TRUE(ClickOn(::WindowFromPoint(at), at));
        EXPECT_TRUE(WaitUntil(
            [&] { return ::IsWindowVisible(incoming) && (behind = BehindOf(incoming, conference)).empty(); }, 10000))
            << "behind the conference window" << behind << ";" << Stacking(main_);
    }
    ASSERT_NO_FATAL_FAILURE(AnswerBy(incoming, "拒绝", id));
    ASSERT_TRUE(ClickIndexed(conference, "button", KNCallFriendGroupDialog::CloseButton));
    EXPECT_EQ(0, run_->Close());
}

// A call rings before the advertisement's time has come; the advertisement
// then comes by itself just as the hand clicks 接听: the click answers and
// the keys stay with the number box. A second call rings over the
// advertisement, and the hand presses on that: the ringing window goes back
// over it each time, 接听 and 拒绝 in reach.
TEST_F(WaitingWindowsInFrontHand, TheIncomingCallStaysInFrontOfTheAdvertisementComingByItselfWhileItRings) {
    run_ = Start();
    main_ = LogInToMain(*run_);
    ASSERT_NE(nullptr, main_);
    ASSERT_TRUE(MoveTo(main_, 300, 150));
    ASSERT_TRUE(WaitUntil([&] { return (pad_ = DialPad(main_)) != nullptr && ::IsWindowVisible(pad_); }));
    const auto advertShown = [this] {
        return ShownTopWindow(*run_, [](HWND h) { return Title(h) == Utf8("Vonari资讯"); });
    };
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));
    std::string id;
    HWND incoming = Ring("13612340096", &id);
    ASSERT_NE(nullptr, incoming) << "no incoming-call window";
    ASSERT_EQ(nullptr, advertShown()) << "the advertisement came before the call rang";

    {
        SCOPED_TRACE("接听 clicked as the advertisement comes");
        const std::string before = Number();
        const POINT answer = ButtonOn(incoming, "接听");
        ASSERT_GE(answer.x, 0) << "no button 接听";
        ASSERT_TRUE(hand_.ClickAsItShows(answer, Utf8("Vonari资讯"), 50)) << "the advertisement never came";
        ASSERT_TRUE(WaitSipLog("answered", 1)) << "the far end was not answered; the keys are with "
                                               << KeyboardTarget() << ";" << Stacking(main_);
        EXPECT_EQ(id, SipLog("answered")[0]["call"].asString());
        ASSERT_TRUE(WaitPadState(pad_, "通话中...")) << PadLine(pad_, "stateLine");
        ASSERT_TRUE(hand_.Type("25"));
        EXPECT_TRUE(WaitUntil([&] { return Number() == before + "25"; }, 10000))
            << "the box holds " << Number() << "; the keys went to " << KeyboardTarget();
        ASSERT_EQ(200, services_->Post("/sip/hangup", "{\"id\":\"" + id + "\"}"));
        ASSERT_TRUE(WaitPadState(pad_, "通话结束！")) << PadLine(pad_, "stateLine");
    }

    HWND advert = advertShown();
    ASSERT_NE(nullptr, advert);
    incoming = Ring("13612340097", &id);
    ASSERT_NE(nullptr, incoming) << "no incoming-call window";
    std::string behind;
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(incoming) && (behind = BehindOf(incoming, advert)).empty(); },
                          10000))
        << "the advertisement came over it" << behind << ";" << Stacking(main_);

    RECT frame{};
    ::GetWindowRect(advert, &frame);
    POINT strip{};
    ASSERT_TRUE(FreePoint(advert, RECT{frame.left + 10, frame.top + 4, frame.left + 150, frame.top + 20}, &strip))
        << "nothing of the advertisement's top strip free to press;" << Stacking(main_);
    ASSERT_TRUE(ClickOn(advert, strip));
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(incoming) && (behind = BehindOf(incoming, advert)).empty(); },
                          10000))
        << "behind the advertisement pressed" << behind << ";" << Stacking(main_);

    ASSERT_NO_FATAL_FAILURE(AnswerBy(incoming, "拒绝", id));
    ASSERT_TRUE(ClickIndexed(advert, "button", KNWebAdvDialog::CloseButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(advert); }));
    EXPECT_EQ(0, run_->Close());
}

}  // namespace
