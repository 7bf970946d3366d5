/*
 * Implements the CallingTest fixture and its helpers. SetUp resets the services, removes the
 * previous test's config, contact database and SIP settings, then writes fresh SIP settings and
 * installs the shell and network seams. StartLoggedIn then creates the host dialog and logs in,
 * and waits for the login's contact download to end. The helpers read the dial pad through fresh
 * probe snapshots and drive it with posted clicks and keystrokes. They steer calls through posts
 * to the SIP service and tick the host's timers by hand after KillTimer, so tick counts are exact.
 * TearDown destroys the host, then the core, then the seams.
 */
#include "CallingFixture.h"

#include "../support/StandInSettings.h"
#include "../support/TempDir.h"
#include "../support/TestPaths.h"

#include "core/AppGlobals.h"
#include "core/ContactDatabase.h"
#include "core/ServiceSettings.h"

#include <afx/CProbeWriter.h>
#include <afx/CWinApp.h>

#include <linphonecore.h>
#include <wininet.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {


// Returns the running executable's folder with its trailing backslash. With no backslash,
// find_last_of gives npos, npos + 1 wraps to 0, and the result is empty.
std::string ExecutableFolder() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// The single limit used by every WaitFor and by the login waits: 30 seconds.
constexpr DWORD kWaitMs = 30000;

}  // namespace

// A function-local static, built on first use and shared by every test in the process, so the
// services' state persists between tests and SetUp must reset it.
StandIns& Services() {
    static StandIns services = StandInsWithSettings("tests\\calling\\services", "calling-settings", ProgramFolderKeys::Kept);
    return services;
}

// ---- life

void CallingTest::SetUp() {
    // Without the services every later step would only time out, so the test stops here.
    ASSERT_TRUE(Services().Ready()) << "the stand-ins of the test run are not there";
    // The state reset, the failure list clearing and the SIP reset mean nothing from the previous
    // test carries over, e.g. the closed report path of
    // AReportThatFailsIsNeitherShownNorSentAgain.
    Services().ResetState();
    Services().ClearFaults();
    Services().Post("/sip/reset", "{}");
    ::DeleteFileA((ExecutableFolder() + "config.ini").c_str());
    ::DeleteFileA((ProgramFolder() + "local\\contact\\" + kAccount + ".db").c_str());
    ::DeleteFileA((ProgramFolder() + "sipvn.ini").c_str());
    // Written only after the old file is deleted, so every test starts with the same DTMF mode.
    WriteSipSettings("rfc4733");
    // Seams are installed for the whole test; TearDown drops them only after the host is gone.
    shellSeam_ = std::make_unique<CScopedSeam<IShellLauncher>>(&shell_);
    networkSeam_ = std::make_unique<CScopedSeam<IConnectivity>>(&network_);
}

void CallingTest::TearDown() {
    // The core is taken before the host is destroyed. It is destroyed only after the host, and
    // g_core is cleared so the next login creates a new one.
    LinphoneCore* core = g_core;
    if (host_ != nullptr) {
        if (host_->GetSafeHwnd() != nullptr) host_->DestroyWindow();
        // Cleared so that the application does not keep pointing at a destroyed window.
        AfxGetApp()->m_pMainWnd = nullptr;
        host_.reset();
    }
    // The host forgets its core; the next test's login makes a new one.
    if (core != nullptr) linphone_core_destroy(core);
    g_core = nullptr;
    // Messages left over from the destruction are handled while the seams are still in place; the
    // seams are reset only after this.
    PumpPending();
    networkSeam_.reset();
    shellSeam_.reset();
    ::DeleteFileA((ExecutableFolder() + "config.ini").c_str());
    ::DeleteFileA((ProgramFolder() + "sipvn.ini").c_str());
}

