// Quick double clicks by hand: what acts on a press acts once per
// double-click (the rates link, the balance area, a tab), and the buttons
// that answer a call or ask the service (the main window's balance button and width
// toggle, 接听, 拒绝, 签到, 充值) do what one click does, with their answers
// left on screen.
#include "CallStory.h"

#include <chrono>
#include <set>

#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"

namespace {

using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNCallInComeDialog;
using Kestrin::UI::Dialogs::KNChargeDialog;
using Kestrin::UI::Dialogs::KNMainDialog;
using Kestrin::UI::Dialogs::KNRechargeDialog;

const char kSignPath[] = "/Application/sign.do";

class DoubleClickHand : public CallStory {
protected:
    // A window inside the main window whose state has the member.
    static HWND PartWith(HWND main, const char* member) {
        return FoundIn(Probe(main), [member](const Json::Value& w) { return w["state"].isMember(member); });
    }
    static int Count(HWND window, const char* member) { return Probe(window)["state"][member].asInt(); }
    // The centre of a shown control of the window, on the screen (a hidden
    // button keeps no width).
    static POINT ControlOn(HWND window, const char* kind, int index) {
        const Json::Value snapshot = Probe(window);
        for (const Json::Value& c : snapshot["state"]["controls"]) {
            if (c["kind"].asString() == kind && c["index"].asInt() == index &&
                c["rect"][2].asInt() > c["rect"][0].asInt())
                return OnScreen(window, c["rect"]);
        }
        return POINT{-1, -1};
    }
    bool ChooseTab(HWND main, const char* caption, int index) {
        return ClickCaptioned(main, "tab", caption) &&
               WaitUntil([&] { return Probe(main)["state"]["selectedTab"].asInt() == index; });
    }
};

TEST_F(DoubleClickHand, WhatActsOnAPressActsOncePerDoubleClick) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    ASSERT_TRUE(ChooseTab(main, "拨号", KNMainDialog::DialTab));
    HWND pad = DialPad(main);
    ASSERT_NE(nullptr, pad);

    // Each case: where the double-click goes (the pointer rests there first,
    // as a hand does), what counts its actions, and a click after it whose
    // effect shows that the double-click has been handled whole.
    struct PressCase {
        const char* name;
        std::function<POINT()> where;
        HWND counted;
        const char* counter;
        int afterwards;  // actions the click after it adds
        std::function<bool()> thenClick;
    };
    int keyClicks = 0;
    const auto clickKey = [&] {
        ++keyClicks;
        const std::string typed(static_cast<size_t>(keyClicks), '1');
        return ClickPadKey(pad, CKeyBoard::Key1) &&
               WaitUntil([&] { return Probe(pad)["state"]["numberText"].asString() == typed; });
    };
    const PressCase cases[] = {
        {"the dial pad's rates link",
         [&] { return OnScreen(pad, Probe(pad)["state"]["ratesLink"]["rect"]); }, pad, "pagesOpened", 0, clickKey},
        {"the balance area beside its button",
         [&] {
             // Left of the balance button, inside the area that takes presses.
             RECT button{};
             const Json::Value snapshot = Probe(main);
             for (const Json::Value& c : snapshot["state"]["controls"]) {
                 if (c["kind"].asString() == "button" && c["index"].asInt() == KNMainDialog::BalanceButton) {
                     button = RECT{c["rect"][0].asInt(), c["rect"][1].asInt(), c["rect"][2].asInt(), c["rect"][3].asInt()};
                 }
             }
             POINT inArea{(62 + button.left) / 2, 64};
             if (button.left - 62 < 2) inArea = POINT{(button.right + 92) / 2, 64};
             ::ClientToScreen(main, &inArea);
             return inArea;
         },
         main, "balanceQueries", 0, clickKey},
        {"the tab 群呼", [&] { return OnScreen(main, ControlCaptioned(Probe(main), "tab", "群呼")["rect"]); }, main,
         "tabActions", 1, [&] { return ChooseTab(main, "拨号", KNMainDialog::DialTab); }},
        // The main window's buttons act on the release; a double-click there
        // is still one click.
        {"the balance button", [&] { return ControlOn(main, "button", KNMainDialog::BalanceButton); }, main,
         "balanceQueries", 0, clickKey},
        // Last, as it leaves the window compact (the flag, 0 or 1, counts the
        // one toggle; a second one would make the window wide again).
        {"the width toggle", [&] { return ControlOn(main, "button", KNMainDialog::WidthButton); }, main, "compact", 0,
         clickKey},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT at = c.where();
        const int before = Count(c.counted, c.counter);
        ASSERT_TRUE(hand_.MoveTo(at));
        ASSERT_TRUE(hand_.DoubleClick(at));
        ASSERT_TRUE(c.thenClick()) << "the click after the double-click was not handled";
        EXPECT_EQ(before + 1 + c.afterwards, Count(c.counted, c.counter));
    }
    ShootIfAsked("double-clicks-on-presses", main);
    EXPECT_EQ(0, run->Close());
}

