// The conference client under hostile frames and lost connections, its
// connection and thread rules, and deleting it while it receives.
#include <winsock2.h>  // before the Windows headers the framework brings

#include "ConfClientTestSupport.h"

#include "core/ServiceSettings.h"

#include "../support/MessagePump.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The status text the client shows when its connection is lost; the lost-connection tests expect
// it right before the ended call.
const char kLost[] = "群呼连接已断开";

// A port on loopback that nobody listens on.
int DeadPort() {
    // The address is zeroed, so port 0 lets the system pick a free loopback port. The socket is
    // closed without listening, which leaves that port with no listener, so a connect to it is
    // refused.
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int size = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &size);
    ::closesocket(s);
    return ntohs(addr.sin_port);
}

// Copies the current settings and changes only the port, so the client's next connect goes there.
void UseConferencePort(int port) {
    ServiceSettings settings = ServiceSettings::Get();
    settings.conferencePort = port;
    ServiceSettings::Set(settings);
}

// Waits without running the user-interface queue.
bool PollUntil(const std::function<bool()>& done) {
    // Unsigned DWORD subtraction keeps the elapsed time right across GetTickCount's wraparound.
    // Unlike WaitUntil, this loop never runs the window message queue, so calls the client has
    // queued for the window stay unrun; it gives up after 20000 ms.
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > 20000) return false;
        ::Sleep(5);
    }
    return true;
}

}  // namespace

// Starts Winsock once before any test opens its own sockets, and cleans it up after all tests,
// through a global environment.
class SocketsStarted : public ::testing::Environment {
public:
    void SetUp() override {
        WSADATA data;
        ASSERT_EQ(0, ::WSAStartup(MAKEWORD(2, 2), &data));
    }
    void TearDown() override { ::WSACleanup(); }
};
static const auto* const kSockets = ::testing::AddGlobalTestEnvironment(new SocketsStarted);

TEST_F(ConfClientTest, SplitMessagesArriveWhole) {
    // Splits every start reply and member push into five pieces sent 50 ms apart. The client has
    // to put each message back together before parsing it, or the three member states would not
    // arrive whole and in order.
    ASSERT_TRUE(Fault(R"({"party": "conference", "mode": "split", "types": [2, 9], "pieces": 5, "gap": 0.05})"));
    ASSERT_TRUE(Script(R"({"on_start": [{"after": 0.05, "member": "each", "status": 3}]})"));
    ASSERT_TRUE(StartConference({kOwn, "13612345678", "13798765432"}, 91));
    ASSERT_TRUE(window_.WaitForCalls(3));
    EXPECT_EQ((std::vector<WindowCall>{Member(kOwn, 3), Member("13612345678", 3), Member("13798765432", 3)}),
              window_.calls);
    EXPECT_EQ(91, ConfNumber());
}

TEST_F(ConfClientTest, TheLargestBodyIsReadAndOneByteMoreEndsTheConnection) {
    ASSERT_TRUE(StartConference({kOwn, "13612345678"}, 92));
    // The explicit length of 17 (a 4-byte prefix plus the 13 characters of the member text) keeps
    // the leading zero bytes, where a constructor taking only the literal would stop at the first
    // zero.
    std::string body("\x00\x00\x00\x5C" "13612345678:3", 17);
    // Padding with zeros brings the body to 16384 bytes, the largest body the client still reads
    // while staying connected.
    body.resize(16384, '\0');
    ASSERT_TRUE(Push(R"({"type": 9, "own_number": "13800138000", "body_hex": ")" + Hex(body) + "\"}"));
    ASSERT_TRUE(window_.WaitForCalls(1));
    EXPECT_EQ(std::vector<WindowCall>{Member("13612345678", 3)}, window_.calls);
    EXPECT_TRUE(client_->IsConnected());

    // The next type-9 message claims and sends 16385 bytes, one more than the limit. The client
    // must drop the connection, showing the lost status and then ended, and the service must log a
    // disconnect.
    ASSERT_TRUE(Fault(R"({"party": "conference", "mode": "oversize", "types": [9], "length": 16385, "send": 16385})"));
    ASSERT_TRUE(Push(R"({"type": 9, "conf_number": 92, "own_number": "13800138000", "text": "13612345678:1"})"));
    ASSERT_TRUE(window_.WaitForCalls(3));
    EXPECT_EQ((std::vector<WindowCall>{Member("13612345678", 3), Status(kLost), Ended()}), window_.calls);
    EXPECT_TRUE(WaitForRecords("disconnect", 1));
}

