// Replies the service may give: broken ones fail clearly and add nothing,
// never crash and never read as success; texts arrive in GBK whatever their
// JSON spelling; a slow or untrusted server fails the request.
#include "AccountTestSupport.h"

#include "core/KNAccountRequests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace account_test;

namespace {

// What each reading request made of one reply.
struct Seen {
    // Each field starts at a value no failed request would leave behind (true, 99), so a request
    // that never touches its field cannot pass for one that answered with nothing.
    bool groupsAnswered = true;
    size_t groups = 99;
    bool messagesAnswered = true;
    size_t messages = 99;
    bool contactsAnswered = true;
    size_t contacts = 99;
    SignInResult signIn;
};

// One fault per reading request's path, each used once.
Seen RunUnder(const std::string& fault) {
    // The same fault goes on all four reading paths, then each is asked once, in this order; the
    // caller resets the service first.
    const char* paths[] = {KNAccountRequests::kGroupPath, KNAccountRequests::kSysMsgPath,
                           KNAccountRequests::kContactDownloadPath, KNAccountRequests::kSignInPath};
    for (const char* path : paths) EXPECT_TRUE(AddFault(path, fault)) << fault;
    const KNAccountRequests requests(Client(), kDemo);
    Seen seen;
    GroupQuery q = requests.QueryGroups();
    seen.groupsAnswered = q.answered;
    seen.groups = q.groups.size();
    std::vector<SysMsg> messages;
    seen.messagesAnswered = requests.QuerySysMsgs(&messages);
    seen.messages = messages.size();
    ContactList contacts;
    // Downloading contacts also takes the account's password.
    seen.contactsAnswered = requests.DownloadContacts(kDemoPassword, &contacts);
    seen.contacts = contacts.size();
    seen.signIn = requests.SignIn();
    return seen;
}

// Makes a fault whose reply is exactly `bytes`, with the given status and a JSON content type; the
// bytes go base64-coded so quotes or raw bytes in them cannot break the fault's own JSON.
std::string Body(const std::string& bytes, int status = 200) {
    return "\"mode\":\"body\",\"status\":" + std::to_string(status) +
           ",\"content_type\":\"application/json\",\"body_b64\":\"" + StandIns::Base64(bytes) + "\"";
}

// `open` repeated `depth` times.
std::string Nested(const std::string& open, int depth) {
    // For example Nested("{\"a\":", 3) gives {"a":{"a":{"a": with nothing closed.
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    return text;
}

}  // namespace

class AccountReplies : public ::testing::Test {
protected:
    void SetUp() override { ResetService(); }
};

