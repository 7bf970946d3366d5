// The records the program builds and reads: addresses, number normalisation,
// proxy configurations, friends, and the settings file.
#include <gtest/gtest.h>

#include <winsock2.h>

#include <fstream>
#include <string>

#include "../support/TempDir.h"
#include "../support/TestPaths.h"
#include "TestUa.h"

namespace sipua_test {
namespace {

// One parse case: the text passed to linphone_address_new, the user and display name it should
// yield (null where the text has none), and the string it should print back as.
struct AddressCase {
    const char* text;
    const char* user;
    const char* display;
    const char* printed;
};

class Address : public ::testing::TestWithParam<AddressCase> {};

// Clones the address and destroys the original before printing the clone, so the clone's printed
// form must not rest on freed memory from the original; each printed string is released with
// ms_free.
TEST_P(Address, ParsesAndPrints) {
    const AddressCase& c = GetParam();
    LinphoneAddress* a = linphone_address_new(c.text);
    ASSERT_NE(nullptr, a);
    EXPECT_STREQ(c.user, linphone_address_get_username(a));
    EXPECT_STREQ(c.display, linphone_address_get_display_name(a));
    char* s = linphone_address_as_string(a);
    EXPECT_STREQ(c.printed, s);
    ms_free(s);
    LinphoneAddress* copy = linphone_address_clone(a);
    linphone_address_destroy(a);
    s = linphone_address_as_string(copy);
    EXPECT_STREQ(c.printed, s);
    ms_free(s);
    linphone_address_destroy(copy);
}

INSTANTIATE_TEST_SUITE_P(
    Sipua, Address,
    ::testing::Values(
        AddressCase{"sip:13800138000@sip.vonari.com", "13800138000", nullptr,
                    "sip:13800138000@sip.vonari.com"},
        AddressCase{"\"vonari\" <sip:9213900139000@127.0.0.1:5060>", "9213900139000", "vonari",
                    "\"vonari\" <sip:9213900139000@127.0.0.1:5060>"},
        AddressCase{"<sip:13900139000@127.0.0.1>", "13900139000", nullptr,
                    "sip:13900139000@127.0.0.1"},
        AddressCase{"Zhang Wei <sip:1@h;transport=udp>;tag=9", "1", "Zhang Wei",
                    "\"Zhang Wei\" <sip:1@h;transport=udp>"},
        AddressCase{"sip:sip.vonari.com", nullptr, nullptr, "sip:sip.vonari.com"}));

// Each text must give null: empty, a bare number, another scheme, no or empty user, a port that is
// not a number or is empty, an unclosed quote or bracket, and a null pointer.
TEST(Sipua, AddressRefusesWhatIsNotOne) {
    for (const char* text : {"", "13800138000", "http://vonari.com", "sip:", "sip:@host",
                             "sip:u@h:port", "sip:u@h:", "\"open <sip:a@b>", "<sip:a@b"}) {
        EXPECT_EQ(nullptr, linphone_address_new(text)) << text;
    }
    EXPECT_EQ(nullptr, linphone_address_new(nullptr));
}

// Setting a new user and display name on a parsed identity keeps its host, giving the form the
// invitation uses.
TEST(Sipua, InvitationAddressIsTheIdentityWithTheDialledUser) {
    LinphoneAddress* a = linphone_address_new("sip:13800138000@sip.vonari.com");
    linphone_address_set_username(a, "9213900139000");
    linphone_address_set_display_name(a, "vonari");
    char* s = linphone_address_as_string(a);
    EXPECT_STREQ("\"vonari\" <sip:9213900139000@sip.vonari.com>", s);
    ms_free(s);
    linphone_address_destroy(a);
}

// escapePlus chooses whether a leading plus becomes 00; number is the result normalize must
// return.
struct NumberCase {
    const char* in;
    bool escapePlus;
    const char* out;
    bool number;
};

class Normalize : public ::testing::TestWithParam<NumberCase> {};

// buf is not cleared first, so the check also requires normalize to write a terminated result when
// it returns FALSE.
TEST_P(Normalize, CleansPhoneNumbersOnly) {
    const NumberCase& c = GetParam();
    LinphoneProxyConfig* cfg = linphone_proxy_config_new();
    linphone_proxy_config_set_dial_escape_plus(cfg, c.escapePlus ? TRUE : FALSE);
    char buf[256];
    EXPECT_EQ(c.number ? TRUE : FALSE,
              linphone_proxy_config_normalize_number(cfg, c.in, buf, sizeof buf));
    EXPECT_STREQ(c.out, buf);
    linphone_proxy_config_destroy(cfg);
}

// Traces: "92138 0013-8000" loses its space and dash; "+86 138 0013 8000" with escaping on gives
// "008613800138000", with it off the plus stays; "92+86" has a plus not at the start, so it is
// refused and copied unchanged.
INSTANTIATE_TEST_SUITE_P(
    Sipua, Normalize,
    ::testing::Values(NumberCase{"92138 0013-8000", true, "9213800138000", true},
                      NumberCase{"(010) 8888-6666", true, "01088886666", true},
                      NumberCase{"+86 138 0013 8000", true, "008613800138000", true},
                      NumberCase{"+8613800138000", false, "+8613800138000", true},
                      NumberCase{"92+86", true, "92+86", false},
                      NumberCase{"vonari", true, "vonari", false},
                      NumberCase{"", true, "", false}));

// The buffer starts with no terminator; normalize must cut "13800138000" to four digits plus a
// terminator, giving "1380".
TEST(Sipua, NormalizedNumberIsCutToTheBuffer) {
    LinphoneProxyConfig* cfg = linphone_proxy_config_new();
    char buf[5] = {'x', 'x', 'x', 'x', 'x'};
    linphone_proxy_config_normalize_number(cfg, "13800138000", buf, sizeof buf);
    EXPECT_STREQ("1380", buf);
    linphone_proxy_config_destroy(cfg);
}

// With no account, the default-proxy call returns -1 and the identity falls back to the anonymous
// one.
TEST(Sipua, ProxyConfigurationsOfTheCore) {
    TestUa ua;
    ASSERT_NE(nullptr, ua.core());
    // A non-null start value proves the call writes null rather than leaving the pointer alone.
    LinphoneProxyConfig* none = reinterpret_cast<LinphoneProxyConfig*>(1);
    EXPECT_EQ(-1, linphone_core_get_default_proxy(ua.core(), &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_STREQ("sip:anonymous@unknown-host", linphone_core_get_identity(ua.core()));

    // An identity that is not a SIP address is refused with -1, so the test still owns the
    // configuration and destroys it.
    LinphoneProxyConfig* bad = linphone_proxy_config_new();
    linphone_proxy_config_set_identity(bad, "13800138000");
    EXPECT_EQ(-1, linphone_core_add_proxy_config(ua.core(), bad));
    linphone_proxy_config_destroy(bad);

    // The second account, added with true as its last argument, becomes the default at index 1 and
    // gives the core its identity.
    LinphoneProxyConfig* first = ua.AddAccount("13800138000", "123456", 9, false, false);
    LinphoneProxyConfig* second = ua.AddAccount("13900139000", "654321", 9, false, true);
    LinphoneProxyConfig* got = nullptr;
    EXPECT_EQ(1, linphone_core_get_default_proxy(ua.core(), &got));
    EXPECT_EQ(second, got);
    EXPECT_STREQ("sip:13900139000@127.0.0.1:9", linphone_core_get_identity(ua.core()));

    // Clearing leaves no default, while the next lines read the configurations the test already
    // holds.
    linphone_core_clear_proxy_config(ua.core());
    EXPECT_EQ(-1, linphone_core_get_default_proxy(ua.core(), &got));
    // Pointers the program still holds stay readable.
    EXPECT_STREQ("sip:13800138000@127.0.0.1:9", linphone_proxy_config_get_identity(first));
    EXPECT_FALSE(linphone_proxy_config_is_registered(second));
}

// A core with no friends returns a null list, and removing a null friend must not crash.
TEST(Sipua, FriendListToleratesNullAndRepeatedRemoval) {
    TestUa ua;
    EXPECT_EQ(nullptr, linphone_core_get_friend_list(ua.core()));
    linphone_core_remove_friend(ua.core(), nullptr);

    LinphoneFriend* a = linphone_friend_new_with_addr("\"Zhang\" <sip:13900139000@sip.vonari.com>");
    LinphoneFriend* b = linphone_friend_new_with_addr("\"Li\" <sip:13612345678@sip.vonari.com>");
    linphone_core_add_friend(ua.core(), a);
    linphone_core_add_friend(ua.core(), b);
    linphone_core_remove_friend(ua.core(), a);
    linphone_core_remove_friend(ua.core(), a);  // the program removes twice

    // Only b remains after a is removed twice: a one-node list with no next.
    const MSList* list = linphone_core_get_friend_list(ua.core());
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(nullptr, list->next);
    // The friend's address is cloned, and the clone is printed and destroyed, leaving the friend's
    // own address untouched.
    LinphoneAddress* addr = linphone_address_clone(
        linphone_friend_get_address(static_cast<LinphoneFriend*>(list->data)));
    char* s = linphone_address_as_string(addr);
    EXPECT_STREQ("\"Li\" <sip:13612345678@sip.vonari.com>", s);
    ms_free(s);
    linphone_address_destroy(addr);
}

// A core given a settings path that does not exist yet writes the file on destroy; the port it
// reports is positive even though the file records local_port=0.
TEST(Sipua, MissingSettingsFileIsWrittenWithDefaults) {
    TempDir dir("sipua");
    std::string ini = dir.file("sipvn.ini");
    LinphoneCore* lc = linphone_core_new(nullptr, ini.c_str(), "", nullptr, "test");
    ASSERT_NE(nullptr, lc);
    EXPECT_GT(linphone_core_get_sip_port(lc), 0);
    linphone_core_destroy(lc);

    std::string text = test_paths::ReadFile(ini);
    for (const char* line : {"[sip]", "local_port=0", "local_address=", "register_expires=3600",
                             "dtmf=rfc4733", "media_timeout=30", "[sound]", "capture_device=", "playback_device="}) {
        EXPECT_NE(std::string::npos, text.find(line)) << line << " in\n" << text;
    }
}

// Binding to loopback port 0 lets the system choose a free UDP port, read back with getsockname; a
// core asked for that port while the socket holds it must not be made.
TEST(Sipua, TakenLocalPortGivesNoCore) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a));
    int len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);

    UaOptions options;
    options.port = ntohs(a.sin_port);
    {
        TestUa ua(options);
        EXPECT_EQ(nullptr, ua.core());
    }
    // Closing the socket frees the port for the next TestUa.
    closesocket(s);
    TestUa ua(options);  // and once the port is free again, a core
    EXPECT_NE(nullptr, ua.core());
    EXPECT_EQ(options.port, linphone_core_get_sip_port(ua.core()));
}

}  // namespace
}  // namespace sipua_test