TEST_F(DoubleClickHand, ADoubleClickOnAnswerOrDeclineIsOneAnswer) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    HWND pad = DialPad(main);
    ASSERT_NE(nullptr, pad);
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));

    struct AnswerCase {
        int button;
        const char* caller;
        int endStatus;  // of the caller's call at the SIP stand-in; 0: still up
    };
    const AnswerCase cases[] = {{KNCallInComeDialog::DeclineButton, "13612340091", 603},
                                {KNCallInComeDialog::AcceptButton, "13612340092", 0}};
    size_t rows = 0;
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.button == KNCallInComeDialog::AcceptButton ? "接听" : "拒绝");
        const std::string id = CallFrom(c.caller);
        HWND incoming = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (incoming = IncomingWindow(*run)) != nullptr; }));
        Json::Value button;
        ASSERT_TRUE(WaitUntil([&] {
            const Json::Value snapshot = Probe(incoming);
            for (const Json::Value& b : snapshot["state"]["controls"]) {
                if (b["kind"].asString() == "button" && b["index"].asInt() == c.button && !b["caption"].asString().empty())
                    button = b;
            }
            return button.isObject();
        }));
        const POINT at = OnScreen(incoming, button["rect"]);
        ASSERT_TRUE(hand_.MoveTo(at));
        ASSERT_TRUE(hand_.DoubleClick(at));
        ++rows;
        ASSERT_TRUE(WaitUntil([&] { return StoredCalls().size() == rows; })) << "no history row";
        EXPECT_FALSE(::IsWindowVisible(incoming));
        if (c.endStatus != 0) {
            ASSERT_TRUE(WaitUntil([&] {
                for (const Json::Value& e : SipLog("call_end")) {
                    if (e["call"].asString() == id) return e["status"].asInt() == c.endStatus;
                }
                return false;
            })) << "the caller was not declined";
            continue;
        }
        ASSERT_TRUE(WaitPadState(pad, "通话中...")) << PadLine(pad, "stateLine");
        // A key during the call: once the far end hears it, the double-click
        // is long handled, and the call is still up.
        ASSERT_TRUE(ClickPadKey(pad, CKeyBoard::Key5));
        ASSERT_TRUE(WaitUntil([&] { return !SipLog("dtmf").empty(); })) << "the key did not reach the far end";
        EXPECT_EQ(1u, SipLog("answered").size());
        for (const Json::Value& e : SipLog("call_end")) EXPECT_NE(id, e["call"].asString()) << "the call ended";
        EXPECT_TRUE(Probe(main)["state"]["inCall"].asBool());
        ASSERT_EQ(200, services_->Post("/sip/hangup", "{\"id\":\"" + id + "\"}"));
        ASSERT_TRUE(WaitPadState(pad, "通话结束！")) << PadLine(pad, "stateLine");
    }
    const std::vector<userPhoneRecord> stored = StoredCalls();
    ASSERT_EQ(2u, stored.size());
    EXPECT_EQ(0, run->Close());
}

