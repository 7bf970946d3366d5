#include "SubscriberStory.h"

#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

// These are defined here for the extern declarations in the header; the stories log in with this
// pair.
const char kDemo[] = "13800138000";
const char kDemoPassword[] = "123456";

namespace {

// The child of the login window that holds the account field.
HWND ChildHolding(HWND parent, int controlId) {
    // Only the parent's direct children are walked, in z-order, and each one is asked only about
    // its own direct child with that id, so a field nested deeper is not found.
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgItem(child, controlId) != nullptr) return child;
    }
    return nullptr;
}

// The search goes depth first through the child snapshots at any depth; captions are compared
// exactly, so the caller passes text that is already converted, as WindowShowing does.
bool HasPanel(const Json::Value& snapshot, const std::string& text) {
    for (const Json::Value& c : snapshot["state"]["controls"]) {
        if (c["caption"].asString() == text) return true;
    }
    for (const Json::Value& child : snapshot["children"]) {
        if (HasPanel(child, text)) return true;
    }
    return false;
}

}  // namespace

void SubscriberStory::SetUp() {
    // Each part of the suite runs beside the others against stand-ins of its own.
    const char* runDir = std::getenv("VONARI_E2E_SERVICES");
    // An empty VONARI_E2E_SERVICES is treated like an unset one and falls back to the default
    // folder.
    services_ = std::make_unique<StandIns>(
        StandIns::InBuildDir(runDir != nullptr && *runDir ? runDir : "tests\\e2e\\services"));
    ASSERT_TRUE(services_->Ready());
    ASSERT_EQ(200, services_->Post("/sip/reset", "{}"));
    ASSERT_TRUE(services_->ClearFaults());
    ASSERT_TRUE(services_->ResetState());
    services_->MarkLogs();
    folder_ = std::make_unique<ProgramFolderCopy>(services_->ServiceIniLines());
    ASSERT_TRUE(folder_->Ok());
    start_ = std::make_unique<TempDir>("start");
}

std::unique_ptr<ProgramRun> SubscriberStory::Start() {
    // Each run starts the copied exe with start_ as its start folder, not the program's own
    // folder.
    auto run = std::make_unique<ProgramRun>(folder_->Exe(), start_->path());
    // This is an EXPECT, so a failed start is recorded but the run is still handed back to the
    // caller.
    EXPECT_TRUE(run->Started());
    return run;
}

Json::Value SubscriberStory::Probe(HWND window) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(ProbeSnapshot(window));
    // Parse errors are dropped; callers tell a usable snapshot apart by testing isObject on it.
    Json::parseFromStream(builder, in, &value, &errors);
    return value;
}

Json::Value SubscriberStory::ControlCaptioned(const Json::Value& snapshot, const char* kind,
                                              const std::string& caption) {
    for (const Json::Value& c : snapshot["state"]["controls"]) {
        // The kind must match exactly and the caption is converted with Utf8 first; the first
        // match is returned.
        if (c["kind"].asString() == kind && c["caption"].asString() == Utf8(caption)) return c;
    }
    return Json::Value();
}

POINT SubscriberStory::OnScreen(HWND window, const Json::Value& rect) {
    // The rect is [left, top, right, bottom] in client coordinates: [10,20,110,60] gives (60,40),
    // which is then mapped to the screen.
    POINT at{(rect[0].asInt() + rect[2].asInt()) / 2, (rect[1].asInt() + rect[3].asInt()) / 2};
    ::ClientToScreen(window, &at);
    return at;
}

