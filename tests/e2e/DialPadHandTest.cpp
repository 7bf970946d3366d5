// The dial pad under a real hand: keys clicked as quickly as people click
// them, a press on the delete key that slides off it and one held off it and
// brought back, Enter's refusals and the shifted digit keys typed into the
// number box.
#include "CallStory.h"

#include "Dravo.UI/DRControl.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"

#include <cstdio>
#include <map>

namespace {

using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNCallInComeDialog;
using Kestrin::UI::Dialogs::KNMainDialog;

class DialPadHand : public CallStory {
protected:
    // Logged in, the dial pad in front; false when it never came.
    bool OpenPad(ProgramRun& run) {
        main_ = LogInToMain(run);
        if (main_ == nullptr) return false;
        // Clear of the advertisement window that opens in the middle later.
        MoveTo(main_, 0, 0);
        if (!ClickCaptioned(main_, "tab", "拨号")) return false;
        pad_ = DialPad(main_);
        return pad_ != nullptr;
    }
    POINT Key(int index) const {
        const Json::Value snapshot = Probe(pad_);
        return OnScreen(pad_, snapshot["state"]["buttons"][index]["rect"]);
    }
    HWND Box() const { return ::GetDlgItem(pad_, CKeyBoard::IDC_NUMBER_BOX); }
    HWND Edit() const { return ::FindWindowExA(Box(), nullptr, "Edit", nullptr); }
    std::string Number() const { return Probe(pad_)["state"]["numberText"].asString(); }
    bool WaitNumber(const std::string& number) {
        return WaitUntil([&] { return Number() == number; });
    }
    // A panel line's text and whether it is shown.
    std::pair<std::string, bool> Line(const char* name) const {
        const Json::Value line = Probe(pad_)["state"]["panels"][name];
        return {line["text"].asString(), line["shown"].asBool()};
    }
    bool RepeatRuns() const {
        const Json::Value snapshot = Probe(pad_);
        for (const Json::Value& t : snapshot["timers"]) {
            if (t["id"].asUInt() == CKeyBoard::kDeleteTimer) return true;
        }
        return snapshot["state"]["deleteRepeating"].asInt() != 0;
    }

    HWND main_ = nullptr;
    HWND pad_ = nullptr;
};

TEST_F(DialPadHand, QuickClicksOnTheKeysAreEveryOneAPress) {
    auto run = Start();
    ASSERT_TRUE(OpenPad(*run));
    ASSERT_EQ("", Number());

    // Two double clicks: the second click of each pair comes as a double-click.
    ASSERT_TRUE(hand_.DoubleClick(Key(CKeyBoard::Key1)));
    ASSERT_TRUE(hand_.DoubleClick(Key(CKeyBoard::Key1)));
    EXPECT_TRUE(WaitNumber("1111")) << Number() << "; " << KeyboardTarget();
    ASSERT_TRUE(hand_.DoubleClick(Key(CKeyBoard::DeleteKey)));
    ASSERT_TRUE(hand_.DoubleClick(Key(CKeyBoard::DeleteKey)));
    EXPECT_TRUE(WaitNumber("")) << Number() << "; " << KeyboardTarget();

    // A number clicked key by key at a user's pace.
    static const std::map<char, int> keys{
        {'0', CKeyBoard::Key0}, {'1', CKeyBoard::Key1}, {'3', CKeyBoard::Key3}, {'8', CKeyBoard::Key8}};
    for (char c : std::string("13800138000")) ASSERT_TRUE(hand_.Click(Key(keys.at(c))));
    EXPECT_TRUE(WaitNumber("13800138000")) << Number() << "; " << KeyboardTarget();
    EXPECT_EQ(0, run->Close());
}

// The advertisement window comes by itself a while after the login, often
// while a number is being typed: it comes in front, and the rest of the
// number still lands in the number box. Closed by its ✕, which gave it the
// keys, it gives them back to the number box.
TEST_F(DialPadHand, TheAdvertisementComingByItselfLeavesTheKeysInTheNumberBox) {
    auto run = Start();
    ASSERT_TRUE(OpenPad(*run));
    ASSERT_TRUE(TypeInto(Box(), "138"));
    ASSERT_TRUE(WaitNumber("138")) << Number() << "; " << KeyboardTarget();
    HWND advert = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (advert = ShownTopWindow(*run, [](HWND h) {
                    char title[64] = {};
                    ::GetWindowTextA(h, title, sizeof title);
                    return std::string(title) == "Vonari资讯";
                })) != nullptr;
    })) << "no advertisement window";
    ASSERT_TRUE(hand_.Type("00138000"));
    EXPECT_TRUE(WaitNumber("13800138000")) << Number() << "; " << KeyboardTarget();
    EXPECT_EQ(main_, ::GetForegroundWindow()) << KeyboardTarget();

    ASSERT_TRUE(ClickIndexed(advert, "button", KNWebAdvDialog::CloseButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(advert); }));
    ASSERT_TRUE(hand_.Key("BackSpace BackSpace"));
    ASSERT_TRUE(hand_.Type("55"));
    EXPECT_TRUE(WaitNumber("13800138055")) << "closed, the advertisement left the box holding " << Number() << "; the keys went to "
                                           << KeyboardTarget();
    EXPECT_EQ(main_, ::GetForegroundWindow()) << KeyboardTarget();
    EXPECT_EQ(0, run->Close());
}

