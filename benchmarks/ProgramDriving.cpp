/*
 * Drives a running program and measures it. Probe parses a JSON snapshot of a window, which the
 * lookups use to find windows, child windows and drawn controls. TypeLogin fills the login page's
 * edits a key at a time, and PostLoginClick then clicks the drawn login button. HeldBy reads what
 * a process holds: Linux private memory through Wine's Z:\proc, plus the Windows counters, threads
 * and GUI objects. StallWatch pings the user-interface thread from its own thread and keeps the
 * longest wait, with its fields shared under lock_. Median and Best summarise the runs.
 */
#include "ProgramDriving.h"

#include "../tests/support/ProgramRun.h"

#include <afx/HandleOwners.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <cstdlib>
#include <sstream>

namespace bench {

namespace {

// Only direct children of parent are searched, and the one returned is the child that itself holds
// the control id; nullptr when none does.
HWND ChildHolding(HWND parent, int controlId) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgItem(child, controlId) != nullptr) return child;
    }
    return nullptr;
}

// Depth first: a node's own state is tested before its children, and a node without an object
// state is still searched below. The hwnd text is read as hex, so "1a2b" gives 0x1a2b.
HWND FindIn(const Json::Value& snapshot, const std::function<bool(const Json::Value&)>& test) {
    if (snapshot["state"].isObject() && test(snapshot["state"])) {
        const std::string text = snapshot["hwnd"].asString();
        return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(text.c_str(), nullptr, 16)));
    }
    for (const Json::Value& child : snapshot["children"]) {
        if (HWND found = FindIn(child, test)) return found;
    }
    return nullptr;
}

}  // namespace

// Parse errors are dropped: a snapshot that fails to parse gives a null value, whose fields read
// as empty, so callers' tests fail rather than throw.
Json::Value Probe(HWND window) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(ProbeSnapshot(window));
    Json::parseFromStream(builder, in, &value, &errors);
    return value;
}

// The frequency is read once, on the first call; only differences between two calls mean anything.
double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// An index of 0 or more matches by index alone and ignores caption; otherwise the caption must
// match. A null value, which is no object, means no such control.
Json::Value DrawnControl(HWND window, const char* kind, const std::string& caption, int index) {
    const Json::Value snapshot = Probe(window);
    for (const Json::Value& c : snapshot["state"]["controls"]) {
        if (c["kind"].asString() != kind) continue;
        if (index >= 0 ? c["index"].asInt() == index : c["caption"].asString() == caption) return c;
    }
    return Json::Value();
}

// r is left, top, right, bottom, and the click lands at its centre: [10,20,110,60] gives (60,40).
// The messages are posted, so this returns without waiting for the user-interface thread.
void PostClick(HWND window, const Json::Value& r) {
    const LPARAM at = MAKELPARAM((r[0].asInt() + r[2].asInt()) / 2, (r[1].asInt() + r[3].asInt()) / 2);
    ::PostMessageA(window, WM_MOUSEMOVE, 0, at);
    ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(window, WM_LBUTTONUP, 0, at);
}

HWND ChildWhere(HWND window, const std::function<bool(const Json::Value&)>& test) {
    return FindIn(Probe(window), test);
}

// Only visible top-level windows of pid are probed; returning FALSE from the callback ends the
// enumeration at the first window whose state passes.
HWND WindowWhere(DWORD pid, const std::function<bool(const Json::Value&)>& test) {
    struct Search {
        DWORD pid;
        const std::function<bool(const Json::Value&)>* test;
        HWND found;
    } search{pid, &test, nullptr};
    ::EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(h, &owner);
            if (owner != s->pid || !::IsWindowVisible(h)) return TRUE;
            const Json::Value state = Probe(h)["state"];
            if (!state.isObject() || !(*s->test)(state)) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Edit 1003 takes the account and 1004 the password. Each edit is cleared first, then each
// character is sent as WM_CHAR (repeat count 1) after the pause, so the account's 11 characters at
// 150 ms take at least 1.65 s. SendMessage waits until each key is handled.
HWND TypeLogin(HWND login, const char* account, const char* password, DWORD keyPauseMs) {
    HWND page = ChildHolding(login, 1003);
    if (page == nullptr) return nullptr;
    for (int id : {1003, 1004}) {
        HWND edit = ::GetDlgItem(page, id);
        ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        for (const char* c = id == 1003 ? account : password; *c != '\0'; ++c) {
            if (keyPauseMs > 0) ::Sleep(keyPauseMs);
            ::SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*c), 1);
        }
    }
    return page;
}

