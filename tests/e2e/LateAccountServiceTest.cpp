// The account service answering every request 20 s late, as a subscriber
// meets it: through a login's group reload, a rating, a sign-in, a recharge
// and a group save, a call that comes in still rings in its window and the
// main window still answers, each while the service still sits on its reply.
#include "CallStory.h"

#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"

#include <atomic>
#include <thread>

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNChargeDialog;
using Kestrin::UI::Dialogs::KNRechargeDialog;
using Kestrin::UI::Dialogs::KNSearcherDialog;

const char kGroupPath[] = "/Application/vonari/confgroup.jsp";
const char kRatingPath[] = "/Application/vonari/cq.jsp";
const char kSignPath[] = "/Application/sign.do";
const char kCaller[] = "13900139000";

// How long a reply is held unless the story lets it go first. A program that
// waits on the request shows nothing until then, so every check below that
// reads "still held" fails for it, however loaded the machine.
const char kLateEveryReply[] = R"({"party":"account","mode":"delay","delay":20})";

// Asks the main window for an answer again and again from its own thread,
// keeping the longest wait, while a reply is held.
class Pinger {
public:
    explicit Pinger(HWND window) : window_(window), thread_([this] { Run(); }) {}
    ~Pinger() {
        Stop();
        ::CloseHandle(stop_);
    }
    // The longest wait for an answer, in ms; 20000 for one that never came.
    DWORD Stop() {
        ::SetEvent(stop_);
        if (thread_.joinable()) thread_.join();
        return longest_;
    }

private:
    void Run() {
        do {
            const DWORD start = ::GetTickCount();
            DWORD_PTR result = 0;
            const bool answered = ::SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result) != 0;
            const DWORD waited = answered ? ::GetTickCount() - start : 20000;
            if (waited > longest_) longest_ = waited;
        } while (::WaitForSingleObject(stop_, 20) == WAIT_TIMEOUT);
    }
    HWND window_;
    HANDLE stop_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> longest_{0};
    std::thread thread_;
};

class LateAccountService : public CallStory {
protected:
    void TearDown() override {
        services_->ClearFaults();
        CallStory::TearDown();
    }

    void MakeEveryReplyLate() { ASSERT_TRUE(services_->AddFault(kLateEveryReply)); }
    // Every held reply goes out now.
    void LetTheRepliesGo() { ASSERT_TRUE(services_->ClearFaults("account")); }

    size_t Requests(const char* path, const char* operation = nullptr) const {
        size_t count = 0;
        for (const Json::Value& r : services_->RequestsFor("account", path)) {
            if (operation == nullptr || r["body_json"]["oper_type"].asString() == operation) ++count;
        }
        return count;
    }

    // With a reply held (`held` reads the program's own busy state): a call
    // rings in its window, the main window answers throughout, and the reply
    // is still held when both have been seen; then the caller gives up.
    void CallRingsWhileHeld(const ProgramRun& run, HWND main, const char* during, const std::function<bool()>& held) {
        ASSERT_TRUE(held()) << during << ": nothing is under way";
        Pinger pinger(main);
        const DWORD start = ::GetTickCount();
        const std::string id = CallFrom(kCaller);
        ASSERT_FALSE(id.empty());
        HWND incoming = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (incoming = IncomingWindow(run)) != nullptr; }))
            << during << ": no incoming-call window";
        const DWORD shownAfter = ::GetTickCount() - start;
        EXPECT_TRUE(held()) << during << ": the incoming call waited for the account service's reply ("
                            << shownAfter << " ms)";
        const DWORD longest = pinger.Stop();
        EXPECT_LT(longest, 20000u) << during << ": the main window did not answer while the reply was held";
        EXPECT_TRUE(held()) << during << ": the main window's answers waited for the reply";
        RecordProperty(std::string(during) + "_incoming_ms", static_cast<int>(shownAfter));
        RecordProperty(std::string(during) + "_longest_answer_ms", static_cast<int>(longest));
        ASSERT_EQ(200, services_->Post("/sip/cancel", "{\"id\":\"" + id + "\"}"));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(incoming); })) << during << ": the window stayed";
    }

    static bool Flag(HWND window, const char* name) { return Probe(window)["state"][name].asBool(); }
    static HWND PartWith(HWND main, const char* member) {
        return FoundIn(Probe(main), [member](const Json::Value& w) { return w["state"].isMember(member); });
    }
};