// The session's first hang-up readies the notices of the calls: readied
// hidden, they take no keys, and the next number is typed straight on.
TEST_F(DialPadHand, AfterTheFirstHangUpTheNextKeysStillGoToTheNumberBox) {
    auto run = Start();
    ASSERT_TRUE(OpenPad(*run));
    ASSERT_TRUE(TypeInto(Box(), "13612340245"));
    ASSERT_TRUE(WaitNumber("13612340245")) << Number() << "; " << KeyboardTarget();
    ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::FreeCallKey));
    ASSERT_TRUE(WaitPadState(pad_, "通话中...")) << PadLine(pad_, "stateLine");
    ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::HangUpKey));
    ASSERT_TRUE(WaitPadState(pad_, "通话结束！")) << PadLine(pad_, "stateLine");
    ASSERT_TRUE(hand_.Type("9"));
    EXPECT_TRUE(WaitUntil([&] {
        const std::string number = Number();
        return !number.empty() && number.back() == '9';
    })) << Number() << "; " << KeyboardTarget();
    EXPECT_EQ(main_, ::GetForegroundWindow()) << KeyboardTarget();
    EXPECT_EQ(0, run->Close());
}

TEST_F(DialPadHand, APressOnTheDeleteKeyThatSlidesOffItEndsItsRepeatOnRelease) {
    auto run = Start();
    ASSERT_TRUE(OpenPad(*run));
    ASSERT_TRUE(TypeInto(Box(), "13800138000"));
    ASSERT_TRUE(WaitNumber("13800138000"));

    // Pressed on the delete key, moved onto the number box, released there:
    // the release alone ends the repeat, nothing else comes after it.
    ASSERT_TRUE(hand_.Drag(Key(CKeyBoard::DeleteKey), CentreOnScreen(Box())));
    EXPECT_TRUE(WaitUntil([&] { return !RepeatRuns(); })) << "the delete key still repeats; the box holds \""
                                                           << Number() << "\"";
    // Off the key the repeat took nothing: what the box held when the
    // pointer left it is still there.
    const std::string number = Number();
    EXPECT_FALSE(number.empty());
    EXPECT_EQ(0u, std::string("13800138000").find(number)) << number;
    EXPECT_EQ(0, run->Close());
}

