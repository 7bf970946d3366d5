/*
 * Prepares the process for the account tests and gives them shared helpers. A global gtest
 * environment runs once before any test: it initialises MFC, loads the service settings and checks
 * that the service object is ready. Service() builds that object lazily from the build directory
 * and shares it with every test. Client() builds an account client aimed at it on localhost, and
 * other helpers add one-shot faults, read the service's request log and pump messages until a
 * condition holds. RecordingOwner logs each callback's name and thread and keeps its payload, so
 * tests can check what arrived, how often and on which thread.
 */
#include "AccountTestSupport.h"

#include "core/KNAccountRequests.h"
#include "core/ServiceSettings.h"
#include "base/TextConversion.h"

#include "../support/MessagePump.h"
#include "../support/TestPaths.h"

#include <afx/afxwin.h>

#include <gtest/gtest.h>

namespace account_test {

namespace {

class AccountTestApp : public CWinApp {
public:
    AccountTestApp() : CWinApp("account_tests") {}
};
AccountTestApp g_app;

// The interface queue runs on the tests' thread; the location database's key
// comes from the shipped settings.
class AccountEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Runs once before the first test. A failing ASSERT here ends SetUp before the settings
        // are loaded.
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOWNORMAL));
        ServiceSettings::Set(ServiceSettings::Load(VONARI_TEST_SERVICE_INI));
        // Checked after the settings load, so a service that is not ready fails setup with the
        // hint shown.
        ASSERT_TRUE(Service().Ready()) << "no account stand-in: run the tests through ctest";
    }
};
::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new AccountEnvironment);

// Returns an empty string when service_ini is not an object or the key is missing or not a string,
// so Client() would then send an empty app key.
std::string ServiceIniValue(const char* key) {
    const Json::Value& ini = Service().Info()["service_ini"];
    return ini.isObject() && ini[key].isString() ? ini[key].asString() : std::string();
}

}  // namespace

// A function-local static is built on the first call and shared by every test. Its request log and
// faults carry over between tests unless ResetService clears them.
StandIns& Service() {
    static StandIns service = StandIns::InBuildDir("tests\\account\\service");
    return service;
}

// Builds a fresh client on each call, reading port, CA file and app key from the service at that
// moment. SetDeviceTexts supplies the MAC and OS texts that the wire test expects in the deviceid,
// mac and osversion header lines.
KNAccountClient Client() {
    ServiceSettings settings;
    settings.accountHost = "localhost";
    settings.accountPort = Service().AccountPort();
    settings.accountCaFile = Service().CaFile().c_str();
    settings.appKey = ServiceIniValue("AppKey").c_str();
    KNAccountClient client(settings);
    client.SetDeviceTexts(kMac, kOsVersion);
    return client;
}

std::string OtherCaFile() { return test_paths::BuildDir() + "tests\\account\\other-ca\\vonari-test-ca.pem"; }

// Clears faults before resetting state. A failed ASSERT ends only this helper, and the calling
// SetUp keeps running.
void ResetService() {
    ASSERT_TRUE(Service().ClearFaults());
    ASSERT_TRUE(Service().ResetState());
}

// The JSON is built by plain concatenation, so fields must already be valid JSON members and path
// must hold no quote. With times set to 1 the fault applies to a single request.
bool AddFault(const std::string& path, const std::string& fields) {
    // Texts in the fault go to the stand-in in UTF-8.
    return Service().AddFault("{\"party\":\"account\",\"path\":\"" + path + "\",\"times\":1," +
                              Utf8(fields.c_str()) + "}");
}

std::vector<Json::Value> Requests(const std::string& path) { return Service().RequestsFor("account", path); }

// Goes through CString and AnsiToUtf8, so the input bytes are read as ANSI text before conversion.
std::string Utf8(const char* gbk) { return AnsiToUtf8(CString(gbk)); }

// Pumps for at most 60000 ms and returns false when done never held in that time.
bool WaitFor(const std::function<bool()>& done) { return PumpUntil(done, 60000); }

// Each callback logs its name and the calling thread before keeping its payload, so Count and
// AllOnThread see every delivery.
void RecordingOwner::OnSystemMessages(std::vector<SysMsg> messages) {
    calls.push_back({"messages", GetCurrentThreadId()});
    messageBatches.push_back(std::move(messages));
}

void RecordingOwner::OnContactsDownloaded(ContactList contacts) {
    calls.push_back({"downloaded", GetCurrentThreadId()});
    downloads.push_back(std::move(contacts));
}

void RecordingOwner::OnContactSyncFinished(ContactSyncResult result) {
    calls.push_back({"sync finished", GetCurrentThreadId()});
    syncResults.push_back(result);
}

// Overwrites the fields, so after several sign-ins only the last result remains, while calls keeps
// one entry per delivery.
void RecordingOwner::OnSignInResult(const SignInResult& result) {
    calls.push_back({"sign-in", GetCurrentThreadId()});
    signText = result.text;
    balanceRead = result.balanceRead;
    balanceFen = result.balanceFen;
    signInGranted = result.granted;
    signInsLeft = result.left;
}

// Counts exact matches of the names logged above, such as "sign-in" or "sync finished".
size_t RecordingOwner::Count(const std::string& what) const {
    size_t n = 0;
    for (const Call& c : calls) n += c.what == what ? 1 : 0;
    return n;
}

// Returns true for an empty calls list.
bool RecordingOwner::AllOnThread(DWORD thread) const {
    for (const Call& c : calls) {
        if (c.thread != thread) return false;
    }
    return true;
}

}  // namespace account_test
