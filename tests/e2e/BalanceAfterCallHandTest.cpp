// The balance after a call, by hand: a call on 直拨电话 costs money, and once
// it ends the header asks for and shows what is left, with the animation
// and the watchdog of the balance button, without a second question while
// one is unanswered; a 免费通话 call asks nothing. So too for the next
// account after a change of account.
#include "CallStory.h"

#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "resources/resource.h"

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNMainDialog;

const char kNext[] = "13900139000";
const char kNextPassword[] = "654321";
const UINT_PTR kBalanceTimer = 104;

class BalanceAfterCallHand : public CallStory {
protected:
    // Logged in as the account, its balance shown, the dial pad in front.
    void OpenPad(ProgramRun& run, const char* account, const char* password, const char* balance) {
        if (main_ == nullptr) {
            main_ = LogInToMain(run, account, password);
            ASSERT_NE(nullptr, main_);
        } else {
            ASSERT_NO_FATAL_FAILURE(LogInByHand(run, account, password));
        }
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(main_) && State()["account"].asString() == account; }));
        // Clear of the advertisement window that opens in the middle later.
        ASSERT_TRUE(MoveTo(main_, 0, 0));
        ASSERT_TRUE(WaitUntil([&] { return Balance() == balance; })) << Balance();
        ASSERT_TRUE(ClickCaptioned(main_, "tab", "拨号"));
        pad_ = DialPad(main_);
        ASSERT_NE(nullptr, pad_);
        ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(account); }));
    }
    Json::Value State() const { return Probe(main_)["state"]; }
    std::string Balance() const { return State()["balance"].asString(); }
    int Queries() const { return State()["balanceQueries"].asInt(); }
    bool AnimationShown() const { return ::IsWindowVisible(::GetDlgItem(main_, IDC_MAIN_BUSY)) != FALSE; }
    HWND Host(const ProgramRun& run) const { return HostWindow(run); }
    bool WatchdogRuns(HWND host) const {
        Json::Value snapshot;
        // A busy program can let a probe go unanswered: only an answer counts.
        WaitUntil([&] { return (snapshot = Probe(host)).isMember("state"); });
        for (const Json::Value& t : snapshot["timers"]) {
            if (t["id"].asUInt() == kBalanceTimer) return true;
        }
        return false;
    }
    // The balance questions the service has had from the account.
    std::vector<Json::Value> Asked(const std::string& account) const {
        std::vector<Json::Value> asked;
        for (const Json::Value& r : SipLog("service")) {
            if (r["service"].asString() == "balance" && r["number"].asString() == account) asked.push_back(r);
        }
        return asked;
    }
    size_t Ended(const std::string& number) const {
        size_t ended = 0;
        for (const Json::Value& r : SipLog("call_end")) ended += r["callee"].asString().find(number) != std::string::npos;
        return ended;
    }
    // The number typed and called on a route key, answered, hung up by hand.
    void CallAndHangUp(const std::string& number, int routeKey) {
        HWND box = ::GetDlgItem(pad_, CKeyBoard::IDC_NUMBER_BOX);
        ASSERT_TRUE(TypeInto(box, number));
        ASSERT_TRUE(WaitUntil([&] { return Probe(pad_)["state"]["numberText"].asString() == number; }))
            << KeyboardTarget();
        const size_t ended = Ended(number);
        ASSERT_TRUE(ClickPadKey(pad_, routeKey));
        ASSERT_TRUE(WaitPadState(pad_, "通话中...")) << PadLine(pad_, "stateLine");
        ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::HangUpKey));
        ASSERT_TRUE(WaitUntil([&] { return Ended(number) == ended + 1; })) << "the call was not ended";
        ASSERT_TRUE(WaitPadState(pad_, "通话结束！")) << PadLine(pad_, "stateLine");
    }
    // The service's balance answers for the account held back, or sent;
    // `keep` holds back what is asked after the release.
    void Hold(const char* account) {
        ASSERT_EQ(200, services_->Post("/sip/service_hold", std::string("{\"number\":\"") + account + "\"}"));
    }
    void Release(const char* account, bool keep) {
        ASSERT_EQ(200, services_->Post("/sip/service_hold", std::string("{\"number\":\"") + account +
                                                                "\",\"release\":true,\"keep\":" +
                                                                (keep ? "true" : "false") + "}"));
    }
    // The host's watch: the ticks left to the question out ("balanceCountdown").
    int CountdownOf(HWND host) const {
        Json::Value snapshot;
        WaitUntil([&] { return (snapshot = Probe(host)).isMember("state"); });
        return snapshot["state"]["balanceCountdown"].asInt();
    }
    HWND BalanceWarning(const ProgramRun& run) const { return WindowShowing(run, "     查询余额失败！！"); }
    void ChangeAccount(const ProgramRun& run) {
        ASSERT_TRUE(ClickIndexed(main_, "button", KNMainDialog::SettingsButton));
        // 设置, 帮助, 费率, 充值, 更改账号, 关于Vonari.
        ASSERT_TRUE(PickMenuItem(run, 6, 1)) << "no menu";
        HWND confirm = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (confirm = WindowShowing(run, "您确定要退出，更换其他用户登录吗？")) != nullptr; }));
        ASSERT_TRUE(ClickCaptioned(confirm, "button", "确定"));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(main_); }));
    }

    HWND main_ = nullptr;
    HWND pad_ = nullptr;
};