TEST_F(ConfClientTest, ALostConnectionEndsTheConferenceOnce) {
    const struct {
        const char* name;
        const char* fault;    // armed before the trigger, or null
        const char* control;  // the stand-in control that triggers it
        const char* body;
    } cases[] = {
        {"oversize", R"({"party": "conference", "mode": "oversize", "types": [9], "times": 1})", "/conference/send",
         R"({"type": 9, "own_number": "13800138000", "text": "13612345678:1"})"},
        {"close_mid", R"({"party": "conference", "mode": "close_mid", "types": [9], "times": 1})",
         "/conference/send", R"({"type": 9, "own_number": "13800138000", "text": "13612345678:1"})"},
        {"server closes", nullptr, "/conference/close", "{}"},
        {"conference dropped", nullptr, "/conference/drop", R"({"own_number": "13800138000"})"},
    };
    // Each case starts a new conference number, so StartConference's wait can only be satisfied by
    // this case's start reply.
    int confNumber = 700;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWindow window;
        // A new window and client for each case, so each case's calls are compared on their own.
        client_ = std::make_unique<KNConfClient>(&window);
        // Log records pile up across the cases in one test, so each case waits for one disconnect
        // more than it found.
        const size_t disconnects = Records("disconnect").size();
        ASSERT_TRUE(StartConference({kOwn, "13612345678"}, ++confNumber));
        if (c.fault != nullptr) {
            ASSERT_TRUE(Fault(c.fault));
        }
        ASSERT_TRUE(Control(c.control, c.body));
        ASSERT_TRUE(window.WaitForCalls(2));
        EXPECT_TRUE(WaitForRecords("disconnect", disconnects + 1));
        // Runs anything still queued for the window, so a second lost status or ended call would
        // show in the comparison below.
        PumpPending();
        EXPECT_EQ((std::vector<WindowCall>{Status(kLost), Ended()}), window.calls);
        // The window may only be called on the thread that runs the message queue, never on the
        // client's receive thread.
        for (DWORD thread : window.threads) EXPECT_EQ(uiThread_, thread);
        EXPECT_EQ(0, ConfNumber());
        EXPECT_STREQ("", ConfHostNumber());
        EXPECT_FALSE(client_->IsConnected());
        // After the loss the conference number is 0 and the connection is gone, so requests are
        // refused with -1 instead of being sent.
        EXPECT_EQ(-1, client_->AddMember("13612345678"));
        EXPECT_EQ(-1, client_->Stop());
        client_.reset();
    }
}

TEST_F(ConfClientTest, NoRequestGoesOutWithoutALiveConnection) {
    // After a conference ended normally the connection idles until the server closes it.
    ASSERT_TRUE(StartConference({kOwn, "13612345678"}, 93));
    // Ends the first conference normally; the ended call this produces is the only one the window
    // should ever see in this test.
    ASSERT_EQ(0, client_->Stop());
    ASSERT_TRUE(window_.WaitForCalls(1));
    ASSERT_TRUE(Control("/conference/close"));
    ASSERT_TRUE(WaitUntil([&] { return !client_->IsConnected(); }));

    KNConfClient neverConnected(&window_);
    KNConfClient refused(&window_);
    // No one listens on this port, so the connect is refused and Connect answers -3.
    UseConferencePort(DeadPort());
    EXPECT_EQ(-3, refused.Connect());

    const struct {
        const char* name;
        KNConfClient* client;
    } cases[] = {{"closed by the server", client_.get()}, {"never connected", &neverConnected}, {"refused", &refused}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // A number above 0 would let the requests go out over a connection.
            std::lock_guard<std::mutex> hold(g_confLock);
            g_confNumber = 1000;
        }
        EXPECT_FALSE(c.client->IsConnected());
        EXPECT_EQ(-1, c.client->Start({kOwn, "13612345678"}));
        EXPECT_EQ(-1, c.client->AddMember("13612345678"));
        EXPECT_EQ(-1, c.client->DelMember("13612345678"));
        EXPECT_EQ(-1, c.client->Stop());
    }
    PumpPending();
    // Runs the queue first so that any call a refused request had caused would show up here.
    EXPECT_EQ(std::vector<WindowCall>{Ended()}, window_.calls);  // the stop's, and nothing since
    // The two messages are the first conference's start and its stop; none of the twelve refused
    // requests reached the service.
    EXPECT_EQ(2u, Received().size());
    // Only the first client ever connected: the refused client never reached the service, and
    // neverConnected never tried.
    EXPECT_EQ(1u, Records("connect").size());
}

