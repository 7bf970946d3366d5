#include "GroupsConfFixture.h"

#include "../support/StandInSettings.h"
#include "../support/TempDir.h"
#include "../support/TestPaths.h"
#include "../support/WindowPicture.h"

#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "core/AppGlobals.h"
#include "core/ConfigFile.h"
#include "core/ServiceSettings.h"
#include "resources/resource.h"

#include <afx/CWinApp.h>

#include <cstdlib>
#include <functional>
#include <fstream>

StandIns& Services() {
    static StandIns services = StandInsWithSettings("tests\\groupsconf\\services", "groupsconf-settings", ProgramFolderKeys::Dropped);
    return services;
}

namespace {

// Called in both SetUp and TearDown, so settings one test writes never reach the next test's
// login.
void RemoveConfigIni() { ::DeleteFileA(GetConfigFilePath("config.ini").GetString()); }

// Press and release posted together (as PostClick does for the left
// button): the tree's own press handling waits for the release before it
// reports the click.
void PostRightClick(HWND hWnd, int x, int y) {
    // MAKELPARAM packs x into the low word and y into the high word, both in the tree's client
    // coordinates.
    const LPARAM at = MAKELPARAM(x, y);
    ::PostMessageA(hWnd, WM_MOUSEMOVE, 0, at);
    ::PostMessageA(hWnd, WM_RBUTTONDOWN, MK_RBUTTON, at);
    ::PostMessageA(hWnd, WM_RBUTTONUP, 0, at);
    PumpPending();
}

// The visible popup menu of this thread.
HWND PopupMenu() {
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM p) -> BOOL {
            // "#32768" is the system class of popup menus. GetClassNameA truncates longer names to
            // 15 characters, and none of those can equal it.
            char name[16] = {};
            ::GetClassNameA(h, name, sizeof name);
            if (std::string(name) == "#32768" && ::IsWindowVisible(h)) {
                *reinterpret_cast<HWND*>(p) = h;
                // FALSE stops the enumeration at the first visible menu; when there is none, found
                // stays null.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

bool RowRect(HWND tree, const std::string& name, RECT* rect) {
    const Json::Value rows = Snapshot(tree)["state"]["rows"];
    for (const Json::Value& row : rows) {
        // Rows are matched on their shown text and the first match wins, so with two rows of the
        // same text only the upper one is reachable.
        if (row["shows"].asString() == name) {
            *rect = RectOf(row);
            return true;
        }
    }
    return false;
}

}  // namespace

void GroupsConfTest::SetUp() {
    ASSERT_TRUE(Services().Ready()) << "the stand-ins of the test run are not there";
    Services().ResetState();
    Services().ClearFaults();
    Services().Post("/conference/reset", "{}");
    RemoveConfigIni();
    // Requests at or below a mark are ignored by GroupRequests, ConferenceRequests and
    // ConferenceConnects; an empty log gives 0, so every later record counts.
    accountMark_ = LastSeq("account");
    conferenceMark_ = LastSeq("conference");
}

void GroupsConfTest::TearDown() {
    if (host_ != nullptr) {
        // The host forgets its SIP core but leaves it running; the test ends
        // it, so that the next test's login makes the process's only core.
        LinphoneCore* core = g_core;
        if (host_->GetSafeHwnd() != nullptr) host_->DestroyWindow();
        // Cleared before the host is freed, so the application never holds a pointer to a
        // destroyed window.
        AfxGetApp()->m_pMainWnd = nullptr;
        host_.reset();
        g_core = nullptr;
        // The core was captured before the host went away and is destroyed last, after g_core is
        // cleared.
        if (core != nullptr) linphone_core_destroy(core);
    }
    PumpPending();
    Services().ClearFaults();
    RemoveConfigIni();
}

void GroupsConfTest::LogInAs(const char* account, const char* password, bool waitForGroups) {
    host_ = std::make_unique<CKestrinIMDlg>(nullptr);
    ASSERT_TRUE(host_->Create(CKestrinIMDlg::IDD, CWnd::GetDesktopWindow()));
    AfxGetApp()->m_pMainWnd = host_.get();
    ASSERT_NE(nullptr, Main());
    PumpPending();
    // Set before Login so the globals hold this account while the login runs.
    g_user = account;
    g_password = password;
    host_->Login(account, password);
    ASSERT_TRUE(PumpUntil(
        [this, waitForGroups] {
            return host_->IsLoggedIn() && Main()->IsWindowVisible() &&
                   (!waitForGroups || !Main()->IsLoginGroupReloadRunning());
        },
        30000))
        << "no login for " << account;
    // Where the login's own group reload ends, this test's requests start.
    accountMark_ = LastSeq("account");
}

// Unlike LogInAs, this reuses the existing host_, leaves accountMark_ where it is and reports a
// timeout as false instead of failing the test.
bool GroupsConfTest::LogIn(const char* account, const char* password, bool groups) {
    g_user = account;
    g_password = password;
    host_->Login(account, password);
    return PumpUntil(
        [&] {
            return host_->IsLoggedIn() && Main()->IsWindowVisible() && (!groups || !Main()->IsLoginGroupReloadRunning());
        },
        30000);
}

void GroupsConfTest::ChangeAccount() {
    Main()->SendMessage(WM_COMMAND, ID_SETTINGS_SWITCH_USER);
    Kestrin::UI::Dialogs::KNMessageBox* box = host_->GetLogoutBox();
    ASSERT_TRUE(box->IsWindowVisible());
    const CPoint ok = box->GetButton(Kestrin::UI::Dialogs::KNMessageBox::OkButton).m_rect.CenterPoint();
    ClickAt(box->GetSafeHwnd(), ok.x, ok.y);
    // The logout must have happened by the time the click returns; nothing is pumped between them.
    ASSERT_FALSE(host_->IsLoggedIn());
}

void GroupsConfTest::PressGroupTab() {
    // The count is taken before the click, so only a query caused by the tab press ends the wait.
    const size_t before = GroupRequests("query").size();
    // The tab bar's third tab: 53 x 38 at (115, 90) of the main window.
    ClickAt(Main()->GetSafeHwnd(), 140, 108);
    ASSERT_TRUE(PumpUntil([&] { return GroupRequests("query").size() > before; }, 15000)) << "no group query";
    ASSERT_TRUE(WaitForReload());
}

bool GroupsConfTest::WaitForReload() {
    return PumpUntil(
        [this] {
            const Json::Value page = Snapshot(Page()->GetSafeHwnd());
            // A reload ends only when both hold: the main window runs none, and the page has no
            // refresh pending.
            return !Main()->IsGroupReloadRunning() && !page["state"]["refreshPending"].asBool();
        },
        40000);
}

bool GroupsConfTest::WaitForGroupChange() {
    return PumpUntil([this] { return !Main()->IsGroupChangeRunning(); }, 40000);
}

std::vector<TreeRow> GroupsConfTest::Rows(HWND tree) {
    std::vector<TreeRow> rows;
    // The snapshot outlives the loop: its parts are references into it.
    const Json::Value snapshot = Snapshot(tree);
    for (const Json::Value& r : snapshot["state"]["records"]) {
        // Only records of kind 0 become rows; every other kind is skipped.
        if (r["kind"].asInt() != 0) continue;
        rows.push_back(TreeRow{r["name"].asString(), r["number"].asString(), r["status"].asString()});
    }
    return rows;
}

std::vector<std::string> GroupsConfTest::Names(HWND tree) {
    std::vector<std::string> names;
    for (const TreeRow& row : Rows(tree)) names.push_back(row.name);
    return names;
}

bool GroupsConfTest::ClickRow(HWND tree, const std::string& name, int xFromRight) {
    RECT r{};
    if (!RowRect(tree, name, &r)) return false;
    // A negative offset clicks the row's centre. Otherwise, for a row with right 300 and bottom 40
    // and an offset of 20, the click lands at (280, 25).
    if (xFromRight < 0) {
        PostClick(tree, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    } else {
        // The action picture sits at the row's right end, toward its bottom.
        PostClick(tree, r.right - xFromRight, r.bottom - 15);
    }
    return true;
}

bool GroupsConfTest::DoubleClickRow(HWND tree, const std::string& name) {
    RECT r{};
    if (!RowRect(tree, name, &r)) return false;
    PostDoubleClick(tree, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}

bool GroupsConfTest::RightClickRow(HWND tree, const std::string& name) {
    RECT r{};
    if (!RowRect(tree, name, &r)) return false;
    PostRightClick(tree, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}

void GroupsConfTest::Shot(HWND window, const char* name) {
    const char* dir = std::getenv("VONARI_SHOT_DIR");
    // Without a non-empty VONARI_SHOT_DIR this does nothing. The window is raised without moving,
    // sizing or activating it, so the picture shows it uncovered.
    if (dir == nullptr || *dir == '\0') return;
    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PumpPending();
    SaveShotIfAsked(window, name);
}

int GroupsConfTest::LeftmostTextInk(HWND tree) {
    const WindowPicture picture(tree, PRF_CLIENT);
    // Starts at the width, which is also the result when no pixel is dark. The inner loop stops at
    // the best column so far, so each row checks only pixels left of it.
    int leftmost = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < leftmost; ++x) {
            const COLORREF c = picture.PixelAt(x, y);
            // Dark means all three channels below 128.
            if (GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) leftmost = x;
        }
    }
    return leftmost;
}

void GroupsConfTest::ClickButton(HWND window, int index) {
    // A button joins the window's probe when first drawn: a window just shown
    // may not have painted yet, and a person clicks only what is on screen.
    Json::Value button;
    PumpUntil(
        [&] {
            button = ControlOf(Snapshot(window), "button", index);
            return button.isObject();
        },
        10000);
    ASSERT_TRUE(button.isObject()) << "no button " << index;
    const RECT r = RectOf(button);
    // A zero-width rectangle means the button is in the probe but not shown.
    ASSERT_LT(r.left, r.right) << "button " << index << " is hidden";
    ClickAt(window, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void GroupsConfTest::ChooseFromMenu(const std::string& row, int position) {
    HWND page = Page()->GetSafeHwnd();
    std::vector<std::function<void(HWND)>> steps{[page, position](HWND) {
        // Down is sent position + 1 times before Enter, so position 2 sends three Downs.
        for (int i = 0; i <= position; ++i) PostKey(page, VK_DOWN);
        PostKey(page, VK_RETURN);
    }};
    ScriptedSteps keys(&PopupMenu, steps);
    ASSERT_TRUE(RightClickRow(PageTree(), row));
    // Done stays false when no popup menu appeared during the right-click, so the steps never ran.
    EXPECT_TRUE(keys.Done()) << "the menu did not open";
    PumpPending();
}

int GroupsConfTest::LastSeq(const std::string& party) const {
    const std::vector<Json::Value> records = Services().LogRecords(party);
    // 0 when the party has logged nothing, so every record counts as new.
    return records.empty() ? 0 : records.back()["seq"].asInt();
}

std::vector<Json::Value> GroupsConfTest::GroupRequests(const std::string& operation) const {
    std::vector<Json::Value> out;
    for (const Json::Value& r : Services().RequestsFor("account", "/Application/vonari/confgroup.jsp")) {
        if (r["seq"].asInt() <= accountMark_) continue;
        // Kept in log order; the oper_type in the request body picks query, update and so on.
        if (r["body_json"]["oper_type"].asString() == operation) out.push_back(r);
    }
    return out;
}

std::vector<Json::Value> GroupsConfTest::ConferenceRequests(const std::string& typeName) const {
    std::vector<Json::Value> out;
    for (const Json::Value& r : Services().LogRecords("conference", "message")) {
        // Only incoming messages logged after the conference mark count.
        if (r["seq"].asInt() <= conferenceMark_ || r["dir"].asString() != "in") continue;
        if (r["type_name"].asString() == typeName) out.push_back(r);
    }
    return out;
}

size_t GroupsConfTest::ConferenceConnects() const {
    size_t count = 0;
    for (const Json::Value& r : Services().LogRecords("conference", "connect")) {
        if (r["seq"].asInt() > conferenceMark_) ++count;
    }
    return count;
}

std::vector<std::string> GroupsConfTest::GroupIdsOnService(const std::string& account) const {
    std::vector<std::string> ids;
    const Json::Value state = Services().GetJson("/state/account?number=" + account);
    for (const Json::Value& g : state["groups"]) ids.push_back(g["group_id"].asString());
    return ids;
}

bool GroupsConfTest::NoticeShown() const { return host_->GetNoticeBox()->IsWindowVisible() != FALSE; }

std::string GroupsConfTest::NoticeText() const { return std::string(host_->GetNoticeBox()->GetLine(0)); }

void GroupsConfTest::HideNotice() {
    host_->GetNoticeBox()->ShowWindow(SW_HIDE);
    PumpPending();
}

std::string GroupsConfTest::StatusOf(const std::string& number) const {
    for (const TreeRow& row : Rows(MemberTree())) {
        if (row.number == number) return row.status;
    }
    // The fallback lets WaitForStatus keep polling while the row is missing.
    return "(no row)";
}

bool GroupsConfTest::WaitForStatus(const std::string& number, const std::string& status, DWORD ms) {
    // Capturing by reference holds because PumpUntil returns before this frame ends.
    return PumpUntil([&] { return StatusOf(number) == status; }, ms);
}
