// Outside parties failing under a subscriber: the program keeps running,
// keeps what it has, and works again when the party returns.
#include "SubscriberStory.h"

namespace {

bool HasGroup(const Json::Value& main, const std::string& name) {
    for (const Json::Value& g : main["state"]["groups"]) {
        if (g["name"].asString() == Utf8(name)) return true;
    }
    return false;
}

class Faults : public SubscriberStory {};

TEST_F(Faults, WithTheAccountServiceFailingAtLoginTheGroupsComeWhenItReturns) {
    ASSERT_TRUE(services_->AddFault("{\"party\":\"account\",\"mode\":\"http500\"}"));
    auto run = Start();
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kDemo, kDemoPassword));
    // The SIP server alone logs in and shows the balance.
    HWND main = run->WaitForWindow("Vonari", true, 60000);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(WaitUntil([&] { return Probe(main)["state"]["balance"].asString() == "12.50"; }));
    ASSERT_TRUE(WaitUntil([&] {
        return !services_->RequestsFor("account", "/Application/vonari/confgroup.jsp").empty();
    })) << "no group query was tried";
    const Json::Value during = Probe(main);
    EXPECT_EQ(0u, during["state"]["groups"].size()) << "groups made up from a failed query";
    EXPECT_EQ(-1, run->WaitForExit(0)) << "the program ended";

    // The party is back: opening the call-group page reloads the groups.
    ASSERT_TRUE(services_->ClearFaults());
    ASSERT_TRUE(ClickCaptioned(main, "tab", "群呼"));
    EXPECT_TRUE(WaitUntil([&] {
        const Json::Value m = Probe(main);
        return HasGroup(m, "家人") && HasGroup(m, "同事");
    })) << "the groups did not come back";
    EXPECT_EQ(0, run->Close());
}

}  // namespace