// In every case each reading request answers false with nothing added, and the sign-in reads no
// balance.
TEST_F(AccountReplies, BrokenRepliesAddNothingAndSignInSaysItFailed) {
    const struct {
        const char* name;
        std::string fault;
        // A part of the text the sign-in shows: the service's own words where
        // it gave some (its balance went missing, or it refused with an error
        // status); the fixed failure text when null.
        const char* signInText;
    } cases[] = {
        {"not JSON", "\"mode\":\"not_json\"", nullptr},
        {"empty", "\"mode\":\"empty\"", nullptr},
        {"HTTP 500 with a page", "\"mode\":\"http500\"", nullptr},
        {"cut", "\"mode\":\"cut\"", nullptr},
        {"closed", "\"mode\":\"close\"", nullptr},
        {"every value of another type", "\"mode\":\"wrong_types\"", nullptr},
        {"the data missing", "\"mode\":\"missing_fields\"", "签到成功"},
        {"an array", Body("[]"), nullptr},
        {"null", Body("null"), nullptr},
        {"JSON with something after it", Body("{\"group_list\":[]} x"), nullptr},
        {"arrays nested 2000 deep", Body(std::string(2000, '[')), nullptr},
        {"objects nested 2000 deep", Body(Nested("{\"group_list\":", 2000)), nullptr},
        {"an error status with a JSON body",
         Body("{\"result\":\"failed\",\"text\":\"x\",\"group_list\":[],\"msg_list\":[],\"contact_list\":[]}", 403),
         "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each case so the faults set for one case do not linger into the next.
        ResetService();
        const Seen seen = RunUnder(c.fault);
        EXPECT_FALSE(seen.groupsAnswered);
        EXPECT_EQ(0u, seen.groups);
        EXPECT_FALSE(seen.messagesAnswered);
        EXPECT_EQ(0u, seen.messages);
        EXPECT_FALSE(seen.contactsAnswered);
        EXPECT_EQ(0u, seen.contacts);
        EXPECT_FALSE(seen.signIn.balanceRead);
        // Only where the reply held the service's own words does the sign-in show them: the
        // missing-fields reply still carries its text, and the 403 with a JSON body shows its "x".
        // Every other case shows kSignInFailedText exactly.
        if (c.signInText != nullptr) {
            EXPECT_NE(-1, seen.signIn.text.Find(c.signInText)) << seen.signIn.text.GetString();
        } else {
            EXPECT_STREQ(KNAccountRequests::kSignInFailedText, seen.signIn.text);
        }
    }
}

TEST_F(AccountReplies, FieldsOfAnotherTypeReadAsMissing) {
    const KNAccountRequests requests(Client(), kDemo);
    // One good element among broken ones in each list.
    ASSERT_TRUE(Service().ReplaceBody("account", KNAccountRequests::kGroupPath,
        "{\"group_list\":[7,\"x\",null,{\"group_name\":5,\"group_type\":\"private\",\"group_id\":[1],"
        "\"member\":{\"name\":\"a\"}},{\"group_name\":\"g\",\"member\":[1,{\"phone\":2,\"name\":\"b\"},"
        "{\"phone\":\"3\",\"name\":\"c\"}]}]}"));
    // Elements that are not objects are skipped; inside an object, a field of another type reads
    // as empty: group_name 5 and group_id [1] give "", a member given as an object gives no
    // members, and in the second list the bare 1 is skipped while phone 2 reads as "".
    GroupQuery q = requests.QueryGroups();
    EXPECT_TRUE(q.answered);
    ASSERT_EQ(2u, q.groups.size());
    EXPECT_STREQ("", q.groups[0]->group_name);
    EXPECT_STREQ("private", q.groups[0]->group_type);
    EXPECT_STREQ("", q.groups[0]->group_id);
    EXPECT_TRUE(q.groups[0]->members.empty());
    ASSERT_EQ(2u, q.groups[1]->members.size());
    EXPECT_STREQ("", q.groups[1]->members[0]->phone);
    EXPECT_STREQ("b", q.groups[1]->members[0]->name);
    EXPECT_STREQ("3", q.groups[1]->members[1]->phone);

    // Only the last object survives: a string isvnuser, a number given as a number, a missing
    // name, a boolean and 1e300 each drop their contact, while 1.0 is read as type 1 and the empty
    // array is skipped.
    ASSERT_TRUE(Service().ReplaceBody("account", KNAccountRequests::kContactDownloadPath,
        "{\"contact_list\":[{\"name\":\"a\",\"number\":\"1\",\"isvnuser\":\"1\"},"
        "{\"name\":\"b\",\"number\":2,\"isvnuser\":1},{\"number\":\"3\",\"isvnuser\":1},"
        "{\"name\":\"d\",\"number\":\"4\",\"isvnuser\":true},{\"name\":\"e\",\"number\":\"5\",\"isvnuser\":1e300},"
        "{\"name\":\"f\",\"number\":\"6\",\"isvnuser\":1.0},[]]}"));
    ContactList contacts;
    EXPECT_TRUE(requests.DownloadContacts(kDemoPassword, &contacts));
    ASSERT_EQ(1u, contacts.size());
    EXPECT_STREQ("f", contacts[0]->name);
    EXPECT_STREQ("6", contacts[0]->phone);
    EXPECT_EQ(1, contacts[0]->type);

    // An object for msg_body reads as an empty message, and the bare 5 is skipped.
    ASSERT_TRUE(Service().ReplaceBody("account", KNAccountRequests::kSysMsgPath,
        "{\"msg_list\":[{\"publish_time\":\"2024-01-05 09:07:03\",\"msg_body\":{}},5]}"));
    std::vector<SysMsg> messages;
    EXPECT_TRUE(requests.QuerySysMsgs(&messages));
    ASSERT_EQ(1u, messages.size());
    EXPECT_STREQ("2024-01-05 09:07:03", messages[0].time);
    EXPECT_STREQ("", messages[0].message);
}

TEST_F(AccountReplies, ChineseArrivesInGbkHoweverItIsSpelled) {
    // 癨 is B0 5C in GBK: its trail byte is a backslash.
    const std::string escaped = "\\u5bb6\\u4eba";  // 家人
    const std::string raw = Utf8("癨三");
    // The second group name ends in a JSON-escaped backslash and quote after the raw text, so the
    // parser must end the string only at the real closing quote.
    ASSERT_TRUE(Service().ReplaceBody("account", KNAccountRequests::kGroupPath,
        "{\"group_list\":[{\"group_name\":\"" + escaped + "\",\"member\":[{\"name\":\"" + raw +
        "\",\"phone\":\"1\"}]},{\"group_name\":\"" + raw + "\\\\\\\"" + "\"}]}"));
    ASSERT_TRUE(Service().ReplaceBody("account", KNAccountRequests::kContactDownloadPath,
        "{\"contact_list\":[{\"name\":\"" + raw + "\",\"number\":\"1\",\"isvnuser\":0},"
        "{\"name\":\"" + escaped + "\",\"number\":\"2\",\"isvnuser\":1}]}"));
    ASSERT_TRUE(Service().ReplaceBody("account", KNAccountRequests::kSignInPath,
        "{\"result\":\"success\",\"balance\":13.9,\"text\":\"" + raw + "\\r\\n" + escaped + "\"}"));

    const KNAccountRequests requests(Client(), kDemo);
    GroupQuery q = requests.QueryGroups();
    ASSERT_EQ(2u, q.groups.size());
    EXPECT_STREQ("家人", q.groups[0]->group_name);
    ASSERT_EQ(1u, q.groups[0]->members.size());
    EXPECT_STREQ("癨三", q.groups[0]->members[0]->name);
    EXPECT_STREQ("癨三\\\"", q.groups[1]->group_name);

    ContactList contacts;
    ASSERT_TRUE(requests.DownloadContacts(kDemoPassword, &contacts));
    ASSERT_EQ(2u, contacts.size());
    EXPECT_STREQ("癨三", contacts[0]->name);
    EXPECT_STREQ("家人", contacts[1]->name);

    const SignInResult signIn = requests.SignIn();
    EXPECT_STREQ("癨三\r\n家人", signIn.text);
    EXPECT_TRUE(signIn.balanceRead);
    // A balance of 13.9 reads as 1390 fen, 13.9 × 100.
    EXPECT_EQ(1390, signIn.balanceFen);
}

TEST_F(AccountReplies, ASlowServerOrAnUntrustedOneFailsTheRequest) {
    // The reply starts filled so the checks can show a failed request empties it.
    std::string reply = "left over";
    {
        // The stand-in answers after 5 s; the request gives up after 0.5 s.
        ASSERT_TRUE(Service().Delay("account", KNAccountRequests::kSignInPath, 5));
        KNAccountClient client = Client();
        client.SetTimeouts(5000, 500);
        const AccountRequestOutcome outcome = client.PostRequest(
            client.FormatUrl(KNAccountRequests::kSignInPath), "{\"user_number\":\"13800138000\"}\n", &reply);
        EXPECT_EQ(28, outcome.curlCode);  // CURLE_OPERATION_TIMEDOUT
        EXPECT_FALSE(outcome.Succeeded());
        EXPECT_TRUE(reply.empty());
        EXPECT_STREQ(KNAccountRequests::kSignInFailedText, KNAccountRequests(client, kDemo).SignIn().text);
        // Cleared so the delay cannot slow the blocks that follow.
        ASSERT_TRUE(Service().ClearFaults());
    }
    {
        KNAccountClient client = Client();
        // The client checks the server against a different CA file, so the server's certificate
        // cannot be verified.
        client.SetCaFile(OtherCaFile().c_str());
        reply = "left over";
        const AccountRequestOutcome outcome = client.PostRequest(
            client.FormatUrl(KNAccountRequests::kSignInPath), "{\"user_number\":\"13800138000\"}\n", &reply);
        // CURLE_PEER_FAILED_VERIFICATION, or the handshake given up.
        EXPECT_TRUE(outcome.curlCode == 60 || outcome.curlCode == 35) << outcome.curlCode;
        // Status 0: no HTTP reply was read at all.
        EXPECT_EQ(0, outcome.httpStatus);
        EXPECT_TRUE(reply.empty());
        EXPECT_FALSE(KNAccountRequests(client, kDemo).QueryGroups().answered);
    }
    {
        // Nobody listens on the port.
        KNAccountClient client = Client();
        // Port 1 on localhost, where the service does not listen, so the connection itself fails.
        client.SetEndpoint("localhost", 1);
        reply = "left over";
        EXPECT_NE(0, client.PostRequest(client.FormatUrl("/"), "{}\n", &reply).curlCode);
        EXPECT_TRUE(reply.empty());
    }
}

// A path the service does not serve ends with curl code 0 but status 404; Succeeded is still
// false, and the error page is kept in `reply`.
TEST_F(AccountReplies, TheTransportTellsTheStatusAndKeepsAnErrorPage) {
    const KNAccountClient client = Client();
    std::string reply;
    const AccountRequestOutcome outcome =
        client.PostRequest(client.FormatUrl("/Application/nothing.do"), "{}\n", &reply);
    EXPECT_EQ(0, outcome.curlCode);
    EXPECT_EQ(404, outcome.httpStatus);
    EXPECT_FALSE(outcome.Succeeded());
    EXPECT_NE(std::string::npos, reply.find("\"failed\""));

    // FormatUrl joins https, the endpoint's host and port, and the request path.
    EXPECT_STREQ("https://localhost:1234/Application/sign.do",
                 [] {
                     KNAccountClient c = Client();
                     c.SetEndpoint("localhost", 1234);
                     return c.FormatUrl(KNAccountRequests::kSignInPath);
                 }());
    // The write callback takes every byte, also with nowhere to put them.
    std::string into;
    // A size of 3 times a count of 2 is 6 bytes; the callback returns the full count, which
    // libcurl takes as every byte handled, and it still returns 6 with a null target.
    EXPECT_EQ(6u, AppendResponse("abcdef", 3, 2, &into));
    EXPECT_EQ("abcdef", into);
    EXPECT_EQ(6u, AppendResponse("abcdef", 3, 2, nullptr));
}

TEST_F(AccountReplies, AReplyPastTheCeilingReadsAsNoReplyAndEndsTheTransfer) {
    // Up to the ceiling a reply is kept; a piece that would pass it is refused whole.
    std::string into(kMaxAccountReplyBytes - 4, 'x');
    EXPECT_EQ(4u, AppendResponse("abcd", 1, 4, &into));
    EXPECT_EQ(kMaxAccountReplyBytes, into.size());
    EXPECT_EQ(0u, AppendResponse("e", 1, 1, &into));
    EXPECT_EQ(kMaxAccountReplyBytes, into.size());

    const struct {
        const char* name;
        std::string fault;
        bool answered;
    } cases[] = {
        {"a reply of a few bytes", Body("{\"result\":\"success\",\"balance\":9,\"text\":\"signed in\"}"), true},
        {"a reply that announces 5 MiB", Body("{\"text\":\"" + std::string(5 << 20, 'a') + "\"}"), false},
        {"a reply without end", "\"mode\":\"stream\",\"endless\":true", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetService();
        ASSERT_TRUE(AddFault(KNAccountRequests::kSignInPath, c.fault));
        // Far longer than a loopback transfer of the ceiling takes: only the
        // ceiling ends an endless reply before it.
        KNAccountClient client = Client();
        // With timeouts this long, an endless reply could run far past the 50 s bound checked
        // below, so staying under it means the ceiling ended the transfer.
        client.SetTimeouts(10000, 60000);
        const DWORD start = ::GetTickCount();
        const SignInResult signIn = KNAccountRequests(client, kDemo).SignIn();
        // Unsigned subtraction of tick counts gives the elapsed milliseconds even when the counter
        // wraps.
        EXPECT_LT(::GetTickCount() - start, 50000u);
        if (c.answered) {
            EXPECT_STREQ("signed in", signIn.text);
            EXPECT_TRUE(signIn.balanceRead);
        } else {
            EXPECT_STREQ(KNAccountRequests::kSignInFailedText, signIn.text);
            EXPECT_FALSE(signIn.balanceRead);
        }
    }
    // The transport says the transfer was stopped and keeps nothing of it.
    ResetService();
    ASSERT_TRUE(AddFault(KNAccountRequests::kGroupPath, "\"mode\":\"stream\",\"endless\":true"));
    std::string reply = "left over";
    // The transport alone, on the group path, so its own curl code and reply can be checked.
    const KNAccountClient client = Client();
    const AccountRequestOutcome outcome =
        client.PostRequest(client.FormatUrl(KNAccountRequests::kGroupPath), "{}\n", &reply);
    // CURLE_WRITE_ERROR, or CURLE_FILESIZE_EXCEEDED from a libcurl that
    // also holds a reply of no announced length to the ceiling.
    EXPECT_TRUE(outcome.curlCode == 23 || outcome.curlCode == 63) << outcome.curlCode;
    EXPECT_TRUE(reply.empty());
}

// Four threads share one client, each with its own requests object, and run 8 requests apiece.
TEST_F(AccountReplies, RequestsOnFourThreadsAtOnceEachReadTheirOwnReply) {
    // Each thread asks for another account's data, many times over.
    struct Job {
        const char* account;
        const char* password;
        bool groups;  // else contacts
        size_t expected;
    };
    // The counts each account and kind are expected to return: two and eight for kDemo, one of
    // each for kSecond.
    const Job jobs[] = {{kDemo, kDemoPassword, true, 2},
                        {kSecond, kSecondPassword, true, 1},
                        {kDemo, kDemoPassword, false, 8},
                        {kSecond, kSecondPassword, false, 1}};
    std::atomic<int> wrong{0};
    std::atomic<int> done{0};
    const KNAccountClient client = Client();
    std::vector<std::thread> threads;
    for (const Job& job : jobs) {
        // `job` is copied into each thread; `client` and the counters are taken by reference and
        // outlive the threads because every thread is joined below.
        threads.emplace_back([&wrong, &done, &client, job] {
            const KNAccountRequests requests(client, job.account);
            for (int i = 0; i < 8; ++i) {
                size_t got;
                if (job.groups) {
                    got = requests.QueryGroups().groups.size();
                } else {
                    ContactList c;
                    requests.DownloadContacts(job.password, &c);
                    got = c.size();
                }
                // Atomic counters let the four threads count without a lock.
                if (got != job.expected) ++wrong;
                ++done;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    // 4 threads times 8 requests is 32.
    EXPECT_EQ(32, done.load());
    EXPECT_EQ(0, wrong.load());
}
