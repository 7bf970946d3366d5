// vprobe: prints the probe snapshot (JSON, UTF-8) of a window of a running
// program, found among the top-level windows by process, class and title.
//
//   vprobe [--pid N] [--class NAME] [--title TEXT] [--query TEXT]
//          [--wait MS] [--timeout MS] [--list]
//
// --list prints the matching windows instead of asking one. --wait keeps
// looking for a matching window that long. Exit status: 0 answered, 1 no
// such window, 2 no answer, 3 bad arguments.
#include <afx/CProbe.h>

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {
// What a top-level window must match. A zero pid or an empty class matches any window, and
// hasTitle tells an empty title that was asked for apart from no title at all.
struct Filter {
    DWORD pid = 0;
    std::wstring cls;
    std::wstring title;
    bool hasTitle = false;
};

// Sizes the UTF-8 text first, then converts into it. With the -1 length both counts include the
// terminating zero, which the resize drops, so L"ab" gives n = 3 and a two-byte result.
std::string Utf8(const std::wstring& w) {
    if (w.empty()) return std::string();
    int n = ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    s.resize(static_cast<size_t>(n - 1));
    return s;
}

// Quotes and backslashes get a backslash before them. Bytes below 0x20 are left out rather than
// escaped, and UTF-8 bytes of 0x80 and above pass through because the cast makes them unsigned.
std::string JsonString(const std::wstring& w) {
    std::string out = "\"";
    for (char c : Utf8(w)) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

// Text longer than the buffer comes back cut short; the zeroed buffer yields an empty string when
// the call fails.
std::wstring WindowTextW(HWND h) {
    wchar_t text[512] = {};
    ::GetWindowTextW(h, text, 512);
    return text;
}

std::wstring ClassNameW(HWND h) {
    wchar_t name[256] = {};
    ::GetClassNameW(h, name, 256);
    return name;
}

// Collects every top-level window that passes all the set parts of the filter, in EnumWindows
// order. The callback always returns TRUE, so the enumeration runs to the end.
std::vector<HWND> FindWindows(const Filter& filter) {
    struct Search {
        const Filter* filter;
        std::vector<HWND> found;
    } search{&filter, {}};
    ::EnumWindows(
        [](HWND h, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(h, &pid);
            if (s->filter->pid != 0 && pid != s->filter->pid) return TRUE;
            // Class names compare without regard to case; titles compare exactly.
            if (!s->filter->cls.empty() && _wcsicmp(ClassNameW(h).c_str(), s->filter->cls.c_str()) != 0)
                return TRUE;
            if (s->filter->hasTitle && WindowTextW(h) != s->filter->title) return TRUE;
            s->found.push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Set by ReplyProc while main's SendMessageTimeoutW waits, and read after that call returns.
std::string g_reply;
bool g_replied = false;

LRESULT CALLBACK ReplyProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Other WM_COPYDATA kinds fall to the default procedure. The reply is copied by its byte
        // count, since the data need not end in a zero.
        if (data->dwData == CProbe::kReply) {
            g_reply.assign(static_cast<const char*>(data->lpData), data->cbData);
            g_replied = true;
            return TRUE;
        }
    }
    return ::DefWindowProcW(h, message, wParam, lParam);
}

// Writes raw bytes so UTF-8 passes through unchanged, and flushes so a caller reading the pipe
// sees the line at once.
void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fwrite("\n", 1, 1, stdout);
    std::fflush(stdout);
}
}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    Filter filter;
    std::wstring query = L"snapshot";
    DWORD waitMs = 0;
    DWORD timeoutMs = 5000;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        // Takes the next argument and steps past it, or gives an empty string when the option
        // comes last; _wtol then reads that empty string as 0.
        auto value = [&]() -> std::wstring { return i + 1 < argc ? argv[++i] : L""; };
        if (arg == L"--pid") filter.pid = static_cast<DWORD>(_wtol(value().c_str()));
        else if (arg == L"--class") filter.cls = value();
        else if (arg == L"--title") {
            filter.title = value();
            filter.hasTitle = true;
        } else if (arg == L"--query") query = value();
        else if (arg == L"--wait") waitMs = static_cast<DWORD>(_wtol(value().c_str()));
        else if (arg == L"--timeout") timeoutMs = static_cast<DWORD>(_wtol(value().c_str()));
        else if (arg == L"--list") list = true;
        else {
            std::fprintf(stderr, "usage: vprobe [--pid N] [--class NAME] [--title TEXT] "
                                 "[--query TEXT] [--wait MS] [--timeout MS] [--list]\n");
            return 3;
        }
    }

    std::vector<HWND> found = FindWindows(filter);
    DWORD start = ::GetTickCount();
    // Polls every 50 ms until a match appears or waitMs passes. Unsigned subtraction keeps the
    // elapsed time right across a GetTickCount wrap, and with the default waitMs of 0 no retry
    // happens.
    while (found.empty() && ::GetTickCount() - start < waitMs) {
        ::Sleep(50);
        found = FindWindows(filter);
    }
    if (list) {
        std::string out = "[";
        for (size_t i = 0; i < found.size(); ++i) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(found[i], &pid);
            char head[96];
            std::snprintf(head, sizeof head, "{\"hwnd\":\"0x%llx\",\"pid\":%lu,",
                          static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(found[i])),
                          static_cast<unsigned long>(pid));
            // Every entry after the first gets a leading comma, and the handle is printed in hex
            // inside a JSON string.
            out += (i ? "," : "") + std::string(head) + "\"class\":" + JsonString(ClassNameW(found[i])) +
                   ",\"title\":" + JsonString(WindowTextW(found[i])) + ",\"visible\":" +
                   (::IsWindowVisible(found[i]) ? "true" : "false") + "}";
        }
        Print(out + "]");
        // An empty list is still printed as [] before the exit status 1.
        return found.empty() ? 1 : 0;
    }
    if (found.empty()) {
        std::fprintf(stderr, "vprobe: no matching window\n");
        return 1;
    }

    WNDCLASSW wc{};
    wc.lpfnWndProc = &ReplyProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VprobeReply";
    ::RegisterClassW(&wc);
    // A message-only window that is never shown; its handle goes in wParam as the place where the
    // probe sends its answer.
    HWND reply = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   wc.hInstance, nullptr);
    std::string text = Utf8(query);
    COPYDATASTRUCT data{};
    // The query goes as UTF-8 bytes without a terminating zero, counted by cbData.
    data.dwData = CProbe::kQuery;
    data.cbData = static_cast<DWORD>(text.size());
    data.lpData = &text[0];
    // Only the first match, found[0], is asked, even when several windows match.
    DWORD_PTR result = 0;
    // The answer arrives as a message sent to `reply` while this call waits.
    LRESULT sent = ::SendMessageTimeoutW(found[0], WM_COPYDATA, reinterpret_cast<WPARAM>(reply),
                                         reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                                         timeoutMs, &result);
    // A timeout, a hung target, or a window that returned without sending a kReply message all end
    // here.
    if (sent == 0 || !g_replied) {
        std::fprintf(stderr, "vprobe: the window did not answer\n");
        return 2;
    }
    Print(g_reply);
    return 0;
}