TEST_F(DialPadHand, AHeldDeleteKeyPausesWhileThePointerIsOffItAndGoesOnWhenItComesBack) {
    auto run = Start();
    ASSERT_TRUE(OpenPad(*run));
    // As long as the box takes, to outlast the steps below at a tick every 150 ms.
    const std::string typed = "138001380001380";
    ASSERT_TRUE(TypeInto(Box(), typed));
    ASSERT_TRUE(WaitNumber(typed)) << Number() << "; " << KeyboardTarget();
    const POINT key = Key(CKeyBoard::DeleteKey);
    auto keyState = [&] { return Probe(pad_)["state"]["deleteKeyState"].asInt(); };
    auto ticks = [&] { return Probe(pad_)["state"]["deleteTicks"].asInt(); };
    // A failed step must not leave the button held for the stories after.
    struct LetGo {
        UserHand& hand;
        bool held = true;
        ~LetGo() {
            if (held) hand.Release();
        }
    } letGo{hand_};

    ASSERT_TRUE(hand_.Press(key));
    ASSERT_TRUE(WaitUntil([&] { return Number().size() < typed.size(); })) << "the held key does not repeat";

    // Off the key, onto the number box: drawn up, and the ticks take nothing.
    ASSERT_TRUE(hand_.MoveTo(CentreOnScreen(Box())));
    ASSERT_TRUE(WaitUntil([&] { return keyState() == Dravo::UI::DRControl::Normal; }))
        << "the key is drawn " << keyState() << " with the pointer off it";
    const std::string held = Number();
    const int ticksOff = ticks();
    std::string now;
    EXPECT_TRUE(WaitUntil([&] {
        now = Number();
        return now != held || ticks() >= ticksOff + 4;
    })) << "no tick came while the pointer was off the key";
    EXPECT_EQ(held, now) << "the box shrank with the pointer off the key";

    // Back on the key: drawn down, and it takes characters again.
    ASSERT_TRUE(hand_.MoveTo(key));
    EXPECT_TRUE(WaitUntil([&] { return Number().size() < held.size(); }))
        << "the repeat did not go on; the key is drawn " << keyState();

    // The release ends it.
    letGo.held = false;
    ASSERT_TRUE(hand_.Release());
    EXPECT_TRUE(WaitUntil([&] { return !RepeatRuns(); })) << "the delete key still repeats";
    EXPECT_FALSE(Number().empty()) << "the repeat ran the box empty";
    EXPECT_EQ(0, run->Close());
}

TEST_F(DialPadHand, EnterKeepsItsRefusalAndShiftedDigitsAreLookedUpAsTyped) {
    auto run = Start();
    ASSERT_TRUE(OpenPad(*run));

    struct ShiftCase {
        const char* typed;
        const char* keys;
        const char* holds;
    };
    const ShiftCase shifted[] = {{"13800", "shift+8", "13800*"}, {"021", "shift+3", "021#"}};
    for (const ShiftCase& c : shifted) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(TypeInto(Box(), c.typed));
        ASSERT_TRUE(WaitNumber(c.typed)) << Number() << "; " << KeyboardTarget();
        ASSERT_TRUE(hand_.Key(c.keys));
        ASSERT_TRUE(WaitNumber(c.holds)) << Number() << "; " << KeyboardTarget();
        const Json::Value state = Probe(pad_)["state"];
        // The location line works from what the box holds.
        EXPECT_EQ(c.holds, state["editedText"].asString());
        EXPECT_EQ(Utf8("国内手机：") + c.holds, state["panels"]["hintMobile"]["text"].asString());
    }
    // "13800*" has no home; "138008" would have one.
    ASSERT_TRUE(TypeInto(Box(), "13800"));
    ASSERT_TRUE(hand_.Key("shift+8"));
    ASSERT_TRUE(WaitNumber("13800*"));
    EXPECT_EQ("", PadLine(pad_, "locationLine"));

    struct RefusalCase {
        const char* typed;
        const char* status;
    };
    const RefusalCase refusals[] = {{"13800*", "您输入的号码有误！"}, {kDemo, "抱歉，您不能拨打本机号码！"}};
    for (const RefusalCase& c : refusals) {
        SCOPED_TRACE(c.typed);
        if (Number() != c.typed) {
            ASSERT_TRUE(TypeInto(Box(), c.typed));
            ASSERT_TRUE(WaitNumber(c.typed));
        }
        ASSERT_TRUE(hand_.Key("Return"));
        EXPECT_TRUE(WaitUntil([&] { return PadLine(pad_, "statusLine") == Utf8(c.status); }))
            << PadLine(pad_, "statusLine");
        // Then Home: once the caret is at the start, Enter's key-up, which
        // came before it, has been handled too.
        ASSERT_TRUE(hand_.Key("Home"));
        ASSERT_TRUE(WaitUntil([&] { return LOWORD(::SendMessageA(Edit(), EM_GETSEL, 0, 0)) == 0; }));
        EXPECT_EQ(Utf8(c.status), PadLine(pad_, "statusLine"));
    }
    // A key that edits the number still clears it.
    ASSERT_TRUE(hand_.Key("BackSpace"));
    EXPECT_TRUE(WaitUntil([&] { return PadLine(pad_, "statusLine").empty(); }));
    EXPECT_EQ(0, run->Close());
}

