/*
 * Implements the core behind the C API. Calls from the program record configurations, credentials,
 * friends and call logs under one mutex, and stack work is posted as tasks through thread_. Events
 * the stack raises queue up and reach the callback table only through Iterate, one deliverer at a
 * time. Removed configurations and friends are retired rather than freed, so pointers the program
 * holds stay readable.
 */
#include "Core.h"

#include <re/re.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "PlaybackGain.h"
#include "SipStack.h"
#include "StatusTexts.h"

namespace sipua {

namespace {

// Returned when no default configuration is set. It is a literal, so the pointer never dangles.
constexpr const char* kNoIdentity = "sip:anonymous@unknown-host";

// Create copies the table byte for byte into slots_, and Deliver indexes it by slot number; both
// need the struct to be exactly that array.
static_assert(sizeof(LinphoneCoreVTable) == sizeof(LinphoneCoreTextCb) * LINPHONE_VTABLE_SLOTS,
              "the callback table is an array of slots");

// Links the records into the list form the program walks.
template <typename T>
void Link(const std::vector<std::unique_ptr<T>>& items, std::vector<MSList>* nodes) {
    // Rebuilt whole after each change, since assign may move the nodes. With three items, node 0
    // has no prev and node 2 no next.
    nodes->assign(items.size(), MSList{});
    for (size_t i = 0; i < items.size(); ++i) {
        MSList& n = (*nodes)[i];
        n.data = items[i].get();
        n.prev = i > 0 ? &(*nodes)[i - 1] : nullptr;
        n.next = i + 1 < items.size() ? &(*nodes)[i + 1] : nullptr;
    }
}

// "host", "host:port", "sip:host:port" or a full address: its host[:port].
std::string ServerHostOf(const std::string& serverAddr) {
    std::string text = serverAddr;
    auto addr = SipAddress::Parse(text);
    // Text that does not parse as it stands is retried with the scheme: "example.org:5060" becomes
    // "sip:example.org:5060" and gives "example.org:5060". It is empty when neither form parses.
    if (!addr) addr = SipAddress::Parse("sip:" + text);
    return addr ? addr->HostPort() : std::string();
}

}  // namespace

LinphoneCore* Core::Create(const LinphoneCoreVTable* vtable, const char* configPath,
                           void* userData, const char* userAgent) {
    std::unique_ptr<Core> core(new Core());
    // Points back at the Core, so the C handle leads to its owner.
    core->public_.impl = core.get();
    if (vtable) std::memcpy(core->slots_.data(), vtable, sizeof(*vtable));
    core->userData_ = userData;
    // A null or empty path falls back to "sipvn.ini".
    core->settings_ = SipSettings::Load(configPath && *configPath ? configPath : "sipvn.ini");
    // On failure the unique_ptr deletes the core, and its destructor stops the thread.
    if (!core->Start(userAgent && *userAgent ? userAgent : "Vonari")) return nullptr;
    return &core.release()->public_;
}

bool Core::Start(const std::string& userAgent) {
    // The first lambda builds and initialises the stack, and its false result fails Start. The
    // second drops the stack.
    return thread_.Start(
        [this, userAgent] {
            stack_ = std::make_unique<SipStack>(
                events_, [this](std::function<void()> task) { thread_.Post(std::move(task)); });
            if (!stack_->Init(settings_, userAgent)) return false;
            // Copied out, so the port can be read without touching the stack.
            port_ = stack_->Port();
            return true;
        },
        [this] { stack_.reset(); });
}

Core::~Core() {
    // An existing stack shuts itself down. Without one, re_cancel stops libre's main loop
    // directly.
    thread_.Stop([this] {
        if (stack_) {
            stack_->Shutdown();
        } else {
            re_cancel();
        }
    });
}

bool Core::OnStack(std::function<void(SipStack&)> task) {
    return thread_.Post([this, task = std::move(task)] {
        // A task posted when there is no stack is dropped. The result says only whether posting
        // worked.
        if (stack_) task(*stack_);
    });
}

void Core::SetPlaybackGain(float db) {
    // Kept for the getter and applied to playback at once.
    playbackGain_ = db;
    sipua_playback_gain_set(db);
}

void Core::Iterate() {
    // One thread delivers at a time, so the program sees events in order; a
    // callback that iterates again simply returns.
    bool expected = false;
    if (!delivering_.compare_exchange_strong(expected, true)) return;
    // Clears the flag on every way out of Iterate, including a callback that throws.
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag = false; }
    } release{delivering_};
    for (const Event& e : events_.TakeAll()) Deliver(e);
}

