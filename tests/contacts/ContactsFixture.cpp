/*
 * Sets up and drives the contacts tests. SetUp resets the shared services, deletes the config file
 * and all three accounts' databases, and routes shell launches to a recorder. TearDown closes the
 * host and its SIP core, then removes the recorder and the files. A test calls MakeHost and then
 * LogIn, which pumps messages until the login's synchronisation ends and, when polling was asked
 * for, restarts the account workers with an immediate poll. The input helpers post mouse and key
 * messages and pump the queue, so controls get input through their own handlers. Tree contents are
 * read back from probe snapshots as UTF-8.
 */
#include "ContactsFixture.h"

#include "../support/StandInSettings.h"
#include "../support/TempDir.h"
#include "../support/TestPaths.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "core/AppGlobals.h"
#include "core/ConfigFile.h"
#include "core/ContactDatabase.h"
#include "core/ServiceSettings.h"

#include <afx/CWinApp.h>

#include <commctrl.h>

#include <fstream>

const char kRich[] = "13800138000";
const char kRichPassword[] = "123456";
const char kEmpty[] = "13700137000";
const char kEmptyPassword[] = "111111";
const char kSingle[] = "13900139000";
const char kSinglePassword[] = "654321";

// The function-local static is built once, on first use, and every test shares it; SetUp resets
// its state instead of making a new one.
StandIns& Services() {
    static StandIns services = StandInsWithSettings("tests\\contacts\\services", "contacts-settings", ProgramFolderKeys::Dropped);
    return services;
}

// With length -1 the first call counts the terminating null, so L"ab" gives n = 3 and a 2-byte
// string. The second call writes all n bytes, its null landing on the string's own terminator. A
// failed count (n = 0) or empty input (n = 1) returns an empty string without the second call.
std::string Utf8(const wchar_t* text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    return out;
}

// Each GBK string is widened through CString and then encoded by the overload above.
Names Utf8(const Names& gbk) {
    Names out;
    for (const std::string& text : gbk) out.push_back(Utf8(CString(text.c_str())));
    return out;
}

// tm counts years from 1900 and months from 0, so Set(2024, 6, 5, 12, 0) stores tm_year 124 and
// tm_mon 5. tm_isdst -1 lets _mktime64 decide daylight saving for that local time.
void FixedClock::Set(int year, int month, int day, int hour, int minute, int second) {
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    now = _mktime64(&local);
}

// ---- the fixture

void ContactsTest::SetUp() {
    // A fatal assertion here skips the test body when the services are absent.
    ASSERT_TRUE(Services().Ready()) << "the stand-ins of the test run are not there";
    Services().ResetState();
    Services().ClearFaults();
    // Each test reads only the requests it caused.
    Services().MarkLogs();
    ::DeleteFileA(GetConfigFilePath("config.ini"));
    // All three accounts' databases are removed, so a login finds only what the test seeds.
    for (const char* account : {kRich, kEmpty, kSingle}) RemoveDatabase(account);
    // The seam stays in place until TearDown, after the host is gone.
    shellSeam_ = std::make_unique<CScopedSeam<IShellLauncher>>(&shell_);
}

void ContactsTest::TearDown() {
    // The host is closed and its pending messages handled before the shell seam goes, so launches
    // made while closing still reach the recorder.
    CloseHost();
    PumpPending();
    shellSeam_.reset();
    ::DeleteFileA(GetConfigFilePath("config.ini"));
    for (const char* account : {kRich, kEmpty, kSingle}) RemoveDatabase(account);
}

void ContactsTest::CloseHost() {
    if (host_ == nullptr) return;
    // The host forgets its SIP core but leaves it running; the test ends
    // it, so that the next test's login makes the process's only core.
    LinphoneCore* core = g_core;
    if (host_->GetSafeHwnd() != nullptr) host_->DestroyWindow();
    // Without this, the application would keep pointing at the destroyed window.
    AfxGetApp()->m_pMainWnd = nullptr;
    host_.reset();
    g_core = nullptr;
    if (core != nullptr) linphone_core_destroy(core);
}

// poll_ is kept for LogIn. A failed ASSERT here returns only from MakeHost, so callers go on with
// whatever host exists.
void ContactsTest::MakeHost(bool poll) {
    poll_ = poll;
    host_ = std::make_unique<CKestrinIMDlg>(nullptr);
    ASSERT_TRUE(host_->Create(CKestrinIMDlg::IDD, CWnd::GetDesktopWindow()));
    AfxGetApp()->m_pMainWnd = host_.get();
    ASSERT_NE(nullptr, Main());
    ASSERT_NE(nullptr, Inside(Main()).AccountWorkers());
    PumpPending();
}

