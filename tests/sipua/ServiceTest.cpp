// The service's own functions and RFC 4733 DTMF, against the Python SIP
// stand-in serving the demo accounts (13800138000 / 123456, balance 12.50,
// level 2; the service password 36912).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PeerClient.h"
#include "TestUa.h"

namespace sipua_test {
namespace {

const char kDemo[] = "13800138000";
const char kDemoPassword[] = "123456";
const char kServicePassword[] = "36912";

std::string Success(const Standin& s) {
    return "Registration on 127.0.0.1:" + std::to_string(s.port()) + " successful.";
}

// RTP frames the service has had from us in the call under way.
int RtpReceived(Standin& s) {
    return s.Control("GET", "/sip/calls").Int("rtp_received", 0);
}

TEST(Service, BalanceAndLevelAskedBeforeTheRegistrationCompletes) {
    Standin standin;
    TestUa ua;
    ua.AddAccount(kDemo, kDemoPassword, standin.port());
    // As the program's login does: right after the account, before any answer.
    ASSERT_EQ(0, linphone_core_get_balance(ua.core()));
    ASSERT_EQ(0, linphone_core_vip_received(ua.core()));

    ASSERT_TRUE(ua.PumpUntil([&] { return !ua.Texts(19).empty() && !ua.Texts(25).empty(); }));
    EXPECT_EQ((std::vector<std::string>{"remainmoney:12.50\r\nuserlevel:2\r\n"}), ua.Texts(19));
    EXPECT_EQ((std::vector<std::string>{"userlevel:2\r\n"}), ua.Texts(25));
    EXPECT_TRUE(ua.WaitFor(6, Success(standin)));
}

TEST(Service, WithoutADefaultAccountNothingIsAsked) {
    TestUa ua;
    EXPECT_EQ(-1, linphone_core_get_balance(ua.core()));
    EXPECT_EQ(-1, linphone_core_vip_received(ua.core()));
}

TEST(Service, SignInResultSentUnaskedReachesSlot20) {
    Standin standin;
    TestUa ua;
    ua.AddAccount(kDemo, kDemoPassword, standin.port());
    ASSERT_TRUE(ua.WaitFor(6, Success(standin)));

    Reply r = standin.Control("POST", "/sip/signin",
                              "{\"to\": \"13800138000\", \"reward\": \"5.00\", \"result\": 0}");
    ASSERT_EQ(200, r.Int("status")) << r.raw();
    ASSERT_TRUE(ua.PumpUntil([&] { return !ua.Texts(20).empty(); }));
    EXPECT_EQ("reward:5.00\r\nbalance:17.50\r\nresult:0\r\n", ua.Texts(20).front());
}

// Anyone can write the service's name into a From header; only the account's
// own SIP server (its host and port) speaks for the service. The rest are
// ordinary messages.
TEST(Service, ServiceTextsFromAnyoneButTheServerAreOrdinaryMessages) {
    Standin standin;
    TestUa ua;
    ua.AddAccount(kDemo, kDemoPassword, standin.port());
    ASSERT_TRUE(ua.WaitFor(6, Success(standin)));
    const std::string us = "127.0.0.1:" + std::to_string(linphone_core_get_sip_port(ua.core()));
    const std::string server = "127.0.0.1:" + std::to_string(standin.port());

    struct Forged {
        const char* sender;
        int slot;
        const char* body;
    };
    for (const Forged& f : {Forged{"balance", 19, "remainmoney:999.00"},
                            Forged{"signin", 20, "reward:500.00"},
                            Forged{"input-error", 22, "Invalid number"},
                            Forged{"level", 25, "userlevel:9"}}) {
        SCOPED_TRACE(f.sender);
        Sipp stranger("uac_message.xml",
                      {{"sender", f.sender}, {"server", server}, {"body", f.body}}, us);
        EXPECT_EQ(0, stranger.Wait()) << stranger.messages();
        auto startsWithBody = [&](const std::string& t) { return t.rfind(f.body, 0) == 0; };
        ASSERT_TRUE(ua.PumpUntil([&] {
            auto texts = ua.Texts(12);
            return std::any_of(texts.begin(), texts.end(), startsWithBody);
        })) << ::testing::PrintToString(ua.Calls().size());
        auto service = ua.Texts(f.slot);
        EXPECT_TRUE(std::none_of(service.begin(), service.end(), startsWithBody))
            << ::testing::PrintToString(service);
    }

    // The server's own answer still reaches its slot.
    ASSERT_EQ(0, linphone_core_get_balance(ua.core()));
    ASSERT_TRUE(ua.PumpUntil([&] { return !ua.Texts(19).empty(); }));
    EXPECT_EQ((std::vector<std::string>{"remainmoney:12.50\r\nuserlevel:2\r\n"}), ua.Texts(19));
}

// The balance questions the service has had, in order ("balance" only).
std::vector<std::string> BalanceAsks(Standin& s) {
    std::vector<std::string> asked;
    for (const std::string& service : s.Control("GET", "/sip/log?kind=service").Texts("service")) {
        if (service == "balance") asked.push_back(service);
    }
    return asked;
}

// Asks made while a balance question is unanswered send nothing then: one
// more question follows its answer, so the last text is the balance after
// everything that came before the last ask (here a sign-in's reward).
TEST(Service, OneBalanceQuestionAtATimeAndOneMoreAfterItsAnswer) {
    Standin standin;
    TestUa ua;
    ua.AddAccount(kDemo, kDemoPassword, standin.port());
    ASSERT_TRUE(ua.WaitFor(6, Success(standin)));
    ASSERT_EQ(200, standin.Control("POST", "/sip/service_hold", "{\"number\": \"13800138000\"}").Int("status"));

    ASSERT_EQ(0, linphone_core_get_balance(ua.core()));
    ASSERT_TRUE(ua.PumpUntil([&] { return BalanceAsks(standin).size() == 1; }));
    Reply r = standin.Control("POST", "/sip/signin",
                              "{\"to\": \"13800138000\", \"reward\": \"5.00\", \"result\": 0}");
    ASSERT_EQ(200, r.Int("status")) << r.raw();
    ASSERT_TRUE(ua.PumpUntil([&] { return !ua.Texts(20).empty(); }));
    ASSERT_EQ(0, linphone_core_get_balance(ua.core()));
    ASSERT_EQ(0, linphone_core_get_balance(ua.core()));
    // The level asked after them is answered only once they have been
    // handled: by then a second balance question would have gone out.
    ASSERT_EQ(0, linphone_core_vip_received(ua.core()));
    ASSERT_TRUE(ua.PumpUntil([&] {
        const auto services = standin.Control("GET", "/sip/log?kind=service").Texts("service");
        return std::find(services.begin(), services.end(), "level") != services.end();
    }));
    EXPECT_EQ(1u, BalanceAsks(standin).size()) << "asked again while the first was unanswered";
    EXPECT_TRUE(ua.Texts(19).empty());

    ASSERT_EQ(200, standin.Control("POST", "/sip/service_hold",
                                   "{\"number\": \"13800138000\", \"release\": true}").Int("status"));
    ASSERT_TRUE(ua.PumpUntil([&] { return ua.Texts(19).size() == 2; })) << ::testing::PrintToString(ua.Texts(19));
    EXPECT_EQ((std::vector<std::string>{"remainmoney:12.50\r\nuserlevel:2\r\n", "remainmoney:17.50\r\nuserlevel:2\r\n"}),
              ua.Texts(19));
    // Nothing more after the one question that followed: another level
    // answer comes after anything asked before it.
    ASSERT_EQ(0, linphone_core_vip_received(ua.core()));
    ASSERT_TRUE(ua.PumpUntil([&] { return ua.Texts(25).size() == 2; }));
    EXPECT_EQ(2u, BalanceAsks(standin).size());
    EXPECT_EQ(2u, ua.Texts(19).size());
}

// The level questions the service has had.
size_t LevelAsks(Standin& s) {
    const auto services = s.Control("GET", "/sip/log?kind=service").Texts("service");
    return static_cast<size_t>(std::count(services.begin(), services.end(), "level"));
}

// A level question asked after the balance asks and seen at the service: by
// then a balance question sent with those asks would have been seen too.
void AskLevelAfterThem(TestUa& ua, Standin& standin) {
    const size_t levels = LevelAsks(standin);
    ASSERT_EQ(0, linphone_core_vip_received(ua.core()));
    ASSERT_TRUE(ua.PumpUntil([&] { return LevelAsks(standin) > levels; }));
}

// An answer that never comes holds nothing up for long: the ask made
// meanwhile waits for the first, and goes out once the first is given up.
TEST(Service, AnUnansweredBalanceQuestionIsGivenUp) {
    Standin standin;
    TestUa ua;
    ua.AddAccount(kDemo, kDemoPassword, standin.port());
    ASSERT_TRUE(ua.WaitFor(6, Success(standin)));
    ASSERT_EQ(200, standin.Control("POST", "/sip/service_hold", "{\"number\": \"13800138000\"}").Int("status"));
    ASSERT_EQ(0, linphone_core_get_balance(ua.core()));
    ASSERT_TRUE(ua.PumpUntil([&] { return BalanceAsks(standin).size() == 1; }));
    ASSERT_EQ(0, linphone_core_get_balance(ua.core()));
    ASSERT_NO_FATAL_FAILURE(AskLevelAfterThem(ua, standin));
    EXPECT_EQ(1u, BalanceAsks(standin).size()) << "asked again while the first was unanswered";
    // Never answered (the hold stays): only giving the first up sends it.
    EXPECT_TRUE(ua.PumpUntil([&] { return BalanceAsks(standin).size() == 2; }));
    EXPECT_TRUE(ua.Texts(19).empty());
}

// The question under way is the account's own: the next account's goes out
// at once, and the first one's late answer is not taken for it. The next
// account's questions go one at a time in their turn.
TEST(Service, TheNextAccountsBalanceQuestionDoesNotWaitForTheLastOnes) {
    Standin standin;
    TestUa ua;
    ua.AddAccount(kDemo, kDemoPassword, standin.port());
    ASSERT_TRUE(ua.WaitFor(6, Success(standin)));
    ASSERT_EQ(200, standin.Control("POST", "/sip/service_hold", "{\"number\": \"13800138000\"}").Int("status"));
    ASSERT_EQ(0, linphone_core_get_balance(ua.core()));
    ASSERT_TRUE(ua.PumpUntil([&] { return BalanceAsks(standin).size() == 1; }));

    linphone_core_clear_proxy_config(ua.core());
    ua.AddAccount("13900139000", "654321", standin.port());
    ASSERT_EQ(0, linphone_core_get_balance(ua.core()));
    ASSERT_TRUE(ua.PumpUntil([&] { return ua.Texts(19).size() == 1; }));
    EXPECT_EQ("remainmoney:3.00\r\nuserlevel:0\r\n", ua.Texts(19).front());
    EXPECT_EQ(2u, BalanceAsks(standin).size());

    // The next account's own question under way holds back its next ask.
    ASSERT_EQ(200, standin.Control("POST", "/sip/service_hold", "{\"number\": \"13900139000\"}").Int("status"));
    ASSERT_EQ(0, linphone_core_get_balance(ua.core()));
    ASSERT_TRUE(ua.PumpUntil([&] { return BalanceAsks(standin).size() == 3; }));
    ASSERT_EQ(0, linphone_core_get_balance(ua.core()));
    ASSERT_NO_FATAL_FAILURE(AskLevelAfterThem(ua, standin));
    EXPECT_EQ(3u, BalanceAsks(standin).size()) << "the next account asked again while its question was unanswered";

    // The first account's late answer, then the next one's: only the next
    // account's texts reach the balance slot, and its held-back ask follows
    // its own answer.
    ASSERT_EQ(200, standin.Control("POST", "/sip/service_hold",
                                   "{\"number\": \"13800138000\", \"release\": true}").Int("status"));
    ASSERT_EQ(200, standin.Control("POST", "/sip/service_hold",
                                   "{\"number\": \"13900139000\", \"release\": true}").Int("status"));
    ASSERT_TRUE(ua.PumpUntil([&] { return ua.Texts(19).size() >= 3; })) << ::testing::PrintToString(ua.Texts(19));
    EXPECT_EQ(4u, BalanceAsks(standin).size());
    for (const std::string& text : ua.Texts(19)) {
        EXPECT_EQ("remainmoney:3.00\r\nuserlevel:0\r\n", text) << "the first account's answer taken for the next's";
    }
}

TEST(Service, WrongPasswordIsRefusedWithDecline) {
    Standin standin;
    TestUa ua;
    LinphoneProxyConfig* cfg = ua.AddAccount(kDemo, "000000", standin.port());
    ASSERT_TRUE(ua.WaitForEnding(6, "Decline")) << ::testing::PrintToString(ua.Texts(6));
    EXPECT_FALSE(linphone_proxy_config_is_registered(cfg));
    EXPECT_EQ(0, ua.CountEnding(6, "successful."));
}

// What the registration page does: the typed phone with the service password,
// flag 1, added but not made the default.
void RequestPassword(TestUa& ua, const std::string& phone, int port) {
    ua.core()->reg_request = 1;
    ua.AddAccount(phone, kServicePassword, port, true, false);
}

TEST(Service, RegistrationRequestGetsAPasswordBySmsThatLogsIn) {
    Standin standin;
    TestUa ua;
    RequestPassword(ua, "13512345678", standin.port());
    ASSERT_TRUE(ua.WaitFor(6, "Password request for 13512345678 accepted."))
        << ::testing::PrintToString(ua.Texts(6));

    Reply sms = standin.Control("GET", "/sip/log?kind=sms");
    ASSERT_EQ("13512345678", sms.Text("to")) << sms.raw();
    std::string password = sms.Text("password");
    ASSERT_EQ(6u, password.size());

    // The login that the page starts next, with the password from the SMS.
    ua.core()->reg_request = 0;
    linphone_core_clear_proxy_config(ua.core());
    LinphoneProxyConfig* cfg = ua.AddAccount("13512345678", password, standin.port());
    ASSERT_TRUE(ua.WaitFor(6, Success(standin)));
    EXPECT_TRUE(linphone_proxy_config_is_registered(cfg));
    EXPECT_EQ(1, ua.CountEnding(6, "successful."));
    EXPECT_TRUE(ua.Texts(22).empty());
}

TEST(Service, RegistrationRequestWithWrongInputReachesSlot22) {
    Standin standin;
    TestUa ua;
    RequestPassword(ua, "12345", standin.port());
    ASSERT_TRUE(ua.PumpUntil([&] { return !ua.Texts(22).empty(); }));
    EXPECT_EQ((std::vector<std::string>{"Invalid number"}), ua.Texts(22));
    EXPECT_EQ(0, ua.CountEnding(6, "successful."));
    EXPECT_EQ(std::string::npos, standin.Control("GET", "/sip/log?kind=sms").raw().find("\"to\""));
}

TEST(Service, Rfc4733DigitsAreDecodedByTheFarEnd) {
    Standin standin;
    TestUa ua;
    ua.AddAccount(kDemo, kDemoPassword, standin.port());
    ASSERT_TRUE(ua.WaitFor(6, Success(standin)));
    std::string target = "\"vonari\" <sip:9213900139000@127.0.0.1:" +
                         std::to_string(standin.port()) + ">";
    ASSERT_EQ(0, linphone_core_invite(ua.core(), target.c_str()));
    ASSERT_TRUE(ua.WaitFor(6, "Connected.")) << ::testing::PrintToString(ua.Texts(6));

    const std::string keys = "12#";
    for (size_t i = 0; i < keys.size(); ++i) {
        linphone_core_send_dtmf(ua.core(), keys[i]);
        ASSERT_TRUE(ua.PumpUntil([&] {
            return standin.Control("GET", "/sip/log?kind=dtmf").Texts("digit").size() > i;
        })) << "digit " << keys[i];
    }
    ASSERT_TRUE(ua.PumpUntil([&] { return RtpReceived(standin) > 20; }));
    linphone_core_terminate_call(ua.core(), nullptr);
    ASSERT_TRUE(ua.WaitFor(6, "Call ended"));

    Reply dtmf = standin.Control("GET", "/sip/log?kind=dtmf");
    EXPECT_EQ((std::vector<std::string>{"1", "2", "#"}), dtmf.Texts("digit")) << dtmf.raw();
    EXPECT_EQ((std::vector<std::string>{"rfc4733", "rfc4733", "rfc4733"}), dtmf.Texts("method"));
    Reply end = standin.Control("GET", "/sip/log?kind=call_end");
    EXPECT_GT(end.Int("rtp_received"), 20) << end.raw();
}

TEST(Service, CallFromTheServiceCarriesAudioUntilTheFarEndHangsUp) {
    Standin standin;
    TestUa ua;
    ua.AddAccount(kDemo, kDemoPassword, standin.port());
    ASSERT_TRUE(ua.WaitFor(6, Success(standin)));

    Reply call = standin.Control("POST", "/sip/call",
                                 "{\"to\": \"13800138000\", \"from\": \"13900139000\"}");
    std::string id = call.Text("id");
    ASSERT_FALSE(id.empty()) << call.raw();
    ASSERT_TRUE(ua.PumpUntil([&] { return !ua.Texts(1).empty(); }));
    EXPECT_EQ("<sip:13900139000@127.0.0.1>", ua.Texts(1).front());
    linphone_core_accept_call(ua.core(), nullptr);
    ASSERT_TRUE(ua.WaitFor(6, "Connected."));
    // More than 20 of our 20 ms frames reach the service, however slowly.
    ASSERT_TRUE(ua.PumpUntil([&] { return RtpReceived(standin) > 20; }));

    standin.Control("POST", "/sip/hangup", "{\"id\": " + Quote(id) + "}");
    ASSERT_TRUE(ua.WaitFor(6, "Call terminated."));
    Reply end = standin.Control("GET", "/sip/log?kind=call_end");
    EXPECT_GT(end.Int("rtp_received"), 20) << end.raw();
}

}  // namespace
}  // namespace sipua_test
