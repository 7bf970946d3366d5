// Every request goes out as the service and its other clients expect it:
// the header lines in their order, a compact body with sorted keys and one
// line feed, the request's path; checked in the stand-in's own log.
#include "AccountTestSupport.h"

#include "core/KNAccountRequests.h"

#include <afx/IClock.h>
#include <afx/IGuidSource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <sstream>

using namespace account_test;
using Kestrin::UI::Dialogs::FriendGrop;

namespace {

// Installed through CScopedSeam so that new group identifiers are the same on every run and can be
// written into the expected bodies as kFixedGuidText.
class FixedGuid : public IGuidSource {
public:
    RPC_STATUS CreateSequential(UUID* uuid) override {
        *uuid = UUID{0x0192A3B4, 0xC5D6, 0x47E8, {0x9F, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};
        return RPC_S_OK;
    }
};
constexpr char kFixedGuidText[] = "0192a3b4-c5d6-47e8-9f00-112233445566";

// 5 January 2024, 09:07:03 local time.
class FixedClock : public IClock {
public:
    DWORD TickCount() override { return 0; }
    // Builds the moment from local fields with tm_isdst set to -1, so _mktime64 decides daylight
    // saving itself. The request code can then render the same local wall-clock text in
    // update_time on any time zone.
    __time64_t Now() override {
        struct tm t {};
        t.tm_year = 2024 - 1900;
        t.tm_mon = 0;
        t.tm_mday = 5;
        t.tm_hour = 9;
        t.tm_min = 7;
        t.tm_sec = 3;
        t.tm_isdst = -1;
        return _mktime64(&t);
    }
};

// Uses jsoncpp's default reader. A parse failure records a non-fatal failure that shows the text,
// then returns v as the reader left it, so the comparison that follows also fails.
Json::Value Parse(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(b, in, &v, &errors)) << text;
    return v;
}

// Every group built here is of type "private". Members are raw pointers, so the userPhone objects
// must outlive the group.
FriendGrop Group(const char* id, const char* name, std::vector<userPhone*> members) {
    FriendGrop g;
    g.group_id = id;
    g.group_name = name;
    g.group_type = "private";
    g.members = std::move(members);
    return g;
}

// One row of the wire table: a trace name, the path whose log is checked, a call that sends
// exactly one request, and the body expected in the log.
struct WireCase {
    const char* name;
    const char* path;
    std::function<void(const KNAccountRequests&)> send;
    std::string body;  // the JSON the service must read, UTF-8
};

}  // namespace

class AccountWire : public ::testing::Test {
protected:
    // Each test starts from the fixture state with no faults.
    void SetUp() override { ResetService(); }
};

