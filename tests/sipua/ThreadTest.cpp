// The threads: the stack works on its own, callbacks wait for
// linphone_core_iterate, and the core takes calls from several threads at once.
#include <gtest/gtest.h>

#include <re/re.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "PeerClient.h"
#include "StackThread.h"
#include "TestUa.h"

namespace sipua_test {
namespace {

const char kDemo[] = "13800138000";
const char kDemoPassword[] = "123456";

// Waits for pred without iterating, so nothing is delivered meanwhile.
bool WaitWithoutIterate(const std::function<bool()>& pred, int ms = kWaitMs) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    while (!pred() && static_cast<int>(end - GetTickCount()) > 0) Sleep(10);
    return pred();
}

// The stack registers on its own thread: wait for it without iterating.
bool RegisteredWithoutIterate(LinphoneProxyConfig* cfg) {
    return WaitWithoutIterate([cfg] { return linphone_proxy_config_is_registered(cfg) != FALSE; });
}

TEST(Threads, StackRegistersOnItsOwnButCallbacksWaitForIterate) {
    Standin standin;
    TestUa ua;
    LinphoneProxyConfig* cfg = ua.AddAccount(kDemo, kDemoPassword, standin.port());

    ASSERT_TRUE(RegisteredWithoutIterate(cfg));
    // Nothing yet; a callback that came on the stack's own thread later still
    // fails the test when the core goes (TestUa checks every one).
    EXPECT_TRUE(ua.Calls().empty());

    ua.Iterate();
    EXPECT_EQ(1, ua.CountEnding(6, "successful."));
}

// A logout that comes while the REGISTER's answer waits for iterate: the
// program must not hear of a login it has already given up.
TEST(Threads, RemovedConfigurationsAnswerIsNotDelivered) {
    Standin standin;
    TestUa ua;
    LinphoneProxyConfig* cfg = ua.AddAccount(kDemo, kDemoPassword, standin.port());
    ASSERT_TRUE(RegisteredWithoutIterate(cfg));

    linphone_core_clear_proxy_config(ua.core());
    EXPECT_FALSE(linphone_proxy_config_is_registered(cfg));
    // The stack has taken the removal in hand once the service sees the
    // un-REGISTER; everything it had to say about the account came before.
    ASSERT_TRUE(WaitWithoutIterate([&] {
        return !standin.Control("GET", "/sip/log?kind=unregister").Texts("number").empty();
    }));

    ua.Iterate();
    EXPECT_EQ(0, ua.CountEnding(6, "successful.")) << ::testing::PrintToString(ua.Texts(6));
    EXPECT_FALSE(linphone_proxy_config_is_registered(cfg));
}

// A callback that calls back into the core: the library must not hold its
// lock around callbacks, nor deliver again from inside one.
struct Reentrant {
    int depth = 0;
    int maxDepth = 0;
    int texts = 0;
};

void OnStatus(LinphoneCore* lc, const char*) {
    auto* r = static_cast<Reentrant*>(linphone_core_get_user_data(lc));
    ++r->texts;
    ++r->depth;
    r->maxDepth = std::max(r->maxDepth, r->depth);
    LinphoneProxyConfig* cfg = nullptr;
    linphone_core_get_default_proxy(lc, &cfg);
    linphone_core_get_identity(lc);
    linphone_core_iterate(lc);
    linphone_core_clear_proxy_config(lc);
    --r->depth;
}

TEST(Threads, CallbacksMayCallIntoTheCore) {
    Standin standin;
    TempDir dir("sipua");
    std::string ini = dir.file("sipvn.ini");
    WritePrivateProfileStringA("sip", "local_address", "127.0.0.1", ini.c_str());
    Reentrant state;
    LinphoneCoreVTable table{};
    table.display_status = &OnStatus;
    LinphoneCore* lc = linphone_core_new(&table, ini.c_str(), "", &state, "test");
    ASSERT_NE(nullptr, lc);
    std::string host = "127.0.0.1:" + std::to_string(standin.port());
    LinphoneAuthInfo* auth = linphone_auth_info_new(kDemo, nullptr, kDemoPassword, nullptr, nullptr);
    linphone_core_add_auth_info(lc, auth);
    linphone_auth_info_destroy(auth);
    LinphoneProxyConfig* cfg = linphone_proxy_config_new();
    linphone_proxy_config_set_identity(cfg, ("sip:13800138000@" + host).c_str());
    linphone_proxy_config_set_server_addr(cfg, host.c_str());
    linphone_proxy_config_enable_register(cfg, TRUE);
    linphone_core_add_proxy_config(lc, cfg);
    linphone_core_set_default_proxy(lc, cfg);

    const DWORD end = GetTickCount() + kWaitMs;
    while (state.texts == 0 && static_cast<int>(end - GetTickCount()) > 0) {
        linphone_core_iterate(lc);
        Sleep(10);
    }
    EXPECT_EQ(1, state.texts);
    EXPECT_EQ(1, state.maxDepth);
    LinphoneProxyConfig* now = cfg;
    EXPECT_EQ(-1, linphone_core_get_default_proxy(lc, &now));
    EXPECT_EQ(nullptr, now);
    linphone_core_destroy(lc);
}

// The user-interface thread and the invitation thread call the core while the
// test's own thread iterates it, as the program's SIP thread does.
TEST(Threads, ThreeThreadsAtOnceLeaveAWorkingCore) {
    Standin standin;
    TestUa ua;
    const std::string host = "127.0.0.1:" + std::to_string(standin.port());
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::atomic<int> invitations{0};

    std::thread ui([&] {
        while (!stop) {
            LinphoneProxyConfig* current = nullptr;
            if (linphone_core_get_default_proxy(ua.core(), &current) >= 0 && current &&
                !linphone_proxy_config_is_registered(current)) {
                linphone_core_clear_proxy_config(ua.core());
            }
            ua.AddAccount(kDemo, kDemoPassword, standin.port());
            linphone_core_get_balance(ua.core());
            linphone_core_vip_received(ua.core());
            LinphoneFriend* fr = linphone_friend_new_with_addr(("\"A\" <sip:1@" + host + ">").c_str());
            linphone_core_add_friend(ua.core(), fr);
            for (const MSList* l = linphone_core_get_friend_list(ua.core()); l; l = l->next) {
                linphone_address_get_username(
                    linphone_friend_get_address(static_cast<LinphoneFriend*>(l->data)));
            }
            linphone_core_remove_friend(ua.core(), fr);
            linphone_core_clear_call_logs(ua.core());
            ++rounds;
            Sleep(20);
        }
    });
    std::thread invite([&] {
        while (!stop) {
            LinphoneProxyConfig* cfg = nullptr;
            linphone_core_get_default_proxy(ua.core(), &cfg);
            if (cfg) {
                char number[256];
                linphone_proxy_config_normalize_number(cfg, "92139-0013 9000", number, sizeof number);
                LinphoneAddress* addr = linphone_address_new(linphone_core_get_identity(ua.core()));
                if (addr) {
                    linphone_address_set_username(addr, number);
                    linphone_address_set_display_name(addr, "vonari");
                    char* text = linphone_address_as_string(addr);
                    linphone_core_invite(ua.core(), text);
                    ms_free(text);
                    linphone_address_destroy(addr);
                }
                linphone_core_send_dtmf(ua.core(), '5');
                Sleep(30);
                linphone_core_terminate_call(ua.core(), nullptr);
                ++invitations;
            }
            Sleep(10);
        }
    });
    // Many rounds of both while this thread iterates, however long they take.
    const bool busy = ua.PumpUntil([&] { return rounds > 20 && invitations > 20; }, 2 * kWaitMs);
    stop = true;
    ui.join();
    invite.join();
    ASSERT_TRUE(busy) << rounds << " rounds, " << invitations << " invitations";
    EXPECT_GT(rounds.load(), 20);

    // Still whole: a fresh login registers and announces once.
    linphone_core_clear_proxy_config(ua.core());
    ua.Forget();
    LinphoneProxyConfig* cfg = ua.AddAccount(kDemo, kDemoPassword, standin.port());
    ASSERT_TRUE(ua.WaitForEnding(6, "successful.")) << ::testing::PrintToString(ua.Texts(6));
    EXPECT_TRUE(linphone_proxy_config_is_registered(cfg));
}

// A loop whose wake-up cannot be sent still runs what it was given, and
// still ends when told to: Stop never waits for a loop that did not hear it.
TEST(Threads, LoopThatCannotBeWokenStillRunsTasksAndStops) {
    std::atomic<bool> failWake{false};
    sipua::StackThread thread([&](struct mqueue* mq) {
        return failWake ? ENOMEM : mqueue_push(mq, 0, nullptr);
    });
    ASSERT_TRUE(thread.Start([] { return true; }, [] {}));
    failWake = true;

    std::atomic<bool> ran{false};
    EXPECT_TRUE(thread.Post([&] { ran = true; }));
    EXPECT_TRUE(WaitWithoutIterate([&] { return ran.load(); }));

    std::promise<void> stopped;
    std::thread stopper([&] {
        thread.Stop([] { re_cancel(); });
        stopped.set_value();
    });
    if (stopped.get_future().wait_for(std::chrono::milliseconds(2 * kWaitMs)) !=
        std::future_status::ready) {
        ADD_FAILURE() << "Stop did not return";
        std::fflush(nullptr);
        TerminateProcess(GetCurrentProcess(), 3);  // the stopper would hang the exit
    }
    stopper.join();
    EXPECT_FALSE(thread.Post([] {}));
}

}  // namespace
}  // namespace sipua_test