bool PostLoginClick(HWND page) {
    // The drawn button is on the probe once the page has painted.
    Json::Value button;
    // If WaitUntil gives up, button is left without an object and the click is not posted.
    WaitUntil([&] {
        button = DrawnControl(page, "button", Utf8("登录"));
        return button.isObject();
    });
    if (!button.isObject()) return false;
    PostClick(page, button["rect"]);
    return true;
}

bool PostLogin(HWND login, const char* account, const char* password, DWORD keyPauseMs) {
    HWND page = TypeLogin(login, account, password, keyPauseMs);
    return page != nullptr && PostLoginClick(page);
}

namespace {

// Image paths are compared case-insensitively.
std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A file that cannot be opened reads as an empty string.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Wine names each of its processes by the Windows command line in
// /proc/PID/cmdline: the one whose first argument is the process's image.
struct LinuxPrivate {
    double cleanAndDirtyMb = kNotRead;
    double dirtyMb = kNotRead;
};

// Walks the numeric entries of /proc and takes the first process whose first command-line
// argument, lowercased, equals the image path. smaps_rollup gives kB, so "Private_Dirty: 20480 kB"
// becomes 20.0 MB. A figure that is not found stays kNotRead.
LinuxPrivate LinuxPrivateOf(HANDLE process) {
    char image[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    LinuxPrivate mb;
    if (!::QueryFullProcessImageNameA(process, 0, image, &size)) return mb;
    const std::string wanted = Lowered(image);
    WIN32_FIND_DATAA found{};
    HANDLE search = ::FindFirstFileA("Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return mb;
    do {
        const std::string name = found.cFileName;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string dir = "Z:\\proc\\" + name + "\\";
        const std::string cmdline = FileText(dir + "cmdline");
        // cmdline separates arguments with NUL, so the text up to the first NUL is the first
        // argument.
        if (Lowered(cmdline.substr(0, cmdline.find('\0'))) != wanted) continue;
        std::istringstream rollup(FileText(dir + "smaps_rollup"));
        std::string line;
        double clean = 0, dirty = 0;
        bool cleanRead = false, dirtyRead = false;
        while (std::getline(rollup, line)) {
            if (line.rfind("Private_Clean:", 0) == 0) {
                clean += std::atof(line.c_str() + line.find(':') + 1);
                cleanRead = true;
            }
            if (line.rfind("Private_Dirty:", 0) == 0) {
                dirty += std::atof(line.c_str() + line.find(':') + 1);
                dirtyRead = true;
            }
        }
        // A file that said nothing of them was no reading.
        if (dirtyRead) mb.dirtyMb = dirty / 1024.0;
        if (cleanRead && dirtyRead) mb.cleanAndDirtyMb = (clean + dirty) / 1024.0;
        // Only the first matching process is read.
        break;
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return mb;
}

}  // namespace

std::string MbText(double mb) {
    if (!IsRead(mb)) return "not read";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", mb);
    return text;
}

// An unreadable or short file gives an empty string, which the benchmark prints as unknown.
std::string LoadAverage() {
    std::istringstream fields(FileText("Z:\\proc\\loadavg"));
    std::string one, five, fifteen;
    if (!(fields >> one >> five >> fifteen)) return std::string();
    return one + ", " + five + ", " + fifteen;
}

// Each figure is read on its own, so one failed call leaves only its own fields untouched.
Holding HeldBy(HANDLE process) {
    Holding h;
    const LinuxPrivate onLinux = LinuxPrivateOf(process);
    h.linuxPrivateMb = onLinux.cleanAndDirtyMb;
    h.linuxDirtyMb = onLinux.dirtyMb;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
        // Wine fills the working set and the page-file use of another process,
        // not always its private bytes.
        const SIZE_T privateBytes = counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
        h.privateMb = static_cast<double>(privateBytes) / (1024.0 * 1024.0);
        h.workingSetMb = static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
    }
    ::GetProcessHandleCount(process, &h.handles);
    const DWORD pid = ::GetProcessId(process);
    // The snapshot holds the threads of every process; only those owned by pid are counted.
    const afx::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (snapshot && pid != 0) {
        double threads = 0;
        THREADENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = ::Thread32First(snapshot.get(), &entry); more; more = ::Thread32Next(snapshot.get(), &entry)) {
            if (entry.th32OwnerProcessID == pid) ++threads;
        }
        // A process has one thread at least: none found is no reading.
        if (threads > 0) h.threads = threads;
    }
    h.gdi = ::GetGuiResources(process, GR_GDIOBJECTS);
    h.user = ::GetGuiResources(process, GR_USEROBJECTS);
    return h;
}

// The watcher thread starts at once, so the first span runs from construction.
StallWatch::StallWatch(DWORD thread) : thread_(thread) {
    ::InitializeCriticalSection(&lock_);
    spanStart_ = NowMs();
    thread_handle_ = ::CreateThread(
        nullptr, 0,
        [](LPVOID self) -> DWORD {
            static_cast<StallWatch*>(self)->Run();
            return 0;
        },
        this, 0, nullptr);
}

// Stop comes first because Run still enters lock_ until its thread ends.
StallWatch::~StallWatch() {
    Stop();
    ::DeleteCriticalSection(&lock_);
}

// A second call does nothing. The wait can last as long as a pending ping, which is up to 60 s.
void StallWatch::Stop() {
    if (thread_handle_ == nullptr) return;
    ::InterlockedExchange(&stop_, 1);
    ::WaitForSingleObject(thread_handle_, INFINITE);
    ::CloseHandle(thread_handle_);
    thread_handle_ = nullptr;
}

// A ping sent before this call counts only from the new span start, because of the max with
// spanStart_ in Run and in Longest.
void StallWatch::Begin() {
    ::EnterCriticalSection(&lock_);
    longest_ = 0;
    spanStart_ = NowMs();
    ::LeaveCriticalSection(&lock_);
}

double StallWatch::Longest() const {
    ::EnterCriticalSection(&lock_);
    double longest = longest_;
    // A ping still unanswered counts up to now: one sent 300 ms ago adds 300 ms.
    if (sentAt_ >= 0) longest = (std::max)(longest, NowMs() - (std::max)(sentAt_, spanStart_));
    ::LeaveCriticalSection(&lock_);
    return longest;
}

// Pings the thread's first window with WM_NULL and counts the wait for its answer as a stall, at
// most one ping per 20 ms. Sent at 1000 and answered at 1130 gives a 130 ms stall and no sleep;
// answered at 1005 sleeps 15 ms.
void StallWatch::Run() {
    while (::InterlockedCompareExchange(&stop_, 0, 0) == 0) {
        HWND window = nullptr;
        ::EnumThreadWindows(
            thread_,
            [](HWND h, LPARAM found) -> BOOL {
                *reinterpret_cast<HWND*>(found) = h;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&window));
        // The thread has no window yet, so the loop polls again after 2 ms.
        if (window == nullptr) {
            ::Sleep(2);
            continue;
        }
        const double sent = NowMs();
        ::EnterCriticalSection(&lock_);
        sentAt_ = sent;
        ::LeaveCriticalSection(&lock_);
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
        const double answered = NowMs();
        ::EnterCriticalSection(&lock_);
        longest_ = (std::max)(longest_, answered - (std::max)(sent, spanStart_));
        sentAt_ = -1;
        ::LeaveCriticalSection(&lock_);
        const double next = sent + 20;
        if (answered < next) ::Sleep(static_cast<DWORD>(next - answered));
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // For an even count the upper middle is taken: [1,2,3,4] gives 3. Empty gives 0.
    return v.empty() ? 0 : v[v.size() / 2];
}

// The smallest value is taken, because lower is better for every figure here.
double Best(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

}  // namespace bench
