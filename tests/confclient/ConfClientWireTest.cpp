// The conference client's requests as the service reads them, the start
// results, and member states reaching the window on the user-interface thread.
#include "ConfClientTestSupport.h"

#include "core/ConfCipher.h"
#include "core/ServiceSettings.h"

#include "../support/MessagePump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads two hex digits at a time with std::stoi in base 16. An odd trailing digit is dropped
// because the loop needs i + 1 < size, so "0a1" gives the single byte 0x0a.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Takes the bytes by value, runs ConfCipher over that copy in place through a pointer to its first
// byte, and returns the copy. Each call starts on a fresh buffer, so nothing carries over from one
// body to the next.
std::string Crypted(std::string bytes) {
    ConfCipher(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<int>(bytes.size()));
    return bytes;
}

// A member-status body: conference number, then the text as it stands.
std::string StatusBodyHex(uint32_t confNumber, const std::string& text) {
    // The four bytes of the conference number go first, most significant byte first, with no
    // terminating zero after the text. For 88 (0x58) the body starts 00 00 00 58.
    std::string body;
    for (int shift = 24; shift >= 0; shift -= 8) body += static_cast<char>((confNumber >> shift) & 0xFF);
    return Hex(body + text);
}

}  // namespace

TEST_F(ConfClientTest, RequestsGoOutAsTheServiceReadsThem) {
    // Starts a conference for the own number and two members, and expects the conference to be
    // numbered 77.
    ASSERT_TRUE(StartConference({kOwn, "13612345678", "13798765432"}, 77));
    EXPECT_STREQ(kOwn, ConfHostNumber());
    // The same member is added twice, and both calls return 0. The two identical requests are
    // compared at the end of the test.
    EXPECT_EQ(0, client_->AddMember("15011112222"));
    EXPECT_EQ(0, client_->AddMember("15011112222"));
    EXPECT_EQ(0, client_->DelMember("13612345678"));
    EXPECT_EQ(0, client_->Stop());
    // Stop gives the window exactly one call, Ended. After it the conference number is back to 0
    // and the host number is empty.
    ASSERT_TRUE(window_.WaitForCalls(1));
    EXPECT_EQ(std::vector<WindowCall>{Ended()}, window_.calls);
    EXPECT_EQ(0, ConfNumber());
    EXPECT_STREQ("", ConfHostNumber());
    // Nothing goes out once the conference has ended.
    EXPECT_EQ(-2, client_->Stop());
    EXPECT_EQ(-2, client_->AddMember("15011112222"));
    EXPECT_EQ(-2, client_->DelMember("15011112222"));

    // The expected requests in the order they were sent. CONF_START carries conference number 0
    // because no number has been given yet. Its tail is the comma-joined number list, and
    // CONF_STOP has an empty tail.
    const struct {
        const char* type;
        int confNumber;
        std::string tail;
    } expected[] = {
        {"CONF_START", 0, std::string(kOwn) + ",13612345678,13798765432"},
        {"CONF_ADD_MEM", 77, "15011112222"},
        {"CONF_ADD_MEM", 77, "15011112222"},
        {"CONF_DEL_MEM", 77, "13612345678"},
        {"CONF_STOP", 77, ""},
    };
    // The three calls refused with -2 sent nothing, so five requests is the whole count.
    ASSERT_TRUE(WaitForReceived(5));
    const std::vector<Json::Value> got = Received();
    ASSERT_EQ(5u, got.size());
    // The service password from the settings, expected in every decoded request.
    const std::string password = ServiceSettings::Get().servicePassword.GetString();
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        const Json::Value& r = got[i];
        const Json::Value& decoded = r["decoded"];
        EXPECT_EQ(expected[i].type, r["type_name"].asString());
        EXPECT_EQ(101, r["protocol"].asInt());
        EXPECT_EQ(Json::Value(Json::arrayValue), r["problems"]);
        EXPECT_EQ("handled", r["outcome"].asString());
        // The length is 104 plus the tail's bytes. An added member's tail "15011112222" has 11
        // characters, giving 115, and CONF_STOP's empty tail gives 104.
        EXPECT_EQ(static_cast<int>(104 + expected[i].tail.size()), r["length"].asInt());
        EXPECT_EQ(expected[i].confNumber, decoded["conf_number"].asInt());
        EXPECT_EQ(kOwn, decoded["own_number"].asString());
        EXPECT_EQ(password, decoded["password"].asString());
        EXPECT_EQ(expected[i].tail, decoded["tail"].asString());
        // The body on the wire is the plain body under a keystream started afresh.
        EXPECT_EQ(r["cipher_hex"].asString(), Hex(Crypted(FromHex(r["plain_hex"].asString()))));
    }
    // Both CONF_ADD_MEM requests must come out as identical cipher bytes. This holds only if each
    // body's encryption starts afresh.
    EXPECT_EQ(got[1]["cipher_hex"], got[2]["cipher_hex"]);
}