TEST_F(ConfClientTest, RequestsThatDoNotFitAreRefusedUnsent) {
    ASSERT_EQ(0, client_->Connect());
    std::vector<CString> longList{kOwn};
    // 11 + 75 * 12 = 911 characters with the commas.
    for (int i = 0; i < 75; ++i) longList.push_back("13600000000");
    std::vector<CString> fullList{kOwn};
    for (int i = 0; i < 74; ++i) fullList.push_back("13600000000");
    fullList.push_back("1360000");  // 907 characters
    const std::string longest(907, '1');
    const std::string tooLong(908, '1');

    const struct {
        const char* name;
        std::function<int()> request;
        int result;
        int tail;  // the tail's length on the wire; -1: nothing sent
    } cases[] = {
        {"own number of 32", [&] { return client_->Start({CString('1', 32), "1361"}); }, -1, -1},
        {"empty own number", [&] { return client_->Start({"", "1361"}); }, -1, -1},
        {"no numbers", [&] { return client_->Start({}); }, -1, -1},
        {"list of 911", [&] { return client_->Start(longList); }, -1, -1},
        {"own number of 31", [&] { return client_->Start({CString('1', 31), "1361"}); }, 0, 36},
        {"list of 907", [&] { return client_->Start(fullList); }, 0, 907},
        {"member of 908", [&] { return client_->AddMember(tooLong.c_str()); }, -1, -1},
        {"member of 907", [&] { return client_->AddMember(longest.c_str()); }, 0, 907},
        {"no member", [&] { return client_->DelMember(nullptr); }, -1, -1},
        // The service splits its lists at commas: one of these would ring two phones.
        {"a member of two numbers", [&] { return client_->Start({kOwn, "13800000001,13800000002"}); }, -1, -1},
        {"an own number of two", [&] { return client_->Start({"13800000001,1", "1361"}); }, -1, -1},
        {"a member with a space", [&] { return client_->Start({kOwn, "1361 "}); }, -1, -1},
        {"an added member of two numbers", [&] { return client_->AddMember("1361,1362"); }, -1, -1},
        {"a removed member of two numbers", [&] { return client_->DelMember("1361,1362"); }, -1, -1},
        {"a member with a sign", [&] { return client_->AddMember("+8613612345678"); }, -1, -1},
    };
    // Counts the requests expected on the wire. Each accepted case waits for its message and
    // checks its length, which is 104 fixed bytes plus the tail. For example, an own number of 31
    // characters plus a comma plus "1361" gives a tail of 36 and 140 bytes.
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<std::mutex> hold(g_confLock);
            // Resetting the number before each case keeps an earlier case's reply from deciding
            // whether this request is allowed out.
            g_confNumber = 1000;
        }
        EXPECT_EQ(c.result, c.request());
        if (c.tail < 0) continue;
        ASSERT_TRUE(WaitForReceived(++sent));
        EXPECT_EQ(104 + c.tail, Received().back()["length"].asInt());
    }
    // A refused request sends nothing: every request the service saw was one of the sent ones.
    EXPECT_EQ(sent, Received().size());
}

