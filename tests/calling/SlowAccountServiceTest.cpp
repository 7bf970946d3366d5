// While the account service sits on a reply, the program goes on: a call
// that comes in meanwhile rings in the incoming-call window, and the main
// window answers its messages, whichever window's request is outstanding.
#include "CallingFixture.h"

#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNSignDialog.h"
#include "core/ServiceSettings.h"

#include <atomic>
#include <thread>

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNMainDialog;
using Kestrin::UI::Dialogs::KNSearcherDialog;

const char kGroupPath[] = "/Application/vonari/confgroup.jsp";
const char kRatingPath[] = "/Application/vonari/cq.jsp";
const char kSignPath[] = "/Application/sign.do";
const char kRechargePath[] = "/user/user/recharge/recharge.jsp";

// How long a held reply waits for the program before the guard lets it go:
// far longer than a window takes to come up on a loaded machine, so only a
// program that waits on the request itself ever reaches it.
constexpr DWORD kGuardMs = 60000;

size_t RequestCount(const char* path, const char* operation = nullptr) {
    size_t count = 0;
    for (const Json::Value& r : Services().RequestsFor("account", path)) {
        if (operation == nullptr || r["body_json"]["oper_type"].asString() == operation) ++count;
    }
    return count;
}

// The account service's replies held back until released: by the test, or
// by the guard when the program did not come back to its messages first.
// The guard also asks the main window for an answer while the reply is held.
class HeldReplies {
public:
    explicit HeldReplies(const char* path) {
        const std::string fault = std::string(R"({"party":"account","mode":"delay","delay":600,"path":")") + path + "\"}";
        EXPECT_TRUE(Services().AddFault(fault));
        guard_ = std::thread([this] { Guard(); });
    }
    ~HeldReplies() {
        Release();
        if (guard_.joinable()) guard_.join();
    }
    // The held request has come in: the guard now sends the window a message.
    void Arrived(HWND window) {
        window_ = window;
        ::SetEvent(arrived_);
    }
    // What the test waited for came while the reply was held.
    void Seen() { ::SetEvent(seen_); }
    void Release() {
        ::SetEvent(seen_);
        ::SetEvent(arrived_);
        Services().ClearFaults("account");
    }
    bool ReleasedByGuard() const { return releasedByGuard_; }
    bool WindowAnswered() const { return windowAnswered_; }

private:
    void Guard() {
        if (::WaitForSingleObject(arrived_, kGuardMs) != WAIT_OBJECT_0) return LetGo();
        DWORD_PTR result = 0;
        const bool answered =
            window_ != nullptr && ::SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, kGuardMs, &result) != 0;
        windowAnswered_ = answered && !releasedByGuard_;
        if (::WaitForSingleObject(seen_, kGuardMs) != WAIT_OBJECT_0) LetGo();
    }
    void LetGo() {
        releasedByGuard_ = true;
        Services().ClearFaults("account");
    }

    struct Event {
        HANDLE h = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ~Event() { ::CloseHandle(h); }
        operator HANDLE() const { return h; }
    };
    Event arrived_;
    Event seen_;
    HWND window_ = nullptr;
    std::atomic<bool> releasedByGuard_{false};
    std::atomic<bool> windowAnswered_{false};
    std::thread guard_;
};

class SlowAccountService : public CallingTest {
protected:
    void SetUp() override {
        CallingTest::SetUp();
        // The client's own time-out must not end the wait before the guard does.
        saved_ = ServiceSettings::Get();
        ServiceSettings slow = saved_;
        slow.accountRequestTimeoutMs = 10 * 60 * 1000;
        ServiceSettings::Set(slow);
    }
    void TearDown() override {
        Services().ClearFaults();
        CallingTest::TearDown();
        ServiceSettings::Set(saved_);
    }

