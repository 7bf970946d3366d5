// The requests the windows ask for and get an answer back: the prepaid-card
// recharge (answered, refused, unreadable), the call-quality report's body as
// it arrives, and the two default groups every account has.
#include "AccountTestSupport.h"

#include "core/KNAccountRequests.h"

#include <gtest/gtest.h>

#include <memory>

using namespace account_test;
using Kestrin::UI::Dialogs::FriendGrop;

namespace {

// Card and password pairs the service knows: the first is taken once and then refused as used, and
// the second is refused as used from the start, as the cases below expect.
constexpr char kCard[] = "8800000000000001";  // 50 yuan
constexpr char kCardPassword[] = "12345678";
constexpr char kUsedCard[] = "8800000000000003";
constexpr char kUsedCardPassword[] = "11223344";

// The "text" of the reply the stand-in sent last on a path, in UTF-8.
std::string LastReplyText(const char* path) {
    // Reads the last request recorded on `path`; its reply text is itself JSON, and its own "text"
    // field is returned. No request, an unparsable reply or one that is not an object all give an
    // empty string, which then compares equal to an empty answer text.
    const std::vector<Json::Value> requests = Requests(path);
    if (requests.empty()) return std::string();
    const std::string text = requests.back()["reply"]["text"].asString();
    Json::Value reply;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &reply, &errors)) return std::string();
    return reply.isObject() ? reply["text"].asString() : std::string();
}

}  // namespace

class AccountRecharge : public ::testing::Test {
protected:
    void SetUp() override { ResetService(); }
};

// The request is made for kDemo but recharges kSecond's number, which is what telnumber carries;
// the body's keys come in sorted order and it ends in a newline. RechargeBody has to build the
// very same bytes that went out.
TEST_F(AccountRecharge, GoesOutAsTheServiceReadsItByteForByte) {
    const KNAccountRequests requests(Client(), kDemo);
    requests.Recharge(kSecond, kCard, kCardPassword);
    const std::vector<Json::Value> sent = Requests(KNAccountRequests::kRechargePath);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(
        "{\"context\":[{\"cardnumber\":\"8800000000000001\",\"cardpassword\":\"12345678\","
        "\"telnumber\":\"13900139000\"}],\"rechargetype\":\"normal\"}\n",
        sent[0]["body_text"].asString());
    EXPECT_EQ(sent[0]["body_text"].asString(),
              KNAccountRequests::RechargeBody(kSecond, kCard, kCardPassword));
    // header_problems lists what the service found wrong in the request's headers; on failure they
    // are printed as the message.
    EXPECT_TRUE(sent[0]["header_problems"].empty()) << sent[0]["header_problems"].toStyledString();
}

