// Call groups kept on the service: a failed query apart from an empty list,
// changes that answer whether the service took them, names in Chinese both
// ways, the time of a change padded.
#include "AccountTestSupport.h"

#include "core/KNAccountRequests.h"

#include <afx/IClock.h>

#include <gtest/gtest.h>

#include <ctime>

using namespace account_test;
using Kestrin::UI::Dialogs::FriendGrop;
using Kestrin::UI::Dialogs::FriendGropList;

namespace {

// An IClock whose Now always reports the one local moment it was built with, so LocalTimeText and
// the update_time that UpdateGroup sends can be checked against a known string.
class ClockAt : public IClock {
public:
    explicit ClockAt(struct tm local) : local_(local) {}
    // Only Now is read by these tests, so the tick count is a fixed 0.
    DWORD TickCount() override { return 0; }
    __time64_t Now() override {
        struct tm t = local_;
        // Local leaves tm_isdst at 0; -1 has _mktime64 work out daylight saving itself, so a
        // summer date in a zone that keeps it is not shifted by an hour.
        t.tm_isdst = -1;
        return _mktime64(&t);
    }

private:
    struct tm local_;
};

// Builds a struct tm from calendar numbers: tm counts years from 1900 and months from 0, so
// Local(2024, 1, 5, 9, 7, 3) gives tm_year 124 and tm_mon 0. Every other field stays zero from the
// value-initialization.
struct tm Local(int year, int month, int day, int hour, int minute, int second) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Returns the first group whose id equals `id`, or null when none does; the pointer is into `list`
// and lives only as long as that list holds the group.
const FriendGrop* Find(const FriendGropList& list, const char* id) {
    for (const FriendGrop* g : list) {
        if (g->group_id == id) return g;
    }
    return nullptr;
}

}  // namespace

class AccountGroups : public ::testing::Test {
protected:
    // Each test starts from a reset service, so a group added by one test, such as g-0001, cannot
    // show up in another.
    void SetUp() override { ResetService(); }
};