TEST_F(BalanceAfterCallHand, AChargedCallsEndBringsTheNewBalanceWithOneQuestionAtATime) {
    auto run = Start();
    ASSERT_NO_FATAL_FAILURE(OpenPad(*run, kDemo, kDemoPassword, "12.50"));
    HWND host = Host(*run);
    ASSERT_NE(nullptr, host);

    // A free call costs nothing and asks nothing.
    const int queries = Queries();
    ASSERT_NO_FATAL_FAILURE(CallAndHangUp("13612340241", CKeyBoard::FreeCallKey));
    EXPECT_EQ(queries, Queries()) << "a free call asked for the balance";
    EXPECT_FALSE(AnimationShown());
    EXPECT_EQ("12.50", Balance());

    // The service's answers held back: what the call's end starts can be seen.
    const size_t asked = Asked(kDemo).size();
    ASSERT_EQ(200, services_->Post("/sip/service_hold", std::string("{\"number\":\"") + kDemo + "\"}"));
    ASSERT_NO_FATAL_FAILURE(CallAndHangUp("13612340242", CKeyBoard::ChargedCallKey));
    ASSERT_TRUE(WaitUntil([&] { return Asked(kDemo).size() == asked + 1; })) << "no balance asked after the call";
    EXPECT_TRUE(AnimationShown()) << "no animation while the balance is asked";
    EXPECT_TRUE(WatchdogRuns(host)) << "no watchdog while the balance is asked";
    EXPECT_EQ(queries + 1, Queries());

    // The balance button meanwhile: its question waits for the one under way.
    ASSERT_TRUE(ClickIndexed(main_, "button", KNMainDialog::BalanceButton));
    ASSERT_TRUE(WaitUntil([&] { return Queries() == queries + 2; }));
    ASSERT_EQ(200, services_->Post("/sip/service_hold", std::string("{\"number\":\"") + kDemo + "\",\"release\":true}"));
    ASSERT_TRUE(WaitUntil([&] { return Balance() == "12.40"; })) << "the header shows " << Balance();
    ASSERT_TRUE(WaitUntil([&] { return Asked(kDemo).size() == asked + 2; }));
    const std::vector<Json::Value> released = SipLog("service_released");
    ASSERT_EQ(1u, released.size());
    const std::vector<Json::Value> questions = Asked(kDemo);
    EXPECT_LT(questions[asked]["at"].asDouble(), released[0]["at"].asDouble());
    EXPECT_GT(questions[asked + 1]["at"].asDouble(), released[0]["at"].asDouble())
        << "a second balance question went out while the first was unanswered";
    ASSERT_TRUE(WaitUntil([&] { return !AnimationShown() && !WatchdogRuns(host); }));
    EXPECT_EQ("12.40", Balance());
    EXPECT_EQ(nullptr, WindowShowing(*run, "     查询余额失败！！"));
    ShootIfAsked("balance-after-a-charged-call", main_);
    EXPECT_EQ(0, run->Close());
}

