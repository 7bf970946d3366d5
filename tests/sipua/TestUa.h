// A core for one test: its own settings file in a temporary folder, every
// callback recorded with the thread it came on and whether it came from
// inside linphone_core_iterate.
#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "linphonecore.h"

namespace sipua_test {

struct UaOptions {
    std::string dtmf = "rfc4733";
    std::string address = "127.0.0.1";
    int port = 0;
    int mediaTimeout = -1;  // seconds; -1 leaves the library's default
    std::string userAgent = "(3.2.0.301) for Windows OS:6.1.7601 Mac:1A2BC3D4E";
};

// How long a test waits for an event before it gives up.
constexpr int kWaitMs = 30000;

struct Callback {
    int slot;
    std::string text;
    DWORD thread;
    bool insideIterate;
};

class TestUa {
public:
    explicit TestUa(const UaOptions& options = UaOptions());
    ~TestUa();
    TestUa(const TestUa&) = delete;
    TestUa& operator=(const TestUa&) = delete;

    LinphoneCore* core() const { return core_; }
    const std::string& folder() const { return dir_.path(); }

    // identity sip:user@127.0.0.1:port, the server the same; added (and made
    // the default unless asked otherwise). expires: seconds asked for in
    // REGISTER, 0 for the settings file's.
    LinphoneProxyConfig* AddAccount(const std::string& user, const std::string& password,
                                    int port, bool doRegister = true, bool makeDefault = true,
                                    int expires = 0);

    void Iterate();
    // Iterates every 10 ms until pred holds or ms pass; returns pred(). The
    // bounds are for a loaded machine: a test waits for its event, not for time.
    bool PumpUntil(const std::function<bool()>& pred, int ms = kWaitMs);
    bool WaitFor(int slot, const std::string& text, int ms = kWaitMs);
    bool WaitForEnding(int slot, const std::string& ending, int ms = kWaitMs);

    std::vector<Callback> Calls() const;
    std::vector<std::string> Texts(int slot) const;
    int Count(int slot, const std::string& text) const;
    int CountEnding(int slot, const std::string& ending) const;
    void Forget();  // drops the recorded callbacks

    // Every callback so far came from inside iterate, on the thread that
    // created this object.
    void ExpectCallbacksOnlyFromIterate() const;

private:
    template <int N>
    static void OnCallback(LinphoneCore* lc, const char* text);
    void Record(int slot, const char* text);

    TempDir dir_;
    LinphoneCore* core_ = nullptr;
    DWORD owner_ = GetCurrentThreadId();
    bool iterating_ = false;
    mutable std::mutex mutex_;
    std::vector<Callback> calls_;
};

bool EndsWith(const std::string& s, const std::string& ending);

}  // namespace sipua_test
