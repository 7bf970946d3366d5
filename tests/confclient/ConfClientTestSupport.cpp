/*
 * Provides the shared fixture for the conference client tests. An MFC application object and a
 * global environment set up MFC once for the process. A window records every call it receives
 * together with the calling thread. The fixture resets the conference service before each test,
 * points the settings at it and restores the client's globals. Waits run the message queue until a
 * predicate holds or 20 seconds pass, so calls the reader queues for the window run on the test's
 * thread. Log queries keep only records whose sequence number is above the baseline taken in
 * SetUp, so each test sees its own records only.
 */
#include "ConfClientTestSupport.h"

#include "core/ServiceSettings.h"

#include "../support/MessagePump.h"

#include <afx/afxwin.h>

#include <tlhelp32.h>

#include <cstring>

const char kOwn[] = "13800138000";

namespace {

// MFC needs this application object to exist before AfxWinInit runs, so it is a global, as in an
// MFC program.
class ConfClientApp : public CWinApp {
public:
    ConfClientApp() : CWinApp("confclient_tests") {}
};
ConfClientApp g_app;

class ConfClientEnvironment : public ::testing::Environment {
public:
    // Sets MFC up for this process's module once, before any test creates a client; TearDown calls
    // AfxWinTerm after the last test.
    void SetUp() override {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOWNORMAL));
    }
    void TearDown() override { AfxWinTerm(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ConfClientEnvironment);

// Generous: a deadline for an event, never a measure of speed.
const DWORD kWaitMs = 20000;

}  // namespace

// gtest uses this to print a WindowCall in a failure message; the hex shows the exact bytes of GBK
// text that a console may garble.
void PrintTo(const WindowCall& call, std::ostream* out) {
    *out << call.kind << "(" << Hex(call.text) << " \"" << call.text << "\", " << call.value << ")";
}

WindowCall Status(const std::string& text, int seconds) { return {"status", text, seconds}; }
WindowCall Ended() { return {"ended", "", 0}; }
WindowCall Member(const std::string& number, int state) { return {"member", number, state}; }

void RecordingWindow::ShowStatus(CString text, int seconds) {
    calls.push_back(Status(text.GetString(), seconds));
    threads.push_back(::GetCurrentThreadId());
}

void RecordingWindow::OnConferenceEnded() {
    calls.push_back(Ended());
    threads.push_back(::GetCurrentThreadId());
}

void RecordingWindow::SetMemberStatus(const char* number, int status) {
    calls.push_back(Member(number, status));
    threads.push_back(::GetCurrentThreadId());
}

// Runs the queue so that calls posted for the window get delivered; true once at least count calls
// have come, false after 20 seconds.
bool RecordingWindow::WaitForCalls(size_t count) {
    return PumpUntil([&] { return calls.size() >= count; }, kWaitMs);
}

void ConfClientTest::SetUp() {
    ASSERT_TRUE(standIns_.Ready()) << "no conference stand-in: run through ctest (fixture confclient_standins)";
    // The service is reset, its faults cleared and its scripts emptied before the baseline is
    // read, so the records these steps produce count as earlier than the test.
    ASSERT_TRUE(Control("/conference/reset"));
    ASSERT_TRUE(standIns_.ClearFaults());
    // Member states only where a test scripts them.
    ASSERT_TRUE(Script(R"({"on_start": [], "on_add": [], "on_del": [], "on_stop": []})"));
    const std::vector<Json::Value> all = standIns_.LogRecords("conference");
    // The last sequence number in the log so far, or 0 when the log is empty.
    baseline_ = all.empty() ? 0 : all.back()["seq"].asInt();

    const Json::Value& ini = standIns_.Info()["service_ini"];
    ServiceSettings settings = ServiceSettings::Get();
    settings.conferenceHost = "127.0.0.1";
    settings.conferencePort = standIns_.ConferencePort();
    settings.conferenceKey = ini["ConferenceKey"].asString().c_str();
    settings.servicePassword = ini["ServicePassword"].asString().c_str();
    // A generous connect time-out; tests that need a short one set their own.
    settings.conferenceConnectTimeoutMs = 10000;
    settings.conferenceHostLookup = nullptr;
    ServiceSettings::Set(settings);
    {
        // As the program starts.
        std::lock_guard<std::mutex> hold(g_confLock);
        g_confNumber = 1000;
        // Clears the whole host number buffer, so the C string is empty until a start reply fills
        // it.
        std::memset(g_confHostNumber, 0, sizeof g_confHostNumber);
    }
    // The thread running SetUp also runs the queue; TearDown checks every window call against it.
    uiThread_ = ::GetCurrentThreadId();
    client_ = std::make_unique<KNConfClient>(&window_);
}

void ConfClientTest::TearDown() {
    // The client is deleted before the queue runs, so calls it left queued are delivered or
    // dropped before the threads are checked.
    client_.reset();
    PumpPending();
    for (DWORD thread : window_.threads) EXPECT_EQ(uiThread_, thread) << "a window call came on another thread";
}

bool ConfClientTest::Script(const std::string& json) const { return standIns_.Post("/conference/script", json) == 200; }

bool ConfClientTest::Push(const std::string& json) const { return standIns_.Post("/conference/send", json) == 200; }

bool ConfClientTest::Fault(const std::string& json) const { return standIns_.AddFault(json); }

bool ConfClientTest::Control(const std::string& path, const std::string& json) const {
    return standIns_.Post(path, json) == 200;
}

std::vector<Json::Value> ConfClientTest::Records(const std::string& kind) const {
    std::vector<Json::Value> out;
    for (const Json::Value& r : standIns_.LogRecords("conference", kind)) {
        if (r["seq"].asInt() > baseline_) out.push_back(r);
    }
    return out;
}

std::vector<Json::Value> ConfClientTest::Received() const {
    std::vector<Json::Value> out;
    for (const Json::Value& r : Records("message")) {
        // "in" marks messages the service received from the client.
        if (r["dir"].asString() == "in") out.push_back(r);
    }
    return out;
}

bool ConfClientTest::WaitUntil(const std::function<bool()>& done) { return PumpUntil(done, kWaitMs); }

bool ConfClientTest::WaitForReceived(size_t count) const {
    return WaitUntil([&] { return Received().size() >= count; });
}

bool ConfClientTest::WaitForRecords(const std::string& kind, size_t count) const {
    return WaitUntil([&] { return Records(kind).size() >= count; });
}

bool ConfClientTest::StartConference(const std::vector<CString>& numbers, int confNumber) {
    // The script makes the service answer the start with this number. The wait then holds until
    // the client's reader has taken the number from the start reply.
    if (!Script(R"({"conf_number": )" + std::to_string(confNumber) + "}")) return false;
    if (client_->Connect() != 0 || client_->Start(numbers) != 0) return false;
    return WaitUntil([&] { return ConfNumber() == confNumber; });
}

int ProcessThreadCount() {
    // The snapshot covers the threads of every process, so only entries owned by this process are
    // counted; -1 when no snapshot can be taken.
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    const DWORD self = ::GetCurrentProcessId();
    for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == self) ++count;
    }
    ::CloseHandle(snapshot);
    return count;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        // High nibble first, then low, for example byte 0xAB gives "ab".
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}