TEST_F(DialPadHand, ANumberFromAContactTakesTheRefusalAndTheOldHomeAway) {
    auto run = Start();
    ASSERT_TRUE(OpenPad(*run));
    const char kContactNumber[] = "02166667777";  // 欧阳晓明, a landline in another city than the account's

    // Enter on the own number: refused, with the own number's home in large type.
    ASSERT_TRUE(TypeInto(Box(), kDemo));
    ASSERT_TRUE(WaitNumber(kDemo));
    ASSERT_TRUE(hand_.Key("Return"));
    ASSERT_TRUE(WaitUntil([&] { return PadLine(pad_, "statusLine") == Utf8("抱歉，您不能拨打本机号码！"); }))
        << PadLine(pad_, "statusLine");
    const std::pair<std::string, bool> ownHome = Line("locationLine");
    ASSERT_TRUE(ownHome.second && !ownHome.first.empty()) << "no home shown for " << kDemo;

    // A double-click on the contact's entry puts its number on the pad.
    ASSERT_TRUE(ClickCaptioned(main_, "tab", "通讯录"));
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        page = ChildWhere(main_, [](const Json::Value& s) { return s.isMember("callRequests"); });
        return page != nullptr && Probe(page)["state"]["contacts"].asInt() == 8;
    })) << "the synced contacts are not listed";
    HWND tree = ::GetDlgItem(page, CContact::IDC_TREE);
    POINT row{};
    ASSERT_TRUE(RowOf(tree, "欧阳晓明", &row));
    ASSERT_TRUE(ClickOn(tree, row, true));
    ASSERT_TRUE(WaitUntil([&] {
        return Probe(main_)["state"]["selectedTab"].asInt() == KNMainDialog::DialTab && Number() == kContactNumber;
    })) << Number();

    // The refusal was about another number; the home line tells of this one.
    EXPECT_EQ("", PadLine(pad_, "statusLine"));
    const std::pair<std::string, bool> contactHome = Line("locationLine");
    EXPECT_TRUE(contactHome.second) << "the home line is hidden";
    EXPECT_NE(ownHome.first, contactHome.first);
    EXPECT_FALSE(Line("hintMobile").second);

    // The same as typing the number shows.
    ASSERT_TRUE(TypeInto(Box(), kContactNumber));
    ASSERT_TRUE(WaitNumber(kContactNumber));
    EXPECT_TRUE(WaitUntil([&] { return Line("locationLine") == std::make_pair(contactHome.first, true); }))
        << Line("locationLine").first << " after typing, " << contactHome.first << " from the contact";
    EXPECT_FALSE(contactHome.first.empty());
    EXPECT_EQ(0, run->Close());
}

