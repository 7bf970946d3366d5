// What the account tests share: the private account stand-in, a client
// pointed at it, the demo accounts, and an owner that records what the
// workers hand it.
#pragma once

#include "core/IKNAccountRequestOwner.h"
#include "core/KNAccountClient.h"

#include "../support/StandIns.h"

#include <json/json.h>

#include <functional>

#include <string>
#include <vector>

namespace account_test {

// Demo accounts of the stand-in's fixture.
constexpr char kDemo[] = "13800138000";  // 8 contacts, 2 groups, 3 messages, 12.50 yuan
constexpr char kDemoPassword[] = "123456";
constexpr char kSecond[] = "13900139000";  // 1 contact, 1 group
constexpr char kSecondPassword[] = "654321";
constexpr char kEmpty[] = "13700137000";  // nothing at all
constexpr char kMac[] = "00E04C6A0B1C";
constexpr char kOsVersion[] = "6.1.7601";

StandIns& Service();
// Pointed at the stand-in, trusting its test CA, with the device texts above.
KNAccountClient Client();
// A CA file that did not sign the stand-in's certificate.
std::string OtherCaFile();
// State back to the fixture and no faults.
void ResetService();

// A fault of the account stand-in for one path, used once; `fields` is GBK.
bool AddFault(const std::string& path, const std::string& fields);
// The account stand-in's logged requests for a path.
std::vector<Json::Value> Requests(const std::string& path);
// UTF-8 of a GBK text, as the stand-in's log shows it.
std::string Utf8(const char* gbk);

// Pumps the interface thread's messages until done holds (or a minute).
bool WaitFor(const std::function<bool()>& done);

class RecordingOwner : public IKNAccountRequestOwner {
public:
    AccountSession session;

    struct Call {
        std::string what;
        DWORD thread;
    };
    std::vector<Call> calls;
    std::vector<std::vector<SysMsg>> messageBatches;
    std::vector<ContactList> downloads;
    std::vector<ContactSyncResult> syncResults;
    CString signText;
    bool balanceRead = false;
    long long balanceFen = -1;
    bool signInGranted = false;
    int signInsLeft = -2;

    AccountSession GetAccountSession() override { return session; }
    void OnSystemMessages(std::vector<SysMsg> messages) override;
    void OnContactsDownloaded(ContactList contacts) override;
    void OnContactSyncFinished(ContactSyncResult result) override;
    void OnSignInResult(const SignInResult& result) override;

    size_t Count(const std::string& what) const;
    // Every call came on the thread that runs the interface queue.
    bool AllOnThread(DWORD thread) const;
};

}  // namespace account_test