void CallingTest::WriteSipSettings(const std::string& dtmf) {
    // The default interface may be one loopback cannot answer: the stand-ins
    // listen on 127.0.0.1, so the program does too.
    std::ofstream out(ProgramFolder() + "sipvn.ini", std::ios::binary);
    // Binary mode with explicit CRLF keeps the line endings exactly as written. local_port=0
    // leaves the choice of port to the system.
    out << "[sip]\r\nlocal_port=0\r\nlocal_address=127.0.0.1\r\ndtmf=" << dtmf << "\r\n";
}

void CallingTest::StartLoggedIn() {
    // Order matters: the host must exist and be the main window before Login, and g_user and
    // g_password are set before Login reads them.
    host_ = std::make_unique<CKestrinIMDlg>(nullptr);
    ASSERT_TRUE(host_->Create(CKestrinIMDlg::IDD, CWnd::GetDesktopWindow()));
    AfxGetApp()->m_pMainWnd = host_.get();
    PumpPending();
    g_user = kAccount;
    g_password = kPassword;
    host_->Login(kAccount, kPassword);
    ASSERT_TRUE(PumpUntil([this] { return host_->IsLoggedIn() && Main()->IsWindowVisible(); }, kWaitMs))
        << "no login";
    // A test starts on the dial tab with the pad visible; every pad helper assumes that.
    ASSERT_EQ(Kestrin::UI::Dialogs::KNMainDialog::DialTab, Main()->GetSelectedTab());
    ASSERT_TRUE(::IsWindowVisible(PadHwnd()));
    // The login's contact download fills the new book from its own thread:
    // the contacts a test adds come after it, so that it cannot refuse them
    // or add to the book under the test.
    ASSERT_TRUE(PumpUntil([this] { return !Inside(Main()).AccountWorkers()->IsContactSyncRunning(); }, kWaitMs))
        << "the login's contact download never ended";
    PumpPending();
}

// ---- the pad through the probe

HWND CallingTest::Edit() const {
    // The number box holds a child Edit control, which receives the keystrokes; null if the box or
    // the edit is missing.
    HWND box = ::GetDlgItem(PadHwnd(), Kestrin::UI::Dialogs::CKeyBoard::IDC_NUMBER_BOX);
    return ::FindWindowExA(box, nullptr, "Edit", nullptr);
}

// Each call takes a new snapshot; helpers that read several fields keep one copy so they see a
// single moment.
Json::Value CallingTest::PadState() { return Snapshot(PadHwnd())["state"]; }

std::string CallingTest::Panel(const char* name) { return PadState()["panels"][name]["text"].asString(); }

bool CallingTest::Shown(const char* name) {
    const Json::Value state = PadState();
    // ratesLink sits at the top level of the state, not under "panels", so it is looked up
    // separately.
    if (std::string(name) == "ratesLink") return state["ratesLink"]["shown"].asBool();
    return state["panels"][name]["shown"].asBool();
}

RECT CallingTest::PanelRect(const char* name) { return RectOf(PadState()["panels"][name]); }

std::string CallingTest::PanelFont(const char* name) { return PadState()["panels"][name]["font"].asString(); }

bool CallingTest::ButtonShown(int index) { return PadState()["buttons"][index]["shown"].asBool(); }

namespace {

// RectOf reads a "rect" member, so the wanted member is placed under that key in a temporary
// value.
RECT RectIn(const Json::Value& value, const char* member) {
    Json::Value holder;
    holder["rect"] = value[member];
    return RectOf(holder);
}

}  // namespace

RECT CallingTest::Inked(const char* name) { return RectIn(PadState()["panels"][name], "inked"); }

