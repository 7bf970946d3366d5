// The link results from other threads take to their receiver: a call runs on
// the user-interface thread while the receiver lives and its round goes on,
// and is dropped otherwise.
#include <gtest/gtest.h>

#include "../support/MessagePump.h"

#include "base/ReceiverLink.h"

#include <windows.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

struct Receiver {
    explicit Receiver(std::vector<int>& sink) : got(sink) {}
    std::vector<int>& got;  // outlives the receiver
    ReceiverLink<Receiver> link{this};
};

enum class Meanwhile { Nothing, ReceiverGoes, RoundEnds };

struct LinkCase {
    const char* name;
    Meanwhile meanwhile;
    bool delivered;
};

class ReceiverLinkCalls : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ReceiverLinkCalls, ReachTheReceiverOnlyWhileItAndTheRoundLast) {
    const LinkCase& c = GetParam();
    std::vector<int> got;
    auto receiver = std::make_unique<Receiver>(got);
    ReceiverLink<Receiver>::Handle handle = receiver->link.GetHandle();
    // Posted from another thread through a copy, as the workers post.
    const ReceiverLink<Receiver>::Handle copy = handle;
    BOOL posted = FALSE;
    std::thread([&] { posted = copy.Post([](Receiver& r) { r.got.push_back(1); }); }).join();
    ASSERT_TRUE(posted);
    switch (c.meanwhile) {
    case Meanwhile::Nothing: break;
    case Meanwhile::ReceiverGoes: receiver.reset(); break;
    case Meanwhile::RoundEnds: handle.EndRound(); break;
    }
    ASSERT_TRUE(PumpQueued());
    EXPECT_EQ(c.delivered ? std::vector<int>{1} : std::vector<int>{}, got);
    if (receiver == nullptr) return;

    // Whatever became of the round, the handle's next call goes through.
    ASSERT_TRUE(handle.Post([](Receiver& r) { r.got.push_back(2); }));
    ASSERT_TRUE(PumpQueued());
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(2, got.back());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiverLinkCalls,
                         ::testing::Values(LinkCase{"while_all_lasts", Meanwhile::Nothing, true},
                                           LinkCase{"after_the_receiver_went", Meanwhile::ReceiverGoes, false},
                                           LinkCase{"after_the_round_ended", Meanwhile::RoundEnds, false}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST(ReceiverLink, AnEmptyHandleReachesNobody) {
    ReceiverLink<Receiver>::Handle nobody;
    EXPECT_TRUE(nobody.Post([](Receiver&) { FAIL() << "a call reached no receiver"; }));
    EXPECT_TRUE(PumpQueued());
}

}  // namespace
