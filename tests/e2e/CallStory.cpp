#include "CallStory.h"

#include "core/ContactDatabase.h"
#include "../support/TestPaths.h"

#include <windows.h>
#include <gdiplus.h>

#include <atomic>
#include <cstdlib>
#include <sstream>

namespace {

// Text that does not parse as hexadecimal gives 0 from strtoull, and so a null handle.
HWND HandleOf(const Json::Value& snapshot) {
    const std::string text = snapshot["hwnd"].asString();
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(text.c_str(), nullptr, 16)));
}

// Depth first: a node's own state is tested before its children's, and the first match wins; a
// node without a state object is passed over, but its children are still searched.
HWND FindIn(const Json::Value& snapshot, const std::function<bool(const Json::Value&)>& test) {
    if (snapshot["state"].isObject() && test(snapshot["state"])) return HandleOf(snapshot);
    for (const Json::Value& child : snapshot["children"]) {
        if (HWND found = FindIn(child, test)) return found;
    }
    return nullptr;
}

}  // namespace

HWND CallStory::LogInToMain(ProgramRun& run, const char* account, const char* password) {
    LogInByHand(run, account, password);
    // A fatal failure inside LogInByHand only returns from that helper, so it is checked here
    // before waiting up to a minute for the main window.
    if (testing::Test::HasFatalFailure()) return nullptr;
    return run.WaitForWindow("Vonari", true, 60000);
}

HWND CallStory::ChildWhere(HWND window, const std::function<bool(const Json::Value&)>& test) {
    const Json::Value snapshot = Probe(window);
    return FindIn(snapshot, test);
}

HWND CallStory::DialPad(HWND main) {
    // The dial pad is the child whose state has both the number box's text and the panels.
    return ChildWhere(main, [](const Json::Value& s) { return s.isMember("numberText") && s.isMember("panels"); });
}

HWND CallStory::IncomingWindow(const ProgramRun& run) {
    return WindowWhere(run, [](const Json::Value& snapshot) {
        const Json::Value& state = snapshot["state"];
        return state["offered"].asBool() && state.isMember("callerLine");
    });
}