TEST_F(DoubleClickHand, ADoubleClickOnSignInOrRechargeAsksOnceAndLeavesTheAnswerShown) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    ASSERT_TRUE(ChooseTab(main, "赚话费", KNMainDialog::CreditTab));
    HWND sign = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (sign = PartWith(main, "shownResult")) != nullptr && ::IsWindowVisible(sign); }));

    // The sign-in: one request, its answer on the panel.
    const size_t signIns = services_->RequestsFor("account", kSignPath).size();
    const POINT signButton = ControlOn(sign, "button", 0);
    ASSERT_TRUE(hand_.MoveTo(signButton));
    ASSERT_TRUE(hand_.DoubleClick(signButton));
    ASSERT_TRUE(WaitUntil([&] { return !Probe(sign)["state"]["shownResult"].asString().empty(); }))
        << "no sign-in answer shown";
    // The recharge bar, clicked next: once its panel shows, the double-click
    // has been handled whole.
    HWND page = PartWith(main, "signPanelShown");
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(ClickIndexed(page, "button", KNChargeDialog::RechargeBar));
    HWND recharge = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (recharge = PartWith(main, "stripShown")) != nullptr && ::IsWindowVisible(recharge); }));
    ASSERT_TRUE(WaitUntil([&] { return !Probe(main)["state"]["signInRunning"].asBool(); }));
    EXPECT_EQ(signIns + 1, services_->RequestsFor("account", kSignPath).size());

    // The recharge: one request, its answer on the strip until a click.
    ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_CARD), "8800000000000003"));
    ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_PASSWORD), "12345678"));
    const size_t recharges = services_->RequestsFor("account", KNRechargeDialog::kRechargePath).size();
    const POINT rechargeButton = OnScreen(recharge, ControlCaptioned(Probe(recharge), "button", "充值")["rect"]);
    ASSERT_TRUE(hand_.MoveTo(rechargeButton));
    ASSERT_TRUE(hand_.DoubleClick(rechargeButton));
    ASSERT_TRUE(WaitUntil([&] { return Probe(recharge)["state"]["stripShown"].asBool(); })) << "no answer shown";
    // The strip answers the probe from the loop that reads its input: by the
    // next answer the second press, if it was waiting, has been read.
    EXPECT_TRUE(Probe(recharge)["state"]["stripShown"].asBool()) << "the double-click's second press took the answer away";
    EXPECT_EQ(recharges + 1, services_->RequestsFor("account", KNRechargeDialog::kRechargePath).size());
    ASSERT_TRUE(ClickOn(recharge, CentreOnScreen(recharge)));
    ASSERT_TRUE(WaitUntil([&] { return !Probe(recharge)["state"]["stripShown"].asBool(); }));
    EXPECT_EQ(recharges + 1, services_->RequestsFor("account", KNRechargeDialog::kRechargePath).size());

    // A quick answer is on screen before the double-click's second click
    // (the slide-in takes no time here): that click is still the
    // double-click's and leaves the answer shown. The hand clicks, waits for
    // the answer and clicks again; a try whose second click came too late to
    // make a double-click is made again.
    const auto shown = [&] { return Probe(recharge)["state"]["stripShown"].asBool(); };
    bool doubleClicked = false;
    for (int attempt = 0; attempt < 5 && !doubleClicked; ++attempt) {
        ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_CARD), "8800000000000003"));
        ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_PASSWORD), "12345678"));
        ASSERT_TRUE(hand_.MoveTo(rechargeButton));
        const auto firstClick = std::chrono::steady_clock::now();
        ASSERT_TRUE(hand_.Click(rechargeButton));
        ASSERT_TRUE(WaitUntil(shown)) << "no answer shown";
        HWND strip = PartWith(main, "releasesRead");
        ASSERT_NE(nullptr, strip);
        const int panelReleases = Probe(recharge)["state"]["releasesHandled"].asInt();
        ASSERT_TRUE(hand_.SecondClick(rechargeButton));
        const auto between = std::chrono::steady_clock::now() - firstClick;
        doubleClicked = between < std::chrono::milliseconds(::GetDoubleClickTime());
        // The strip has read the second click's release, or ended on its
        // press and left the click to the panel, which has read it.
        ASSERT_TRUE(WaitUntil([&] {
            return (::IsWindow(strip) && Probe(strip)["state"]["releasesRead"].asInt() >= 1) ||
                   Probe(recharge)["state"]["releasesHandled"].asInt() > panelReleases;
        }));
        if (doubleClicked) {
            EXPECT_TRUE(shown()) << "the double-click's second click took the answer away";
        }
        // A second click too late for a double-click was a press of 充值 of
        // its own: it asked again, and its answer comes to the strip too.
        ASSERT_TRUE(WaitUntil([&] {
            const Json::Value state = Probe(recharge)["state"];
            return !state["busy"].asBool() && !state["answerWaiting"].asBool();
        })) << "the recharge never answered";
        if (shown()) {
            ASSERT_TRUE(ClickOn(recharge, CentreOnScreen(recharge)));
        }
        ASSERT_TRUE(WaitUntil([&] { return !shown(); }));
    }
    EXPECT_EQ(0, run->Close());
    if (!doubleClicked) GTEST_SKIP() << "no try made its two clicks within the double-click time";
}