void ContactsTest::SetWorkerTiming(bool pollAtOnce) {
    // The waits of the workers are the service's business, not the test's:
    // short, and the poll only when the test starts it.
    AccountWorkerTiming timing;
    // Without an immediate poll, the first poll waits 3600 * 1000 ms (one hour), so it never fires
    // during a test.
    timing.sysMsgFirstWaitMs = pollAtOnce ? 0 : 3600 * 1000;
    timing.downloadWaitMs = 0;
    timing.refillWaitMs = 0;
    Inside(Main()).AccountWorkers()->SetTiming(timing);
}

bool ContactsTest::LogIn(const char* account, const char* password) {
    // The counters are read before the login, so the waits below look for increases this login
    // caused, even after an earlier login.
    const int syncs = Main()->SyncsFinished();
    const int polls = Main()->PollsDelivered();
    g_user = account;
    g_password = password;
    SetWorkerTiming(false);
    host_->Login(account, password);
    // Waits up to 30000 ms for all four conditions at once; the failure message reports each one.
    if (!PumpUntil(
            [&] {
                return host_->IsLoggedIn() && Main()->IsWindowVisible() && Main()->SyncsFinished() > syncs &&
                       !Main()->IsLoginGroupReloadRunning();
            },
            30000)) {
        ADD_FAILURE() << "the login did not end: logged in " << host_->IsLoggedIn() << ", window shown "
                      << Main()->IsWindowVisible() << ", syncs " << Main()->SyncsFinished() << " (from " << syncs
                      << "), group reload running " << Main()->IsLoginGroupReloadRunning();
        return false;
    }
    if (!poll_) return true;
    // The poll's reply and the synchronisation's refill race each other in
    // the program; here the poll comes second, so that what it writes is
    // what the test reads (tests that want the other order refill after).
    Inside(Main()).AccountWorkers()->Stop();
    SetWorkerTiming(true);
    if (!Inside(Main()).AccountWorkers()->StartSysMsgPoll()) return false;
    if (PumpUntil([&] { return Main()->PollsDelivered() > polls; }, 30000)) return true;
    ADD_FAILURE() << "no poll was delivered";
    return false;
}

void ContactsTest::LogOut() {
    host_->Logout();
    PumpPending();
}

std::string ContactsTest::DatabasePath(const char* account) {
    // For kRich this is <app directory>local\contact\13800138000.db.
    return (GetAppDirectory() + "local\\contact\\" + account + ".db").GetString();
}

// DeleteFileA's result is ignored, so a missing file is fine.
void ContactsTest::RemoveDatabase(const char* account) { ::DeleteFileA(DatabasePath(account).c_str()); }

void ContactsTest::SeedContacts(const char* account, const std::vector<userPhone>& contacts) {
    ContactDatabase db;
    db.Open(DatabasePath(account).c_str());
    // The first failed store returns from this helper and leaves the remaining contacts unwritten.
    for (const userPhone& contact : contacts) ASSERT_EQ(db.AddContactChecked(contact), ContactSave::Stored);
}

void ContactsTest::SeedRecords(const char* account, const std::vector<std::vector<std::string>>& records) {
    ContactDatabase db;
    db.Open(DatabasePath(account).c_str());
    for (const auto& r : records) {
        // Each record needs six fields in order. The type goes through atoi, so a non-number
        // becomes 0.
        db.AddCallRecord(r[0].c_str(), std::atoi(r[1].c_str()), r[2].c_str(), r[3].c_str(), r[4].c_str(),
                         r[5].c_str());
    }
}

// ---- driving

void ContactsTest::ClickTab(int tab) { ClickAt(Main()->GetSafeHwnd(), 5 + 55 * tab + 26, 109); }

std::vector<TreeEntry> ContactsTest::Entries(HWND tree) {
    std::vector<TreeEntry> entries;
    const Json::Value snapshot = Snapshot(tree);
    for (const Json::Value& r : snapshot["state"]["records"]) {
        // Only records of kind 0 are entries; the group node is skipped.
        if (r["kind"].asInt() != 0) continue;
        TreeEntry e;
        e.kind = r["entryKind"].asInt();
        e.name = r["name"].asString();
        e.number = r["number"].asString();
        e.status = r["status"].asString();
        e.caption1 = r["caption1"].asString();
        e.caption4 = r["caption4"].asString();
        entries.push_back(e);
    }
    return entries;
}

std::vector<std::string> ContactsTest::EntryNames(HWND tree) {
    std::vector<std::string> names;
    for (const TreeEntry& e : Entries(tree)) names.push_back(e.name);
    return names;
}