// What the number box shows is what the call keys dial, after every kind
// of call: once the pad is idle again the box still shows the number it
// holds, and the next call dials that number. A charged call's end asks for
// the balance, whose answer may come late, while the pad waits to be idle;
// a call comes by itself and is declined.
TEST_F(DialPadHand, AfterEveryKindOfCallTheBoxShowsTheNumberTheKeysDial) {
    auto run = Start();
    ASSERT_TRUE(OpenPad(*run));
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));
    struct CallCase {
        const char* name;
        int key;
        const char* number;  // answered by the stand-in
        bool lateBalance;    // the balance answer held until the pad is idle
    };
    const CallCase cases[] = {
        {"免费通话", CKeyBoard::FreeCallKey, "13612340251", false},
        {"直拨电话", CKeyBoard::ChargedCallKey, "13612340252", false},
        {"直拨电话, its balance answered late", CKeyBoard::ChargedCallKey, "13612340253", true},
    };
    const std::string hold = std::string("{\"number\":\"") + kDemo + "\"";
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The other pages visited on the way to the pad, as a subscriber does.
        for (const char* tab : {"通讯录", "历史", "拨号"}) ASSERT_TRUE(ClickCaptioned(main_, "tab", tab)) << tab;
        ASSERT_TRUE(TypeInto(Box(), c.number));
        ASSERT_TRUE(WaitNumber(c.number)) << Number() << "; " << KeyboardTarget();
        const int typed = DarkPixelsShown(Edit());
        ASSERT_GT(typed, 0) << "the box shows nothing of what was typed";

        if (c.lateBalance) {
            ASSERT_EQ(200, services_->Post("/sip/service_hold", hold + "}"));
        }
        const size_t asked = SipLog("service").size();
        ASSERT_TRUE(ClickPadKey(pad_, c.key));
        ASSERT_TRUE(WaitPadState(pad_, "通话中...")) << PadLine(pad_, "stateLine");
        ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::HangUpKey));
        ASSERT_TRUE(WaitPadState(pad_, "通话结束！")) << PadLine(pad_, "stateLine");
        if (c.lateBalance) {
            // The answer comes late, but before the question is given up,
            // while the pad still shows the call's end.
            ASSERT_TRUE(WaitUntil([&] { return SipLog("service").size() > asked; })) << "no balance asked";
            HWND host = HostWindow(*run);
            ASSERT_NE(nullptr, host);
            ASSERT_TRUE(WaitUntil([&] { return Probe(host)["state"]["balanceCountdown"].asInt() <= 2; }));
            const int fen = services_->GetJson(std::string("/state/account?number=") + kDemo)["balance_fen"].asInt();
            char balance[32] = {};
            std::snprintf(balance, sizeof balance, "%d.%02d", fen / 100, fen % 100);
            ASSERT_EQ(200, services_->Post("/sip/service_hold", hold + ",\"release\":true}"));
            ASSERT_TRUE(WaitUntil([&] { return Probe(main_)["state"]["balance"].asString() == balance; }))
                << Probe(main_)["state"]["balance"].asString() << " not " << balance;
        }
        // Idle again: the countdown's end hides the call's lines.
        ASSERT_TRUE(WaitUntil([&] {
            const Json::Value state = Probe(pad_)["state"];
            return state["callTextsLocked"].asInt() == 0 && !state["panels"]["stateLine"]["shown"].asBool();
        })) << "the pad never came back idle";
        EXPECT_EQ(nullptr, WindowShowing(*run, "     查询余额失败！！"));
        EXPECT_EQ(c.number, Number());
        const int shown = DarkPixelsShown(Edit());
        EXPECT_GE(shown * 4, typed * 3) << "the box shows " << shown << " dark pixels of the " << typed
                                        << " it showed with the number typed";
    }

    // A call comes by itself and is declined: once the pad is idle again
    // the box still shows its number.
    const int before = DarkPixelsShown(Edit());
    ASSERT_GT(before, 0);
    const std::string id = CallFrom("13612340254");
    HWND incoming = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (incoming = IncomingWindow(*run)) != nullptr; })) << "no incoming call";
    ASSERT_TRUE(ClickIndexed(incoming, "button", KNCallInComeDialog::DeclineButton));
    ASSERT_TRUE(WaitUntil([&] {
        for (const Json::Value& e : SipLog("call_end")) {
            if (e["call"].asString() == id) return true;
        }
        return false;
    })) << "the call was not declined";
    ASSERT_TRUE(WaitUntil([&] {
        const Json::Value state = Probe(pad_)["state"];
        return state["callTextsLocked"].asInt() == 0 && !state["panels"]["stateLine"]["shown"].asBool();
    })) << "the pad never came back idle";
    EXPECT_EQ(cases[2].number, Number());
    const int after = DarkPixelsShown(Edit());
    EXPECT_GE(after * 4, before * 3) << "the box shows " << after << " dark pixels of the " << before
                                     << " it showed before the call came";

    // The next call dials what the box shows.
    const size_t invites = SipLog("invite").size();
    ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::FreeCallKey));
    ASSERT_TRUE(WaitSipLog("invite", invites + 1));
    EXPECT_NE(std::string::npos, SipLog("invite").back()["dialled"].asString().find(std::string("92") + cases[2].number))
        << SipLog("invite").back()["dialled"].asString();
    ASSERT_TRUE(WaitPadState(pad_, "通话中...")) << PadLine(pad_, "stateLine");
    ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::HangUpKey));
    ASSERT_TRUE(WaitPadState(pad_, "通话结束！")) << PadLine(pad_, "stateLine");
    ShootIfAsked("number-box-after-the-calls", main_);
    EXPECT_EQ(0, run->Close());
}

}  // namespace