void Core::Deliver(const Event& e) {
    // A configuration the program removed says nothing more, even when its
    // answer arrived before the removal and waited here for iterate.
    if (e.account && e.account->removed) return;
    switch (e.kind) {
    case Event::Kind::CallLog: {
        // The record is built outside the lock. Only the list change is guarded, since CallLogs
        // readers on other threads take the same mutex.
        auto log = std::make_unique<LinphoneCallLog>();
        log->dir = static_cast<LinphoneCallDir>(e.logDir);
        log->status = static_cast<LinphoneCallStatus>(e.logStatus);
        log->remote = e.text;
        log->duration = e.logDuration;
        std::lock_guard<std::mutex> lock(mutex_);
        callLogs_.push_back(std::move(log));
        // Relinking after each push keeps the MSList chain in step with callLogs_, oldest first.
        Link(callLogs_, &callLogNodes_);
        return;
    }
    case Event::Kind::MissedCall: {
        // Counted here, on the program's thread, so the count it reads in
        // the callback matches the text.
        public_.missed_calls += 1;
        // The third missed call, for example, gives a count of 3 both in missed_calls and in the
        // text.
        std::string text = texts::MissedCalls(public_.missed_calls);
        if (LinphoneCoreTextCb cb = slots_[6]) cb(&public_, text.c_str());
        return;
    }
    case Event::Kind::Callback:
        // A slot outside the table is dropped rather than read past the array.
        if (e.slot < 0 || e.slot >= LINPHONE_VTABLE_SLOTS) return;
        if (LinphoneCoreTextCb cb = slots_[e.slot]) cb(&public_, e.text.c_str());
        return;
    }
}

std::string Core::PasswordFor(const std::string& user) const {
    // Called with mutex_ held. It searches newest first, so the latest entry matching username or
    // userid wins; it returns empty when none does.
    for (auto it = auths_.rbegin(); it != auths_.rend(); ++it) {
        if (it->username == user || it->userid == user) return it->passwd;
    }
    return std::string();
}

int Core::AddProxyConfig(LinphoneProxyConfig* cfg) {
    if (!cfg) return -1;
    auto identity = SipAddress::Parse(cfg->identity);
    // An identity without a user part cannot make an account and is refused.
    if (!identity || identity->user.empty()) return -1;
    std::string serverHost =
        cfg->serverAddr.empty() ? identity->HostPort() : ServerHostOf(cfg->serverAddr);
    if (serverHost.empty()) return -1;

    AccountConfig config;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Adding the same configuration again returns 0 and changes nothing; one owned by another
        // core is refused.
        if (cfg->core) return cfg->core == &public_ ? 0 : -1;
        cfg->core = &public_;
        cfg->id = nextConfigId_++;
        // reg_request is read at this moment, so a later change does not affect this
        // configuration.
        cfg->registrationRequest = public_.reg_request != 0;
        configs_.emplace_back(cfg);

        config.id = cfg->id;
        config.aor = "sip:" + identity->user + "@" + identity->HostPort();
        config.user = identity->user;
        config.serverHost = serverHost;
        config.registrar = "sip:" + serverHost;
        if (serverHost != identity->HostPort()) config.outbound = "sip:" + serverHost + ";lr";
        config.registerEnabled = cfg->registerEnabled;
        // An expiry of zero or less falls back to the settings file's value.
        config.expires = cfg->expires > 0 ? cfg->expires : settings_.registerExpires;
        config.password = PasswordFor(identity->user);
        config.passwordRequest = cfg->registrationRequest && cfg->registerEnabled;
        config.state = cfg->state;
    }
    // The snapshot is copied into the task, so the stack never reads cfg from its thread.
    OnStack([config](SipStack& s) { s.AddAccount(config); });
    return 0;
}

void Core::SetDefaultProxy(LinphoneProxyConfig* cfg) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!cfg) {
        default_ = nullptr;
        return;
    }
    for (auto& c : configs_) {
        // A configuration not added to this core leaves the default as it was.
        if (c.get() == cfg) default_ = cfg;
    }
}

int Core::GetDefaultProxy(LinphoneProxyConfig** out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (out) *out = default_;
    for (size_t i = 0; i < configs_.size(); ++i) {
        // The default's index among the current configurations; -1 when it is null.
        if (configs_[i].get() == default_) return static_cast<int>(i);
    }
    return -1;
}