// After a change of account the next subscriber's charged call brings the
// next subscriber's balance.
TEST_F(BalanceAfterCallHand, AfterAChangeOfAccountTheNextSubscribersCallBringsItsBalance) {
    auto run = Start();
    ASSERT_NO_FATAL_FAILURE(OpenPad(*run, kDemo, kDemoPassword, "12.50"));
    ASSERT_NO_FATAL_FAILURE(CallAndHangUp("13612340243", CKeyBoard::ChargedCallKey));
    ASSERT_TRUE(WaitUntil([&] { return Balance() == "12.40"; })) << "the header shows " << Balance();

    ASSERT_NO_FATAL_FAILURE(ChangeAccount(*run));
    ASSERT_NO_FATAL_FAILURE(OpenPad(*run, kNext, kNextPassword, "3.00"));
    // The other pages visited on the way back to the pad.
    for (const char* tab : {"群呼", "历史", "赚话费", "拨号"}) {
        ASSERT_TRUE(ClickCaptioned(main_, "tab", tab)) << tab;
    }
    ASSERT_NO_FATAL_FAILURE(CallAndHangUp("13612340244", CKeyBoard::ChargedCallKey));
    ASSERT_TRUE(WaitUntil([&] { return Balance() == "2.90"; })) << "the header shows " << Balance();
    EXPECT_EQ(kNext, State()["account"].asString());
    EXPECT_EQ(0, run->Close());
}

// A late answer leaves the next question its five seconds: its warning
// comes no sooner than five seconds after it was asked.
TEST_F(BalanceAfterCallHand, AfterALateAnswerTheNextQuestionHasItsOwnFiveSeconds) {
    auto run = Start();
    ASSERT_NO_FATAL_FAILURE(OpenPad(*run, kDemo, kDemoPassword, "12.50"));
    HWND host = Host(*run);
    ASSERT_NE(nullptr, host);
    ASSERT_NO_FATAL_FAILURE(Hold(kDemo));

    // ⟳, answered on the program's third tick of waiting.
    const size_t asked = Asked(kDemo).size();
    ASSERT_TRUE(ClickIndexed(main_, "button", KNMainDialog::BalanceButton));
    ASSERT_TRUE(WaitUntil([&] { return Asked(kDemo).size() == asked + 1; })) << "no balance asked";
    ASSERT_TRUE(WaitUntil([&] { return CountdownOf(host) <= 2; }));
    ASSERT_NO_FATAL_FAILURE(Release(kDemo, true));
    ASSERT_TRUE(WaitUntil([&] { return !AnimationShown() && !WatchdogRuns(host); }));
    EXPECT_EQ("12.50", Balance());
    EXPECT_EQ(nullptr, BalanceWarning(*run));

    // ⟳ again, never answered: warned about, but not before its own time.
    const ULONGLONG clicked = ::GetTickCount64();
    ASSERT_TRUE(ClickIndexed(main_, "button", KNMainDialog::BalanceButton));
    ASSERT_TRUE(WaitUntil([&] { return Asked(kDemo).size() == asked + 2; })) << "no balance asked";
    ASSERT_TRUE(WaitUntil([&] { return BalanceWarning(*run) != nullptr; })) << "no warning";
    EXPECT_GE(::GetTickCount64() - clicked, 5000u) << "the warning came before the question's five seconds";
    EXPECT_FALSE(WatchdogRuns(host));
    EXPECT_FALSE(AnimationShown());
    EXPECT_EQ("12.50", Balance());
    ASSERT_NO_FATAL_FAILURE(Release(kDemo, false));
    EXPECT_EQ(0, run->Close());
}

