// vonari.exe itself: started from another folder in a copy of the program
// folder, against the stand-ins, driven by posted input and read through the
// probe, config.ini and the SIP stand-in's log.
#include "core/ConfigFile.h"

#include <json/json.h>

#include "../support/Presses.h"
#include "../support/ProgramRun.h"
#include "../support/StandIns.h"
#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The demo account; its number also names the contact database the first test expects.
const char kDemo[] = "13800138000";
const char kDemoPassword[] = "123456";

Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    Json::parseFromStream(builder, in, &value, &errors);
    return value;
}

Json::Value Probe(HWND window) { return Parse(ProbeSnapshot(window)); }

// The child of a snapshot whose own children hold the control id.
HWND ChildHolding(HWND parent, int controlId) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgItem(child, controlId) != nullptr) return child;
    }
    return nullptr;
}

// True for folders as well as files, which the check on the start folder's local folder needs.
bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The rectangle is [left, top, right, bottom]; for [10, 20, 110, 60] the centre is (60, 40), with
// halves rounded toward zero.
POINT CentreOf(const Json::Value& rect) {
    return POINT{(rect[0].asInt() + rect[2].asInt()) / 2, (rect[1].asInt() + rect[3].asInt()) / 2};
}

// Needs no host in this process: it keeps this thread's messages moving while polling another
// process's state, at most about 50 ms between checks.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 30000) {
    const DWORD start = ::GetTickCount();
    // The condition is checked first, so one already true returns at once.
    while (!done()) {
        // The unsigned DWORD subtraction stays right across the wrap of GetTickCount.
        if (::GetTickCount() - start > timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    }
    return true;
}

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        services_ = std::make_unique<StandIns>(StandIns::InBuildDir("tests\\login\\standins"));
        ASSERT_TRUE(services_->Ready());
        ASSERT_EQ(200, services_->Post("/sip/reset", "{}"));
        ASSERT_TRUE(services_->ResetState());
        folder_ = std::make_unique<ProgramFolderCopy>(services_->ServiceIniLines());
        ASSERT_TRUE(folder_->Ok());
        start_ = std::make_unique<TempDir>("start");
    }

    // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions returning
    // void; a failed start still returns the run, and the caller's next wait fails.
    std::unique_ptr<ProgramRun> Start() {
        auto run = std::make_unique<ProgramRun>(folder_->Exe(), start_->path());
        EXPECT_TRUE(run->Started());
        return run;
    }

    // Writes config.ini of the program copy with the program's own writers.
    void WriteProgramConfig(const std::function<void(const char* file)>& write) {
        // The program's writers take a name resolved by GetConfigFilePath, so the file is written
        // beside this test program, deleted first so nothing from an earlier write carries over,
        // then copied over the copy's config.ini.
        const char scratch[] = "program-config.ini";
        ::DeleteFileA(GetConfigFilePath(scratch));
        write(scratch);
        ASSERT_TRUE(::CopyFileA(GetConfigFilePath(scratch), folder_->File("config.ini").c_str(), FALSE));
    }
    // Works the other way round: the copy's config.ini is copied to a scratch name the program's
    // reader can resolve, then decoded with that reader.
    CString ProgramConfig(const char* section, const char* key) {
        const char scratch[] = "program-read.ini";
        ::CopyFileA(folder_->File("config.ini").c_str(), GetConfigFilePath(scratch), FALSE);
        char buffer[kConfigValueBufferSize] = {};
        return ReadConfigValueScrambled(section, key, buffer, scratch);
    }
    // The stored text straight from the copy's file, undecoded; empty when the key is missing.
    std::string RawProgramConfig(const char* section, const char* key) {
        char buffer[4096] = {};
        ::GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, folder_->File("config.ini").c_str());
        return buffer;
    }

    // Types into the login page of a running program and clicks "登录".
    void LogIn(ProgramRun& run, const char* account, const char* password) {
        HWND login = run.WaitForWindow("登录", true);
        ASSERT_NE(nullptr, login);
        HWND page = ChildHolding(login, 1003);
        ASSERT_NE(nullptr, page);
        for (int id : {1003, 1004}) {
            HWND edit = ::GetDlgItem(page, id);
            ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
            // Id 1003 gets the account and 1004 the password; each edit is cleared first and then
            // typed byte by byte, all posted before anything is awaited.
            for (const char* c = id == 1003 ? account : password; *c != '\0'; ++c) {
                ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(*c), 1);
            }
        }
        Json::Value button;
        // The probe is polled until it lists a button at index 2, the last such entry winning; if
        // none appears the wait times out and the assertion fails before any click is queued.
        ASSERT_TRUE(WaitUntil([&] {
            const Json::Value snapshot = Probe(page);
            for (const Json::Value& c : snapshot["state"]["controls"]) {
                if (c["kind"].asString() == "button" && c["index"].asInt() == 2) button = c;
            }
            return button.isObject();
        }));
        QueueClick(page, CentreOf(button["rect"]));
    }

    std::unique_ptr<StandIns> services_;
    std::unique_ptr<ProgramFolderCopy> folder_;
    std::unique_ptr<TempDir> start_;
};