TEST_F(ConfClientTest, StartListsAndTheirHeaders) {
    // These starts call client_->Start directly, so the test connects the client first.
    ASSERT_EQ(0, client_->Connect());
    const struct {
        std::vector<CString> numbers;
        std::string tail;
        std::vector<WindowCall> window;  // what the service's answer brings
    } cases[] = {
        // Three single digits: the service knows no such own number.
        {{"1", "2", "3"}, "1,2,3", {Status("您没有权限进行此操作"), Ended()}},
        // A list of one number ends with ",".
        {{kOwn}, std::string(kOwn) + ",", {}},
    };
    // Counts the requests sent so far, so each case waits for exactly one more.
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        window_.calls.clear();
        ASSERT_EQ(0, client_->Start(c.numbers));
        ASSERT_TRUE(WaitForReceived(++sent));
        const Json::Value r = Received().back();
        // Checks the numeric request type here, not its name.
        EXPECT_EQ(1, r["type"].asInt());
        EXPECT_EQ(101, r["protocol"].asInt());
        // "1,2,3" has 5 characters, so the expected length is 109.
        EXPECT_EQ(static_cast<int>(104 + c.tail.size()), r["length"].asInt());
        EXPECT_EQ(c.tail, r["decoded"]["tail"].asString());
        EXPECT_EQ(c.numbers[0].GetString(), r["decoded"]["own_number"].asString());
        EXPECT_EQ(Json::Value(Json::arrayValue), r["problems"]);
        // The accepted start expects no window call, so it waits for nothing. Calls from the
        // refused case were cleared before this start.
        if (!c.window.empty()) {
            ASSERT_TRUE(window_.WaitForCalls(c.window.size()));
            EXPECT_EQ(c.window, window_.calls);
        }
    }
    // The conference number comes from the service's answer, which arrives later, so the test
    // polls for it.
    EXPECT_TRUE(WaitUntil([] { return ConfNumber() == 501; }));  // the service's first number
    EXPECT_STREQ(kOwn, ConfHostNumber());
}

