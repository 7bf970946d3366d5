// The legs of a conference against the conference stand-in: a member
// invited while the call runs comes back with the others when it ends, the
// own row calls nobody before the service reports it, and a start still
// connecting goes on when its group is opened again.
#include "ConferenceFixture.h"

#include "core/KNConfClient.h"
#include "core/ServiceSettings.h"

#include <algorithm>

namespace {

const char kOwnEntry[] = "本机号码";

class ConferenceLegsTest : public ConferenceWindowTest {
protected:
    void SetUp() override {
        ConferenceWindowTest::SetUp();
        saved_ = ServiceSettings::Get();
    }
    void TearDown() override {
        Services().Post("/conference/hold", R"({"hold": false})");
        ConferenceWindowTest::TearDown();
        ServiceSettings::Set(saved_);
    }
    // A number typed into the member picker and handed to the window by OK.
    void AddTyped(const char* number) {
        ClickButton(Window(), KNCallFriendGroupDialog::PickerButton);
        ASSERT_TRUE(PumpUntil([this] { return Picker()->IsWindowVisible() != FALSE; }));
        ::SetWindowTextA(::GetDlgItem(Picker()->GetSafeHwnd(), 1004), number);
        ClickButton(Picker()->GetSafeHwnd(), Kestrin::UI::Dialogs::KNMemManagerDialog::TypedButton);
        ClickButton(Picker()->GetSafeHwnd(), Kestrin::UI::Dialogs::KNMemManagerDialog::OkButton);
        ASSERT_FALSE(Picker()->IsWindowVisible());
    }
    // A click on the action area of the row of that number: among rows of
    // one name, the one in its place.
    bool ClickActionOf(const std::string& number) {
        const std::vector<TreeRow> rows = Rows(MemberTree());
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const TreeRow& r) { return r.number == number; });
        if (it == rows.end()) return false;
        const std::string name = it->name;
        auto earlier = std::count_if(rows.begin(), it, [&](const TreeRow& r) { return r.name == name; });
        const Json::Value snapshot = Snapshot(MemberTree());
        for (const Json::Value& row : snapshot["state"]["rows"]) {
            if (row["shows"].asString() != name || earlier-- > 0) continue;
            const RECT r = RectOf(row);
            PostClick(MemberTree(), r.right - 20, r.bottom - 15);
            return true;
        }
        return false;
    }
    std::string ActionOf(const std::string& number) {
        const Json::Value snapshot = Snapshot(MemberTree());
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0 && r["number"].asString() == number) return r["action"].asString();
        }
        return "(no row)";
    }

    ServiceSettings saved_;
};

TEST_F(ConferenceLegsTest, AMemberInvitedDuringTheCallIsCalledAgainByTheNextStart) {
    struct Case {
        const char* end;
        const char* typed;
    };
    const Case cases[] = {{"the end button", "15900001111"}, {"the own number quitting", "15900002222"}};
    OpenFamily();
    std::string wanted = std::string(kDemo) + "," + kLi + "," + kWang;
    size_t rows = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        const size_t starts = ConferenceRequests("CONF_START").size();
        StartAndTalk();
        EXPECT_EQ(wanted, ConferenceRequests("CONF_START").back()["decoded"]["tail"].asString());
        AddTyped(c.typed);
        ++rows;
        ASSERT_TRUE(ClickActionOf(c.typed));
        ASSERT_TRUE(WaitForStatus(c.typed, "talking"));
        if (std::string(c.end) == "the end button") {
            ClickButton(Window(), KNCallFriendGroupDialog::EndButton);
        } else {
            PushStatus(std::string(kDemo) + ":2");
        }
        ASSERT_TRUE(PumpUntil([this] { return !Running(); }));
        ExpectIdle(rows);
        wanted += std::string(",") + c.typed;
        ASSERT_EQ(starts + 1, ConferenceRequests("CONF_START").size());
    }
    // The next start calls every member, those invited last time among them.
    StartAndTalk();
    EXPECT_EQ(wanted, ConferenceRequests("CONF_START").back()["decoded"]["tail"].asString());
    for (const Case& c : cases) EXPECT_TRUE(WaitForStatus(c.typed, "talking")) << c.typed;
    ClickButton(Window(), KNCallFriendGroupDialog::EndButton);
    ASSERT_TRUE(PumpUntil([this] { return !Running(); }));
}

TEST_F(ConferenceLegsTest, TheOwnRowCallsNobodyBeforeTheServiceReportsIt) {
    OpenFamily();
    // The service takes the start and reports no leg.
    ASSERT_EQ(200, Services().Post("/conference/script", R"({"on_start": []})"));
    Start();
    ASSERT_TRUE(PumpUntil([this] { return Running(); }));
    // The start is answered: from now on a request of the window goes out.
    ASSERT_TRUE(PumpUntil([this] {
        const int number = ConferenceNumber();
        return number != 0 && ConfNumber() == number;
    }));
    ASSERT_EQ("1", StatusOf(kDemo));
    EXPECT_EQ("", ActionOf(kDemo));
    ASSERT_TRUE(ClickRow(MemberTree(), Utf8(kOwnEntry), 20));
    PumpPending();
    EXPECT_TRUE(Running());
    // The stop travels after anything the click sent.
    ClickButton(Window(), KNCallFriendGroupDialog::EndButton);
    ASSERT_TRUE(PumpUntil([this] { return !ConferenceRequests("CONF_STOP").empty(); }));
    EXPECT_TRUE(ConferenceRequests("CONF_ADD_MEM").empty());
    ExpectIdle(3);
}

TEST_F(ConferenceLegsTest, AStartStillConnectingGoesOnWhenItsGroupIsOpenedAgain) {
    OpenFamily();
    // The connect waits on the held service far longer than the test does.
    ServiceSettings slow = saved_;
    slow.conferenceConnectTimeoutMs = 10 * 60 * 1000;
    ServiceSettings::Set(slow);
    ASSERT_EQ(200, Services().Post("/conference/hold", R"({"hold": true})"));
    Start();
    ASSERT_TRUE(PumpUntil([this] { return Snapshot(Window())["state"]["starting"].asBool(); }));
    ASSERT_TRUE(DoubleClickRow(PageTree(), Utf8("家人(3)")));
    PumpPending();
    EXPECT_TRUE(Snapshot(Window())["state"]["starting"].asBool());
    ASSERT_EQ(200, Services().Post("/conference/hold", R"({"hold": false})"));
    ASSERT_TRUE(PumpUntil([this] { return Running(); }, 20000)) << StatusLine();
    ASSERT_TRUE(PumpUntil([this] { return !ConferenceRequests("CONF_START").empty(); }));
    EXPECT_EQ(std::string(kDemo) + "," + kLi + "," + kWang,
              ConferenceRequests("CONF_START")[0]["decoded"]["tail"].asString());
    for (const char* n : {kDemo, kLi, kWang}) EXPECT_TRUE(WaitForStatus(n, "talking")) << n;
    ClickButton(Window(), KNCallFriendGroupDialog::EndButton);
    ASSERT_TRUE(PumpUntil([this] { return !Running(); }));
}

}  // namespace