POINT SubscriberStory::CentreOnScreen(HWND child) {
    // GetWindowRect already gives screen coordinates, so no mapping is needed, unlike OnScreen.
    RECT r{};
    ::GetWindowRect(child, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

HWND SubscriberStory::WindowShowing(const ProgramRun& run, const std::string& text) {
    const std::string shown = Utf8(text);
    return WindowWhere(run, [&](const Json::Value& snapshot) { return HasPanel(snapshot, shown); });
}

// Each window that is tried costs one probe round trip; the first one that passes wins.
HWND SubscriberStory::WindowWhere(const ProgramRun& run, const std::function<bool(const Json::Value&)>& test) {
    return ShownTopWindow(run, [&](HWND h) { return test(Probe(h)); });
}

HWND SubscriberStory::ShownTopWindow(const ProgramRun& run, const std::function<bool(HWND)>& test) {
    // The search travels through the LPARAM because the EnumWindows callback is a lambda with no
    // captures.
    struct Search {
        DWORD pid;
        const std::function<bool(HWND)>* test;
        HWND found;
    } search{run.ProcessId(), &test, nullptr};
    ::EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(h, &pid);
            // Returning FALSE stops the enumeration, so the first passing window in EnumWindows
            // order is the result.
            if (pid != s->pid || !::IsWindowVisible(h) || !(*s->test)(h)) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND SubscriberStory::FoundIn(const Json::Value& snapshot, const std::function<bool(const Json::Value&)>& test) {
    // A null snapshot, as a probe that did not answer gives, yields nullptr.
    if (!snapshot.isObject()) return nullptr;
    if (test(snapshot)) {
        // The "hwnd" field holds hex text, so "1A2B" becomes handle 0x1A2B.
        return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(snapshot["hwnd"].asString(), nullptr, 16)));
    }
    for (const Json::Value& child : snapshot["children"]) {
        if (HWND found = FoundIn(child, test)) return found;
    }
    return nullptr;
}

bool SubscriberStory::RowOf(HWND tree, const std::string& name, POINT* at) {
    Json::Value row;
    // The loop does not stop at a match, so the last row showing the name wins, and once found the
    // row is kept between retries.
    if (!WaitUntil([&] {
            const Json::Value snapshot = Probe(tree);
            for (const Json::Value& r : snapshot["state"]["rows"]) {
                if (r["shows"].asString() == Utf8(name)) row = r;
            }
            return row.isObject();
        })) {
        return false;
    }
    *at = OnScreen(tree, row["rect"]);
    return true;
}

// Only the children at any depth are checked, never the snapshot's own id.
bool SubscriberStory::HasChildId(const Json::Value& snapshot, int id) {
    for (const Json::Value& child : snapshot["children"]) {
        if (child["id"].asInt() == id || HasChildId(child, id)) return true;
    }
    return false;
}

namespace {
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
}

std::string SubscriberStory::RunValue() {
    // The eight extra bytes leave room for the quotes around a full path, and one byte stays free
    // for the terminator. A missing value, a value that is not REG_SZ or a read error all give an
    // empty string.
    char value[MAX_PATH + 8] = {};
    DWORD size = sizeof value - 1;
    if (::RegGetValueA(HKEY_CURRENT_USER, kRunKey, "Vonari", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
        return std::string();
    }
    return value;
}

void SubscriberStory::RemoveOwnRunValue() {
    // The value is deleted only when it names this copy's quoted exe (case ignored), so a value
    // pointing elsewhere stays; with no folder_ nothing happens.
    if (!folder_ || ::lstrcmpiA(RunValue().c_str(), ("\"" + folder_->Exe() + "\"").c_str()) != 0) return;
    HKEY run = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &run) == ERROR_SUCCESS) {
        ::RegDeleteValueA(run, "Vonari");
        ::RegCloseKey(run);
    }
}

bool SubscriberStory::OnScreenWhole(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
    // Clear of the tray's little window at the top left as well.
    const int x = std::max(200L, std::min(r.left, static_cast<LONG>(screenW) - (r.right - r.left)));
    const int y = std::max(60L, std::min(r.top, static_cast<LONG>(screenH) - (r.bottom - r.top)));
    return MoveTo(window, x, y);
}

bool SubscriberStory::MoveTo(HWND window, int x, int y) {
    RECT r{};
    ::GetWindowRect(window, &r);
    // A window already in place counts as moved; otherwise the size, z-order and activation are
    // left alone and the wait confirms the new place.
    if (x == r.left && y == r.top) return true;
    ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return WaitUntil([&] {
        ::GetWindowRect(window, &r);
        return r.left == x && r.top == y;
    });
}

// The items are measured from the bottom: a 126-high menu with 6 items gives items 20 high, so
// fromBottom 5 clicks at bottom-113, the top item's centre.
bool SubscriberStory::PickMenuItem(const ProgramRun& run, int items, int fromBottom) {
    // The popup menu the run has open, if any.
    const auto OpenMenu = [](const ProgramRun& of) {
        return ShownTopWindow(of, [](HWND h) {
            char cls[32] = {};
            ::GetClassNameA(h, cls, sizeof cls);
            // "#32768" is the system class of popup menus.
            return std::string(cls) == "#32768";
        });
    };
    HWND menu = nullptr;
    // The pick counts as done only after the click makes the menu disappear.
    if (!WaitUntil([&] { return (menu = OpenMenu(run)) != nullptr; })) return false;
    RECT r{};
    ::GetWindowRect(menu, &r);
    const int border = 3;
    const int itemHeight = (r.bottom - r.top - 2 * border) / items;
    const POINT at{(r.left + r.right) / 2, r.bottom - border - itemHeight * fromBottom - itemHeight / 2};
    return hand_.Click(at) && WaitUntil([&] { return OpenMenu(run) == nullptr; });
}

