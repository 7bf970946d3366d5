/*
 * Creates a linphone core for one test whose callback slots all feed a single recorder, and waits
 * by pumping that core until the recorded texts match. The constructor writes a settings file into
 * a temporary folder, fills the vtable with one OnCallback<N> per slot, and passes this object as
 * the core's user data so each callback can find it. Record stores each callback under a mutex
 * together with its thread and whether it came during Iterate. Texts, Count and CountEnding filter
 * a copy of that list. The destructor destroys the core and then checks where every callback came
 * from.
 */
#include "TestUa.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <utility>

namespace sipua_test {

// The size check comes first so the compare position never wraps below zero. An empty ending
// matches any string.
bool EndsWith(const std::string& s, const std::string& ending) {
    return s.size() >= ending.size() && s.compare(s.size() - ending.size(), ending.size(), ending) == 0;
}

// There is one plain function per slot N because the vtable passes no slot index to the callback.
template <int N>
void TestUa::OnCallback(LinphoneCore* lc, const char* text) {
    static_cast<TestUa*>(linphone_core_get_user_data(lc))->Record(N, text);
}

namespace {

// The vtable is written as an array of LinphoneCoreTextCb pointers, and the fold stores fns[N]
// into entry N for each index in the sequence.
template <int... N>
LinphoneCoreVTable MakeTableImpl(std::integer_sequence<int, N...>,
                                 void (*const (&fns)[sizeof...(N)])(LinphoneCore*, const char*)) {
    // Value-initialised, so any entry the fold does not write stays null.
    LinphoneCoreVTable t{};
    LinphoneCoreTextCb* slots = reinterpret_cast<LinphoneCoreTextCb*>(&t);
    ((slots[N] = fns[N]), ...);
    return t;
}

}  // namespace

TestUa::TestUa(const UaOptions& options) : dir_("sipua") {
    std::ofstream ini(dir_.file("sipvn.ini"));
    ini << "[sip]\r\nlocal_port=" << options.port << "\r\nlocal_address=" << options.address
        << "\r\nregister_expires=3600\r\ndtmf=" << options.dtmf << "\r\n";
    if (options.mediaTimeout >= 0) ini << "media_timeout=" << options.mediaTimeout << "\r\n";
    ini << "[sound]\r\n"
        << "capture_device=\r\nplayback_device=\r\n[debug]\r\nsip_trace="
        << (std::getenv("SIPUA_TRACE") ? 1 : 0) << "\r\n";
    // The file is closed, which flushes it, before linphone_core_new reads it.
    ini.close();
    // This array is static, so the table of function pointers outlives the constructor.
    static void (*const fns[LINPHONE_VTABLE_SLOTS])(LinphoneCore*, const char*) = {
        &OnCallback<0>,  &OnCallback<1>,  &OnCallback<2>,  &OnCallback<3>,  &OnCallback<4>,
        &OnCallback<5>,  &OnCallback<6>,  &OnCallback<7>,  &OnCallback<8>,  &OnCallback<9>,
        &OnCallback<10>, &OnCallback<11>, &OnCallback<12>, &OnCallback<13>, &OnCallback<14>,
        &OnCallback<15>, &OnCallback<16>, &OnCallback<17>, &OnCallback<18>, &OnCallback<19>,
        &OnCallback<20>, &OnCallback<21>, &OnCallback<22>, &OnCallback<23>, &OnCallback<24>,
        &OnCallback<25>};
    LinphoneCoreVTable table =
        MakeTableImpl(std::make_integer_sequence<int, LINPHONE_VTABLE_SLOTS>(), fns);
    // The object passed as user data here is what OnCallback reads back through
    // linphone_core_get_user_data.
    core_ = linphone_core_new(&table, dir_.file("sipvn.ini").c_str(), "", this,
                              options.userAgent.c_str());
}

// The core is destroyed before the check, so callbacks fired during destruction are checked too.
// Those are outside Iterate and fail.
TestUa::~TestUa() {
    if (core_) linphone_core_destroy(core_);
    ExpectCallbacksOnlyFromIterate();
}

LinphoneProxyConfig* TestUa::AddAccount(const std::string& user, const std::string& password,
                                        int port, bool doRegister, bool makeDefault,
                                        int expires) {
    std::string host = "127.0.0.1:" + std::to_string(port);
    std::string identity = "sip:" + user + "@" + host;
    LinphoneAuthInfo* auth = linphone_auth_info_new(user.c_str(), nullptr, password.c_str(),
                                                    nullptr, nullptr);
    linphone_core_add_auth_info(core_, auth);
    linphone_auth_info_destroy(auth);
    LinphoneProxyConfig* cfg = linphone_proxy_config_new();
    linphone_proxy_config_set_identity(cfg, identity.c_str());
    linphone_proxy_config_set_server_addr(cfg, host.c_str());
    linphone_proxy_config_enable_register(cfg, doRegister ? TRUE : FALSE);
    linphone_proxy_config_set_dial_escape_plus(cfg, TRUE);
    // With expires 0, the REGISTER keeps the settings file's register_expires, written as 3600.
    if (expires > 0) linphone_proxy_config_expires(cfg, expires);
    // EXPECT rather than ASSERT, so the function still returns cfg to the caller.
    EXPECT_EQ(0, linphone_core_add_proxy_config(core_, cfg));
    if (makeDefault) linphone_core_set_default_proxy(core_, cfg);
    return cfg;
}

void TestUa::Iterate() {
    iterating_ = true;
    linphone_core_iterate(core_);
    iterating_ = false;
}

// The loop iterates and tests pred before looking at the clock, so pred is tried at least once
// even when ms is 0. The int cast of end minus now survives tick wraparound: with end 5 and now
// 0xFFFFFFF0, the difference is 21, so the wait goes on.
bool TestUa::PumpUntil(const std::function<bool()>& pred, int ms) {
    DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    for (;;) {
        Iterate();
        if (pred()) return true;
        if (static_cast<int>(end - GetTickCount()) <= 0) return false;
        Sleep(10);
    }
}

bool TestUa::WaitFor(int slot, const std::string& text, int ms) {
    return PumpUntil([&] { return Count(slot, text) > 0; }, ms);
}

bool TestUa::WaitForEnding(int slot, const std::string& ending, int ms) {
    return PumpUntil([&] { return CountEnding(slot, ending) > 0; }, ms);
}

// A null text is stored as "". A callback counts as inside Iterate only if it also came on the
// owner thread.
void TestUa::Record(int slot, const char* text) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({slot, text ? text : "", GetCurrentThreadId(),
                      iterating_ && GetCurrentThreadId() == owner_});
}

// Callers get a copy taken under the lock, so they can loop over it while callbacks append to the
// list.
std::vector<Callback> TestUa::Calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<std::string> TestUa::Texts(int slot) const {
    std::vector<std::string> out;
    for (const Callback& c : Calls()) {
        if (c.slot == slot) out.push_back(c.text);
    }
    return out;
}

int TestUa::Count(int slot, const std::string& text) const {
    int n = 0;
    // The bool comparison adds 1 for each exact match.
    for (const std::string& t : Texts(slot)) n += t == text;
    return n;
}

int TestUa::CountEnding(int slot, const std::string& ending) const {
    int n = 0;
    for (const std::string& t : Texts(slot)) n += EndsWith(t, ending);
    return n;
}

void TestUa::Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

void TestUa::ExpectCallbacksOnlyFromIterate() const {
    for (const Callback& c : Calls()) {
        EXPECT_TRUE(c.insideIterate) << "slot " << c.slot << " \"" << c.text
                                     << "\" came outside linphone_core_iterate";
        EXPECT_EQ(owner_, c.thread) << "slot " << c.slot << " came on another thread";
    }
}

}  // namespace sipua_test
