// The login's group query answered late by a slow account service, after the
// group-call page's own query: the newest answer is the list, and a late
// failure takes nothing away.
#include "GroupsConfFixture.h"

#include "core/KNAccountRequests.h"

#include <string>
#include <vector>

namespace {

using Kestrin::UI::Dialogs::FriendGrop;

const char kDemo[] = "13800138000";
const char kDemoPassword[] = "123456";
const char kGroupPath[] = "/Application/vonari/confgroup.jsp";

class LateGroupAnswerTest : public GroupsConfTest {
protected:
    // The main window's group list and its hidden group tree, as its probe shows them.
    std::vector<std::string> ListedNames() {
        std::vector<std::string> names;
        const Json::Value probe = Snapshot(Main()->GetSafeHwnd());
        for (const Json::Value& group : probe["state"]["groups"]) names.push_back(group["name"].asString());
        return names;
    }
    std::vector<std::string> HiddenTreeRows() {
        std::vector<std::string> rows;
        const Json::Value probe = Snapshot(Main()->GetSafeHwnd());
        for (const Json::Value& row : probe["state"]["groupTreeRows"]) rows.push_back(row.asString());
        return rows;
    }
};

TEST_F(LateGroupAnswerTest, TheLoginsLateAnswerNeitherOverwritesTheNewerListNorEmptiesIt) {
    struct Case {
        const char* name;
        const char* mode;  // what the held answer to the login's query is
    };
    const Case cases[] = {{"an older list", "delay"}, {"a failure", "close"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t queries = Services().RequestsFor("account", kGroupPath).size();
        ASSERT_TRUE(Services().AddFault(std::string("{\"party\":\"account\",\"path\":\"") + kGroupPath +
                                        "\",\"times\":1,\"mode\":\"" + c.mode + "\",\"delay\":60}"));
        LogInAs(kDemo, kDemoPassword, false);
        ASSERT_TRUE(PumpUntil([&] { return Services().RequestsFor("account", kGroupPath).size() > queries; }));
        ASSERT_TRUE(Main()->IsLoginGroupReloadRunning());

        // A group made meanwhile: only a query asked from now on knows it.
        FriendGrop made;
        made.group_id = "9b3e4c30-2b7e-11ef-8a01-080027a1b2c3";
        made.group_name = "新组";
        made.group_type = "private";
        ASSERT_TRUE(KNAccountRequests(Main()->AccountClient(), kDemo).AddGroup(made));
        PressGroupTab();
        const std::vector<std::string> newest{Utf8("家人"), Utf8("同事"), Utf8("新组")};
        ASSERT_EQ(newest, ListedNames());
        ASSERT_EQ((std::vector<std::string>{Utf8("家人(3)"), Utf8("同事(4)"), Utf8("新组(1)")}), Names(PageTree()));

        ASSERT_TRUE(Services().ClearFaults("account"));
        ASSERT_TRUE(PumpUntil([this] { return !Main()->IsLoginGroupReloadRunning(); }, 20000));
        PumpPending();
        EXPECT_EQ(newest, ListedNames());
        EXPECT_EQ((std::vector<std::string>{Utf8("家人(3)"), Utf8("同事(4)"), Utf8("新组(1)")}), HiddenTreeRows());
        EXPECT_EQ((std::vector<std::string>{Utf8("家人(3)"), Utf8("同事(4)"), Utf8("新组(1)")}), Names(PageTree()));
        TearDown();
        SetUp();
    }
}

}  // namespace