// Checks the login window, then the host after logging in, then that every file the run wrote lies
// in the program copy.
TEST_F(ProgramTest, TheDemoAccountReachesTheMainWindowAndTheFilesLieInTheProgramFolder) {
    auto run = Start();
    HWND login = run->WaitForWindow("登录", true);
    ASSERT_NE(nullptr, login) << "no login window answered the probe";
    const Json::Value window = Probe(login);
    EXPECT_TRUE(window["visible"].asBool());
    // rect is [left, top, right, bottom], so this is the window's width.
    EXPECT_EQ(500, window["rect"][2].asInt() - window["rect"][0].asInt());
    // The host is there, hidden.
    HWND host = run->FindWindowTitled("KestrinIM");
    ASSERT_NE(nullptr, host);
    EXPECT_FALSE(::IsWindowVisible(host));

    LogIn(*run, kDemo, kDemoPassword);
    HWND main = run->WaitForWindow("Vonari", true);
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(kDemo, Probe(main)["state"]["account"].asString());
    const Json::Value hostState = Probe(host)["state"];
    EXPECT_TRUE(hostState["loggedIn"].asBool());
    EXPECT_EQ("online", hostState["tray"]["icon"].asString());

    // The login mark is up while logged in.
    EXPECT_EQ("1", std::string(ProgramConfig("state_config", "LoginSuccessful")));
    EXPECT_TRUE(FileExists(folder_->File("local\\contact\\13800138000.db")));
    EXPECT_TRUE(FileExists(folder_->File("local\\config.db")));
    // Nothing lands in the folder it was started from.
    EXPECT_FALSE(FileExists(start_->file("config.ini")));
    EXPECT_FALSE(FileExists(start_->file("local")));
    EXPECT_FALSE(FileExists(start_->file("sipvn.ini")));
    // Closing must end the run with exit status 0.
    EXPECT_EQ(0, run->Close());
}

TEST_F(ProgramTest, ClosingWhileTheTrayBlinksEndsWithStatusZero) {
    auto run = Start();
    LogIn(*run, kDemo, kDemoPassword);
    ASSERT_NE(nullptr, run->WaitForWindow("Vonari", true));
    HWND host = run->FindWindowTitled("KestrinIM");
    // An incoming call to the logged-in demo number from another number makes the tray icon blink,
    // which the host's probe state reports.
    ASSERT_EQ(200, services_->Post("/sip/call", "{\"to\":\"13800138000\",\"from\":\"13900139000\"}"));
    ASSERT_TRUE(WaitUntil([&] { return Probe(host)["state"]["tray"]["blinking"].asBool(); }));
    ::PostMessageA(host, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, run->WaitForExit());
}

TEST_F(ProgramTest, ASecondCopyBringsTheFirstsWindowForwardAndEnds) {
    auto first = Start();
    HWND login = first->WaitForWindow("登录", true);
    ASSERT_NE(nullptr, login);
    ::ShowWindow(login, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(login) != FALSE; }));

    auto second = Start();
    // The second copy exits with 0 and leaves no host window behind.
    EXPECT_EQ(0, second->WaitForExit());
    EXPECT_EQ(nullptr, second->FindWindowTitled("KestrinIM"));
    EXPECT_TRUE(WaitUntil([&] { return !::IsIconic(login) && ::IsWindowVisible(login); }));
    EXPECT_EQ(0, first->Close());
}