// Lists every overlap as "a over b" lines, or returns an empty string when there is none. Each
// shown, non-empty panel is compared by its inked rectangle with the panels after it, so each pair
// is tested once. It is also compared with the number frame, the rates link if shown, and the five
// listed keys if shown. Rectangles that only share an edge do not intersect and are not reported.
std::string CallingTest::OverlappingTexts() {
    const Json::Value state = PadState();
    struct Item {
        std::string name;
        RECT rect;
    };
    std::vector<Item> texts;
    for (const std::string& name : state["panels"].getMemberNames()) {
        const Json::Value& panel = state["panels"][name];
        if (panel["shown"].asBool() && !panel["text"].asString().empty()) texts.push_back({name, RectIn(panel, "inked")});
    }
    std::vector<Item> others{{"numberFrame", RectIn(state, "numberFrame")}};
    if (state["ratesLink"]["shown"].asBool()) others.push_back({"ratesLink", RectOf(state["ratesLink"])});
    for (int key : {Kestrin::UI::Dialogs::CKeyBoard::DeleteKey, Kestrin::UI::Dialogs::CKeyBoard::AddContactKey,
                    Kestrin::UI::Dialogs::CKeyBoard::RatingGood, Kestrin::UI::Dialogs::CKeyBoard::RatingFair,
                    Kestrin::UI::Dialogs::CKeyBoard::RatingBad}) {
        const Json::Value& button = state["buttons"][key];
        if (button["shown"].asBool()) others.push_back({"key " + std::to_string(key), RectOf(button)});
    }
    std::string found;
    for (size_t i = 0; i < texts.size(); ++i) {
        std::vector<Item> against(texts.begin() + i + 1, texts.end());
        against.insert(against.end(), others.begin(), others.end());
        for (const Item& other : against) {
            RECT both{};
            if (::IntersectRect(&both, &texts[i].rect, &other.rect)) found += texts[i].name + " over " + other.name + "\n";
        }
    }
    return found;
}

std::string CallingTest::NumberText() { return PadState()["numberText"].asString(); }

