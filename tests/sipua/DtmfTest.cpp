// DTMF by SIP INFO (sipp checks the bodies) and by RFC 4733 (the Python
// stand-in decodes the telephone events from the RTP it receives).
#include <gtest/gtest.h>

#include <string>

#include "PeerClient.h"
#include "TestUa.h"

namespace sipua_test {
namespace {

TEST(Dtmf, SipInfoCarriesEachDigit) {
    Sipp callee("uas_dtmf_info.xml");
    UaOptions options;
    options.dtmf = "info";
    TestUa ua(options);
    ua.AddAccount("13800138000", "123456", callee.port(), false);
    std::string target = "sip:9213900139000@127.0.0.1:" + std::to_string(callee.port());
    ASSERT_EQ(0, linphone_core_invite(ua.core(), target.c_str()));
    ASSERT_TRUE(ua.WaitFor(6, "Connected."));

    linphone_core_send_dtmf(ua.core(), '5');
    linphone_core_send_dtmf(ua.core(), 'x');  // not a DTMF key: nothing goes out
    // The next digit once the callee has the first: sipp would take an INFO
    // for 'x' as the second and fail.
    ASSERT_TRUE(ua.PumpUntil([&] { return callee.Traced().find("Signal=5") != std::string::npos; }))
        << callee.Traced();
    linphone_core_send_dtmf(ua.core(), '#');

    ASSERT_TRUE(ua.WaitFor(6, "Call terminated."));
    EXPECT_EQ(0, callee.Wait()) << callee.messages();
}

}  // namespace
}  // namespace sipua_test