void ContactsTest::ClickTree(HWND tree, int x, int y) { PostClick(tree, x, y); }

void ContactsTest::RightClickAndChoose(HWND tree, int x, int y, int item) {
    const LPARAM at = MAKELPARAM(x, y);
    ::PostMessageA(tree, WM_MOUSEMOVE, 0, at);
    ::PostMessageA(tree, WM_RBUTTONDOWN, MK_RBUTTON, at);
    ::PostMessageA(tree, WM_RBUTTONUP, 0, at);
    // Waiting in the queue for the menu's own loop.
    HWND owner = ::GetParent(tree);
    // The first VK_DOWN highlights item 0, so item 1 posts two downs and then Return. An item of
    // -1 posts no downs and Escape.
    for (int i = 0; i <= item; ++i) ::PostMessageA(owner, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageA(owner, WM_KEYDOWN, item >= 0 ? VK_RETURN : VK_ESCAPE, 0);
    PumpPending();
}

// The y coordinate lands 10 pixels into the row, e.g. row 2 at 2 * kRowHeight + 10.
void ContactsTest::SelectRow(int row) {
    // Left of the icons, on the row's name.
    ClickTree(ContactTree(), 60, row * CContact::kRowHeight + 10);
}

void ContactsTest::ReleaseKeyIn(HWND window, UINT vk) {
    // In the key-up lParam, the repeat count is 1, the scan code sits in bits 16-23, and
    // 0xC0000000 sets the previous-state and transition bits.
    const UINT scan = ::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    ::PostMessageA(window, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
    PumpPending();
}

void ContactsTest::PressKey(HWND window, UINT vk) {
    // Bits 30 and 31 stay clear, as for a fresh press.
    const UINT scan = ::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    ::PostMessageA(window, WM_KEYDOWN, vk, 1 | (scan << 16));
    PumpPending();
    ReleaseKeyIn(window, vk);
}

void ContactsTest::TypeSearch(const char* ascii) {
    HWND box = Inside(Page()).SearchBox().GetSafeHwnd();
    ::SetFocus(box);
    for (const char* c = ascii; *c != '\0'; ++c) {
        // The low byte is the key. The shift state in the high byte is dropped, because WM_CHAR
        // carries the shifted character itself.
        const SHORT key = ::VkKeyScanA(*c);
        const UINT vk = LOBYTE(key);
        const UINT scan = ::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
        // The character as the key's translation brings it (shifted ones
        // too), then the key's release.
        ::PostMessageA(box, WM_CHAR, static_cast<unsigned char>(*c), 1 | (scan << 16));
        PumpPending();
        ReleaseKeyIn(box, vk);
    }
}

void ContactsTest::PasteSearch(const wchar_t* text) {
    HWND box = Inside(Page()).SearchBox().GetSafeHwnd();
    ::SetFocus(box);
    ::SetWindowTextW(box, text);
    // The text is set in one step, and only V's release is posted, with no press or Ctrl.
    ReleaseKeyIn(box, 'V');
}

void ContactsTest::FillEditor(const wchar_t* name, const wchar_t* number) {
    ::SetWindowTextW(Inside(Editor()).NameEdit().GetSafeHwnd(), name);
    ::SetWindowTextW(Inside(Editor()).NumberEdit().GetSafeHwnd(), number);
    PumpPending();
}

void ContactsTest::ClickEditorButton(int index) {
    // The button's rectangle is in the editor's client coordinates, and its centre is clicked.
    const CRect r = Editor()->GetButton(index).m_rect;
    ClickAt(Editor()->GetSafeHwnd(), r.CenterPoint().x, r.CenterPoint().y);
    WaitForBookWrites();
}

void ContactsTest::WaitForBookWrites() {
    ContactDatabase* book = Main()->GetContactDatabase();
    // Editor() is evaluated again on each check because the editor may be gone. EXPECT lets the
    // test go on after a timeout.
    EXPECT_TRUE(PumpUntil([&] { return !book->WritesPending() && (Editor() == nullptr || !Editor()->IsContactSaving()); }, 30000))
        << "a book write never landed";
    PumpPending();
}

// Only the box's first line is read.
std::string ContactsTest::NoticeText() { return Utf8(host_->GetNoticeBox()->GetLine(0)); }

// IsWindowVisible returns a BOOL, so it is compared with FALSE.
bool ContactsTest::NoticeShown() { return host_->GetNoticeBox()->IsWindowVisible() != FALSE; }

void ContactsTest::HideNotice() {
    host_->GetNoticeBox()->ShowWindow(SW_HIDE);
    PumpPending();
}