void CallingTest::ClickKey(int index) {
    const Json::Value button = PadState()["buttons"][index];
    // ASSERT in a void function returns at once, so a hidden key is never clicked.
    ASSERT_TRUE(button["shown"].asBool()) << "key " << index << " is not shown";
    const RECT r = RectOf(button);
    // Press and release queued together: a click shorter than the delete
    // key's 150 ms repeat, however slowly the machine pumps (a timer tick
    // comes only once the queue holds no posted message).
    PostClick(PadHwnd(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The key goes to the edit inside the number box and is handled before the next one.
void CallingTest::PressKey(UINT virtualKey) {
    PostKey(Edit(), virtualKey);
    PumpPending();
}

void CallingTest::Type(const std::string& keys) {
    // The cast through unsigned char keeps bytes above 0x7F from sign-extending into huge values;
    // digits '0'-'9' match the virtual-key codes 0x30-0x39.
    for (char c : keys) PressKey(static_cast<UINT>(static_cast<unsigned char>(c)));
}

void CallingTest::SetCaret(int start, int end) { ::SendMessageA(Edit(), EM_SETSEL, start, end); }

void CallingTest::DialNumber(const std::string& number, int callKey) {
    // Cleared first, so the dialled number is exactly the one passed in.
    Pad()->SetNumberText("");
    Type(number);
    ClickKey(callKey);
}

void CallingTest::HangUp() {
    ClickKey(Kestrin::UI::Dialogs::CKeyBoard::HangUpKey);
    EXPECT_FALSE(Main()->IsInCall()) << "the hang-up did not end the call";
}

// Pumps messages until done is true, giving up with false after kWaitMs.
bool CallingTest::WaitFor(const std::function<bool()>& done) { return PumpUntil(done, kWaitMs); }

bool CallingTest::WaitState(const std::string& text) {
    return WaitFor([&] { return State() == text; });
}

// ---- the SIP stand-in

void CallingTest::QueueOutcome(const std::string& outcome, const std::string& number, int ringMs) {
    Json::Value body;
    body["outcome"] = outcome;
    body["number"] = number;
    body["ring_ms"] = ringMs;
    ASSERT_EQ(200, Services().Post("/sip/outcome", Json::FastWriter().write(body)));
}

std::vector<Json::Value> CallingTest::SipLog(const std::string& kind) {
    std::vector<Json::Value> records;
    // Held whole: a loop over a member of the returned value would outlive it.
    const Json::Value log = Services().GetJson("/sip/log?kind=" + kind);
    for (const Json::Value& r : log["records"]) records.push_back(r);
    return records;
}

bool CallingTest::WaitSipLog(const std::string& kind, size_t count) {
    return WaitFor([&] { return SipLog(kind).size() >= count; });
}

// Matches either end of a call. When several calls involve the number, the last one listed wins;
// with none, the result is an empty string.
std::string CallingTest::CallWith(const std::string& number) {
    std::string id;
    const Json::Value calls = Services().GetJson("/sip/calls");
    for (const Json::Value& call : calls["calls"]) {
        if (call["callee"].asString() == number || call["caller"].asString() == number) id = call["id"].asString();
    }
    return id;
}

// Asks the service for its calls again on every poll, until the given id reaches the given state
// or the wait ends.
bool CallingTest::WaitCallState(const std::string& id, const std::string& state) {
    return WaitFor([&] {
        const Json::Value calls = Services().GetJson("/sip/calls");
        for (const Json::Value& call : calls["calls"]) {
            if (call["id"].asString() == id && call["state"].asString() == state) return true;
        }
        return false;
    });
}

void CallingTest::AnswerFarEnd(const std::string& id) {
    ASSERT_EQ(200, Services().Post("/sip/answer", "{\"id\": \"" + id + "\"}"));
}

void CallingTest::HangUpFarEnd(const std::string& id) {
    ASSERT_EQ(200, Services().Post("/sip/hangup", "{\"id\": \"" + id + "\"}"));
}

// EXPECT rather than ASSERT: the reply is still parsed and its id returned, so the caller's own
// checks report the failure.
std::string CallingTest::CallFrom(const std::string& caller) {
    std::string reply;
    const int status =
        Services().Post("/sip/call", "{\"to\": \"" + std::string(kAccount) + "\", \"from\": \"" + caller + "\"}", &reply);
    EXPECT_EQ(200, status) << reply;
    Json::Value value;
    std::istringstream(reply) >> value;
    return value["id"].asString();
}

// Waits both for the incoming window and for the service to report the call as ringing, then
// handles whatever messages are left.
std::string CallingTest::Ring(const std::string& caller) {
    const std::string id = CallFrom(caller);
    EXPECT_TRUE(WaitFor([this] { return Incoming()->IsWindowVisible() != FALSE; }));
    EXPECT_TRUE(WaitCallState(id, "ringing"));
    PumpPending();
    return id;
}

void CallingTest::ClickIncoming(int slot) {
    const CRect r = Incoming()->GetButton(slot).m_rect;
    ClickAt(Incoming()->GetSafeHwnd(), r.CenterPoint().x, r.CenterPoint().y);
}

// ---- the host's timers

void CallingTest::HostTick(UINT_PTR id, int times) {
    // With the host's real timer killed, each posted WM_TIMER is handled before the next, so times
    // equals the exact number of ticks.
    for (int i = 0; i < times; ++i) {
        ::PostMessageA(host_->GetSafeHwnd(), WM_TIMER, id, 0);
        PumpPending();
    }
}

// Reads the list of running timers from the host's probe snapshot.
bool CallingTest::HostTimerRuns(UINT_PTR id) {
    const Json::Value snapshot = Snapshot(host_->GetSafeHwnd());
    for (const Json::Value& timer : snapshot["timers"]) {
        if (timer["id"].asUInt() == id) return true;
    }
    return false;
}

// True only when the pad is not yet idle after the remaining ticks, becomes idle on the one after,
// and the call is no longer connected. E.g. with left = 7, ticks 1 to 7 keep the end look and tick
// 8 brings the idle pad.
bool CallingTest::IdleOnTheLastCountdownTick() {
    // The host learns of a call's end at its next SIP poll, after the stand-in
    // has logged it: wait for the countdown the end starts.
    if (!WaitFor([this] { return HostTimerRuns(CKestrinIMDlg::kPostCallTimer); })) {
        ADD_FAILURE() << "no post-call countdown";
        return false;
    }
    // Stopped, so that only the ticks posted here count.
    host_->KillTimer(CKestrinIMDlg::kPostCallTimer);
    const int left = host_->GetPostCallCountdown();
    EXPECT_LE(left, 7);
    HostTick(CKestrinIMDlg::kPostCallTimer, left);
    const bool idleEarly = Shown("hintMobile") && !Shown("stateLine");
    HostTick(CKestrinIMDlg::kPostCallTimer);
    const Json::Value state = PadState();
    const bool idle = state["panels"]["hintMobile"]["shown"].asBool() &&
                      state["panels"]["hintFixed"]["shown"].asBool() &&
                      state["panels"]["hintInternational"]["shown"].asBool() && state["ratesLink"]["shown"].asBool() &&
                      !state["panels"]["stateLine"]["shown"].asBool() &&
                      !state["panels"]["nameLine"]["shown"].asBool() &&
                      !state["panels"]["durationLine"]["shown"].asBool() &&
                      !state["panels"]["ratingPrompt"]["shown"].asBool() && state["callTextsLocked"].asInt() == 0;
    return !idleEarly && idle && !Main()->IsCallConnected();
}

void CallingTest::ConnectCall(const std::string& number, int callKey, int seconds) {
    // Answers with no ringing; after the in-call text the call timer is replaced by hand ticks, so
    // the duration equals seconds, e.g. 6.
    QueueOutcome("answer", number, 0);
    DialNumber(number, callKey);
    ASSERT_TRUE(WaitState(u8"通话中...")) << State();
    ASSERT_TRUE(HostTimerRuns(CKestrinIMDlg::kCallTimer));
    host_->KillTimer(CKestrinIMDlg::kCallTimer);
    HostTick(CKestrinIMDlg::kCallTimer, seconds);
}

// With the iterate timer stopped, the SIP library's events wait until ResumeSip restarts it at
// kIterateMs.
void CallingTest::PauseSip() { host_->KillTimer(CKestrinIMDlg::kIterateTimer); }

void CallingTest::ResumeSip() { host_->SetTimer(CKestrinIMDlg::kIterateTimer, CKestrinIMDlg::kIterateMs, nullptr); }

// ---- the databases and the account service

CString Gbk(const std::string& utf8) {
    // Each conversion runs twice: first to measure the length, including the terminator because
    // the input length is -1, then to write. The text goes from UTF-8 to UTF-16 to code page 936,
    // and CString stops at the first terminator.
    const int wide = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring text(wide, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &text[0], wide);
    const int narrow = ::WideCharToMultiByte(936, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string gbk(narrow, '\0');
    ::WideCharToMultiByte(936, 0, text.c_str(), -1, &gbk[0], narrow, nullptr, nullptr);
    return CString(gbk.c_str());
}

void CallingTest::AddContact(const char* name, const char* phone, const char* area) {
    userPhone contact;
    contact.name = Gbk(name);
    contact.phone = phone;
    contact.area = Gbk(area);
    // The login's download may have brought the same number under its own
    // name and home: the test's contact replaces it.
    Main()->GetContactDatabase()->DeleteContact(contact.phone);
    ASSERT_TRUE(Main()->GetContactDatabase()->AddContact(contact));
}

std::vector<HistoryRow> CallingTest::Rows() {
    // The rows are written off the user-interface thread: read them once
    // every write handed over so far has landed.
    EXPECT_TRUE(WaitFor([this] { return !Main()->GetContactDatabase()->WritesPending(); }));
    std::vector<HistoryRow> rows;
    for (const auto& record : Main()->GetContactDatabase()->GetCallRecords()) {
        // Every field is converted to UTF-8, so tests compare against u8 literals; calltype is
        // kept as the number stored in the record.
        rows.push_back({Utf8(record->phone), Utf8(record->name), Utf8(record->area), Utf8(record->calltime),
                        Utf8(record->time), record->calltype});
    }
    return rows;
}

std::vector<Json::Value> CallingTest::QualityReports() {
    // Every request the account service logged on the quality-report path, in the order it logged
    // them.
    return Services().RequestsFor("account", "/Application/vonari/cq.jsp");
}