bool SubscriberStory::ClickOn(HWND target, POINT at, bool twice) {
    // The advertisement window shows itself a while after the login, in
    // front and over the middle of the screen. Wine stacks it above even the
    // program's topmost windows on the display while the window manager's
    // order says otherwise, so where it lies over the point the hand closes
    // it first, as a user would.
    struct Search {
        DWORD pid;
        HWND mine;
        POINT at;
        HWND found;
    } search{0, ::GetAncestor(target, GA_ROOT), at, nullptr};
    ::GetWindowThreadProcessId(target, &search.pid);
    ::EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(h, &pid);
            char title[32] = {};
            ::GetWindowTextA(h, title, sizeof title);
            RECT r{};
            ::GetWindowRect(h, &r);
            // The window must belong to the target's process, must not be the target's own root,
            // and must be visible, carry exactly that title and contain the point.
            if (pid != s->pid || h == s->mine || !::IsWindowVisible(h) || std::string(title) != "Vonari资讯" ||
                !::PtInRect(&r, s->at)) {
                return TRUE;
            }
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    // When that window cannot be closed, the click is not made and the failure is recorded.
    if (search.found != nullptr) {
        HWND advert = search.found;
        if (!ClickIndexed(advert, "button", KNWebAdvDialog::CloseButton) ||
            !WaitUntil([&] { return !::IsWindowVisible(advert); })) {
            ADD_FAILURE() << "the advertisement window over the point would not close";
            return false;
        }
    }
    // What a person sees there is the window they click.
    hand_.ExpectUnderPointer(
        reinterpret_cast<UINT_PTR>(::GetPropA(::GetAncestor(target, GA_ROOT), "__wine_x11_whole_window")));
    return twice ? hand_.DoubleClick(at) : hand_.Click(at);
}

bool SubscriberStory::ClickCaptioned(HWND window, const char* kind, const std::string& caption) {
    Json::Value control;
    // The probing is repeated until a control with that kind and caption shows up.
    if (!WaitUntil([&] {
            control = ControlCaptioned(Probe(window), kind, caption);
            return control.isObject();
        })) {
        ADD_FAILURE() << "no " << kind << " captioned " << Utf8(caption);
        return false;
    }
    return ClickOn(window, OnScreen(window, control["rect"]));
}

bool SubscriberStory::ClickIndexed(HWND window, const char* kind, int index) {
    Json::Value control;
    if (!WaitUntil([&] {
            const Json::Value snapshot = Probe(window);
            for (const Json::Value& c : snapshot["state"]["controls"]) {
                // The last control with that kind and index wins; on a timeout a fresh probe lists
                // every kind#index for the message.
                if (c["kind"].asString() == kind && c["index"].asInt() == index) control = c;
            }
            return control.isObject();
        })) {
        std::string present;
        const Json::Value snapshot = Probe(window);
        for (const Json::Value& c : snapshot["state"]["controls"]) {
            present += " " + c["kind"].asString() + "#" + std::to_string(c["index"].asInt());
        }
        ADD_FAILURE() << "no " << kind << " number " << index << "; there are" << present;
        return false;
    }
    return ClickOn(window, OnScreen(window, control["rect"]));
}

int SubscriberStory::ControlState(HWND window, const char* kind, const std::string& caption) {
    // Only one probe is taken, with no waiting; -1 for an absent control lets callers such as
    // Ticked keep retrying.
    const Json::Value control = ControlCaptioned(Probe(window), kind, caption);
    return control.isObject() ? control["state"].asInt() : -1;
}

bool SubscriberStory::TypeInto(HWND edit, const std::string& text) {
    // The field is cleared and typed into only if the click got through.
    return ClickOn(edit, CentreOnScreen(edit)) && hand_.ClearField() && hand_.Type(text);
}

namespace {

std::string Describe(HWND h) {
    // A null handle reads "none"; the title and class are cut to their buffer sizes.
    if (h == nullptr) return std::string("none");
    char title[128] = {}, cls[64] = {};
    ::GetWindowTextA(h, title, sizeof title);
    ::GetClassNameA(h, cls, sizeof cls);
    return "\"" + std::string(title) + "\" [" + cls + "]";
}

}  // namespace