// A question asked while one is unanswered (⟳ twice, or ⟳ during a charged
// call and the call's end): the first answer is not the second question's,
// which goes out then and is warned about on its own time; its late answer
// still shows.
TEST_F(BalanceAfterCallHand, AQuestionAskedWhileOneIsUnansweredIsWatchedOnItsOwn) {
    struct Case {
        const char* name;
        bool duringACall;  // the first ⟳ during a charged call, the second question its end
        const char* lastBalance;
    };
    const Case cases[] = {{"the balance button twice", false, "12.50"},
                         {"the balance button during a charged call, then its end", true, "12.40"}};
    auto run = Start();
    ASSERT_NO_FATAL_FAILURE(OpenPad(*run, kDemo, kDemoPassword, "12.50"));
    HWND host = Host(*run);
    ASSERT_NE(nullptr, host);
    const std::string number = "13612340246";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.duringACall) {
            ASSERT_TRUE(TypeInto(::GetDlgItem(pad_, CKeyBoard::IDC_NUMBER_BOX), number));
            ASSERT_TRUE(WaitUntil([&] { return Probe(pad_)["state"]["numberText"].asString() == number; }));
            ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::ChargedCallKey));
            ASSERT_TRUE(WaitPadState(pad_, "通话中...")) << PadLine(pad_, "stateLine");
        }
        ASSERT_NO_FATAL_FAILURE(Hold(kDemo));
        const size_t asked = Asked(kDemo).size();
        const int queries = Queries();
        ASSERT_TRUE(ClickIndexed(main_, "button", KNMainDialog::BalanceButton));
        ASSERT_TRUE(WaitUntil([&] { return Asked(kDemo).size() == asked + 1; })) << "no balance asked";
        ASSERT_TRUE(WaitUntil([&] { return CountdownOf(host) <= 3; }));
        if (c.duringACall) {
            const size_t ended = SipLog("call_end").size();
            ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::HangUpKey));
            ASSERT_TRUE(WaitUntil([&] { return SipLog("call_end").size() == ended + 1; })) << "the call was not ended";
        } else {
            ASSERT_TRUE(ClickIndexed(main_, "button", KNMainDialog::BalanceButton));
        }
        ASSERT_TRUE(WaitUntil([&] { return Queries() == queries + 2; }));
        EXPECT_EQ(asked + 1, Asked(kDemo).size()) << "a second question went out while the first was unanswered";

        // The first answer: shown, and the second question goes out.
        const ULONGLONG released = ::GetTickCount64();
        ASSERT_NO_FATAL_FAILURE(Release(kDemo, true));
        ASSERT_TRUE(WaitUntil([&] { return Asked(kDemo).size() == asked + 2; })) << "the second question never went";
        EXPECT_EQ("12.50", Balance());
        ASSERT_TRUE(WaitUntil([&] { return BalanceWarning(*run) != nullptr; }))
            << "no warning: the first answer was taken for the second question's";
        EXPECT_GE(::GetTickCount64() - released, 5000u) << "the warning came before the question's five seconds";
        EXPECT_FALSE(WatchdogRuns(host));

        // Its answer, late, still shows.
        ASSERT_NO_FATAL_FAILURE(Release(kDemo, false));
        EXPECT_TRUE(WaitUntil([&] { return Balance() == c.lastBalance; })) << "the header shows " << Balance();
        HWND warning = BalanceWarning(*run);
        ASSERT_NE(nullptr, warning);
        ASSERT_TRUE(ClickCaptioned(warning, "button", "确定"));
        ASSERT_TRUE(WaitUntil([&] { return BalanceWarning(*run) == nullptr; }));
    }
    EXPECT_EQ(0, run->Close());
}

}  // namespace