void Core::ClearProxyConfigs() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& c : configs_) {
            // Marked so queued events tied to it can be dropped. It moves to retiredConfigs_
            // rather than being freed, so program pointers stay readable.
            c->state->removed = true;
            c->state->registered = false;
            retiredConfigs_.push_back(std::move(c));
        }
        configs_.clear();
        default_ = nullptr;
    }
    OnStack([](SipStack& s) { s.RemoveAllAccounts(); });
}

const char* Core::Identity() {
    std::lock_guard<std::mutex> lock(mutex_);
    return default_ ? default_->identity.c_str() : kNoIdentity;
}

void Core::AddAuthInfo(const LinphoneAuthInfo& info) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A new entry with the same username and realm replaces the old one.
        auths_.erase(std::remove_if(auths_.begin(), auths_.end(),
                                    [&](const LinphoneAuthInfo& a) {
                                        return a.username == info.username &&
                                               a.realm == info.realm;
                                    }),
                     auths_.end());
        auths_.push_back(info);
    }
    // Accounts added before their password learn it now.
    std::string user = info.username, pass = info.passwd;
    // Copies are taken because info stays the caller's.
    OnStack([user, pass](SipStack& s) { s.SetPassword(user, pass); });
}

void Core::ClearAuthInfo() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Nothing is posted to the stack here; only the stored list is emptied.
    auths_.clear();
}

int Core::Invite(const char* url) {
    auto target = SipAddress::Parse(url ? url : "");
    // A target that does not parse fails before any task is queued.
    if (!target) return -1;
    int id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Without a default configuration there is no account to call from.
        if (!default_) return -1;
        id = default_->id;
    }
    std::string uri = target->Uri();
    // 0 means only that the task was queued; progress arrives as status texts.
    return OnStack([id, uri](SipStack& s) { s.Invite(id, uri); }) ? 0 : -1;
}

int Core::AcceptCall() {
    return OnStack([](SipStack& s) { s.Accept(); }) ? 0 : -1;
}

int Core::TerminateCall() {
    return OnStack([](SipStack& s) { s.Terminate(); }) ? 0 : -1;
}

void Core::SendDtmf(char digit) {
    // Lowercase letters are accepted, so 'a' becomes 'A'. NUL is checked apart because strchr
    // would match the terminator.
    char d = static_cast<char>(std::toupper(static_cast<unsigned char>(digit)));
    if (d == '\0' || !std::strchr("0123456789*#ABCD", d)) return;
    OnStack([d](SipStack& s) { s.SendDtmf(d); });
}

int Core::QueryService(const char* service) {
    int id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!default_) return -1;
        id = default_->id;
    }
    // A copy: the caller's text need not outlive this call.
    std::string name = service ? service : "";
    // An empty name is refused like a missing account.
    if (name.empty()) return -1;
    return OnStack([id, name](SipStack& s) { s.QueryService(id, name); }) ? 0 : -1;
}

const MSList* Core::CallLogs() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Points into callLogNodes_, so it is valid only until the next relink or clear.
    return callLogNodes_.empty() ? nullptr : &callLogNodes_.front();
}

void Core::ClearCallLogs() {
    std::lock_guard<std::mutex> lock(mutex_);
    callLogs_.clear();
    callLogNodes_.clear();
}

void Core::AddFriend(LinphoneFriend* fr) {
    if (!fr) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& f : friends_) {
        if (f.get() == fr) return;
    }
    // A friend removed earlier comes back from the retired list, so the core keeps exactly one
    // owner of it.
    for (auto it = retiredFriends_.begin(); it != retiredFriends_.end(); ++it) {
        if (it->get() == fr) {
            friends_.push_back(std::move(*it));
            retiredFriends_.erase(it);
            Link(friends_, &friendNodes_);
            return;
        }
    }
    // The core takes ownership of a new friend here.
    friends_.emplace_back(fr);
    Link(friends_, &friendNodes_);
}

void Core::RemoveFriend(LinphoneFriend* fr) {
    if (!fr) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = friends_.begin(); it != friends_.end(); ++it) {
        if (it->get() == fr) {
            // Kept, not freed: the program may still hold (and remove) it.
            retiredFriends_.push_back(std::move(*it));
            friends_.erase(it);
            Link(friends_, &friendNodes_);
            return;
        }
    }
}

const MSList* Core::Friends() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Null when the list is empty; otherwise it points into friendNodes_, which the next add or
    // remove rebuilds.
    return friendNodes_.empty() ? nullptr : &friendNodes_.front();
}

}  // namespace sipua
