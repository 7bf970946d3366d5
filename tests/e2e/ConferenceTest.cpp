// A conference of the demo account's three-member group 家人, begun from the
// call-group page: the members ring and talk as the conference service
// reports, one of them drops out, and the subscriber ends it.
#include "SubscriberStory.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"

#include <map>

namespace {

using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;

const char kLi[] = "13612345678";    // 李娜
const char kWang[] = "13798765432";  // 王芳
const int kPageTree = 1094;
const int kMemberTree = KNCallFriendGroupDialog::IDC_MEMBER_TREE;

class Conference : public SubscriberStory {
protected:
    void SetUp() override {
        SubscriberStory::SetUp();
        // The log is the whole run's: this story's messages come after its start.
        const std::vector<Json::Value> earlier = services_->LogRecords("conference");
        if (!earlier.empty()) mark_ = earlier.back()["seq"].asInt();
    }
    std::vector<Json::Value> Requests(const std::string& typeName) const {
        std::vector<Json::Value> out;
        for (const Json::Value& r : services_->LogRecords("conference", "message")) {
            if (r["seq"].asInt() > mark_ && r["dir"].asString() == "in" && r["type_name"].asString() == typeName) {
                out.push_back(r);
            }
        }
        return out;
    }
    // A member's state pushed by the service now, as a member's line changes.
    void Report(int conference, const std::string& number, int status) {
        ASSERT_EQ(200, services_->Post("/conference/send", "{\"type\":9,\"conf_number\":" + std::to_string(conference) +
                                                                ",\"text\":\"" + number + ":" +
                                                                std::to_string(status) + "\"}"));
    }
    int mark_ = 0;

    // Number -> status text of the member rows, as the conference window's list shows them.
    static std::map<std::string, std::string> MemberStates(HWND tree) {
        std::map<std::string, std::string> states;
        const Json::Value snapshot = Probe(tree);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0) states[r["number"].asString()] = r["status"].asString();
        }
        return states;
    }

    // The hand double-clicks the row of the tree that shows the name.
    bool DoubleClickRow(HWND tree, const std::string& name) {
        POINT row{};
        return RowOf(tree, name, &row) && ClickOn(tree, row, true);
    }
};

TEST_F(Conference, AGroupsMembersRingTalkOneDropsOutAndTheSubscriberEndsIt) {
    // The service rings every leg and answers the subscriber's own; the
    // others talk when the test says their people picked up.
    ASSERT_EQ(200, services_->Post("/conference/reset", "{}"));
    ASSERT_EQ(200, services_->Post("/conference/script",
                                   "{\"on_start\":[{\"after\":0.2,\"member\":\"each\",\"status\":3},"
                                   "{\"after\":0.6,\"member\":\"own\",\"status\":1}]}"));
    auto run = Start();
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kDemo, kDemoPassword));
    HWND main = run->WaitForWindow("Vonari", true, 60000);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));

    // The call-group page, by hand; the group is opened with a double click.
    ASSERT_TRUE(ClickCaptioned(main, "tab", "群呼"));
    HWND pageTree = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (pageTree = FoundIn(Probe(main), [](const Json::Value& w) {
                    return w["id"].asInt() == kPageTree && w["visible"].asBool();
                })) != nullptr;
    })) << "no call-group page";
    ASSERT_TRUE(DoubleClickRow(pageTree, "家人(3)")) << "no row of the group 家人";
    HWND window = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (window = WindowWhere(*run, [](const Json::Value& w) { return HasChildId(w, kMemberTree); })) != nullptr;
    })) << "the double click opened no conference window";
    ASSERT_TRUE(OnScreenWhole(window));
    HWND members = ::GetDlgItem(window, kMemberTree);
    ASSERT_NE(nullptr, members);
    const std::map<std::string, std::string> idle{{kDemo, "1"}, {kLi, "1"}, {kWang, "1"}};
    ASSERT_TRUE(WaitUntil([&] { return MemberStates(members) == idle; }));
    EXPECT_EQ(Utf8("家人"), Probe(window)["state"]["groupName"].asString());

    // Started by hand: one request with the own number first, then each
    // member's line as the service reports it.
    ASSERT_TRUE(ClickIndexed(window, "button", KNCallFriendGroupDialog::StartButton));
    ASSERT_TRUE(WaitUntil([&] { return !Requests("CONF_START").empty(); })) << "no start reached the service";
    EXPECT_EQ(std::string(kDemo) + "," + kLi + "," + kWang, Requests("CONF_START")[0]["decoded"]["tail"].asString());
    std::map<std::string, std::string> shown;
    const std::map<std::string, std::string> ringing{{kDemo, "talking"}, {kLi, "ringing"}, {kWang, "ringing"}};
    ASSERT_TRUE(WaitUntil([&] { return (shown = MemberStates(members)) == ringing; }))
        << shown[kDemo] << " " << shown[kLi] << " " << shown[kWang];
    EXPECT_TRUE(Probe(window)["state"]["running"].asBool());
    int number = 0;
    ASSERT_TRUE(WaitUntil([&] {
        const Json::Value state = services_->GetJson("/conference/state");
        if (state["conferences"].size() > 0) number = state["conferences"][0]["conf_number"].asInt();
        return number != 0;
    }));
    Report(number, kLi, 1);
    Report(number, kWang, 1);
    const std::map<std::string, std::string> talking{{kDemo, "talking"}, {kLi, "talking"}, {kWang, "talking"}};
    ASSERT_TRUE(WaitUntil([&] { return (shown = MemberStates(members)) == talking; }))
        << shown[kDemo] << " " << shown[kLi] << " " << shown[kWang];
    ShootIfAsked("conference-talking", window);

    // 李娜 hangs up: her row says so and the conference goes on.
    Report(number, kLi, 2);
    const std::map<std::string, std::string> dropped{{kDemo, "talking"}, {kLi, "quit"}, {kWang, "talking"}};
    ASSERT_TRUE(WaitUntil([&] { return (shown = MemberStates(members)) == dropped; }))
        << shown[kDemo] << " " << shown[kLi] << " " << shown[kWang];
    EXPECT_TRUE(Probe(window)["state"]["running"].asBool());
    EXPECT_TRUE(Requests("CONF_STOP").empty());

    // The end button, by hand: the service is told, the window is idle again.
    ASSERT_TRUE(ClickIndexed(window, "button", KNCallFriendGroupDialog::EndButton));
    ASSERT_TRUE(WaitUntil([&] { return !Requests("CONF_STOP").empty(); })) << "no stop reached the service";
    EXPECT_TRUE(WaitUntil([&] {
        return !Probe(window)["state"]["running"].asBool() && (shown = MemberStates(members)) == idle;
    }))
        << shown[kDemo] << " " << shown[kLi] << " " << shown[kWang];
    EXPECT_EQ(1u, Requests("CONF_START").size());
    EXPECT_EQ(1u, Requests("CONF_STOP").size());

    // Closed by hand; the program ends cleanly.
    ASSERT_TRUE(ClickIndexed(window, "button", KNCallFriendGroupDialog::CloseButton));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(window); }));
    EXPECT_EQ(0, run->Close());
}

}  // namespace
