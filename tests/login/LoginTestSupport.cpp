#include "LoginTestSupport.h"

#include "Kestrin.UI.Dialogs/Login/KNLoginBKDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginWaitDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRegDialog.h"
#include "core/AppGlobals.h"
#include "core/ConfigFile.h"
#include "core/ServiceSettings.h"

#include <afx/CProbe.h>

#include "../support/Folders.h"
#include "../support/TempDir.h"
#include "../support/TestPaths.h"
#include "../support/WindowSuiteEnvironment.h"

#include <linphonecore.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace Kestrin::UI::Dialogs;

namespace {

// The one application object of the test program; StartHost and StopHost reach it through
// AfxGetApp.
class LoginApp : public CWinApp {
public:
    LoginApp() : CWinApp("login_tests") {}
    // A plain message box would wait for a person: the tests read it instead.
    int DoMessageBox(LPCSTR prompt, UINT type, UINT helpId) override {
        // A null prompt is stored as an empty entry, since building a std::string from a null
        // pointer is undefined.
        messages.push_back(prompt != nullptr ? prompt : "");
        // Every box is answered as if OK were pressed, so code that branches on the answer always
        // takes its OK path.
        return IDOK;
    }
    std::vector<std::string> messages;
};
LoginApp g_app;

StandIns* g_services = nullptr;
std::string g_programFolder;

// Parse errors are discarded and the value is returned as the reader left it, so callers see bad
// or missing fields as null members rather than getting an exception.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    Json::parseFromStream(builder, in, &value, &errors);
    return value;
}

class LoginEnvironment : public WindowSuiteEnvironment {
protected:
    void EnterProgram() override {
        folder_ = std::make_unique<TempDir>("login");
        // Paths below are built by appending folder names straight onto this value, so they rely
        // on its final backslash.
        g_programFolder = folder_->path();
        // A failed copy returns from EnterProgram at once and skips everything below.
        ASSERT_TRUE(CopyFolder(test_paths::BuildDir() + "dist\\Skins\\", g_programFolder + "Skins\\"));
        // The stand-ins listen on 127.0.0.1 only.
        std::ofstream(g_programFolder + "sipvn.ini") << "[sip]\r\nlocal_address=127.0.0.1\r\n";
        ::GetCurrentDirectoryA(MAX_PATH, previous_);
        // The previous folder was saved just before so LeaveProgram can go back to it; config.ini
        // is then deleted so nothing from an earlier run is read.
        ASSERT_TRUE(::SetCurrentDirectoryA(g_programFolder.c_str()));
        ::DeleteFileA(GetConfigFilePath("config.ini"));

        // The test fixture's stand-ins, or those the screenshot script started.
        const char* runDir = std::getenv("VONARI_LOGIN_STANDINS");
        services_ = std::make_unique<StandIns>(
            StandIns::InBuildDir(runDir != nullptr && *runDir ? runDir : "tests\\login\\standins"));
        ASSERT_TRUE(services_->Ready()) << "the stand-ins' ready file is missing";
        g_services = services_.get();
        // The shipped settings (the database key among them), pointed at
        // this program's stand-ins.
        ServiceSettings settings = ServiceSettings::Load((test_paths::BuildDir() + "dist\\service.ini").c_str());
        settings.sipServer = services_->SipServer().c_str();
        settings.servicePassword = services_->Info()["service_ini"]["ServicePassword"].asString().c_str();
        settings.termsHost = services_->WebBase().c_str();
        settings.webBase = services_->WebBase().c_str();
        settings.accountHost = "localhost";
        settings.accountPort = services_->AccountPort();
        settings.accountCaFile = services_->CaFile().c_str();
        // Replaces the process-wide settings that every later test starts from; tests that change
        // them put these back when they end.
        ServiceSettings::Set(settings);
    }
    // The current folder is restored before the TempDir is released, because Windows will not
    // remove a folder that is still a process's current directory.
    void LeaveProgram() override {
        ::SetCurrentDirectoryA(previous_);
        folder_.reset();
    }

private:
    std::unique_ptr<TempDir> folder_;
    std::unique_ptr<StandIns> services_;
    char previous_[MAX_PATH] = {};
};