std::string SubscriberStory::MouseTarget(POINT at) {
    HWND under = ::WindowFromPoint(at);
    POINT pointer{};
    ::GetCursorPos(&pointer);
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    HWND capture = nullptr;
    // The capture stays null when no window lies under the point or the thread query fails.
    if (under != nullptr && ::GetGUIThreadInfo(::GetWindowThreadProcessId(under, nullptr), &info)) {
        capture = info.hwndCapture;
    }
    return "pointer at " + std::to_string(pointer.x) + "," + std::to_string(pointer.y) + ", under " +
           std::to_string(at.x) + "," + std::to_string(at.y) + " " + Describe(under) + ", its thread's capture " +
           Describe(capture);
}

std::string SubscriberStory::KeyboardTarget() {
    const auto describe = Describe;
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    HWND foreground = ::GetForegroundWindow();
    HWND focus = nullptr;
    // The focus stays null when no window is in front or the thread query fails.
    if (foreground != nullptr && ::GetGUIThreadInfo(::GetWindowThreadProcessId(foreground, nullptr), &info)) {
        focus = info.hwndFocus;
    }
    return "foreground " + describe(foreground) + ", focus " + describe(focus);
}

bool SubscriberStory::DisplayKeysReachTheProgram() {
    // This is true once the display's focused window has a WM_CLASS mentioning vonari.exe, checked
    // with xdotool and xprop through the hand's shell.
    return WaitUntil([&] { return hand_.Shell("xprop -id \"$(xdotool getwindowfocus)\" WM_CLASS | grep -q vonari.exe"); });
}

void SubscriberStory::TypeLoginByHand(ProgramRun& run, const std::string& account, const std::string& password,
                                      HWND* page) {
    HWND login = run.WaitForWindow("登录", true);
    ASSERT_NE(nullptr, login) << "no login window";
    *page = ChildHolding(login, 1003);
    ASSERT_NE(nullptr, *page);
    HWND accountField = ::GetDlgItem(*page, 1003);
    HWND passwordField = ::GetDlgItem(*page, 1004);
    ASSERT_TRUE(TypeInto(accountField, account));
    ASSERT_TRUE(TypeInto(passwordField, password));
    // What the hand typed is what the fields hold.
    ASSERT_TRUE(WaitUntil([&] {
        const Json::Value snapshot = Probe(*page);
        bool accountOk = false, passwordOk = false;
        // A std::function is used so the lambda can call itself on each child.
        std::function<void(const Json::Value&)> find = [&](const Json::Value& w) {
            if (w["id"].asInt() == 1003 && w["text"].asString() == account) accountOk = true;
            // A password field shows the probe only its length.
            if (w["id"].asInt() == 1004 && w["length"].asInt() == static_cast<int>(password.size())) {
                passwordOk = true;
            }
            for (const Json::Value& c : w["children"]) find(c);
        };
        find(snapshot);
        return accountOk && passwordOk;
    })) << "the typed account and password did not reach the fields";
}

void SubscriberStory::LogInByHand(ProgramRun& run, const std::string& account, const std::string& password) {
    HWND page = nullptr;
    // ASSERT_NO_FATAL_FAILURE stops here too, because a failed assertion inside the helper only
    // returns from the helper.
    ASSERT_NO_FATAL_FAILURE(TypeLoginByHand(run, account, password, &page));
    ASSERT_TRUE(ClickCaptioned(page, "button", "登录"));
}

void SubscriberStory::ShootIfAsked(const char* name, HWND window) {
    char folder[MAX_PATH] = {};
    const DWORD n = ::GetEnvironmentVariableA("VONARI_E2E_SHOTS", folder, sizeof folder);
    // When the variable is unset, empty, or too long for the buffer, no picture is taken.
    if (n == 0 || n >= sizeof folder) return;
    std::string path = folder;
    if (path.back() != '\\') path += '\\';
    // On a bare display Wine keeps its tray icons in a little window at the
    // top left: the pictured window moves clear of it.
    RECT area{};
    ::GetWindowRect(window, &area);
    // The window is moved only when both its left edge is under 200 and its top is under 60; the
    // wait refreshes the area, so the picture uses the new place.
    if (area.left < 200 && area.top < 60) {
        ::SetWindowPos(window, nullptr, 200, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(WaitUntil([&] {
            ::GetWindowRect(window, &area);
            return area.left == 200 && area.top == 60;
        }));
    }
    EXPECT_TRUE(WaitUntil([&] { return hand_.Shoot(path + name + ".png", area); }, 30000)) << "no picture of " << name;
}
