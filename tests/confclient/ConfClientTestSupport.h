// What the conference client's tests share: the application object that runs
// the user-interface queue, a window that records what the client tells it,
// and a fixture holding a client and the private conference stand-in.
#pragma once

#include "core/IKNConferenceWindow.h"
#include "core/KNConfClient.h"

#include "../support/StandIns.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

extern const char kOwn[];  // a number the stand-in knows

struct WindowCall {
    std::string kind;  // "status", "ended" or "member"
    std::string text;  // the status text (GBK) or the member's number
    int value;         // seconds or state
    bool operator==(const WindowCall& o) const { return kind == o.kind && text == o.text && value == o.value; }
};
void PrintTo(const WindowCall& call, std::ostream* out);
WindowCall Status(const std::string& text, int seconds = 5);
WindowCall Ended();
WindowCall Member(const std::string& number, int state);

// Records every call with the thread it came on.
class RecordingWindow : public IKNConferenceWindow {
public:
    void ShowStatus(CString text, int seconds) override;
    void OnConferenceEnded() override;
    void SetMemberStatus(const char* number, int status) override;

    // Runs the user-interface queue until `count` calls have come.
    bool WaitForCalls(size_t count);
    std::vector<WindowCall> calls;
    std::vector<DWORD> threads;
};

class ConfClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const StandIns& Service() const { return standIns_; }
    // Control requests of the stand-in; true when it answered 200.
    bool Script(const std::string& json) const;
    bool Push(const std::string& json) const;
    bool Fault(const std::string& json) const;
    bool Control(const std::string& path, const std::string& json = "{}") const;

    // Log records of this test, oldest first: messages the service received,
    // and records of one kind ("connect", "disconnect", ...).
    std::vector<Json::Value> Received() const;
    std::vector<Json::Value> Records(const std::string& kind) const;
    // Runs the user-interface queue until the predicate holds.
    static bool WaitUntil(const std::function<bool()>& done);
    bool WaitForReceived(size_t count) const;
    bool WaitForRecords(const std::string& kind, size_t count) const;

    // Connects and starts {kOwn, others...}; true when the service answered 0.
    bool StartConference(const std::vector<CString>& numbers, int confNumber);

    RecordingWindow window_;
    std::unique_ptr<KNConfClient> client_;
    DWORD uiThread_ = 0;

private:
    StandIns standIns_ = StandIns::InBuildDir("tests\\confclient\\standins");
    int baseline_ = 0;  // the log's last sequence number before the test
};

// Threads of this process now.
int ProcessThreadCount();
// The hex text of the bytes.
std::string Hex(const std::string& bytes);
