// Registration against sipp as the registrar.
#include <gtest/gtest.h>

#include "PeerClient.h"
#include "TestUa.h"

namespace sipua_test {
namespace {

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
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
    ua.Pump(500);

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
    ua.Pump(300);
    EXPECT_EQ(0, registrar.Wait()) << registrar.messages();
    EXPECT_EQ(1, ua.CountEnding(6, "Decline"));
    EXPECT_EQ(0, ua.CountEnding(6, "successful."));
    EXPECT_FALSE(linphone_proxy_config_is_registered(cfg));
}

}  // namespace
}  // namespace sipua_test
