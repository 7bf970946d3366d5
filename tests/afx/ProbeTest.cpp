// The test probe answering from another process through the driver.
#include <gtest/gtest.h>

#include <afx/afxwin.h>

#include <string>
#include <thread>

#include "AfxTestSupport.h"
#include "afx_test_ids.h"

namespace {
class CProbedDialog : public CDialog {
public:
    CProbedDialog() : CDialog(IDD_SAMPLE) {}

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetDlgItemText(IDC_NAME, "王五");
        SetDlgItemText(IDC_PASSWORD, "secret-word");
        SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("第一行"));
        SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("第二行"));
        SetTimer(5, 250);
        SetTimer(6, 1000);
        KillTimer(6);
        return TRUE;
    }
    void PublishProbeState(CProbeWriter& writer) override {
        writer.Add("caption", "通话中...");
        writer.Add("calls", 2);
        writer.Add("inCall", true);
    }
};

struct ProbeRun {
    DWORD exitCode = 99;
    std::string out;
};

// A path of the build machine as the Windows side sees it.
std::string WindowsPath(const char* unixPath) {
    std::string path = unixPath;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path[0] == '\\' ? "Z:" + path : path;
}

std::string DriverPath() { return WindowsPath(VPROBE_EXE); }

// Runs the driver and keeps this thread's messages flowing meanwhile, since
// the probe is answered by this (the user-interface) thread.
ProbeRun RunDriver(const std::string& arguments) {
    ProbeRun run;
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &sa, 0)) return run;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    std::string command = "\"" + DriverPath() + "\" " + arguments;
    BOOL started = ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                                    nullptr, &si, &pi);
    ::CloseHandle(writeEnd);
    if (!started) {
        ::CloseHandle(readEnd);
        return run;
    }
    std::thread reader([&] {
        char buffer[4096];
        DWORD n = 0;
        while (::ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) run.out.append(buffer, n);
    });
    // Bounded only against a hang: the driver ends by itself well before.
    PumpUntil([&] { return ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 180000);
    ::GetExitCodeProcess(pi.hProcess, &run.exitCode);
    reader.join();
    ::CloseHandle(readEnd);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    while (!run.out.empty() && (run.out.back() == '\n' || run.out.back() == '\r')) run.out.pop_back();
    return run;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The target program, started with the test switch set to `value` (null: not
// set at all), and closed again as a user closes it.
class TargetProgram {
public:
    explicit TargetProgram(const char* value) {
        char previous[64] = {};
        const bool hadPrevious =
            ::GetEnvironmentVariableA(CProbe::kTestSwitch, previous, sizeof previous) > 0;
        ::SetEnvironmentVariableA(CProbe::kTestSwitch, value);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string command = "\"" + WindowsPath(PROBE_TARGET_EXE) + "\"";
        started_ = ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                    nullptr, &si, &pi_) != FALSE;
        ::SetEnvironmentVariableA(CProbe::kTestSwitch, hadPrevious ? previous : nullptr);
    }
    ~TargetProgram() {
        if (!started_) return;
        if (::WaitForSingleObject(pi_.hProcess, 0) != WAIT_OBJECT_0) ::TerminateProcess(pi_.hProcess, 9);
        ::CloseHandle(pi_.hThread);
        ::CloseHandle(pi_.hProcess);
    }
    bool started() const { return started_; }
    DWORD pid() const { return pi_.dwProcessId; }

    // Closes its window; true when the program then ended by itself.
    bool Close() {
        struct Search {
            DWORD pid;
            HWND found;
        } search{pi_.dwProcessId, nullptr};
        ::EnumWindows(
            [](HWND h, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD pid = 0;
                ::GetWindowThreadProcessId(h, &pid);
                if (pid == s->pid && ::IsWindowVisible(h)) s->found = h;
                return s->found == nullptr;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) return false;
        ::PostMessageA(search.found, WM_CLOSE, 0, 0);
        return ::WaitForSingleObject(pi_.hProcess, 30000) == WAIT_OBJECT_0;
    }

private:
    bool started_ = false;
    PROCESS_INFORMATION pi_{};
};
}  // namespace

TEST(Probe, AnotherProcessReadsTheWindowsSnapshot) {
    CProbedDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_SAMPLE, CWnd::GetDesktopWindow()));
    dialog.ShowWindow(SW_SHOW);
    std::string pid = std::to_string(::GetCurrentProcessId());

    ProbeRun run = RunDriver("--pid " + pid + " --title 示例");
    ASSERT_EQ(0u, run.exitCode) << run.out;
    const std::string& json = run.out;
    EXPECT_EQ('{', json.front());
    EXPECT_EQ('}', json.back());
    // Texts arrive as UTF-8.
    EXPECT_TRUE(Has(json, u8"\"text\":\"示例\"")) << json;
    EXPECT_TRUE(Has(json, u8"\"text\":\"王五\""));
    EXPECT_TRUE(Has(json, u8"\"items\":[\"第一行\",\"第二行\"]"));
    EXPECT_TRUE(Has(json, "\"visible\":true"));
    // A password never leaves the process.
    EXPECT_FALSE(Has(json, "secret-word"));
    EXPECT_TRUE(Has(json, "\"masked\":true,\"length\":11"));
    // Live timers only, and what the window publishes.
    EXPECT_TRUE(Has(json, "\"timers\":[{\"id\":5,\"elapse\":250}]"));
    EXPECT_TRUE(Has(json, u8"\"state\":{\"caption\":\"通话中...\",\"calls\":2,\"inCall\":true}"));
    // Rectangles of controls are in the dialog's client coordinates.
    RECT name;
    ::GetWindowRect(dialog.GetDlgItem(IDC_NAME)->m_hWnd, &name);
    ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<LPPOINT>(&name), 2);
    std::string rect = "\"rect\":[" + std::to_string(name.left) + "," + std::to_string(name.top) +
                       "," + std::to_string(name.right) + "," + std::to_string(name.bottom) + "]";
    EXPECT_TRUE(Has(json, rect)) << rect;
}

