// While the conference window's connect waits on a service that takes no
// connection, the program goes on: a call that comes in meanwhile rings in
// the incoming-call window and the main window answers its messages; the
// start goes out once the service takes the connection, and a window closed
// meanwhile sends nothing.
#include "CallingFixture.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "core/ServiceSettings.h"

#include <atomic>
#include <thread>

namespace {

using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;

// How long the service holds its connections before the guard lets them go:
// far longer than a window takes to come up on a loaded machine, so only a
// program that waits on the connect itself ever reaches it.
constexpr DWORD kGuardMs = 30000;

struct Event {
    HANDLE h = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~Event() { ::CloseHandle(h); }
    operator HANDLE() const { return h; }
};

// The conference service takes no connection until released: by the test,
// or by the guard when the program did not come back to its messages first.
class HeldConnects {
public:
    HeldConnects() {
        EXPECT_EQ(200, Services().Post("/conference/hold", R"({"hold": true})"));
        guard_ = std::thread([this] { Guard(); });
    }
    ~HeldConnects() {
        Release();
        if (guard_.joinable()) guard_.join();
    }
    // The guard sends the window a message, and says whether it was answered
    // while the connections were still held.
    void AskWindow(HWND window) {
        window_ = window;
        ::SetEvent(ask_);
    }
    void Release() {
        if (released_.exchange(true)) return;
        ::SetEvent(done_);
        ::SetEvent(ask_);
        EXPECT_EQ(200, Services().Post("/conference/hold", R"({"hold": false})"));
    }
    bool ReleasedByGuard() const { return releasedByGuard_; }
    bool WindowAnswered() const { return windowAnswered_; }

private:
    void Guard() {
        const HANDLE both[] = {ask_, done_};
        const DWORD woke = ::WaitForMultipleObjects(2, both, FALSE, kGuardMs);
        if (woke == WAIT_OBJECT_0 && !released_) {
            DWORD_PTR result = 0;
            const bool answered =
                window_ != nullptr && ::SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, kGuardMs, &result) != 0;
            windowAnswered_ = answered && !released_;
        }
        if (::WaitForSingleObject(done_, kGuardMs) == WAIT_OBJECT_0) return;
        releasedByGuard_ = true;
        Release();
    }

    Event ask_;
    Event done_;
    HWND window_ = nullptr;
    std::atomic<bool> released_{false};
    std::atomic<bool> releasedByGuard_{false};
    std::atomic<bool> windowAnswered_{false};
    std::thread guard_;
};