// A second Connect replaces the first connection. The service logs one disconnect, carrying the
// first connection's peer, and the start then goes over the second connection.
TEST_F(ConfClientTest, TwoConnectsLeaveOneConnection) {
    ASSERT_EQ(0, client_->Connect());
    ASSERT_EQ(0, client_->Connect());
    ASSERT_TRUE(WaitForRecords("disconnect", 1));
    // The stand-in may log the first connection's end before it has taken the second.
    ASSERT_TRUE(WaitForRecords("connect", 2));
    const std::vector<Json::Value> connects = Records("connect");
    ASSERT_EQ(2u, connects.size());
    EXPECT_EQ(connects[0]["peer"], Records("disconnect")[0]["peer"]);
    ASSERT_EQ(0, client_->Start({kOwn, "13612345678"}));
    // 501 is the number the service answers with here, since SetUp left its script without a
    // conference number.
    ASSERT_TRUE(WaitUntil([] { return ConfNumber() == 501; }));
    const Json::Value state = Service().GetJson("/conference/state");
    ASSERT_EQ(1u, state["conferences"].size());
    // The only conference the service holds belongs to the second connection's peer.
    EXPECT_EQ(connects[1]["peer"], state["conferences"][0]["peer"]);
    EXPECT_EQ(1u, Records("disconnect").size());
}

TEST_F(ConfClientTest, OneReceiveThreadPerConnection) {
    // Thread count before any client activity: the reader thread starts only with the first start
    // on a connection, and it ends when the connection is replaced or the client is deleted.
    const int idle = ProcessThreadCount();
    ASSERT_EQ(0, client_->Connect());
    EXPECT_EQ(idle, ProcessThreadCount());  // no reader before the first start
    ASSERT_TRUE(StartConference({kOwn, "13612345678"}, 94));
    EXPECT_EQ(idle + 1, ProcessThreadCount());
    // A second start on the same connection: the service refuses it, the one reader reports it.
    ASSERT_EQ(0, client_->Start({kOwn, "13612345678"}));
    ASSERT_TRUE(window_.WaitForCalls(2));
    // The service refuses the second start; the same reader reports it as this status followed by
    // ended, with no second thread.
    EXPECT_EQ((std::vector<WindowCall>{Status("不能重复发起群呼"), Ended()}), window_.calls);
    EXPECT_EQ(idle + 1, ProcessThreadCount());
    // A new connection ends the old reader; the next start brings one again.
    ASSERT_EQ(0, client_->Connect());
    EXPECT_EQ(idle, ProcessThreadCount());
    ASSERT_EQ(0, client_->Start({kOwn, "13612345678"}));
    EXPECT_EQ(idle + 1, ProcessThreadCount());
    client_.reset();
    EXPECT_EQ(idle, ProcessThreadCount());
}

TEST_F(ConfClientTest, DeletingTheClientMidReceive) {
    const int idle = ProcessThreadCount();
    // The start reply claims a body far longer than what follows: the reader waits inside it.
    ASSERT_TRUE(Fault(R"({"party": "conference", "mode": "oversize", "types": [2], "length": 16000, "send": 100})"));
    ASSERT_EQ(0, client_->Connect());
    ASSERT_EQ(0, client_->Start({kOwn, "13612345678"}));
    // Waits until the service has sent its start reply, so that the reader is blocked inside the
    // too-long body when the client is deleted.
    ASSERT_TRUE(WaitUntil([&] {
        for (const Json::Value& r : Records("message")) {
            if (r["dir"].asString() == "out" && r["type"].asInt() == 2) return true;
        }
        return false;
    }));
    // Deleting the client must end the blocked reader and close its connection. Nothing may reach
    // the window afterwards, even after the queue runs.
    client_.reset();
    EXPECT_EQ(idle, ProcessThreadCount());
    EXPECT_TRUE(WaitForRecords("disconnect", 1));
    PumpPending();
    EXPECT_TRUE(window_.calls.empty());
}