TEST_F(ConfClientTest, EachRefusedStartShowsItsTextAndEndsTheConference) {
    const struct {
        int result;
        const char* text;
    } cases[] = {
        {10, "群呼成员的数量超过限制"}, {100, "您没有权限进行此操作"}, {200, "群组不存在"},
        {201, "不能重复发起群呼"},      {202, "成员已经被删除"},      {301, "线路繁忙，请稍候再试"},
        {400, "发起群呼失败"},
    };
    ASSERT_EQ(0, client_->Connect());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        window_.calls.clear();
        {
            // Sets the number to 1000 under g_confLock before each start. The check of 0 after the
            // refusal then shows that the refusal cleared it, not that it was never set.
            std::lock_guard<std::mutex> hold(g_confLock);
            g_confNumber = 1000;
        }
        // Tells the service which start_result to answer with.
        ASSERT_TRUE(Script(R"({"start_result": )" + std::to_string(c.result) + "}"));
        ASSERT_EQ(0, client_->Start({kOwn, "13612345678"}));
        // A refused start brings two window calls, in this order: the refusal's text as a status,
        // then Ended.
        ASSERT_TRUE(window_.WaitForCalls(2));
        EXPECT_EQ((std::vector<WindowCall>{Status(c.text), Ended()}), window_.calls);
        EXPECT_EQ(0, ConfNumber());
        EXPECT_STREQ("", ConfHostNumber());
    }

    // Any other result changes nothing: the next message is the first the window hears of.
    window_.calls.clear();
    ASSERT_TRUE(Script(R"({"start_result": 999})"));
    ASSERT_EQ(0, client_->Start({kOwn, "13612345678"}));
    // Seven refused starts plus this one make eight requests.
    ASSERT_TRUE(WaitForReceived(sizeof cases / sizeof cases[0] + 1));
    // Polls the message log until the 999 answer has gone out. Any window call it caused would
    // then already be queued before the pushed member state.
    ASSERT_TRUE(WaitUntil([&] {
        for (const Json::Value& r : Records("message")) {
            if (r["dir"].asString() == "out" && r["decoded"]["result"].asInt() == 999) return true;
        }
        return false;
    }));
    // A member state for conference 5 after the 999 answer.
    ASSERT_TRUE(Push(R"({"type": 9, "conf_number": 5, "text": "13612345678:3"})"));
    ASSERT_TRUE(window_.WaitForCalls(1));
    EXPECT_EQ(std::vector<WindowCall>{Member("13612345678", 3)}, window_.calls);
    // The host number is still the own number, so the 999 result cleared nothing.
    EXPECT_STREQ(kOwn, ConfHostNumber());
}

TEST_F(ConfClientTest, MemberStatesReachTheWindowInArrivalOrder) {
    ASSERT_TRUE(StartConference({kOwn, "13612345678"}, 88));
    // 31 characters. A 31-digit member number is accepted, while the 32-digit one in the next case
    // but one gives no window call.
    const std::string longest(31, '7');
    // From these cases: states 17 and -1 are dropped and 16 passes. Leading colons are skipped, a
    // text with no colon or nothing after it is dropped, and "abc" gives state 0.
    const struct {
        std::string message;  // what the service pushes
        std::vector<WindowCall> window;
    } cases[] = {
        {R"({"text": "13612345678:3"})", {Member("13612345678", 3)}},
        {R"({"text": "13612345678:17"})", {}},
        {R"({"text": "::13798765432::1"})", {Member("13798765432", 1)}},
        {R"({"text": "13612345678:-1"})", {}},
        {R"({"text": "13612345678"})", {}},
        {R"({"text": "13612345678:"})", {}},
        {R"({"text": ")" + longest + "7:3\"}", {}},
        {R"({"text": ")" + longest + ":2\"}", {Member(longest, 2)}},
        {R"({"text": "13612345678:abc"})", {Member("13612345678", 0)}},
        {R"({"text": "13612345678:16"})", {Member("13612345678", 16)}},
        // A text without its zero ends with the body.
        {R"({"body_hex": ")" + StatusBodyHex(88, "13798765432:2") + "\"}", {Member("13798765432", 2)}},
        // Bodies shorter than their fields.
        {R"({"body_hex": "000058"})", {}},
        {R"({"type": 2, "body_hex": "000000580000"})", {}},
        {R"({"type": 8, "body_hex": "0000005800"})", {}},
        // A request type from the server.
        {R"({"type": 5, "conf_number": 88, "result": 0})", {}},
        // Frames of another protocol are not the service's, whatever they say.
        {R"({"protocol": 100, "text": "13612345678:1"})", {}},
        {R"({"protocol": 0, "conf_number": 99, "text": "13798765432:2"})", {}},
        {R"({"protocol": 102, "type": 8, "conf_number": 88, "result": 0})", {}},
        {R"({"conf_number": 99, "text": "13612345678:0"})", {Member("13612345678", 0)}},
    };
    // Expected calls are gathered across all cases and compared once at the end. This checks both
    // the content and the order of arrival.
    std::vector<WindowCall> expected;
    for (const auto& c : cases) {
        Json::Value message;
        Json::Reader().parse(c.message, message);
        // Unless a case says otherwise, each push is type 9 for conference 88. The own number is
        // always set.
        if (!message.isMember("type")) message["type"] = 9;
        if (!message.isMember("conf_number")) message["conf_number"] = 88;
        message["own_number"] = kOwn;
        ASSERT_TRUE(Push(Json::FastWriter().write(message))) << c.message;
        expected.insert(expected.end(), c.window.begin(), c.window.end());
    }
    ASSERT_TRUE(window_.WaitForCalls(expected.size()));
    EXPECT_EQ(expected, window_.calls);
    // Every member state sets the conference number.
    EXPECT_EQ(99, ConfNumber());
    // Stop is sent with 99, the number of the last member state, not 88 from the start.
    EXPECT_EQ(0, client_->Stop());
    // Two requests: the start and this stop.
    ASSERT_TRUE(WaitForReceived(2));
    EXPECT_EQ(99, Received().back()["decoded"]["conf_number"].asInt());
}