HWND CallStory::HostWindow(const ProgramRun& run) {
    struct Search {
        DWORD pid;
        HWND found;
    } search{run.ProcessId(), nullptr};
    ::EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            // Each top-level window of the program's process is probed in turn; the first one
            // reporting "balanceCountdown" is kept, and returning FALSE stops the enumeration.
            auto* s = reinterpret_cast<Search*>(p);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(h, &pid);
            if (pid != s->pid || !Probe(h)["state"].isMember("balanceCountdown")) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string CallStory::PadLine(HWND pad, const char* line) {
    return Probe(pad)["state"]["panels"][line]["text"].asString();
}

bool CallStory::WaitPadState(HWND pad, const std::string& text, DWORD timeoutMs) {
    // The probe reports text as UTF-8, so the expected text is converted before comparing.
    return WaitUntil([&] { return PadLine(pad, "stateLine") == Utf8(text); }, timeoutMs);
}

bool CallStory::ClickPadKey(HWND pad, int key) {
    Json::Value button;
    // Polls until a shown button with that index appears; when several match, the last one listed
    // is kept, and the click goes to its rectangle's place on screen.
    if (!WaitUntil([&] {
            const Json::Value snapshot = Probe(pad);
            for (const Json::Value& b : snapshot["state"]["buttons"]) {
                if (b["index"].asInt() == key && b["shown"].asBool()) button = b;
            }
            return button.isObject();
        })) {
        // This is a non-fatal failure, so callers wrap the result in ASSERT_TRUE to stop the test.
        ADD_FAILURE() << "the pad's key " << key << " is not shown";
        return false;
    }
    return hand_.Click(OnScreen(pad, button["rect"]));
}

std::vector<Json::Value> CallStory::SipLog(const std::string& kind) const {
    std::vector<Json::Value> out;
    const Json::Value log = services_->GetJson("/sip/log?kind=" + kind);
    for (const Json::Value& r : log["records"]) out.push_back(r);
    return out;
}

bool CallStory::WaitSipLog(const std::string& kind, size_t count) const {
    return WaitUntil([&] { return SipLog(kind).size() >= count; });
}

std::string CallStory::CallFrom(const std::string& caller, const std::string& to) const {
    std::string reply;
    const int status = services_->Post("/sip/call", "{\"to\":\"" + to + "\",\"from\":\"" + caller + "\"}", &reply);
    if (status != 200) {
        ADD_FAILURE() << "the stand-in placed no call: " << status << " " << reply;
        return std::string();
    }
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(reply);
    // When the reply does not parse, value stays null and the returned id is empty.
    Json::parseFromStream(builder, in, &value, &errors);
    return value["id"].asString();
}

std::string CallStory::CallWith(const std::string& number) const {
    std::string id;
    const Json::Value calls = services_->GetJson("/sip/calls");
    for (const Json::Value& c : calls["calls"]) {
        // Ended calls are skipped; of the rest, the last one listed with the number on either side
        // is returned, or an empty id when none match.
        if (c["state"].asString() == "ended") continue;
        if (c["callee"].asString() == number || c["caller"].asString() == number) id = c["id"].asString();
    }
    return id;
}

int CallStory::DarkPixelsShown(HWND window) {
    static std::atomic<int> serial{0};
    RECT area{};
    if (!::GetWindowRect(window, &area)) return -1;
    // Where the display's picture tool can write: the build tree.
    const std::string path = test_paths::BuildDir() + "tests\\e2e\\shown-" + test_paths::ProcessTag() +
                             "-" + std::to_string(++serial) + ".png";
    // The shot is retried for up to 30 seconds; any failure here or in GDI+ returns -1 rather than
    // a count.
    if (!WaitUntil([&] { return hand_.Shoot(path, area); }, 30000)) return -1;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return -1;
    int dark = -1;
    {
        const std::wstring wide(path.begin(), path.end());
        Gdiplus::Bitmap picture(wide.c_str());
        if (picture.GetLastStatus() == Gdiplus::Ok) {
            dark = 0;
            for (UINT y = 0; y < picture.GetHeight(); ++y) {
                for (UINT x = 0; x < picture.GetWidth(); ++x) {
                    Gdiplus::Color c;
                    picture.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &c);
                    // A pixel counts as dark when its three channels sum below 288, for example
                    // 100, 90 and 90, which sum to 280.
                    dark += c.GetR() + c.GetG() + c.GetB() < 3 * 96;
                }
            }
        }
    }
    Gdiplus::GdiplusShutdown(token);
    ::DeleteFileA(path.c_str());
    return dark;
}

namespace {

// The account's file read from a copy, leaving the running program's handle
// and locks alone.
template <typename Read>
void ReadAccountFile(const std::string& file, const std::string& copyFolder, Read read) {
    static std::atomic<int> serial{0};
    const std::string copy = copyFolder + "account-copy-" + std::to_string(++serial) + ".db";
    // When the copy fails, read is never called, so StoredCalls gives no rows and
    // StoredContactCount gives 0.
    if (!::CopyFileA(file.c_str(), copy.c_str(), FALSE)) return;
    {
        ContactDatabase db;
        db.Open(copy.c_str());
        read(db);
    }
    ::DeleteFileA(copy.c_str());
}

}  // namespace

std::vector<userPhoneRecord> CallStory::StoredCalls(const std::string& account) const {
    std::vector<userPhoneRecord> rows;
    // The copy goes into start_->path(), and each call gets its own file name from the serial
    // counter.
    ReadAccountFile(ProgramFile(("local\\contact\\" + account + ".db").c_str()), start_->path(),
                    [&](ContactDatabase& db) {
                        for (const auto& r : db.GetCallRecords()) rows.push_back(*r);
                    });
    return rows;
}

size_t CallStory::StoredContactCount(const std::string& account) const {
    size_t count = 0;
    ReadAccountFile(ProgramFile(("local\\contact\\" + account + ".db").c_str()), start_->path(),
                    [&](ContactDatabase& db) { count = db.GetContacts().size(); });
    return count;
}