// Each case keeps three things apart: whether the transfer ended in a whole 2xx reply, whether the
// card counts as taken, and the text shown. As the cases expect, a reply with a text but no result
// counts as taken, and a success without a text does not.
TEST_F(AccountRecharge, AnswersWhetherTheServiceTookTheCardAndWhatItSaid) {
    const struct {
        const char* name;
        const char* number;
        const char* card;
        const char* password;
        const char* fault;  // none when empty
        bool succeeded;     // a whole 2xx reply
        bool recharged;
        const char* text;   // nullptr: the text the stand-in sent; "" none
    } cases[] = {
        {"taken", kDemo, kCard, kCardPassword, "", true, true, nullptr},
        {"used card", kDemo, kUsedCard, kUsedCardPassword, "", true, false, "该充值卡已被使用"},
        {"wrong password", kDemo, kCard, "00000000", "", true, false, "充值卡卡号或密码错误"},
        {"unknown number", "13600000000", kCard, kCardPassword, "", true, false, "充值号码不存在，请核对后再试"},
        {"refused in words", kDemo, kCard, kCardPassword, "\"mode\":\"failure_text\",\"text\":\"系统维护中\"", true,
         false, "系统维护中"},
        {"a text without a result", kDemo, kCard, kCardPassword,
         "\"mode\":\"body\",\"body\":\"{\\\"text\\\":\\\"稍后到账\\\"}\"", true, true, "稍后到账"},
        {"a success without a text", kDemo, kCard, kCardPassword,
         "\"mode\":\"body\",\"body\":\"{\\\"result\\\":\\\"success\\\"}\"", true, false, ""},
        {"not JSON", kDemo, kCard, kCardPassword, "\"mode\":\"not_json\"", true, false, ""},
        {"an empty reply", kDemo, kCard, kCardPassword, "\"mode\":\"empty\"", true, false, ""},
        {"an error page", kDemo, kCard, kCardPassword, "\"mode\":\"http500\"", false, false, ""},
        {"closed", kDemo, kCard, kCardPassword, "\"mode\":\"close\"", false, false, ""},
        {"cut", kDemo, kCard, kCardPassword, "\"mode\":\"cut\"", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each case, since the card taken by one case would otherwise be refused as
        // used in the next.
        ResetService();
        if (*c.fault != '\0') {
            ASSERT_TRUE(AddFault(KNAccountRequests::kRechargePath, c.fault));
        }
        // The requests object is always built for kDemo; the number passed to Recharge is the one
        // recharged, so the "unknown number" case changes only that argument.
        const RechargeAnswer answer = KNAccountRequests(Client(), kDemo).Recharge(c.number, c.card, c.password);
        EXPECT_EQ(c.succeeded, answer.outcome.Succeeded());
        EXPECT_EQ(c.recharged, answer.recharged);
        // A null text means the answer must carry whatever the service wrote; answer.text is in
        // the ANSI code page, so it is turned into UTF-8 before the two are compared.
        if (c.text == nullptr) {
            EXPECT_FALSE(answer.text.IsEmpty());
            EXPECT_EQ(LastReplyText(KNAccountRequests::kRechargePath), AnsiToUtf8Static(answer.text));
        } else {
            EXPECT_STREQ(c.text, answer.text);
        }
    }
}

// The same card twice on one requests object with no reset in between: the first try takes it, the
// second gets the used-card text.
TEST_F(AccountRecharge, ACardIsTakenOnceAndTheSecondTryIsRefused) {
    const KNAccountRequests requests(Client(), kDemo);
    EXPECT_TRUE(requests.Recharge(kDemo, kCard, kCardPassword).recharged);
    const RechargeAnswer again = requests.Recharge(kDemo, kCard, kCardPassword);
    EXPECT_FALSE(again.recharged);
    EXPECT_STREQ("该充值卡已被使用", again.text);
}

// A plain TEST with no fixture, so it resets the service itself. The two cases differ only in
// direction: calltype and type are 1 outgoing and 2 incoming, and an incoming call sends an empty
// calltime even though callTime is set.
TEST(AccountCallQualityReport, GoesOutByteForByteAndTheServiceTakesIt) {
    ResetService();
    const struct {
        const char* name;
        bool incoming;
        int quality;
        const char* body;
    } cases[] = {
        {"outgoing, smooth", false, 3,
         "{\"calltime\":\"2026-01-01 08:30\",\"calltype\":1,\"cldnum\":\"13612345678\",\"clgnum\":\"13800138000\","
         "\"conntiontime\":\"2026-01-01 08:30:05\",\"context\":\"just feedback\",\"duration\":75,"
         "\"nettype\":\"wifi\",\"quality\":3,\"timezone\":\"Asia/Shanghai\",\"type\":1}\n"},
        {"incoming, no call", true, 1,
         "{\"calltime\":\"\",\"calltype\":2,\"cldnum\":\"13612345678\",\"clgnum\":\"13800138000\","
         "\"conntiontime\":\"2026-01-01 08:30:05\",\"context\":\"just feedback\",\"duration\":75,"
         "\"nettype\":\"wifi\",\"quality\":1,\"timezone\":\"Asia/Shanghai\",\"type\":2}\n"},
    };
    const KNAccountRequests requests(Client(), kDemo);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RatedCall call;
        call.incoming = c.incoming;
        call.caller = "13800138000";
        call.called = "13612345678";
        call.callTime = "2026-01-01 08:30";  // an incoming call reports none
        call.connectTime = "2026-01-01 08:30:05";
        call.seconds = 75;
        EXPECT_TRUE(requests.ReportCallQuality(call, c.quality).Succeeded());
        // The last request recorded on the path is the one just made.
        const Json::Value sent = Requests(KNAccountRequests::kCallQualityPath).back();
        EXPECT_EQ(c.body, sent["body_text"].asString());
        EXPECT_TRUE(sent["header_problems"].empty()) << sent["header_problems"].toStyledString();
        // The service's recorded reply status; on a mismatch its text is printed.
        EXPECT_EQ(200, sent["reply"]["status"].asInt()) << sent["reply"]["text"].asString();
    }
    // A report that fails says so; nothing is sent again.
    ASSERT_TRUE(AddFault(KNAccountRequests::kCallQualityPath, "\"mode\":\"close\""));
    // The count taken before the failing call has to grow by exactly one, so the failed report was
    // sent once and not tried again.
    const size_t before = Requests(KNAccountRequests::kCallQualityPath).size();
    // A default RatedCall is enough here, since the fault decides the outcome.
    EXPECT_FALSE(requests.ReportCallQuality(RatedCall(), 2).Succeeded());
    EXPECT_EQ(before + 1, Requests(KNAccountRequests::kCallQualityPath).size());
}