// gtest takes ownership of the environment; the pointer is kept only so the registration runs
// during static initialisation, before the tests run.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new LoginEnvironment);

}  // namespace

// Valid only once EnterProgram has set g_services; before that, or after a failed ready check, the
// pointer is null.
const StandIns& Services() { return *g_services; }

// Swapping with an empty vector hands back every recorded text and empties the list in one step,
// so each call returns only the boxes shown since the previous call.
std::vector<std::string> TakeMessageBoxes() {
    std::vector<std::string> taken;
    taken.swap(g_app.messages);
    return taken;
}
const std::string& ProgramFolder() { return g_programFolder; }

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs) { return PumpUntil(done, timeoutMs); }

void ClickAt(CWnd* wnd, CPoint point) { ClickAt(wnd->GetSafeHwnd(), point.x, point.y); }

// Each byte becomes its own posted WM_CHAR with a repeat count of 1, and PumpPending then handles
// them all, so the edit has seen the whole text in order before this returns.
void TypeInto(CWnd* edit, const std::string& text) {
    edit->SetFocus();
    for (char c : text) {
        // The cast to unsigned char keeps bytes above 127 from sign-extending into a huge WPARAM.
        edit->PostMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    PumpPending();
}

void PasteInto(CWnd* edit, const std::string& text) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // One byte more than the string, for the terminating null that CF_TEXT data must carry; once
    // SetClipboardData accepts the handle the system owns it.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(::GlobalLock(memory), text.c_str(), text.size() + 1);
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_TEXT, memory);
    ::CloseClipboard();
    edit->SetFocus();
    edit->SendMessage(WM_PASTE);
    PumpPending();
}

// Builds key messages as the keyboard would, with a repeat count of 1 in the low word and the scan
// code from MapVirtualKeyA in bits 16 to 23.
void PressKey(CWnd* wnd, UINT vk) {
    const UINT scan = ::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    wnd->PostMessage(WM_KEYDOWN, vk, 1 | (scan << 16));
    // 0xC0000000 sets bit 30 (the key was down) and bit 31 (it is being released), as every
    // WM_KEYUP carries.
    wnd->PostMessage(WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
    PumpPending();
}

std::string TextOf(CWnd* wnd) {
    CString text;
    wnd->GetWindowText(text);
    return text.GetString();
}

Json::Value Snapshot(CWnd* wnd) { return Parse(CProbe::Snapshot(wnd->GetSafeHwnd())); }

// Searches only the list at state.controls and returns the first control matching both kind and
// index; a null Value when none does.
Json::Value ControlOf(const Json::Value& snapshot, const char* kind, int index) {
    for (const Json::Value& control : snapshot["state"]["controls"]) {
        if (control["kind"].asString() == kind && control["index"].asInt() == index) return control;
    }
    return Json::Value();
}

CString ConfigValue(const char* section, const char* key) {
    char buffer[kConfigValueBufferSize] = {};
    return ReadConfigValueScrambled(section, key, buffer, "config.ini");
}

// Skips the scrambling to show exactly what the file stores; a missing key reads as empty, and
// longer values are cut at 4095 characters.
std::string RawConfigValue(const char* section, const char* key) {
    char buffer[4096] = {};
    ::GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, GetConfigFilePath("config.ini"));
    return buffer;
}

void WriteConfig(const char* section, const char* key, const char* value) {
    WriteConfigValueScrambled(section, key, value, "config.ini");
}

std::vector<Json::Value> SipLog(const char* kind) {
    std::vector<Json::Value> out;
    const Json::Value log = Services().GetJson(std::string("/sip/log?kind=") + kind);
    for (const Json::Value& r : log["records"]) {
        out.push_back(r);
    }
    return out;
}

