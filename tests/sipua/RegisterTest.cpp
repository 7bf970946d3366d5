// Registration against sipp as the registrar.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "PeerClient.h"
#include "TestUa.h"

namespace sipua_test {
namespace {

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// REGISTER requests in sipp's trace, each counted once however often it was
// resent (a slow registrar makes us resend).
int Registers(const std::string& trace) {
    std::set<std::string> cseqs;
    const std::regex cseq("CSeq: *([0-9]+) REGISTER");
    for (std::sregex_iterator it(trace.begin(), trace.end(), cseq), end; it != end; ++it)
        cseqs.insert((*it)[1]);
    return static_cast<int>(cseqs.size());
}

TEST(Register, ChallengedThenAcceptedAnnouncesOnceThroughRefreshAndUnregister) {
    Sipp registrar("uas_register.xml");
    TestUa ua;
    ASSERT_NE(nullptr, ua.core());
    LinphoneProxyConfig* cfg = ua.AddAccount("13800138000", "123456", registrar.port());
    const std::string success =
        "Registration on 127.0.0.1:" + std::to_string(registrar.port()) + " successful.";

    ASSERT_TRUE(ua.WaitFor(6, success)) << ::testing::PrintToString(ua.Texts(6));
    EXPECT_TRUE(linphone_proxy_config_is_registered(cfg));

    // The registrar granted 2 s: a refresh comes (sipp's third answer) and goes
    // without a second text.
    ASSERT_TRUE(ua.PumpUntil([&] { return Occurrences(registrar.Traced(), "message sent") >= 3; }))
        << registrar.Traced();
    linphone_core_clear_proxy_config(ua.core());
    EXPECT_FALSE(linphone_proxy_config_is_registered(cfg));

    EXPECT_EQ(0, registrar.Wait()) << registrar.messages();
    EXPECT_EQ(1, ua.CountEnding(6, "successful.")) << ::testing::PrintToString(ua.Texts(6));
    EXPECT_NE(std::string::npos, registrar.messages().find(
                                     "User-Agent: (3.2.0.301) for Windows OS:6.1.7601 Mac:1A2BC3D4E"));
}

TEST(Register, WrongPasswordEndsInDecline) {
    Sipp registrar("uas_register_refused.xml");
    TestUa ua;
    ASSERT_NE(nullptr, ua.core());
    LinphoneProxyConfig* cfg = ua.AddAccount("13800138000", "wrong", registrar.port());

    ASSERT_TRUE(ua.WaitForEnding(6, "Decline")) << ::testing::PrintToString(ua.Texts(6));
    EXPECT_EQ(0, registrar.Wait()) << registrar.messages();
    ua.Iterate();
    EXPECT_EQ(1, ua.CountEnding(6, "Decline"));
    EXPECT_EQ(0, ua.CountEnding(6, "successful."));
    EXPECT_FALSE(linphone_proxy_config_is_registered(cfg));
}

// A challenge that follows our answer to a challenge: answered again only for
// a fresh nonce the registrar marks stale; anything else is a refusal, said
// once, after which nothing more is sent.
struct Rechallenge {
    const char* name;
    const char* scenario;
    std::map<std::string, std::string> keys;
    const char* ending;  // of the one status text
    int registers;       // REGISTERs the registrar sees in all
};

void PrintTo(const Rechallenge& c, std::ostream* os) { *os << c.name; }

class RegisterRechallenged : public ::testing::TestWithParam<Rechallenge> {};

TEST_P(RegisterRechallenged, AnswersOnlyAFreshStaleNonce) {
    const Rechallenge& c = GetParam();
    Sipp registrar(c.scenario, c.keys);
    TestUa ua;
    ASSERT_NE(nullptr, ua.core());
    LinphoneProxyConfig* cfg = ua.AddAccount("13800138000", "123456", registrar.port());

    ASSERT_TRUE(ua.WaitForEnding(6, c.ending)) << ::testing::PrintToString(ua.Texts(6));
    const bool accepted = EndsWith(c.ending, "successful.");
    EXPECT_EQ(accepted, linphone_proxy_config_is_registered(cfg) != FALSE);
    // Unregistering is the registrar's last message; a refusal was already its last.
    if (accepted) linphone_core_clear_proxy_config(ua.core());
    EXPECT_EQ(0, registrar.Wait()) << registrar.messages();
    ua.Iterate();
    EXPECT_EQ((std::vector<std::string>{ua.Texts(6).front()}), ua.Texts(6));
    EXPECT_EQ(c.registers, Registers(registrar.messages())) << registrar.messages();
}

INSTANTIATE_TEST_SUITE_P(
    Register, RegisterRechallenged,
    ::testing::Values(
        Rechallenge{"NewNonceNotStale", "uas_register_rechallenge.xml",
                    {{"nonce", "[pid]n2"}, {"stale", ""}}, "Decline", 2},
        Rechallenge{"SameNonceMarkedStale", "uas_register_rechallenge.xml",
                    {{"nonce", "[pid]n1"}, {"stale", ", stale=true"}}, "Decline", 2},
        Rechallenge{"NewNonceMarkedStale", "uas_register_stale.xml", {}, "successful.", 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A 200 without an expiry in our Contact: the registration is refreshed by
// the Expires header, else by the expiry asked for, before it lapses.
struct Granted {
    const char* name;
    const char* contact;  // header lines of the 200 (a filler when absent)
    const char* expires;
    int asked;
};

void PrintTo(const Granted& c, std::ostream* os) { *os << c.name; }

class RegisterGranted : public ::testing::TestWithParam<Granted> {};

TEST_P(RegisterGranted, RefreshesBeforeTheBindingLapses) {
    const Granted& c = GetParam();
    Sipp registrar("uas_register_granted.xml", {{"contact", c.contact}, {"expires", c.expires}});
    TestUa ua;
    ASSERT_NE(nullptr, ua.core());
    LinphoneProxyConfig* cfg =
        ua.AddAccount("13800138000", "123456", registrar.port(), true, true, c.asked);
    ASSERT_TRUE(ua.WaitForEnding(6, "successful.")) << ::testing::PrintToString(ua.Texts(6));

    // The first REGISTER, its answer to the challenge, then the refresh.
    ASSERT_TRUE(ua.PumpUntil([&] {
        return Registers(registrar.Traced()) >= 3;
    })) << registrar.Traced();
    EXPECT_TRUE(linphone_proxy_config_is_registered(cfg));
    linphone_core_clear_proxy_config(ua.core());
    EXPECT_EQ(0, registrar.Wait()) << registrar.messages();
    EXPECT_EQ(1, ua.CountEnding(6, "successful.")) << ::testing::PrintToString(ua.Texts(6));
}

INSTANTIATE_TEST_SUITE_P(
    Register, RegisterGranted,
    ::testing::Values(
        Granted{"ExpiresHeader", "X-Binding: none", "Expires: 2", 3600},
        Granted{"OwnContactWithoutExpiry", "Contact: [$contact]", "Expires: 2", 3600},
        Granted{"NothingButWhatWasAsked", "X-Binding: none", "X-Expires: none", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A core destroyed while the registrar keeps silent about its un-REGISTER:
// nothing of it lives on, so the next core gets the same port.
TEST(Register, DestroyedCoreLeavesNothingForTheNext) {
    Sipp registrar("uas_register_silent_unregister.xml");
    auto first = std::make_unique<TestUa>();
    ASSERT_NE(nullptr, first->core());
    first->AddAccount("13800138000", "123456", registrar.port());
    ASSERT_TRUE(first->WaitForEnding(6, "successful.")) << ::testing::PrintToString(first->Texts(6));
    const int port = linphone_core_get_sip_port(first->core());

    first.reset();
    EXPECT_EQ(0, registrar.Wait()) << registrar.messages();
    UaOptions options;
    options.port = port;
    TestUa next(options);
    ASSERT_NE(nullptr, next.core());
    EXPECT_EQ(port, linphone_core_get_sip_port(next.core()));
}

}  // namespace
}  // namespace sipua_test