// kEmpty starts with no groups, so after AddDefaultGroups the query holds exactly the two
// defaults, with no members.
TEST(AccountDefaultGroups, AreMadeOnTheServiceUnderTheAccountsOwnIdentifiers) {
    ResetService();
    const KNAccountRequests requests(Client(), kEmpty);
    requests.AddDefaultGroups();
    const GroupQuery q = requests.QueryGroups();
    ASSERT_TRUE(q.answered);
    ASSERT_EQ(2u, q.groups.size());
    const struct {
        const char* id;
        const char* name;
    } made[] = {{"137001370001", "我的家人"}, {"137001370002", "我的朋友"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(made[i].name);
        EXPECT_STREQ(made[i].id, q.groups[i]->group_id);
        EXPECT_STREQ(made[i].name, q.groups[i]->group_name);
        EXPECT_STREQ("private", q.groups[i]->group_type);
        EXPECT_TRUE(q.groups[i]->members.empty());
    }
}

// IsDefaultGroupId accepts only the ids these cases list for the account; IsDefaultGroup also
// accepts any id carrying one of the two default names. An id of the same form but another last
// digit, an id of another account and a near-miss name fail both; with an empty account, id "1"
// passes by id while IsDefaultGroup still says no.
TEST(AccountDefaultGroups, AreKnownByIdentifierForADeleteAndAlsoByNameForARename) {
    const struct {
        const char* account;
        const char* id;
        const char* name;
        bool byId;    // no delete
        bool either;  // no rename
    } cases[] = {
        {kDemo, "138001380001", "家人", true, true},
        {kDemo, "138001380002", "同事", true, true},
        {kDemo, "138001380003", "同事", false, false},
        {kDemo, "139001390001", "家人", false, false},  // another account's
        {kDemo, "g-1", "我的家人", false, true},
        {kDemo, "g-2", "我的朋友", false, true},
        {kDemo, "g-3", "我的家", false, false},
        {"", "1", "家人", true, false},  // no account: a rename goes by name only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + c.id);
        FriendGrop group;
        group.group_id = c.id;
        group.group_name = c.name;
        EXPECT_EQ(c.byId, KNAccountRequests::IsDefaultGroupId(c.id, c.account));
        EXPECT_EQ(c.either, KNAccountRequests::IsDefaultGroup(group, c.account));
    }
}
