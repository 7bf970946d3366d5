// Calls to the subscriber: one answered and talked, one declined, one the
// caller gives up while it rings (a missed call, no history row).
#include "CallStory.h"

#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"

namespace {

using Kestrin::UI::Dialogs::KNCallInComeDialog;

class IncomingCalls : public CallStory {
protected:
    bool Flashing(HWND host) { return Probe(host)["state"]["flashing"].asBool(); }

    // A call from the stand-in, shown ringing; its window.
    HWND Ring(const ProgramRun& run, const std::string& caller, std::string* id) {
        *id = CallFrom(caller);
        HWND window = nullptr;
        EXPECT_TRUE(WaitUntil([&] { return (window = IncomingWindow(run)) != nullptr; }))
            << "no incoming-call window for " << caller;
        return window;
    }
};

TEST_F(IncomingCalls, AnsweredDeclinedAndMissedCallsAsTheSubscriberSeesThem) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    HWND host = run->FindWindowTitled("KestrinIM");
    ASSERT_NE(nullptr, host);
    HWND pad = DialPad(main);
    ASSERT_NE(nullptr, pad);
    // The caller is named from the synced contacts; calls reach the program
    // once it is bound at the server.
    ASSERT_TRUE(WaitUntil([&] { return StoredContactCount() == 8; })) << "the contacts were not synced";
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));

    // A contact calls and the call is answered and talked.
    std::string id;
    HWND incoming = Ring(*run, "13900139000", &id);
    ASSERT_NE(nullptr, incoming);
    EXPECT_EQ(Utf8("张伟"), Probe(incoming)["state"]["callerLine"].asString());
    EXPECT_TRUE(Flashing(host)) << "the tray does not flash while it rings";
    ASSERT_TRUE(ClickIndexed(incoming, "button", KNCallInComeDialog::AcceptButton));
    ASSERT_TRUE(WaitSipLog("answered", 1)) << "the far end was not answered";
    EXPECT_EQ(id, SipLog("answered")[0]["call"].asString());
    ASSERT_TRUE(WaitPadState(pad, "通话中...")) << PadLine(pad, "stateLine");
    EXPECT_FALSE(::IsWindowVisible(incoming));
    EXPECT_TRUE(WaitUntil([&] { return !Flashing(host); })) << "the tray still flashes during the call";
    EXPECT_EQ(Utf8("张伟"), PadLine(pad, "nameLine"));
    ASSERT_TRUE(WaitUntil([&] { return PadLine(pad, "durationLine") >= "00:00:01"; }));
    ASSERT_EQ(200, services_->Post("/sip/hangup", "{\"id\":\"" + id + "\"}"));
    ASSERT_TRUE(WaitPadState(pad, "通话结束！")) << PadLine(pad, "stateLine");
    std::vector<userPhoneRecord> rows;
    ASSERT_TRUE(WaitUntil([&] {
        rows = StoredCalls();
        return rows.size() == 1 && rows[0].time != "00:00:00" && !rows[0].time.IsEmpty();
    })) << "the answered call's row";
    EXPECT_EQ("13900139000", std::string(rows[0].phone.GetString()));
    EXPECT_EQ(0, rows[0].calltype);

    // A stranger's call declined by the window's button.
    incoming = Ring(*run, "13612340091", &id);
    ASSERT_NE(nullptr, incoming);
    EXPECT_EQ("13612340091", Probe(incoming)["state"]["callerLine"].asString());
    ASSERT_TRUE(ClickIndexed(incoming, "button", KNCallInComeDialog::DeclineButton));
    ASSERT_TRUE(WaitUntil([&] {
        for (const Json::Value& e : SipLog("call_end")) {
            if (e["call"].asString() == id) return e["status"].asInt() == 603;
        }
        return false;
    })) << "the caller was not declined";
    EXPECT_FALSE(::IsWindowVisible(incoming));
    EXPECT_FALSE(Flashing(host));
    ASSERT_TRUE(WaitUntil([&] {
        rows = StoredCalls();
        return rows.size() == 2;
    }));
    EXPECT_EQ("13612340091", std::string(rows[0].phone.GetString()));
    EXPECT_EQ(2, rows[0].calltype);

    // A caller who gives up while it rings: a missed call, and no row.
    incoming = Ring(*run, "13612340092", &id);
    ASSERT_NE(nullptr, incoming);
    EXPECT_TRUE(Flashing(host));
    std::string state;
    ASSERT_TRUE(WaitUntil([&] {
        const Json::Value calls = services_->GetJson("/sip/calls");
        for (const Json::Value& c : calls["calls"]) {
            if (c["id"].asString() == id) state = c["state"].asString();
        }
        return state == "ringing";
    })) << "the third call is " << state;
    ASSERT_EQ(200, services_->Post("/sip/cancel", "{\"id\":\"" + id + "\"}"));
    ASSERT_TRUE(WaitPadState(pad, "您有1个未接电话")) << PadLine(pad, "stateLine");
    EXPECT_FALSE(::IsWindowVisible(incoming));
    EXPECT_FALSE(Flashing(host));
    EXPECT_EQ(2u, StoredCalls().size());
    EXPECT_EQ(0, run->Close());
}

}  // namespace