TEST_F(LateAccountService, CallsRingAndTheMainWindowAnswersWhileEveryReplyIsHeld) {
    ASSERT_NO_FATAL_FAILURE(MakeEveryReplyLate());
    auto run = Start();

    // The login: its group reload waits on the service.
    const size_t queries = Requests(kGroupPath, "query");
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));
    ASSERT_TRUE(WaitUntil([&] { return Requests(kGroupPath, "query") > queries; })) << "no group query";
    ASSERT_NO_FATAL_FAILURE(
        CallRingsWhileHeld(*run, main, "group_reload", [&] { return Flag(main, "loginGroupReloadRunning"); }));
    ASSERT_NO_FATAL_FAILURE(LetTheRepliesGo());
    ASSERT_TRUE(WaitUntil([&] { return !Flag(main, "loginGroupReloadRunning"); }));
    ASSERT_TRUE(WaitUntil([&] { return StoredContactCount() == 8; })) << "the contacts were not synced";

    // A call made and ended by the far end; its rating waits on the service.
    HWND pad = DialPad(main);
    ASSERT_NE(nullptr, pad);
    ASSERT_TRUE(ClickCaptioned(main, "tab", "拨号"));
    ASSERT_TRUE(TypeInto(::GetDlgItem(pad, CKeyBoard::IDC_NUMBER_BOX), "13612345678"));
    ASSERT_TRUE(WaitUntil([&] { return Probe(pad)["state"]["numberText"].asString() == "13612345678"; }));
    ASSERT_TRUE(ClickPadKey(pad, CKeyBoard::ChargedCallKey));
    ASSERT_TRUE(WaitPadState(pad, "通话中...")) << PadLine(pad, "stateLine");
    ASSERT_EQ(200, services_->Post("/sip/hangup", "{\"id\":\"" + CallWith("13612345678") + "\"}"));
    ASSERT_TRUE(WaitPadState(pad, "通话结束！")) << PadLine(pad, "stateLine");
    ASSERT_TRUE(WaitUntil([&] { return Flag(pad, "ratingOffered"); }));
    ASSERT_NO_FATAL_FAILURE(MakeEveryReplyLate());
    const size_t ratings = Requests(kRatingPath);
    ASSERT_TRUE(ClickPadKey(pad, CKeyBoard::RatingFair));
    ASSERT_TRUE(WaitUntil([&] { return Requests(kRatingPath) > ratings; })) << "no rating reached the service";
    ASSERT_NO_FATAL_FAILURE(CallRingsWhileHeld(*run, main, "rating", [&] { return Flag(pad, "reportsUnderWay"); }));
    ASSERT_NO_FATAL_FAILURE(LetTheRepliesGo());
    ASSERT_TRUE(WaitUntil([&] { return !Flag(pad, "reportsUnderWay"); }));

    // The credit page's sign-in shows its waiting picture meanwhile.
    ASSERT_TRUE(ClickCaptioned(main, "tab", "赚话费"));
    HWND sign = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (sign = PartWith(main, "shownResult")) != nullptr && ::IsWindowVisible(sign); }))
        << "no sign-in panel";
    ASSERT_NO_FATAL_FAILURE(MakeEveryReplyLate());
    const size_t signIns = Requests(kSignPath);
    ASSERT_TRUE(ClickIndexed(sign, "button", 0));
    ASSERT_TRUE(WaitUntil([&] { return Requests(kSignPath) > signIns; })) << "no sign-in reached the service";
    ShootIfAsked("late-sign-in", main);
    ASSERT_NO_FATAL_FAILURE(CallRingsWhileHeld(*run, main, "sign_in", [&] { return Flag(sign, "waiting"); }));
    ASSERT_NO_FATAL_FAILURE(LetTheRepliesGo());
    ASSERT_TRUE(WaitUntil([&] { return !Flag(sign, "waiting") && !Flag(main, "signInRunning"); }));
    EXPECT_EQ(signIns + 1, Requests(kSignPath)) << "a sign-in was sent twice";

    // A recharge holds its button down meanwhile. The missed call put the
    // dial pad in front: the hand goes back to the credit page.
    ASSERT_TRUE(ClickCaptioned(main, "tab", "赚话费"));
    HWND page = PartWith(main, "signPanelShown");
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(ClickIndexed(page, "button", KNChargeDialog::RechargeBar));
    HWND recharge = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (recharge = PartWith(main, "stripShown")) != nullptr && ::IsWindowVisible(recharge);
    })) << "no recharge panel";
    ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_CARD), "8800000000000001"));
    ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_PASSWORD), "12345678"));
    ASSERT_NO_FATAL_FAILURE(MakeEveryReplyLate());
    const size_t recharges = Requests(KNRechargeDialog::kRechargePath);
    ASSERT_TRUE(ClickCaptioned(recharge, "button", "充值"));
    ASSERT_TRUE(WaitUntil([&] { return Requests(KNRechargeDialog::kRechargePath) > recharges; }))
        << "no recharge reached the service";
    ASSERT_NO_FATAL_FAILURE(CallRingsWhileHeld(*run, main, "recharge", [&] { return Flag(recharge, "busy"); }));
    EXPECT_FALSE(Flag(recharge, "stripShown"));
    ASSERT_NO_FATAL_FAILURE(LetTheRepliesGo());
    // The missed call put the dial pad in front: the answer waits for the
    // credit page and shows when the hand comes back to it; the next tab
    // click closes it.
    ASSERT_TRUE(WaitUntil([&] { return Flag(recharge, "answerWaiting") && !Flag(recharge, "busy"); }))
        << "no answer came";
    ASSERT_TRUE(ClickCaptioned(main, "tab", "赚话费"));
    ASSERT_TRUE(WaitUntil([&] { return Flag(recharge, "stripShown") && !Flag(recharge, "busy"); }))
        << "no answer shown";
    EXPECT_FALSE(Probe(recharge)["state"]["messageText"].asString().empty());
    EXPECT_EQ(recharges + 1, Requests(KNRechargeDialog::kRechargePath)) << "a recharge was sent twice";

    // A new group named in the editor; its save waits on the service.
    ASSERT_TRUE(ClickCaptioned(main, "tab", "群呼"));
    HWND groups = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (groups = PartWith(main, "refreshPending")) != nullptr && ::IsWindowVisible(groups) &&
               !Flag(main, "groupReloadRunning");
    })) << "no group page";
    ASSERT_TRUE(ClickIndexed(groups, "button", 0));
    HWND editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (editor = WindowWhere(*run, [](const Json::Value& s) { return s["state"]["groupMode"].asBool(); })) !=
               nullptr;
    })) << "no group editor";
    ASSERT_TRUE(TypeInto(::GetDlgItem(editor, KNSearcherDialog::IDC_NAME), "slow"));
    ASSERT_TRUE(WaitUntil([&] { return Probe(editor)["state"]["nameText"].asString() == "slow"; }));
    ASSERT_NO_FATAL_FAILURE(MakeEveryReplyLate());
    const size_t adds = Requests(kGroupPath, "add");
    ASSERT_TRUE(ClickIndexed(editor, "button", KNSearcherDialog::OkButton));
    ASSERT_TRUE(WaitUntil([&] { return Requests(kGroupPath, "add") > adds; })) << "no group add reached the service";
    ASSERT_NO_FATAL_FAILURE(
        CallRingsWhileHeld(*run, main, "group_save", [&] { return Flag(main, "groupChangeRunning"); }));
    ASSERT_NO_FATAL_FAILURE(LetTheRepliesGo());
    ASSERT_TRUE(WaitUntil([&] { return !Flag(main, "groupChangeRunning") && !Flag(main, "groupReloadRunning"); }));
    EXPECT_EQ(adds + 1, Requests(kGroupPath, "add"));
    Json::Value groupList;
    EXPECT_TRUE(WaitUntil([&] {
        groupList = Probe(main)["state"]["groups"];
        for (const Json::Value& g : groupList) {
            if (g["name"].asString() == "slow") return true;
        }
        return false;
    })) << "the new group is not listed: " << groupList.toStyledString();
    EXPECT_EQ(0, run->Close());
}

}  // namespace
