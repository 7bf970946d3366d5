/*
 * Starts the built program as a child process from a fresh copy of its distribution folder, finds
 * its top-level windows and reads their state through a cross-process probe. ProgramFolderCopy
 * makes, fills and later removes a uniquely named temporary folder. ProgramRun launches an
 * executable with the probe variable set, and on destruction closes it or ends it. ProbeSnapshot
 * sends a WM_COPYDATA query naming a message-only reply window, and whatever arrives there as
 * kReply is stored for the call to return.
 */
#include "ProgramRun.h"

#include "Folders.h"
#include "TestPaths.h"

#include <afx/CProbe.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Tries names hint-N counting up from a start mixing the tick count and process id, so parallel
// processes rarely collide; an existing name moves on to the next number, any other failure gives
// an empty path. The result ends with a backslash.
std::string NewTempFolder(const char* hint) {
    char base[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, base);
    for (unsigned n = ::GetTickCount() ^ ::GetCurrentProcessId();; ++n) {
        const std::string path = std::string(base) + hint + "-" + std::to_string(n) + "\\";
        if (::CreateDirectoryA(path.c_str(), nullptr)) return path;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return std::string();
    }
}

// Written only by ReplyProc while ProbeSnapshot's send waits; a thread blocked in
// SendMessageTimeoutA still handles messages other threads send to its windows.
std::string g_reply;

LRESULT CALLBACK ReplyProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data->dwData == CProbe::kReply) {
            g_reply.assign(static_cast<const char*>(data->lpData), data->cbData);
            return TRUE;
        }
    }
    return ::DefWindowProcA(h, message, wParam, lParam);
}

// Made once per process, on the first calling thread; HWND_MESSAGE makes it message-only, never
// shown and not listed by EnumWindows.
HWND ReplyWindow() {
    static HWND window = [] {
        WNDCLASSA cls{};
        cls.lpfnWndProc = &ReplyProc;
        cls.hInstance = ::GetModuleHandleA(nullptr);
        cls.lpszClassName = "VonariProbeReply";
        ::RegisterClassA(&cls);
        return ::CreateWindowA("VonariProbeReply", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance, nullptr);
    }();
    return window;
}

}  // namespace

ProgramFolderCopy::ProgramFolderCopy(const std::string& serviceIniLines) {
    root_ = NewTempFolder("vonari-program");
    if (root_.empty()) return;
    path_ = root_ + "Vonari\\";
    ok_ = CopyFolder(test_paths::BuildDir() + "dist\\", path_);
    // In-process tests run in the build's program folder and leave accounts'
    // databases and choices there; a copy is the folder as shipped.
    RemoveFolder(path_ + "local\\");
    ::DeleteFileA((path_ + "config.ini").c_str());
    const std::string ini = path_ + "service.ini";
    std::istringstream lines(serviceIniLines);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The call comes before `&& ok_` so every key is still written after one fails, while a
        // single failure leaves ok_ false. Only the first '=' splits, so "A=b=c" sets A to "b=c".
        ok_ = ::WritePrivateProfileStringA("service", line.substr(0, eq).c_str(), line.substr(eq + 1).c_str(),
                                           ini.c_str()) &&
              ok_;
    }
    // The stand-ins listen on 127.0.0.1 only.
    std::ofstream(path_ + "sipvn.ini") << "[sip]\r\nlocal_address=127.0.0.1\r\n";
}

ProgramFolderCopy::~ProgramFolderCopy() {
    if (!root_.empty()) RemoveFolder(root_);
}

ProgramRun::ProgramRun(const std::string& exe, const std::string& startFolder) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const std::string folder = startFolder.empty() ? std::string(temp) : startFolder;
    // The program answers the probe only when asked to at its start.
    ::SetEnvironmentVariableA("VONARI_TEST_PROBE", "1");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string command = "\"" + exe + "\"";
    // CreateProcessA may write into its command-line buffer, so it gets a writable copy; the
    // quotes keep a path with spaces as one argument.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    if (!::CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &process_)) {
        process_ = PROCESS_INFORMATION{};
    }
}

ProgramRun::~ProgramRun() {
    if (!Started()) return;
    // -1 from WaitForExit(0) means still running; only if it also outlasts 20 s after WM_CLOSE is
    // it terminated with code 99.
    if (WaitForExit(0) == -1 && Close(20000) == -1) {
        ::TerminateProcess(process_.hProcess, 99);
        ::WaitForSingleObject(process_.hProcess, 10000);
    }
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
}

HWND ProgramRun::FindWindowTitled(const char* title, bool visibleOnly) const {
    struct Search {
        DWORD pid;
        const char* title;
        bool visibleOnly;
        HWND found;
    } search{process_.dwProcessId, title, visibleOnly, nullptr};
    ::EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(h, &pid);
            if (pid != s->pid) return TRUE;
            char text[256] = {};
            ::GetWindowTextA(h, text, sizeof text);
            if (std::string(text) != s->title) return TRUE;
            if (s->visibleOnly && !::IsWindowVisible(h)) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ProgramRun::WaitForWindow(const char* title, bool visible, DWORD timeoutMs, DWORD pollMs) const {
    const DWORD start = ::GetTickCount();
    for (;;) {
        HWND found = FindWindowTitled(title, visible);
        // A window counts only once its probe answers within 2 s, so one that exists but cannot
        // answer yet is waited on.
        if (found != nullptr && !ProbeSnapshot(found, 2000).empty()) return found;
        // Unsigned subtraction keeps the elapsed time right across the tick counter's wrap; a
        // program that has exited ends the wait with null at once.
        if (::GetTickCount() - start > timeoutMs || WaitForExit(0) != -1) return nullptr;
        // Nothing to wait on across processes: look again shortly.
        ::MsgWaitForMultipleObjects(1, &process_.hProcess, FALSE, pollMs, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
    }
}

long ProgramRun::WaitForExit(DWORD timeoutMs) const {
    if (!Started() || ::WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<long>(code);
}

long ProgramRun::Close(DWORD timeoutMs) {
    if (HWND host = FindWindowTitled("KestrinIM")) {
        ::PostMessageA(host, WM_CLOSE, 0, 0);
    }
    return WaitForExit(timeoutMs);
}

std::string ProbeSnapshot(HWND window, DWORD timeoutMs) {
    HWND reply = ReplyWindow();
    // Cleared first, so a window that does not answer yields empty rather than an earlier reply.
    g_reply.clear();
    const char query[] = "snapshot";
    COPYDATASTRUCT data{CProbe::kQuery, sizeof query - 1, const_cast<char*>(query)};
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(window, WM_COPYDATA, reinterpret_cast<WPARAM>(reply), reinterpret_cast<LPARAM>(&data),
                          SMTO_ABORTIFHUNG, timeoutMs, &result);
    return g_reply;
}