TEST_F(ConfClientTest, AStopReplyEndsOnlyTheCurrentConference) {
    ASSERT_TRUE(StartConference({kOwn, "13612345678"}, 66));
    const struct {
        const char* reply;
        bool ends;
    } cases[] = {
        {R"({"type": 8, "conf_number": 65, "result": 0})", false},
        {R"({"type": 8, "conf_number": 66, "result": 1})", false},
        {R"({"type": 8, "conf_number": 66, "result": 0})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        window_.calls.clear();
        ASSERT_TRUE(Push(c.reply));
        // A member state after the reply shows whether the reply ended anything.
        ASSERT_TRUE(Push(R"({"type": 9, "conf_number": 66, "text": "13612345678:1"})"));
        std::vector<WindowCall> expected;
        // An ending reply puts Ended before the member state that follows it.
        if (c.ends) expected.push_back(Ended());
        expected.push_back(Member("13612345678", 1));
        ASSERT_TRUE(window_.WaitForCalls(expected.size()));
        EXPECT_EQ(expected, window_.calls);
    }
    // The host number is empty after the third, ending reply.
    EXPECT_STREQ("", ConfHostNumber());
}

TEST_F(ConfClientTest, AnEndBeforeTheServiceNamedTheConferenceSendsNoStopAndClosesTheConnection) {
    // 1000 before the first conference of a run; an earlier conference's
    // number after one.
    for (const int earlier : {1000, 77}) {
        SCOPED_TRACE(earlier);
        {
            std::lock_guard<std::mutex> hold(g_confLock);
            // Sets the number the client still holds from before this start.
            g_confNumber = earlier;
        }
        // Baselines, because earlier iterations and earlier tests leave records of their own.
        const size_t received = Received().size();
        const size_t disconnects = Records("disconnect").size();
        // Arms a silent fault, once, for messages of type 2, before connecting. The test then
        // expects the start to go unanswered.
        ASSERT_TRUE(Fault(R"({"party": "conference", "mode": "silent", "types": [2], "times": 1})"));
        ASSERT_EQ(0, client_->Connect());
        ASSERT_EQ(0, client_->Start({kOwn, "13612345678"}));
        ASSERT_TRUE(WaitForReceived(received + 1));
        // Stop returns 0, but the count check below shows it sent nothing.
        EXPECT_EQ(0, client_->Stop());
        // The service sees the connection end, which ends its conference.
        EXPECT_TRUE(WaitForRecords("disconnect", disconnects + 1));
        EXPECT_FALSE(client_->IsConnected());
        // The service's state lists no conference after the disconnect.
        EXPECT_EQ(0, Service().GetJson("/conference/state")["conferences"].size());
        const std::vector<Json::Value> all = Received();
        ASSERT_EQ(received + 1, all.size());
        EXPECT_EQ("CONF_START", all.back()["type_name"].asString());
        // Runs any posted work, so a late window call would show up. None may.
        PumpPending();
        EXPECT_TRUE(window_.calls.empty());
    }
}