TEST_F(AccountWire, EachRequestGoesOutInTheServicesForm) {
    FixedGuid guid;
    // Both seams last until the end of the test, so every request in the loop sees the fixed
    // identifier and the fixed clock.
    CScopedSeam<IGuidSource> guidSeam(&guid);
    FixedClock clock;
    CScopedSeam<IClock> clockSeam(&clock);

    // newGroup has an empty id, so AddGroup takes one from the seam; that is why the expected add
    // body carries kFixedGuidText.
    userPhone member("杨磊", "15011112222");
    const FriendGrop newGroup = Group("", "球友", {&member});
    const FriendGrop renamed = Group(kFixedGuidText, "篮球", {});
    // Every body carries the account given to KNAccountRequests below as user_number. Only add and
    // update carry update_time.
    const std::string context = "\"user_number\":\"13800138000\"";
    const std::string time = "\"update_time\":\"2024-01-05 09:07:03\"";
    // The expected texts list keys in sorted order. They are compared as parsed JSON values, so a
    // wrong key order is caught by the log's body_compact flag rather than here.
    const WireCase cases[] = {
        {"group query", KNAccountRequests::kGroupPath,
         [](const KNAccountRequests& r) { r.QueryGroups(); },
         "{\"context\":[{" + context + "}],\"oper_type\":\"query\"}"},
        {"group add", KNAccountRequests::kGroupPath,
         [&](const KNAccountRequests& r) { EXPECT_TRUE(r.AddGroup(newGroup)); },
         "{\"context\":[{\"group_id\":\"" + std::string(kFixedGuidText) + "\",\"group_name\":\"" +
             Utf8("球友") + "\",\"group_type\":\"private\",\"member\":[{\"name\":\"" + Utf8("杨磊") +
             "\",\"phone\":\"15011112222\"}]," + time + "," + context + "}],\"oper_type\":\"add\"}"},
        {"group update", KNAccountRequests::kGroupPath,
         [&](const KNAccountRequests& r) { EXPECT_TRUE(r.UpdateGroup(renamed)); },
         "{\"context\":[{\"group_id\":\"" + std::string(kFixedGuidText) + "\",\"group_name\":\"" +
             Utf8("篮球") + "\",\"group_type\":\"private\",\"member\":[]," + time + "," + context +
             "}],\"oper_type\":\"update\"}"},
        {"group delete", KNAccountRequests::kGroupPath,
         [](const KNAccountRequests& r) { EXPECT_TRUE(r.DeleteGroup(kFixedGuidText)); },
         "{\"context\":[{\"group_id\":\"" + std::string(kFixedGuidText) + "\"," + context +
             "}],\"oper_type\":\"delete\"}"},
        {"system messages", KNAccountRequests::kSysMsgPath,
         [](const KNAccountRequests& r) {
             // The fetched messages are discarded; only the request the call sends is checked.
             std::vector<SysMsg> m;
             EXPECT_TRUE(r.QuerySysMsgs(&m));
         },
         "{\"context\":[{" + context + "}],\"oper_type\":\"query\"}"},
        {"contact download", KNAccountRequests::kContactDownloadPath,
         [](const KNAccountRequests& r) {
             ContactList c;
             EXPECT_TRUE(r.DownloadContacts(kDemoPassword, &c));
         },
         "{\"pin\":\"14e1b600b1fd579f47433b88e8d85291\"," + context + "}"},
        {"sign-in", KNAccountRequests::kSignInPath,
         [](const KNAccountRequests& r) { EXPECT_TRUE(r.SignIn().balanceRead); }, "{" + context + "}"},
    };

    // The custom headers in the order they must appear, with token sent empty. Only lines whose
    // names appear here are collected, so headers added by the HTTP library do not disturb the
    // order check.
    const std::vector<std::string> headerLines = {
        "appkey:VonariPC32001", std::string("devicetype:Windows"), std::string("deviceid:") + kMac,
        "devicename:PC", std::string("mac:") + kMac, "marketid:301",
        std::string("osversion:") + kOsVersion, "appversion:3.2.0", "protocol:1", "token:", "language:CN"};
    // One request object serves all cases.
    const KNAccountRequests requests(Client(), kDemo);
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Counting before and after shows that exactly one new log entry came from this case, even
        // though the log keeps entries from earlier cases.
        const size_t before = Requests(c.path).size();
        c.send(requests);
        const std::vector<Json::Value> logged = Requests(c.path);
        ASSERT_EQ(before + 1, logged.size());
        const Json::Value& record = logged.back();

        EXPECT_EQ("POST", record["method"].asString());
        EXPECT_EQ(c.path, record["target"].asString());
        std::vector<std::string> ours;
        int contentTypes = 0;
        for (const Json::Value& line : record["header_lines"]) {
            const std::string text = line.asString();
            // For a line without a colon, find returns npos and substr takes the whole line as the
            // name.
            const std::string name = text.substr(0, text.find(':'));
            // Matching on the name plus a colon keeps "mac" from matching "marketid". A line with
            // the right name but a wrong value is still collected, so it fails the comparison
            // below.
            if (std::find_if(headerLines.begin(), headerLines.end(), [&](const std::string& h) {
                    return h.compare(0, name.size() + 1, name + ":") == 0;
                }) != headerLines.end()) {
                ours.push_back(text);
            }
            // Exactly one Content-Type line must appear, and it must be the form type the library
            // supplies on its own.
            if (name == "Content-Type") {
                ++contentTypes;
                // libcurl's own for posted fields: we set none.
                EXPECT_EQ("Content-Type: application/x-www-form-urlencoded", text);
            }
        }
        // Compares order as well as content, so a missing, repeated or moved header fails here.
        EXPECT_EQ(headerLines, ours);
        EXPECT_EQ(1, contentTypes);
        EXPECT_TRUE(record["header_problems"].isArray() && record["header_problems"].empty())
            << record["header_problems"].toStyledString();
        // The log judges compactness and the final line feed from the raw body, and body_text is
        // printed when the check fails.
        EXPECT_TRUE(record["body_compact"].asBool()) << record["body_text"].asString();
        EXPECT_TRUE(record["body_ends_with_line_feed"].asBool());
        EXPECT_EQ(Parse(c.body), record["body_json"]);
        // Prints the service's refusal reason when it did not answer.
        EXPECT_EQ("answered", record["outcome"].asString()) << record["refusal"].asString();
    }
}

// An empty group_id is replaced by the seam's identifier, while a given id goes out unchanged. In
// both cases the caller's const group keeps its own id.
TEST_F(AccountWire, AddMakesAnIdentifierOnlyForAGroupWithout) {
    // The system's identifiers: 36 characters, lower case, no braces.
    const CString system = KNAccountRequests::NewGroupId();
    // Called before the seam is installed, so this checks the format of the system generator: 36
    // characters, lower case, no brace.
    EXPECT_EQ(36, system.GetLength());
    EXPECT_EQ(system, CString(system).MakeLower());
    EXPECT_EQ(-1, system.Find('{'));

    FixedGuid guid;
    CScopedSeam<IGuidSource> guidSeam(&guid);
    const KNAccountRequests requests(Client(), kDemo);
    const struct {
        const char* own;
        const char* sent;
    } cases[] = {{"", kFixedGuidText}, {"my-own-id", "my-own-id"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        const FriendGrop group = Group(c.own, "家人2", {});
        EXPECT_TRUE(requests.AddGroup(group));
        const Json::Value body = Requests(KNAccountRequests::kGroupPath).back()["body_json"];
        EXPECT_EQ(c.sent, body["context"][0]["group_id"].asString());
        EXPECT_STREQ(c.own, group.group_id);  // not stored back
    }
}