// The conference host is a name whose lookup never answers until released:
// by the test, or by the guard when the program waited for it first.
class HangingLookup {
public:
    explicit HangingLookup(ServiceSettings settings) {
        settings.conferenceHost = "conference.vonari.test";
        std::shared_ptr<State> state = state_;
        settings.conferenceHostLookup = [state](const CString&, uint32_t*) {
            ::SetEvent(state->began);
            if (::WaitForSingleObject(state->release, kGuardMs) != WAIT_OBJECT_0) state->releasedByGuard = true;
            return false;
        };
        ServiceSettings::Set(settings);
    }
    ~HangingLookup() { ::SetEvent(state_->release); }
    bool Began() const { return ::WaitForSingleObject(state_->began, 0) == WAIT_OBJECT_0; }
    bool ReleasedByGuard() const { return state_->releasedByGuard; }

private:
    // Shared with the lookup, which may outlive the test's wait for it.
    struct State {
        Event began;
        Event release;
        std::atomic<bool> releasedByGuard{false};
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class SlowConferenceService : public CallingTest {
protected:
    void SetUp() override {
        CallingTest::SetUp();
        Services().Post("/conference/reset", "{}");
        // The connect's own time-out must not end the wait before the guard does.
        saved_ = ServiceSettings::Get();
        ServiceSettings slow = saved_;
        slow.conferenceConnectTimeoutMs = 10 * 60 * 1000;
        ServiceSettings::Set(slow);
    }
    void TearDown() override {
        Services().Post("/conference/hold", R"({"hold": false})");
        CallingTest::TearDown();
        ServiceSettings::Set(saved_);
    }

    KNCallFriendGroupDialog* Conference() const { return Main()->ConferenceWindow(); }
    // The demo account's group 家人 (the own number and two members) open.
    void OpenFamily() {
        ASSERT_TRUE(WaitFor([this] { return !Main()->IsLoginGroupReloadRunning(); }));
        Conference()->LoadGroup("家人");
        Conference()->ShowWindow(SW_SHOW);
        PumpPending();
        mark_ = LastSeq();
    }
    void Press(int button) {
        const RECT r = RectOf(ControlOf(Snapshot(Conference()->GetSafeHwnd()), "button", button));
        ASSERT_LT(r.left, r.right) << "button " << button << " is hidden";
        ClickAt(Conference()->GetSafeHwnd(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // A start pressed whose connection is still being made, by the probe.
    bool Starting() const { return Snapshot(Conference()->GetSafeHwnd())["state"]["starting"].asBool(); }
    bool BusyShown() const {
        return ::IsWindowVisible(::GetDlgItem(Conference()->GetSafeHwnd(), KNCallFriendGroupDialog::IDC_BUSY)) != FALSE;
    }
    int LastSeq() const {
        const std::vector<Json::Value> records = Services().LogRecords("conference");
        return records.empty() ? 0 : records.back()["seq"].asInt();
    }
    // Entries of the conference service's log since the window opened.
    size_t Logged(const char* kind, const char* typeName = nullptr) const {
        size_t count = 0;
        for (const Json::Value& r : Services().LogRecords("conference", kind)) {
            if (r["seq"].asInt() <= mark_) continue;
            if (typeName == nullptr || (r["dir"].asString() == "in" && r["type_name"].asString() == typeName)) ++count;
        }
        return count;
    }

    ServiceSettings saved_;
    int mark_ = 0;
};

TEST_F(SlowConferenceService, AStartWhoseConnectWaitsLeavesTheCallsRinging) {
    StartLoggedIn();
    OpenFamily();
    HeldConnects held;
    Press(KNCallFriendGroupDialog::StartButton);
    PumpPending();
    ASSERT_FALSE(held.ReleasedByGuard()) << "the press waited for the conference service";
    EXPECT_TRUE(Starting());
    EXPECT_TRUE(BusyShown());
    // A second press while the first connects is refused.
    Press(KNCallFriendGroupDialog::StartButton);
    PumpPending();

    held.AskWindow(Main()->GetSafeHwnd());
    const std::string id = CallFrom("13900139000");
    EXPECT_TRUE(WaitFor([this] { return Incoming()->IsWindowVisible() != FALSE; })) << "no incoming-call window";
    EXPECT_TRUE(WaitFor([&] { return held.WindowAnswered() || held.ReleasedByGuard(); }));
    EXPECT_TRUE(held.WindowAnswered()) << "the main window did not answer while the connect waited";
    // The connect is still under way: the service has taken no connection.
    EXPECT_FALSE(held.ReleasedByGuard());
    EXPECT_TRUE(Starting());
    EXPECT_EQ(0u, Logged("connect"));
    EXPECT_EQ(200, Services().Post("/sip/cancel", "{\"id\": \"" + id + "\"}"));
    EXPECT_TRUE(WaitFor([this] { return Incoming()->IsWindowVisible() == FALSE; }));

    // Taken at last: the one start goes out and the window runs it.
    held.Release();
    ASSERT_TRUE(WaitFor([this] { return Conference()->running.load(); }));
    EXPECT_FALSE(Starting());
    EXPECT_TRUE(BusyShown());
    EXPECT_TRUE(WaitFor([this] { return Logged("message", "CONF_START") > 0; }));
    EXPECT_EQ(1u, Logged("connect"));
    EXPECT_EQ(1u, Logged("message", "CONF_START"));
}

TEST_F(SlowConferenceService, AWindowClosedWhileItsStartConnectsSendsNothing) {
    StartLoggedIn();
    OpenFamily();
    {
        HeldConnects held;
        Press(KNCallFriendGroupDialog::StartButton);
        ASSERT_TRUE(WaitFor([this] { return Starting(); }));
        Press(KNCallFriendGroupDialog::CloseButton);
        ASSERT_TRUE(WaitFor([this] { return Conference()->IsWindowVisible() == FALSE; }));
        EXPECT_FALSE(held.ReleasedByGuard());
        EXPECT_FALSE(Starting());
        EXPECT_FALSE(BusyShown());
    }
    // Connections are taken again; a connect the window still made would
    // reach the service now. A later start shows that they do.
    Conference()->ShowWindow(SW_SHOW);
    Press(KNCallFriendGroupDialog::StartButton);
    ASSERT_TRUE(WaitFor([this] { return Conference()->running.load(); }));
    ASSERT_TRUE(WaitFor([this] { return Logged("message", "CONF_START") > 0; }));
    EXPECT_EQ(1u, Logged("connect"));
    EXPECT_EQ(1u, Logged("message", "CONF_START"));
    EXPECT_FALSE(Starting());
}

TEST_F(SlowConferenceService, AWindowClosedWhileTheHostIsLookedUpClosesAtOnce) {
    StartLoggedIn();
    OpenFamily();
    HangingLookup lookup(ServiceSettings::Get());
    Press(KNCallFriendGroupDialog::StartButton);
    ASSERT_TRUE(WaitFor([&] { return lookup.Began(); })) << "no lookup of the host";
    EXPECT_TRUE(Starting());
    EXPECT_TRUE(BusyShown());
    Press(KNCallFriendGroupDialog::CloseButton);
    // The lookup still hangs: the close did not wait for it.
    EXPECT_FALSE(lookup.ReleasedByGuard()) << "the close waited for the host's lookup";
    ASSERT_TRUE(WaitFor([this] { return Conference()->IsWindowVisible() == FALSE; }));
    EXPECT_FALSE(Starting());
    EXPECT_FALSE(BusyShown());
    EXPECT_EQ(0u, Logged("connect"));
}

}  // namespace