// The call icon of a contact's entry brings the dial pad up under the
// pointer: a double-click there is one call, and no key of the pad.
TEST_F(DoubleClickHand, ADoubleClickOnAContactsCallIconIsOneCallAndNoKey) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    ASSERT_TRUE(ChooseTab(main, "拨号", KNMainDialog::DialTab));
    HWND pad = DialPad(main);
    ASSERT_NE(nullptr, pad);
    // The digit keys on the screen: the pad comes back in the same place.
    const std::set<int> digits{CKeyBoard::Key0, CKeyBoard::Key1, CKeyBoard::Key2, CKeyBoard::Key3, CKeyBoard::Key4,
                               CKeyBoard::Key5, CKeyBoard::Key6, CKeyBoard::Key7, CKeyBoard::Key8, CKeyBoard::Key9};
    const auto digitAt = [&](POINT screen) {
        ::ScreenToClient(pad, &screen);
        const Json::Value snapshot = Probe(pad);
        for (const Json::Value& b : snapshot["state"]["buttons"]) {
            const RECT r{b["rect"][0].asInt(), b["rect"][1].asInt(), b["rect"][2].asInt(), b["rect"][3].asInt()};
            if (b["shown"].asBool() && digits.count(b["index"].asInt()) == 1 && ::PtInRect(&r, screen))
                return b["index"].asInt();
        }
        return -1;
    };
    ASSERT_TRUE(ClickCaptioned(main, "tab", "通讯录"));
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        page = ChildWhere(main, [](const Json::Value& s) { return s.isMember("callRequests"); });
        return page != nullptr && Probe(page)["state"]["contacts"].asInt() == 8;
    }));
    HWND tree = ::GetDlgItem(page, CContact::IDC_TREE);
    ASSERT_NE(nullptr, tree);
    const auto inTree = [&](int x, int y) {
        POINT at{x, y};
        ::ClientToScreen(tree, &at);
        return at;
    };
    // A picked entry shows its icons at its right end, the call icon 30
    // pixels below its top: an entry whose call icon has a digit below it.
    RECT client{};
    ::GetClientRect(tree, &client);
    int top = -1;
    const Json::Value rows = Probe(tree)["state"]["rows"];
    for (const Json::Value& r : rows) {
        if (r["shows"].asString().empty()) continue;
        if (digitAt(inTree(client.right - 20, r["rect"][1].asInt() + 30)) >= 0) {
            top = r["rect"][1].asInt();
            break;
        }
    }
    ASSERT_GE(top, 0) << "no entry's call icon stands over a digit";
    ASSERT_TRUE(hand_.Click(inTree(60, top + 10)));
    std::string number;
    ASSERT_TRUE(WaitUntil([&] {
        const Json::Value snapshot = Probe(tree);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0 && r["selected"].asBool()) number = r["number"].asString();
        }
        return !number.empty();
    }));
    const POINT icon = inTree(client.right - 20, top + 30);
    ASSERT_TRUE(hand_.MoveTo(icon));
    ASSERT_TRUE(hand_.DoubleClick(icon));
    ASSERT_TRUE(WaitUntil([&] { return Probe(page)["state"]["callRequests"].asInt() >= 1; }));
    ASSERT_TRUE(WaitUntil([&] { return Probe(main)["state"]["selectedTab"].asInt() == KNMainDialog::DialTab; }));
    ASSERT_GE(digitAt(icon), 0) << "the pad shows no digit under the call icon";
    ASSERT_TRUE(WaitSipLog("invite", 1));
    // The double-click has been handled whole once a key clicked after it has.
    ASSERT_TRUE(ClickPadKey(pad, CKeyBoard::Key5));
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<Json::Value> keys = SipLog("dtmf");
        return !keys.empty() && keys.back()["digit"].asString() == "5";
    }));
    const std::vector<Json::Value> keys = SipLog("dtmf");
    EXPECT_EQ(1u, keys.size()) << "the double-click pressed the key " << keys[0]["digit"].asString();
    EXPECT_EQ(1, Probe(page)["state"]["callRequests"].asInt());
    EXPECT_EQ(1u, SipLog("invite").size());
    ShootIfAsked("double-click-on-call-icon", main);
    EXPECT_EQ(0, run->Close());
}

}  // namespace