    // With the request held: a call comes in and its window shows, and the
    // main window answered the guard's message, before the reply was let go.
    void ExpectCallRingsWhileHeld(HeldReplies& held) {
        held.Arrived(Main()->GetSafeHwnd());
        const std::string caller = "13900139000";
        const std::string id = CallFrom(caller);
        const bool shown = WaitFor([this] { return Incoming()->IsWindowVisible() != FALSE; });
        held.Seen();
        EXPECT_TRUE(shown) << "no incoming-call window";
        EXPECT_FALSE(held.ReleasedByGuard()) << "the incoming call waited for the account service's reply";
        // Waits on the guard's message, pumping, so the guard's verdict is in.
        EXPECT_TRUE(WaitFor([&] { return held.WindowAnswered() || held.ReleasedByGuard(); }));
        EXPECT_TRUE(held.WindowAnswered()) << "the main window did not answer while the reply was held";
        // The caller gives up.
        EXPECT_EQ(200, Services().Post("/sip/cancel", "{\"id\": \"" + id + "\"}"));
        EXPECT_TRUE(WaitFor([this] { return Incoming()->IsWindowVisible() == FALSE; }));
    }

    void OpenCreditPage() {
        Inside(Main()).TabBar()->SelectItem(KNMainDialog::CreditTab);
        PumpPending();
    }

    ServiceSettings saved_;
};

TEST_F(SlowAccountService, ARatingReportLeavesTheCallsRinging) {
    StartLoggedIn();
    ConnectCall("13612340080", CKeyBoard::FreeCallKey, 2);
    HangUpFarEnd(CallWith("13612340080"));
    ASSERT_TRUE(WaitFor([this] { return PadState()["ratingOffered"].asBool(); }));
    const size_t before = RequestCount(kRatingPath);
    HeldReplies held(kRatingPath);
    ClickKey(CKeyBoard::RatingFair);
    ASSERT_TRUE(WaitFor([&] { return RequestCount(kRatingPath) > before; })) << "no report";
    // The panel went back to its hints at once.
    EXPECT_TRUE(Shown("hintMobile"));
    EXPECT_TRUE(PadState()["reportsUnderWay"].asBool());
    ExpectCallRingsWhileHeld(held);
    held.Release();
    EXPECT_TRUE(WaitFor([this] { return !PadState()["reportsUnderWay"].asBool(); }));
    EXPECT_EQ(before + 1, RequestCount(kRatingPath));
}

TEST_F(SlowAccountService, TheLoginsGroupReloadLeavesTheCallsRinging) {
    const size_t before = RequestCount(kGroupPath, "query");
    HeldReplies held(kGroupPath);
    StartLoggedIn();
    ASSERT_TRUE(WaitFor([&] { return RequestCount(kGroupPath, "query") > before; })) << "no group query";
    EXPECT_TRUE(Main()->IsLoginGroupReloadRunning());
    ExpectCallRingsWhileHeld(held);
    held.Release();
    ASSERT_TRUE(WaitFor([this] { return !Main()->IsLoginGroupReloadRunning(); }));
    // The groups came after all, whole.
    EXPECT_FALSE(Main()->GroupRows().empty());
}

TEST_F(SlowAccountService, ASignInShowsItsWaitingPictureAndLeavesTheCallsRinging) {
    StartLoggedIn();
    OpenCreditPage();
    Kestrin::UI::Dialogs::KNSignDialog* panel = Inside(Main()).CreditPage()->GetSignPanel();
    ASSERT_TRUE(panel->IsWindowVisible());
    const size_t before = RequestCount(kSignPath);
    HeldReplies held(kSignPath);
    const CRect button = panel->GetButton().m_rect;
    ClickAt(panel->GetSafeHwnd(), button.CenterPoint().x, button.CenterPoint().y);
    ASSERT_TRUE(WaitFor([&] { return RequestCount(kSignPath) > before; })) << "no sign-in";
    EXPECT_TRUE(Snapshot(panel->GetSafeHwnd())["state"]["waiting"].asBool());
    SaveShotIfAsked(Main()->GetSafeHwnd(), "sign-in-under-way");
    // A second press while the first runs sends nothing.
    ClickAt(panel->GetSafeHwnd(), button.CenterPoint().x, button.CenterPoint().y);
    ExpectCallRingsWhileHeld(held);
    held.Release();
    ASSERT_TRUE(WaitFor([&] { return !Inside(Main()).IsSignInRunning(); }));
    EXPECT_FALSE(Snapshot(panel->GetSafeHwnd())["state"]["waiting"].asBool());
    EXPECT_FALSE(panel->GetShownResult().IsEmpty());
    EXPECT_EQ(before + 1, RequestCount(kSignPath));
}

