// The main window's own doors to the account service: the transport, the
// group query that appends and the group delete, against the stand-in.
#include "HostedMainWindow.h"

#include "core/KNAccountClient.h"
#include "core/KNAccountRequests.h"
#include "core/ServiceSettings.h"

#include <json/json.h>

#include <string>
#include <vector>

namespace {

const char kFamilyId[] = "6f1c2a10-2b7e-11ef-8a01-080027a1b2c3";

// Collects the group names from the probe's state.groups array in the order listed, so the
// comparisons below check the order as well as the names.
std::vector<std::string> GroupNamesOf(const Json::Value& probe) {
    std::vector<std::string> names;
    for (const Json::Value& g : probe["state"]["groups"]) names.push_back(g["name"].asString());
    return names;
}

// Builds the group URL through KNAccountClient from the live ServiceSettings, so the direct post
// below goes to the same address the main window's own requests use.
std::string GroupUrl() {
    return KNAccountClient(ServiceSettings::Get()).FormatUrl(KNAccountRequests::kGroupPath).GetString();
}

}  // namespace

TEST_F(HostedMainWindowTest, TheGroupQueryAppendsToTheListItFinds) {
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    // After the login the window already holds 家人 and 同事. A query adds what the service returns to
    // that list instead of replacing it.
    std::vector<std::string> names = GroupNamesOf(ProbeMain());
    ASSERT_EQ((std::vector<std::string>{u8"家人", u8"同事"}), names);
    bool done = false;
    // The callback's bool is ignored here. The test only needs to know the callback ran before it
    // reads the list.
    ASSERT_TRUE(Main()->QueryGroups([&](bool) { done = true; }));
    ASSERT_TRUE(PumpUntil([&] { return done; }, 30000));
    // The expected list is the list found before plus the service's two names. For example {家人,
    // 同事} becomes {家人, 同事, 家人, 同事}.
    names.insert(names.end(), {u8"家人", u8"同事"});
    EXPECT_EQ(names, GroupNamesOf(ProbeMain()));
}

// The query waits on the service off the window's thread: the call returns
// while the reply is held back, and the answer comes through the queue, to
// the account that asked only.
struct LateQueryCase {
    const char* name;
    bool accountChanges;  // before the reply comes
};

class LateGroupQuery : public HostedMainWindowTest, public ::testing::WithParamInterface<LateQueryCase> {};

TEST_P(LateGroupQuery, TheAnswerComesAfterTheCallToTheAccountThatAsked) {
    const LateQueryCase& c = GetParam();
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    const std::vector<std::string> before = GroupNamesOf(ProbeMain());
    // Counts the requests already recorded for this path, so the wait below can tell when the new
    // query's request has arrived.
    const size_t queries = Services().RequestsFor("account", "/Application/vonari/confgroup.jsp").size();
    ASSERT_TRUE(Services().AddFault(
        R"({"party":"account","path":"/Application/vonari/confgroup.jsp","mode":"delay","delay":2,"times":1})"));
    bool done = false;
    bool answered = false;
    ASSERT_TRUE(Main()->QueryGroups([&](bool ok) {
        done = true;
        answered = ok;
    }));
    // Because the reply is delayed, a call that waited for the service on this thread would return
    // with done already set.
    EXPECT_FALSE(done) << "the query waited for the service on the window's thread";
    EXPECT_FALSE(Main()->QueryGroups(nullptr)) << "a second query started while one is under way";
    ASSERT_TRUE(PumpUntil(
        [&] { return Services().RequestsFor("account", "/Application/vonari/confgroup.jsp").size() > queries; },
        10000));
    std::vector<std::string> expected = before;
    if (c.accountChanges) {
        // The account number changes under the query. Its late reply must then be dropped: the
        // callback never runs and the list stays as it was.
        Inside(Main()).AccountNumber() = "13900139000";
    } else {
        expected.insert(expected.end(), {u8"家人", u8"同事"});
    }
    // Waits on IsGroupQueryRunning rather than on done, because in the changed-account case done
    // never becomes true.
    ASSERT_TRUE(PumpUntil([&] { return !Main()->IsGroupQueryRunning(); }, 30000));
    EXPECT_EQ(!c.accountChanges, done);
    EXPECT_EQ(!c.accountChanges, answered);
    EXPECT_EQ(expected, GroupNamesOf(ProbeMain()));
}

INSTANTIATE_TEST_SUITE_P(Cases, LateGroupQuery,
                         ::testing::Values(LateQueryCase{"for_the_same_account", false},
                                           LateQueryCase{"after_the_account_changed", true}),
                         [](const ::testing::TestParamInfo<LateQueryCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HostedMainWindowTest, TheGroupDeleteGoesToTheServiceAndLeavesTheListAlone) {
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    const std::vector<std::string> before = GroupNamesOf(ProbeMain());
    bool answered = false;
    bool stored = false;
    ASSERT_TRUE(Main()->DeleteGroup(kFamilyId, [&](bool ok, const CString&) {
        answered = true;
        stored = ok;
    }));
    ASSERT_TRUE(PumpUntil([&] { return answered; }, 30000));
    EXPECT_TRUE(stored);
    EXPECT_EQ(before, GroupNamesOf(ProbeMain()));
    const Json::Value state = Services().GetJson("/state/account?number=13800138000");
    ASSERT_EQ(1u, state["groups"].size());
    EXPECT_EQ(u8"同事", state["groups"][0]["group_name"].asString());
}

TEST_F(HostedMainWindowTest, ThePostLeavesTheRepliesBytesInTheCallersBuffer) {
    MakeHost();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    const std::string body =
        R"({"context":[{"user_number":"13800138000"}],"oper_type":"query"})";
    // The buffer starts with text, so a reply appended to it would fail the parse and show that
    // PostRequest did not replace the contents.
    std::string reply = "left from before";
    const AccountRequestOutcome outcome = Main()->PostRequest(GroupUrl().c_str(), body.c_str(), &reply);
    EXPECT_TRUE(outcome.Succeeded());
    Json::Value parsed;
    ASSERT_TRUE(Json::Reader().parse(reply, parsed)) << reply;
    EXPECT_EQ(2u, parsed["group_list"].size());

    // Nobody listens: the buffer is emptied all the same.
    reply = "left from before";
    EXPECT_FALSE(Main()->PostRequest("https://127.0.0.1:1/Application/vonari/confgroup.jsp", body.c_str(), &reply)
                     .Succeeded());
    EXPECT_TRUE(reply.empty());
}