// An answered query with no groups and a failed one both have zero groups, so only `answered`
// tells them apart; each fault case expects false where the kEmpty case without a fault expects
// true.
TEST_F(AccountGroups, AFailedQueryIsToldApartFromAnEmptyList) {
    const struct {
        const char* account;
        const char* fault;  // none when empty
        bool answered;
        size_t groups;
    } cases[] = {
        {kDemo, "", true, 2},
        {kEmpty, "", true, 0},  // the windows make the two default groups only here
        {kEmpty, "\"mode\":\"http500\"", false, 0},
        {kEmpty, "\"mode\":\"missing_fields\"", false, 0},
        {kEmpty, "\"mode\":\"failure_text\",\"text\":\"busy\"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + c.fault);
        // An empty fault string means the case runs against the service unchanged.
        if (*c.fault != '\0') {
            ASSERT_TRUE(AddFault(KNAccountRequests::kGroupPath, c.fault));
        }
        const GroupQuery q = KNAccountRequests(Client(), c.account).QueryGroups();
        EXPECT_EQ(c.answered, q.answered);
        EXPECT_EQ(c.groups, q.groups.size());
    }
}

// Append moves the query's groups into `list`, leaving q.groups empty, and each round adds the
// demo account's two groups again: 2 after the first round, 4 after the second.
TEST_F(AccountGroups, AQueryReadsEveryGroupAndMemberAndTwoQueriesHoldThemTwice) {
    const KNAccountRequests requests(Client(), kDemo);
    FriendGropList list;
    for (int round = 1; round <= 2; ++round) {
        GroupQuery q = requests.QueryGroups();
        ASSERT_TRUE(q.answered);
        list.Append(std::move(q.groups));
        EXPECT_TRUE(q.groups.empty());
        ASSERT_EQ(2u * round, list.size());
    }
    // Both queries deliver the groups in the same order, so every pair of entries holds the same
    // two names.
    for (size_t i = 0; i < list.size(); i += 2) {
        EXPECT_STREQ("家人", list[i]->group_name);
        EXPECT_STREQ("同事", list[i + 1]->group_name);
    }
    const FriendGrop* family = list[0];
    EXPECT_FALSE(family->group_id.IsEmpty());
    EXPECT_STREQ("private", family->group_type);
    // 19 is the length of "YYYY-MM-DD hh:mm:ss", the padded form the last test checks.
    EXPECT_EQ(19, family->update_time.GetLength());
    ASSERT_FALSE(family->members.empty());
    EXPECT_STREQ("13612345678", family->members[0]->phone);
    EXPECT_STREQ("李娜", family->members[0]->name);
    EXPECT_TRUE(family->members[0]->area.IsEmpty());
    list.Clear();
    EXPECT_TRUE(list.empty());
}

TEST_F(AccountGroups, ChangesRoundTripInChineseAndAnswerWhetherTheServiceTookThem) {
    const KNAccountRequests requests(Client(), kSecond);
    // `group` holds only pointers to `a` and `b`, so both must outlive it.
    userPhone a("杨磊", "15011112222");
    // The first character of this name has a backslash as its GBK trail byte, so a name that comes
    // back whole shows the escaping kept it intact.
    userPhone b("癨三", "15011113333");
    FriendGrop group;
    group.group_id = "g-0001";
    group.group_name = "球友";
    group.group_type = "private";
    group.members = {&a, &b};

    ASSERT_TRUE(requests.AddGroup(group));
    EXPECT_FALSE(requests.AddGroup(group));  // the id exists: "result" "failed"
    GroupQuery q = requests.QueryGroups();
    const FriendGrop* stored = Find(q.groups, "g-0001");
    ASSERT_NE(nullptr, stored);
    EXPECT_STREQ("球友", stored->group_name);
    ASSERT_EQ(2u, stored->members.size());
    EXPECT_STREQ("杨磊", stored->members[0]->name);
    EXPECT_STREQ("15011112222", stored->members[0]->phone);
    EXPECT_STREQ("癨三", stored->members[1]->name);

    // An update replaces both the name and the member list: the stored group goes from two members
    // to one.
    group.group_name = "篮球队";
    group.members = {&b};
    ASSERT_TRUE(requests.UpdateGroup(group));
    q = requests.QueryGroups();
    stored = Find(q.groups, "g-0001");
    ASSERT_NE(nullptr, stored);
    EXPECT_STREQ("篮球队", stored->group_name);
    ASSERT_EQ(1u, stored->members.size());

    ASSERT_TRUE(requests.DeleteGroup("g-0001"));
    EXPECT_EQ(nullptr, Find(requests.QueryGroups().groups, "g-0001"));
    // Deleting an id that is gone, and updating an id that never existed, both answer false.
    EXPECT_FALSE(requests.DeleteGroup("g-0001"));  // gone already
    group.group_id = "g-none";
    EXPECT_FALSE(requests.UpdateGroup(group));

    // A transfer that failed is a failure too, whatever the service did.
    ASSERT_TRUE(AddFault(KNAccountRequests::kGroupPath, "\"mode\":\"http500\""));
    group.group_id = "g-0002";
    EXPECT_FALSE(requests.AddGroup(group));
    ASSERT_TRUE(AddFault(KNAccountRequests::kGroupPath, "\"mode\":\"close\""));
    EXPECT_FALSE(requests.DeleteGroup("g-0002"));
    // So is a reply that says nothing readable.
    ASSERT_TRUE(AddFault(KNAccountRequests::kGroupPath, "\"mode\":\"not_json\""));
    EXPECT_FALSE(requests.AddGroup(group));
    ASSERT_TRUE(AddFault(KNAccountRequests::kGroupPath, "\"mode\":\"empty\""));
    EXPECT_FALSE(requests.UpdateGroup(group));
}

// The cases cover single-digit fields padded with a zero, the last second of a year, and midnight
// on a leap day.
TEST_F(AccountGroups, TheTimeOfAChangeIsTheLocalTimeZeroPadded) {
    const struct {
        struct tm at;
        const char* text;
    } cases[] = {
        {Local(2024, 1, 5, 9, 7, 3), "2024-01-05 09:07:03"},
        {Local(2023, 12, 31, 23, 59, 59), "2023-12-31 23:59:59"},
        {Local(2024, 2, 29, 0, 0, 0), "2024-02-29 00:00:00"},
    };
    const KNAccountRequests requests(Client(), kDemo);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ClockAt clock(c.at);
        // The seam puts `clock` in place only for this pass; it is undone when the pass ends,
        // before the next case builds its own clock.
        CScopedSeam<IClock> seam(&clock);
        EXPECT_STREQ(c.text, KNAccountRequests::LocalTimeText());
        FriendGrop group;
        group.group_id = "g-time";
        group.group_name = "t";
        group.group_type = "private";
        // The empty reply makes UpdateGroup fail, and its result is ignored here: only the body
        // the service recorded for the request is checked.
        ASSERT_TRUE(AddFault(KNAccountRequests::kGroupPath, "\"mode\":\"empty\""));
        requests.UpdateGroup(group);
        const Json::Value context = Requests(KNAccountRequests::kGroupPath).back()["body_json"]["context"][0];
        EXPECT_EQ(c.text, context["update_time"].asString());
        // A group with no members still goes out with "member" as an empty array, not without the
        // field.
        EXPECT_TRUE(context["member"].isArray() && context["member"].empty());
    }
}