TEST(Probe, UnknownQueriesAndAbsentWindowsAreReported) {
    CProbedDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_SAMPLE, CWnd::GetDesktopWindow()));
    std::string pid = std::to_string(::GetCurrentProcessId());

    struct Case {
        std::string arguments;
        DWORD exitCode;
        std::string output;
    };
    const Case cases[] = {
        {"--pid " + pid + " --title 示例 --query nonsense", 0, "{\"error\":\"unknown query\"}"},
        {"--pid " + pid + " --title 没有这个窗口", 1, ""},
    };
    for (const Case& c : cases) {
        ProbeRun run = RunDriver(c.arguments);
        EXPECT_EQ(c.exitCode, run.exitCode) << c.arguments;
        EXPECT_EQ(c.output, run.out) << c.arguments;
    }

    // Listing finds the window by process without asking it.
    ProbeRun listed = RunDriver("--pid " + pid + " --list");
    EXPECT_EQ(0u, listed.exitCode);
    EXPECT_TRUE(Has(listed.out, u8"\"title\":\"示例\"")) << listed.out;

    // Switched off, the window does not answer.
    CProbe::SetEnabled(false);
    // A window that does not answer says so at once; the long bound is only
    // for a loaded machine, so that a slow answer is never taken for none.
    ProbeRun off = RunDriver("--pid " + pid + " --title 示例 --timeout 60000");
    CProbe::SetEnabled(true);
    EXPECT_EQ(2u, off.exitCode);
}

TEST(Probe, OnlyAProgramStartedWithTheTestSwitchAnswers) {
    struct Case {
        const char* value;  // of VONARI_TEST_PROBE; null: not set
        DWORD exitCode;     // of the driver: 0 answered, 2 did not answer
    };
    const Case cases[] = {{"1", 0}, {nullptr, 2}, {"0", 2}, {"11", 2}};
    for (const Case& c : cases) {
        const std::string which = c.value ? c.value : "(not set)";
        TargetProgram target(c.value);
        ASSERT_TRUE(target.started()) << which;
        // The driver waits for the window to appear, then asks it.
        ProbeRun run = RunDriver("--pid " + std::to_string(target.pid()) +
                                 " --title 探针目标 --wait 30000 --timeout 60000");
        EXPECT_EQ(c.exitCode, run.exitCode) << which << ": " << run.out;
        if (c.exitCode == 0) EXPECT_TRUE(Has(run.out, u8"\"text\":\"探针目标\"")) << run.out;
        else EXPECT_EQ("", run.out) << which;
        EXPECT_TRUE(target.Close()) << which;
    }
}
