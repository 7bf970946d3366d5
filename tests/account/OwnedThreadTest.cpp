// The owned thread the workers run on: its stop reaches a body that waits,
// its owner's end waits for the body, and each run has a stop of its own.
#include <gtest/gtest.h>

#include "base/OwnedThread.h"
#include "base/OwnedThreads.h"

#include <windows.h>

#include <atomic>
#include <memory>

namespace {

// Manual-reset, unnamed and initially unset, closed when the struct goes.
struct Event {
    HANDLE h = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ~Event() { ::CloseHandle(h); }
};

// Far longer than a stop may take: a body still waiting then never saw it.
constexpr DWORD kLongMs = 60000;

enum class End { Stop, OwnerGoes };

struct StopCase {
    const char* name;
    End end;
};

class OwnedThreadStop : public ::testing::TestWithParam<StopCase> {};

// The checks follow Stop or the owner's reset with no wait, so both paths must end the waiting
// body and join it before returning; sawStop is true only if WaitFor ended because of the stop.
TEST_P(OwnedThreadStop, EndsTheWaitingBodyAndWaitsForIt) {
    Event started;
    std::atomic<bool> sawStop{false};
    std::atomic<bool> finished{false};
    auto thread = std::make_unique<OwnedThread>();
    ASSERT_TRUE(thread->Start([&](ThreadStopper& stop) {
        ::SetEvent(started.h);
        sawStop = stop.WaitFor(kLongMs);
        finished = true;
    }));
    // Waiting for started makes sure the body is running before the stop is asked for.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(started.h, kLongMs));
    EXPECT_TRUE(thread->IsRunning());
    if (GetParam().end == End::Stop) {
        thread->Stop();
        EXPECT_FALSE(thread->IsRunning());
    } else {
        // Destroying the owner is the other road to the stop: the checks below need its destructor
        // to have stopped and joined the body.
        thread.reset();
    }
    EXPECT_TRUE(finished) << "the owner went on before the body ended";
    EXPECT_TRUE(sawStop) << "the body never saw the stop";
}

// The name lambda turns each case's name field into the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, OwnedThreadStop,
                         ::testing::Values(StopCase{"by_stop", End::Stop}, StopCase{"by_the_owners_end", End::OwnerGoes}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST(OwnedThread, RunsOneBodyAtATimeAndEachRunHasAFreshStop) {
    OwnedThread thread;
    Event release;
    ASSERT_TRUE(thread.Start([&](ThreadStopper&) { ::WaitForSingleObject(release.h, kLongMs); }));
    // While the first body still waits on release, Start refuses a second body and returns false.
    EXPECT_FALSE(thread.Start([](ThreadStopper&) {})) << "a second body started beside the first";
    ::SetEvent(release.h);
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());

    // Stopping an idle thread must not carry over: the next run's stopper has to start unstopped,
    // so the body stores 0, and -1 would mean it never ran.
    thread.Stop();
    std::atomic<int> stoppedAtStart{-1};
    ASSERT_TRUE(thread.Start([&](ThreadStopper& stop) { stoppedAtStart = stop.IsStopped() ? 1 : 0; }));
    thread.Join();
    EXPECT_EQ(0, stoppedAtStart.load()) << "the last run's stop ended the new run";
}

// Running reports one live thread; leaving the scope destroys the keeper, whose destructor must
// wait for the body that release lets finish.
TEST(OwnedThreads, KeepAThreadNobodyWaitsForUntilItEnds) {
    Event release;
    std::atomic<bool> finished{false};
    {
        OwnedThreads threads;
        ASSERT_TRUE(threads.Start([&](ThreadStopper&) {
            ::WaitForSingleObject(release.h, kLongMs);
            finished = true;
        }));
        EXPECT_EQ(1, threads.Running());
        ::SetEvent(release.h);
    }
    EXPECT_TRUE(finished) << "the keeper went before its thread ended";
}

}  // namespace
