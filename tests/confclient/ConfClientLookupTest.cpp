// The conference host looked up by name: the connection goes where the
// lookup says, a failed lookup connects nowhere, and an abort ends a connect
// whose lookup hangs at once, leaving the lookup's late answer unused.
#include <winsock2.h>  // before the Windows headers the framework brings

#include "ConfClientTestSupport.h"

#include "core/ServiceSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct Event {
    HANDLE h = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~Event() { ::CloseHandle(h); }
    operator HANDLE() const { return h; }
};

// How long the test waits for an Open that should already have returned.
constexpr DWORD kBoundMs = 30000;

enum class Answer { Loopback, Nothing, Hangs };

struct LookupCase {
    const char* name;
    Answer answer;
    bool abortMidLookup;
    int error;       // Open's answer
    bool connected;  // the service took a connection
};

class ConfClientLookup : public ConfClientTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ConfClientLookup, OpenFollowsTheLookup) {
    const LookupCase& c = GetParam();
    Event began;
    Event release;
    std::atomic<bool> lookupEnded{false};
    ServiceSettings settings = ServiceSettings::Get();
    settings.conferenceHost = "conference.vonari.test";
    const Answer answer = c.answer;
    HANDLE beganHandle = began;
    HANDLE releaseHandle = release;
    settings.conferenceHostLookup = [=, &lookupEnded](const CString& host, uint32_t* ipv4) {
        ::SetEvent(beganHandle);
        bool found = false;
        if (host == "conference.vonari.test" && answer != Answer::Nothing) {
            if (answer == Answer::Hangs) ::WaitForSingleObject(releaseHandle, INFINITE);
            *ipv4 = htonl(INADDR_LOOPBACK);
            found = true;
        }
        lookupEnded = true;
        return found;
    };
    ServiceSettings::Set(settings);

    Event abort;
    Event opened;
    int error = 1;
    KNConfClient::Opened conn;
    KNConfClient::Lookups lookups;
    std::thread opener([&] {
        conn = KNConfClient::Open(abort, &error, lookups);
        ::SetEvent(opened);
    });
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(began, kBoundMs)) << "no lookup";
    if (c.abortMidLookup) ::SetEvent(abort);
    const bool returned = ::WaitForSingleObject(opened, kBoundMs) == WAIT_OBJECT_0;
    const bool lookupStillHung = !lookupEnded;
    // Whatever happened, the lookup may end now, so the opener ends too.
    ::SetEvent(release);
    opener.join();
    EXPECT_TRUE(returned) << "Open waited for the host's lookup";
    if (c.abortMidLookup) {
        EXPECT_TRUE(lookupStillHung) << "the lookup ended before the abort was seen";
    }
    EXPECT_EQ(c.error, error);
    EXPECT_EQ(c.connected, conn != nullptr);
    if (c.connected) {
        EXPECT_TRUE(WaitForRecords("connect", 1));
    }
    conn.reset();
    // Every lookup thread has ended before the test's events go.
    ASSERT_TRUE(WaitUntil([&] { return lookupEnded.load(); }));
    EXPECT_EQ(c.connected ? 1u : 0u, Records("connect").size());
    settings.conferenceHostLookup = nullptr;
    ServiceSettings::Set(settings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfClientLookup,
    ::testing::Values(LookupCase{"answers_loopback", Answer::Loopback, false, 0, true},
                      LookupCase{"finds_nothing", Answer::Nothing, false, -3, false},
                      LookupCase{"hangs_and_is_aborted", Answer::Hangs, true, -3, false}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

}  // namespace
