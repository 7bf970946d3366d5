// The core as the program's threads see it: the configurations, credentials,
// friends and call logs under one lock, the stack thread behind it, and the
// event queue that linphone_core_iterate hands to the callback table.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EventQueue.h"
#include "LinphoneTypes.h"
#include "SipSettings.h"
#include "StackThread.h"
#include "linphonecore.h"

namespace sipua {

class SipStack;

class Core {
public:
    static LinphoneCore* Create(const LinphoneCoreVTable* vtable, const char* configPath,
                                void* userData, const char* userAgent);
    static Core* From(LinphoneCore* lc) { return lc ? static_cast<Core*>(lc->impl) : nullptr; }
    static Core* From(const LinphoneCore* lc) {
        return lc ? static_cast<Core*>(lc->impl) : nullptr;
    }
    ~Core();

    LinphoneCore* Public() { return &public_; }
    void Iterate();
    void* UserData() const { return userData_; }
    void SetPlaybackGain(float db);
    float PlaybackGain() const { return playbackGain_; }
    int SipPort() const { return port_; }

    int AddProxyConfig(LinphoneProxyConfig* cfg);
    void SetDefaultProxy(LinphoneProxyConfig* cfg);
    int GetDefaultProxy(LinphoneProxyConfig** cfg);
    void ClearProxyConfigs();
    const char* Identity();

    void AddAuthInfo(const LinphoneAuthInfo& info);
    void ClearAuthInfo();

    int Invite(const char* url);
    int AcceptCall();
    int TerminateCall();
    void SendDtmf(char digit);
    int QueryService(const char* service);

    const MSList* CallLogs();
    void ClearCallLogs();
    void AddFriend(LinphoneFriend* fr);
    void RemoveFriend(LinphoneFriend* fr);
    const MSList* Friends();

private:
    Core() = default;
    bool Start(const std::string& userAgent);
    // Runs task on the stack thread with the stack; false when it has stopped.
    bool OnStack(std::function<void(SipStack&)> task);
    void Deliver(const Event& event);
    std::string PasswordFor(const std::string& user) const;  // mutex_ held

    LinphoneCore public_{};
    std::array<LinphoneCoreTextCb, LINPHONE_VTABLE_SLOTS> slots_{};
    void* userData_ = nullptr;
    SipSettings settings_;
    std::atomic<float> playbackGain_{0.0f};
    std::atomic<int> port_{-1};

    EventQueue events_;
    std::atomic<bool> delivering_{false};

    mutable std::mutex mutex_;  // everything below
    int nextConfigId_ = 1;
    std::vector<std::unique_ptr<LinphoneProxyConfig>> configs_;
    // Removed configurations stay readable for pointers the program still holds.
    std::vector<std::unique_ptr<LinphoneProxyConfig>> retiredConfigs_;
    LinphoneProxyConfig* default_ = nullptr;
    std::vector<LinphoneAuthInfo> auths_;
    std::vector<std::unique_ptr<LinphoneFriend>> friends_;
    std::vector<std::unique_ptr<LinphoneFriend>> retiredFriends_;
    std::vector<MSList> friendNodes_;
    std::vector<std::unique_ptr<LinphoneCallLog>> callLogs_;
    std::vector<MSList> callLogNodes_;

    // Declared last: the thread stops before the members it uses go away.
    std::unique_ptr<SipStack> stack_;  // created and destroyed on the stack thread
    StackThread thread_;
};

}  // namespace sipua