TEST_F(ProgramTest, AStaleLoginMarkNeitherOutlivesARunNorMisleadsASecondCopy) {
    // A run that logged in and ended through the tray menu's exit leaves the
    // mark down.
    {
        auto run = Start();
        LogIn(*run, kDemo, kDemoPassword);
        ASSERT_NE(nullptr, run->WaitForWindow("Vonari", true));
        EXPECT_EQ("1", std::string(ProgramConfig("state_config", "LoginSuccessful")));
        HWND host = run->FindWindowTitled("KestrinIM");
        ASSERT_NE(nullptr, host);
        ::PostMessageA(host, WM_CLOSE, 0, 0);
        ASSERT_EQ(0, run->WaitForExit());
        EXPECT_EQ("0", std::string(ProgramConfig("state_config", "LoginSuccessful")));
    }
    // A mark left up by a copy that ended without a word: the next copy's
    // login window is what a second copy brings forward, never a main window
    // (which that copy has not even made before its first login).
    WriteProgramConfig([](const char* file) { WriteConfigValueScrambled("state_config", "LoginSuccessful", "1", file); });
    // With the mark written as 1 before the start, the new copy puts it back to 0 and shows only
    // its login window.
    auto first = Start();
    HWND login = first->WaitForWindow("登录", true);
    ASSERT_NE(nullptr, login);
    EXPECT_EQ(nullptr, first->FindWindowTitled("Vonari"));
    EXPECT_EQ("0", std::string(ProgramConfig("state_config", "LoginSuccessful")));
    // Stale again under the running copy: the second copy still goes by what
    // is shown.
    WriteProgramConfig([](const char* file) { WriteConfigValueScrambled("state_config", "LoginSuccessful", "1", file); });
    ::ShowWindow(login, SW_MINIMIZE);
    ASSERT_TRUE(WaitUntil([&] { return ::IsIconic(login) != FALSE; }));

    // The second copy must restore the login window, and no main window may appear, although the
    // mark says logged in.
    auto second = Start();
    EXPECT_EQ(0, second->WaitForExit());
    EXPECT_TRUE(WaitUntil([&] { return !::IsIconic(login) && ::IsWindowVisible(login); }));
    EXPECT_EQ(nullptr, first->FindWindowTitled("Vonari", true));
    EXPECT_EQ(0, first->Close());
}

TEST_F(ProgramTest, ASavedAutoLoginLogsInUntypedAndAnOldScrambledPasswordIsRewrittenProtected) {
    WriteProgramConfig([](const char* file) {
        WriteConfigValueScrambled("state_config", "AutoLogin", "1", file);
        WriteConfigValueScrambled("user_info", "user", kDemo, file);
        // The form older versions stored.
        WriteConfigValueScrambled("user_info", "pwd", kDemoPassword, file);
    });
    // rfind(prefix, 0) returns 0 only when the text starts with the prefix, so a non-zero result
    // confirms the password as written carries no dpapi: prefix.
    ASSERT_NE(0u, RawProgramConfig("user_info", "pwd").rfind("dpapi:", 0));
    auto run = Start();
    HWND main = run->WaitForWindow("Vonari", true);
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(nullptr, run->FindWindowTitled("登录", true));
    EXPECT_EQ(kDemo, Probe(main)["state"]["account"].asString());
    // After the start the stored password begins with dpapi:, so the program rewrote it.
    EXPECT_EQ(0u, RawProgramConfig("user_info", "pwd").rfind("dpapi:", 0));
    EXPECT_EQ(0, run->Close());

    // The protected password logs in again at the next start.
    ASSERT_EQ(200, services_->Post("/sip/reset", "{}"));
    auto again = Start();
    ASSERT_NE(nullptr, again->WaitForWindow("Vonari", true));
    // The lambda runs at once and hands the raw reply to Parse; exactly one register record means
    // the rewritten password was read back and registered in a single attempt.
    EXPECT_EQ(1u, Parse([&] {
                      std::string reply;
                      services_->Get("/sip/log?kind=register", &reply);
                      return reply;
                  }())["records"].size());
    EXPECT_EQ(0, again->Close());
}

}  // namespace