// Each poll fetches the whole log again, so the count covers every record of that kind since the
// last /sip/reset.
bool WaitForSipLog(const char* kind, size_t count, DWORD timeoutMs) {
    // The records come from another process: keep pumping while asking.
    return PumpUntil([&] { return SipLog(kind).size() >= count; }, timeoutMs);
}

bool SipControl(const std::string& path, const std::string& json) { return Services().Post(path, json) == 200; }

void HostTest::SetUp() {
    ::DeleteFileA(GetConfigFilePath("config.ini"));
    RemoveFolder(ProgramFolder() + "local\\");
    g_user.Empty();
    g_password.Empty();
    ASSERT_TRUE(SipControl("/sip/reset", "{}"));
    ASSERT_TRUE(Services().ResetState());
}

void HostTest::TearDown() { StopHost(); }

// Set before Create and cleared in StopHost, so the app's main window points at this host only
// while it lives.
void HostTest::StartHost() {
    // The windows of a new start come where the last ones were clicked: the
    // first click on them waits as any click does (Presses.h).
    host_ = std::make_unique<CKestrinIMDlg>(nullptr);
    AfxGetApp()->m_pMainWnd = host_.get();
    ASSERT_TRUE(host_->Create(CKestrinIMDlg::IDD, CWnd::GetDesktopWindow()));
    PumpPending();
}

// Can be called twice: the second call finds host_ empty and returns.
void HostTest::StopHost() {
    if (host_ == nullptr) return;
    // The core pointer is taken before the host closes and destroyed only after the host object is
    // gone, so the host's close path still runs with the core in place.
    LinphoneCore* core = g_core;
    if (host_->GetSafeHwnd() != nullptr) {
        host_->SendMessage(WM_CLOSE);
    }
    host_.reset();
    AfxGetApp()->m_pMainWnd = nullptr;
    if (core != nullptr) {
        linphone_core_destroy(core);
    }
    // Handles whatever the close and the core's destruction posted, so none of it reaches the next
    // test's host.
    PumpPending();
}

KNLoginBKDialog* HostTest::LoginWindow() const { return host_->GetLoginWindow(); }
KNLoginDialog* HostTest::LoginPage() const { return LoginWindow()->GetLoginPage(); }
KNRegDialog* HostTest::RegisterPage() const { return LoginWindow()->RegisterPage(); }
KNLoginWaitDialog* HostTest::WaitWindow() const { return host_->GetLoginWaitWindow(); }
KNMainDialog* HostTest::MainWindow() const { return host_->GetMainWindow(); }
KNMessageBox* HostTest::NoticeBox() const { return host_->GetNoticeBox(); }

// Both edits are emptied first so text from an earlier attempt is not prefixed to the new one; the
// click goes to the centre of the login button as the probe reports it.
void HostTest::LogInAs(const std::string& account, const std::string& password) {
    KNLoginDialog* page = LoginPage();
    CWnd* accountEdit = page->GetDlgItem(KNLoginDialog::IDC_ACCOUNT);
    CWnd* passwordEdit = page->GetDlgItem(KNLoginDialog::IDC_PASSWORD);
    accountEdit->SetWindowText("");
    passwordEdit->SetWindowText("");
    TypeInto(accountEdit, account);
    TypeInto(passwordEdit, password);
    ClickAt(page, Inside(page).Button(KNLoginDialog::LoginButton).m_rect.CenterPoint());
}

void HostTest::LogInAndWait(const std::string& account, const std::string& password) {
    LogInAs(account, password);
    ASSERT_TRUE(WaitFor([&] { return MainWindow()->IsWindowVisible() != FALSE; }))
        << "no main window for " << account;
}

bool HostTest::HostHasTimer(UINT_PTR id) const { return host_->GetLiveTimers().count(id) != 0; }

// Each tick is posted and handled before the next, so a handler that kills its timer on one tick
// still sees the later ticks arrive, as queued real ticks could.
void HostTest::Tick(UINT_PTR id, int times) {
    for (int i = 0; i < times; ++i) {
        host_->PostMessage(WM_TIMER, id, 0);
        PumpPending();
    }
}