TEST_F(ConfClientTest, CallsQueuedForTheWindowAreDroppedOnceTheirConnectionIsGone) {
    const struct {
        const char* name;
        std::function<void()> end;
    } cases[] = {
        {"client deleted", [&] { client_.reset(); }},
        {"connection replaced", [&] { ASSERT_EQ(0, client_->Connect()); }},
    };
    int confNumber = 4240;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window_.calls.clear();
        client_ = std::make_unique<KNConfClient>(&window_);
        ASSERT_TRUE(StartConference({kOwn, "13612345678"}, ++confNumber));
        const std::string push = R"({"type": 9, "own_number": "13800138000", "text": "13612345678:3", "conf_number": )";
        // Each push carries its own conference number. The client takes over each number as it
        // reads the push, so the number shows how far the reader has got.
        ASSERT_TRUE(Push(push + std::to_string(confNumber + 100) + "}"));
        ASSERT_TRUE(Push(push + std::to_string(confNumber + 200) + "}"));
        // The second state's number is set after the first state was queued.
        ASSERT_TRUE(PollUntil([&] { return ConfNumber() == confNumber + 200; }));
        c.end();
        PumpPending();
        EXPECT_TRUE(window_.calls.empty());
    }
}

TEST_F(ConfClientTest, ConnectGivesUpAfterItsTimeOut) {
    // A listener that never accepts, its queue full: further connects wait unanswered.
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    // A backlog of 1, then eight nonblocking connects, fill the listener's queue that is never
    // accepted from. The client's connect can then end only through the 300 ms timeout.
    ASSERT_EQ(0, ::listen(listener, 1));
    int size = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &size);
    std::vector<SOCKET> fillers;
    for (int i = 0; i < 8; ++i) {
        SOCKET f = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        u_long nonBlocking = 1;
        ::ioctlsocket(f, FIONBIO, &nonBlocking);
        ::connect(f, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(f);
    }
    ServiceSettings settings = ServiceSettings::Get();
    settings.conferencePort = ntohs(addr.sin_port);
    settings.conferenceConnectTimeoutMs = 300;
    ServiceSettings::Set(settings);
    // -3 is kNoConnection; a later Start is refused because no connection was kept.
    EXPECT_EQ(-3, client_->Connect());
    EXPECT_FALSE(client_->IsConnected());
    EXPECT_EQ(-1, client_->Start({kOwn, "13612345678"}));
    for (SOCKET f : fillers) ::closesocket(f);
    ::closesocket(listener);
}

// Diagnostics name each answer apart, and the numbers stay those callers
// compare; a number that is none of them says so.
TEST(ConfClientResultText, EachAnswerHasItsNumberAndATextOfItsOwn) {
    const struct {
        int answer;
        int number;
        const char* (*text)(int);
    } rows[] = {
        {KNConfClient::kConnected, 0, &KNConfClient::ConnectResultText},
        {KNConfClient::kNoSocket, -1, &KNConfClient::ConnectResultText},
        {KNConfClient::kKeepAliveRefused, -2, &KNConfClient::ConnectResultText},
        {KNConfClient::kNoConnection, -3, &KNConfClient::ConnectResultText},
        {KNConfClient::kSent, 0, &KNConfClient::RequestResultText},
        {KNConfClient::kNotSent, -1, &KNConfClient::RequestResultText},
        {KNConfClient::kNoConference, -2, &KNConfClient::RequestResultText},
    };
    // Collects every text so that a text used by two answers fails the insert and gets reported.
    std::set<std::string> seen;
    for (const auto& row : rows) {
        EXPECT_EQ(row.number, row.answer);
        const std::string text = row.text(row.answer);
        EXPECT_NE("unknown answer", text) << row.answer;
        EXPECT_TRUE(seen.insert(text).second) << row.answer << " repeats \"" << text << "\"";
    }
    // None of these numbers is an answer of either kind, so both functions must give the fallback
    // text.
    for (int answer : {1, -4, 116}) {
        EXPECT_STREQ("unknown answer", KNConfClient::ConnectResultText(answer)) << answer;
        EXPECT_STREQ("unknown answer", KNConfClient::RequestResultText(answer)) << answer;
    }
    // -3 is a connect answer but not a request answer, so RequestResultText must not know it.
    EXPECT_STREQ("unknown answer", KNConfClient::RequestResultText(-3));
}