TEST_F(SlowAccountService, ARechargeHoldsItsButtonDownAndLeavesTheCallsRinging) {
    StartLoggedIn();
    OpenCreditPage();
    // The recharge panel slid in by its header bar.
    ClickAt(Inside(Main()).CreditPage()->GetSafeHwnd(), 100, 147);
    Kestrin::UI::Dialogs::KNRechargeDialog* panel = Inside(Main()).CreditPage()->GetRechargePanel();
    ASSERT_TRUE(WaitFor([&] { return panel->IsWindowVisible() != FALSE; }));
    HWND panelHwnd = panel->GetSafeHwnd();
    ::SetDlgItemTextA(panelHwnd, 1005, "8800000000000001");
    ::SetDlgItemTextA(panelHwnd, 1006, "12345678");
    // The answer's strip, once it comes, is read and dismissed with a key.
    std::string answer;
    ScriptedSteps dismiss([&]() -> HWND { return panel->IsStripShown() ? panelHwnd : nullptr; },
                          {[&](HWND h) {
                              answer = panel->GetMessageText().GetString();
                              PostKey(h, VK_SPACE);
                          }});
    const size_t before = RequestCount(kRechargePath);
    HeldReplies held(kRechargePath);
    ClickAt(panelHwnd, 142, 111);
    ASSERT_TRUE(WaitFor([&] { return RequestCount(kRechargePath) > before; })) << "no recharge";
    EXPECT_TRUE(Snapshot(panelHwnd)["state"]["busy"].asBool());
    SaveShotIfAsked(Main()->GetSafeHwnd(), "recharge-under-way");
    // A second press while the first runs sends nothing.
    ClickAt(panelHwnd, 142, 111);
    ExpectCallRingsWhileHeld(held);
    EXPECT_FALSE(panel->IsStripShown());
    held.Release();
    // The call took the dial tab: the answer waits for the credit page, and
    // shows when the subscriber comes back to it.
    ASSERT_TRUE(WaitFor([&] { return !Snapshot(panelHwnd)["state"]["busy"].asBool(); }));
    OpenCreditPage();
    ASSERT_TRUE(WaitFor([&] { return dismiss.Done() && !panel->IsStripShown(); }))
        << Snapshot(panelHwnd)["state"].toStyledString();
    EXPECT_FALSE(answer.empty());
    EXPECT_FALSE(Snapshot(panelHwnd)["state"]["busy"].asBool());
    EXPECT_EQ(before + 1, RequestCount(kRechargePath));
}

TEST_F(SlowAccountService, AGroupSaveLeavesTheCallsRinging) {
    StartLoggedIn();
    ASSERT_TRUE(WaitFor([this] { return !Main()->IsLoginGroupReloadRunning(); }));
    Inside(Main()).TabBar()->SelectItem(KNMainDialog::GroupTab);
    PumpPending();
    ASSERT_TRUE(WaitFor([this] { return !Main()->IsGroupReloadRunning(); }));
    Kestrin::UI::Dialogs::KNGroupCallDialog* page = Inside(Main()).GroupPage();
    const RECT add = RectOf(ControlOf(Snapshot(page->GetSafeHwnd()), "button", 0));
    ClickAt(page->GetSafeHwnd(), (add.left + add.right) / 2, (add.top + add.bottom) / 2);
    KNSearcherDialog* editor = Main()->ContactEditor();
    ASSERT_TRUE(WaitFor([&] { return editor->IsWindowVisible() != FALSE; })) << "no editor";
    ::SetDlgItemTextA(editor->GetSafeHwnd(), KNSearcherDialog::IDC_NAME, "slow");
    const size_t before = RequestCount(kGroupPath, "add");
    HeldReplies held(kGroupPath);
    const CRect ok = editor->GetButton(KNSearcherDialog::OkButton).m_rect;
    ClickAt(editor->GetSafeHwnd(), ok.CenterPoint().x, ok.CenterPoint().y);
    ASSERT_TRUE(WaitFor([&] { return RequestCount(kGroupPath, "add") > before; })) << "no group add";
    EXPECT_TRUE(Main()->IsGroupChangeRunning());
    ExpectCallRingsWhileHeld(held);
    held.Release();
    ASSERT_TRUE(WaitFor([this] { return !Main()->IsGroupChangeRunning() && !Main()->IsGroupReloadRunning(); }));
    EXPECT_EQ(before + 1, RequestCount(kGroupPath, "add"));
    EXPECT_FALSE(Main()->IsGroupNameUnused("slow"));
}

}  // namespace
