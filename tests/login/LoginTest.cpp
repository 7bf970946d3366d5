// Logging in through the login page as a user does, against the SIP stand-in.
#include <winsock2.h>  // before the Windows headers the framework brings

#include "LoginTestSupport.h"

#include "Kestrin.UI.Dialogs/Login/KNLoginBKDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginWaitDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRegDialog.h"
#include "core/AppGlobals.h"
#include "core/ConfigFile.h"
#include "core/KNAccountRequests.h"
#include "core/ServiceSettings.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <set>
#include <thread>
#include <vector>

using namespace Kestrin::UI::Dialogs;

namespace {

const char kDemo[] = "13800138000";
const char kDemoPassword[] = "123456";
const char kOther[] = "13900139000";
const char kOtherPassword[] = "654321";

bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Builds the body of a register_fault request: the account number plus one more member.
// Fault(kDemo, "\"never\":true") gives {"number":"13800138000","never":true}.
std::string Fault(const char* number, const char* what) {
    return std::string("{\"number\":\"") + number + "\"," + what + "}";
}

// A UDP port on 127.0.0.1 that nothing listens on.
int ClosedUdpPort() {
    // Winsock must be started before socket can be called in this process.
    WSADATA wsa;
    ::WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Port 0 is left in sin_port, so bind lets the system choose a free port, and getsockname
    // reads back which one it chose.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    int size = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &size);
    ::closesocket(s);
    // The socket is closed before the port is returned, so nothing is listening on it when the
    // host sends there.
    return ntohs(addr.sin_port);
}

// Checks shared by the login tests; each test starts the host itself, since some watch the start
// before any message is served.
class LoginTest : public HostTest {
protected:
    bool NoticeShows(const char* first, const char* second = "") const {
        // Both notice lines must match exactly; the second is expected empty unless given.
        return NoticeBox()->IsWindowVisible() && NoticeBox()->GetLine(0) == first && NoticeBox()->GetLine(1) == second;
    }
    bool TipShows(const char* text) const {
        const auto& tip = LoginPage()->GetTipPanel();
        // A tip counts as shown only while its panel is in the Normal state with exactly this
        // text.
        return tip.m_state == Dravo::UI::DRControl::Normal && tip.m_text == text;
    }
};

TEST_F(LoginTest, TheRightPasswordShowsTheProgressWindowThenTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kDemo, "\"never\":true")));
    // Counts the account service's group requests, so a later count shows whether the login asked
    // for groups.
    const auto groupRequests = [] { return Services().RequestsFor("account", KNAccountRequests::kGroupPath).size(); };
    const size_t groupsAsked = groupRequests();
    LogInAs(kDemo, kDemoPassword);

    // While the service has not answered, the progress window stands alone.
    EXPECT_FALSE(LoginWindow()->IsWindowVisible());
    EXPECT_TRUE(WaitWindow()->IsWindowVisible());
    EXPECT_EQ(kDemo, WaitWindow()->GetAccountPanel().m_text);
    EXPECT_EQ("登录中,请稍后", WaitWindow()->GetTipPanel().m_text);
    // The typed account and password reach these globals when the login starts.
    EXPECT_EQ(kDemo, g_user);
    EXPECT_EQ(kDemoPassword, g_password);
    ASSERT_TRUE(WaitForSipLog("register_held"));
    EXPECT_TRUE(host_->IsLoginPending());
    EXPECT_TRUE(HostHasTimer(CKestrinIMDlg::kLoginTimer));
    EXPECT_FALSE(MainWindow()->IsWindowVisible());
    // The groups wait for the login's success.
    EXPECT_EQ(groupsAsked, groupRequests());

    // "clear" releases the held registration, and the success follows.
    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kDemo, "\"clear\":true")));
    ASSERT_TRUE(WaitFor([&] { return MainWindow()->IsWindowVisible() != FALSE; }));
    EXPECT_TRUE(WaitFor([&] { return groupRequests() > groupsAsked; }));
    EXPECT_FALSE(WaitWindow()->IsWindowVisible());
    EXPECT_FALSE(LoginWindow()->IsWindowVisible());

    const Json::Value main = Snapshot(MainWindow());
    EXPECT_EQ("Vonari", main["text"].asString());
    EXPECT_EQ(kDemo, main["state"]["account"].asString());
    EXPECT_EQ(kDemo, main["state"]["headerName"].asString());
    const Json::Value host = Snapshot(host_.get());
    EXPECT_EQ("online", host["state"]["tray"]["icon"].asString());
    EXPECT_TRUE(host["state"]["loggedIn"].asBool());
    EXPECT_EQ(1, host["state"]["loginSuccesses"].asInt());
    EXPECT_TRUE(LoginPage()->IsLoggedIn());

    EXPECT_EQ("1", ConfigValue("state_config", "LoginSuccessful"));
    EXPECT_EQ(kDemo, ConfigValue("user_info", "user"));
    // The raw stored password starts with "dpapi:" (rfind at 0 finds only a prefix), while the
    // protected reader gives back the plain password.
    EXPECT_EQ(0u, RawConfigValue("user_info", "pwd").rfind("dpapi:", 0));
    EXPECT_EQ(kDemoPassword, ReadConfigValueProtected("user_info", "pwd", "config.ini"));
    EXPECT_EQ("0", ConfigValue("state_config", "AutoLogin"));
    // A successful login creates the account's contact database and the shared local config
    // database.
    EXPECT_TRUE(FileExists(ProgramFolder() + "local\\contact\\" + kDemo + ".db"));
    EXPECT_TRUE(FileExists(ProgramFolder() + "local\\config.db"));

    // The service's balance answer reaches the header.
    EXPECT_TRUE(WaitFor([&] { return MainWindow()->BalanceText() == "12.50"; }));

    // The user agent expected in the registration is built from the same OS and MAC texts the host
    // uses.
    CString agent;
    agent.Format("(3.2.0.301) for Windows OS:%s Mac:%s", CKestrinIMDlg::GetOsVersionText().GetString(),
                 CKestrinIMDlg::GetMacAddressText().GetString());
    const std::vector<Json::Value> registers = SipLog("register");
    ASSERT_FALSE(registers.empty());
    EXPECT_EQ(kDemo, registers[0]["number"].asString());
    EXPECT_EQ(agent.GetString(), registers[0]["user_agent"].asString());
}

TEST_F(LoginTest, ARefusedLoginShowsTheRefusalAloneAndTheLoginPageAtOnce) {
    const struct {
        const char* name;
        const char* account;
        const char* password;
        const char* reason;  // the stand-in's reason for its 403
    } rows[] = {
        {"wrong password", kDemo, "000000", "wrong password"},
        {"unknown account", "13312345678", "123456", "unknown account"},
        {"22 digits", "1234567890123456789012", "123456", "unknown account"},
    };
    ASSERT_NO_FATAL_FAILURE(StartHost());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row's notice is hidden so the wait below can only be met by this row's
        // notice.
        NoticeBox()->ShowWindow(SW_HIDE);
        // Counts taken before the login, so index refusals is this row's entry in the log.
        const size_t refusals = SipLog("register_refused").size();
        const size_t groupRequests = Services().RequestsFor("account", KNAccountRequests::kGroupPath).size();
        LogInAs(row.account, row.password);
        ASSERT_TRUE(WaitForSipLog("register_refused", refusals + 1));
        EXPECT_EQ(row.account, SipLog("register_refused")[refusals]["number"].asString());
        EXPECT_EQ(row.reason, SipLog("register_refused")[refusals]["reason"].asString());
        // The notice's first line, leading spaces included, must match exactly.
        ASSERT_TRUE(WaitFor([&] { return NoticeShows("        登录失败！", "用户账号或密码错误，请重试！"); }));
        // Nothing was asked of the account's groups (let alone made) before the
        // password was found good.
        EXPECT_EQ(groupRequests, Services().RequestsFor("account", KNAccountRequests::kGroupPath).size());
        EXPECT_FALSE(MainWindow()->IsWindowVisible());
        // The login ended with the refusal: no progress window, no time-out
        // left to come.
        EXPECT_FALSE(WaitWindow()->IsWindowVisible());
        EXPECT_TRUE(LoginWindow()->IsWindowVisible());
        EXPECT_TRUE(LoginPage()->IsWindowVisible());
        EXPECT_FALSE(HostHasTimer(CKestrinIMDlg::kLoginTimer));
        EXPECT_FALSE(host_->IsLoginPending());
        EXPECT_EQ("0", ConfigValue("state_config", "LoginSuccessful"));
        // The refused password is cleared from its field.
        EXPECT_EQ("", TextOf(LoginPage()->GetDlgItem(KNLoginDialog::IDC_PASSWORD)));
        // A time-out tick that was already on its way changes nothing.
        Tick(CKestrinIMDlg::kLoginTimer);
        EXPECT_TRUE(NoticeShows("        登录失败！", "用户账号或密码错误，请重试！"));
        EXPECT_TRUE(LoginPage()->IsWindowVisible());
    }
}

TEST_F(LoginTest, WithNoServerTheLoginTimesOut) {
    const ServiceSettings saved = ServiceSettings::Get();
    ServiceSettings noServer = saved;
    // The login goes to a port with no listener, so no answer ever comes back.
    noServer.sipServer.Format("127.0.0.1:%d", ClosedUdpPort());
    ServiceSettings::Set(noServer);
    ASSERT_NO_FATAL_FAILURE(StartHost());
    LogInAs(kDemo, kDemoPassword);
    EXPECT_TRUE(WaitWindow()->IsWindowVisible());
    EXPECT_TRUE(HostHasTimer(CKestrinIMDlg::kLoginTimer));

    // No real time-out is waited for: the tick is given at once and counts as the time-out.
    Tick(CKestrinIMDlg::kLoginTimer);
    EXPECT_TRUE(NoticeShows(" 登录超时,请重新登录！"));
    EXPECT_TRUE(LoginPage()->IsWindowVisible());
    EXPECT_FALSE(WaitWindow()->IsWindowVisible());
    EXPECT_EQ("offline", Snapshot(host_.get())["state"]["tray"]["icon"].asString());
    // The host is stopped before the saved settings are put back, so the following tests run with
    // the real server setting.
    StopHost();
    ServiceSettings::Set(saved);
}

TEST_F(LoginTest, AnEmptyServerSettingRefusesAtOnceInsteadOfWaitingForever) {
    const ServiceSettings saved = ServiceSettings::Get();
    ServiceSettings noServer = saved;
    noServer.sipServer.Empty();
    ServiceSettings::Set(noServer);
    ASSERT_NO_FATAL_FAILURE(StartHost());
    LogInAs(kDemo, kDemoPassword);
    // With no server set the login fails at once: no core is made, no time-out timer is set and no
    // progress window shows.
    EXPECT_TRUE(NoticeShows("        登录失败！", "无法连接服务器，请检查设置！"));
    EXPECT_FALSE(WaitWindow()->IsWindowVisible());
    EXPECT_TRUE(LoginPage()->IsWindowVisible());
    EXPECT_FALSE(HostHasTimer(CKestrinIMDlg::kLoginTimer));
    EXPECT_EQ(nullptr, g_core);
    StopHost();
    ServiceSettings::Set(saved);
}

// Each row is input the login page refuses before anything starts: an empty account, an empty
// password or both, the short password the table marks, and accounts with a letter or spaces.
TEST_F(LoginTest, RefusedInputsShowTheTipAndStartNothing) {
    const struct {
        const char* account;
        const char* password;
        bool pasteAccount;
        bool tickAutoLogin;
    } rows[] = {
        {"", kDemoPassword, false, false},
        {kDemo, "", false, true},
        {"", "", false, false},
        {kDemo, "36912", false, true},      // the service's own password
        {"1380013800a", kDemoPassword, true, false},  // pasted past the digits-only edit
        {"138 0013 8000", kDemoPassword, true, true},
    };
    ASSERT_NO_FATAL_FAILURE(StartHost());
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.account) + " / " + row.password);
        CWnd* account = LoginPage()->GetDlgItem(KNLoginDialog::IDC_ACCOUNT);
        CWnd* password = LoginPage()->GetDlgItem(KNLoginDialog::IDC_PASSWORD);
        account->SetWindowText("");
        password->SetWindowText("");
        // The previous row's tip ends first.
        LoginPage()->PostMessage(WM_TIMER, KNLoginDialog::kTipTimer);
        PumpPending();
        ASSERT_FALSE(TipShows("您的输入有误，请重新输入！"));
        // Typing goes through the edit that takes digits only and would drop the letter and
        // spaces, so those accounts are pasted.
        if (row.pasteAccount) {
            PasteInto(account, row.account);
        } else {
            TypeInto(account, row.account);
        }
        TypeInto(password, row.password);
        // Confirms the field holds exactly the row's text before the click.
        ASSERT_EQ(row.account, TextOf(account));
        // The box is clicked only when its state differs from the row's, since each click toggles
        // it.
        if (LoginPage()->IsAutoLoginTicked() != row.tickAutoLogin) {
            ClickAt(LoginPage(), Inside(LoginPage()).AutoLoginBox().m_rect.CenterPoint());
        }
        ClickAt(LoginPage(), Inside(LoginPage()).Button(KNLoginDialog::LoginButton).m_rect.CenterPoint());

        EXPECT_TRUE(TipShows("您的输入有误，请重新输入！"));
        EXPECT_TRUE(LoginWindow()->IsWindowVisible());
        EXPECT_FALSE(WaitWindow()->IsWindowVisible());
        EXPECT_FALSE(host_->IsLoginPending());
        EXPECT_EQ(nullptr, g_core);
        // The choice is stored whatever the checks decide.
        EXPECT_EQ(row.tickAutoLogin ? "1" : "0", ConfigValue("state_config", "AutoLogin"));
        // The page's own flag follows the box as well as the stored value.
        EXPECT_EQ(row.tickAutoLogin, LoginPage()->IsAutoLoginChosen());
    }
    EXPECT_TRUE(SipLog("received").empty());
}

TEST_F(LoginTest, ATipFromAnotherThreadIsShownOnlyHandedToTheWindowsOwnThread) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    struct Row {
        const char* window;
        CWnd* wnd;
        std::function<void()> showTip;
        std::function<CString()> tipText;
        std::function<bool()> tipTimerLive;
    };
    // For each of the three windows: how to show a tip, how to read the tip's text, and whether
    // its tip timer is running.
    const Row rows[] = {
        {"login page", LoginPage(), [&] { LoginPage()->ShowTip("甲", 5); },
         [&] { return LoginPage()->GetTipPanel().m_text; },
         [&] { return LoginPage()->GetLiveTimers().count(KNLoginDialog::kTipTimer) != 0; }},
        {"progress window", WaitWindow(), [&] { WaitWindow()->ShowTip("乙", 5); },
         [&] { return WaitWindow()->GetTipPanel().m_text; },
         [&] { return WaitWindow()->GetLiveTimers().count(KNLoginWaitDialog::kTipTimer) != 0; }},
        {"registration page", RegisterPage(), [&] { RegisterPage()->ShowTip("丙", 5); },
         [&] { return RegisterPage()->GetPanel(3).m_text; },
         [&] { return RegisterPage()->GetLiveTimers().count(KNRegDialog::kTipTimer) != 0; }},
    };
    const char* const texts[] = {"甲", "乙", "丙"};
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window);
#ifdef NDEBUG
        // Called there, it is refused: nothing shown, nothing carried over.
        std::thread stray(row.showTip);
        stray.join();
        ASSERT_TRUE(PumpQueued());
        EXPECT_NE(texts[i], std::string(row.tipText()));
        EXPECT_FALSE(row.tipTimerLive());
#endif
        // The window's life record is copied into the worker, and the tip call is queued for the
        // window's own thread.
        const CWndLife life(row.wnd);
        std::thread worker([&row, life] { AfxRunOnUiThreadFor(life, row.showTip); });
        // The worker has finished, but the user-interface thread has not yet served the queue, so
        // nothing is shown yet.
        worker.join();
        // Handed over, not done on the worker.
        EXPECT_NE(texts[i], std::string(row.tipText()));
        EXPECT_FALSE(row.tipTimerLive());
        // The tip appears only when the queued call runs on the window's thread, and its timer
        // starts with it.
        ASSERT_TRUE(WaitFor([&] { return std::string(row.tipText()) == texts[i]; }));
        EXPECT_TRUE(row.tipTimerLive());
        ++i;
    }
}

TEST_F(LoginTest, EnterLogsInAndEscapeDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kDemo, "\"never\":true")));
    CWnd* account = LoginPage()->GetDlgItem(KNLoginDialog::IDC_ACCOUNT);
    CWnd* password = LoginPage()->GetDlgItem(KNLoginDialog::IDC_PASSWORD);
    TypeInto(account, kDemo);
    TypeInto(password, kDemoPassword);
    // Escape in the password field neither closes the login window nor starts a login.
    PressKey(password, VK_ESCAPE);
    EXPECT_TRUE(LoginWindow()->IsWindowVisible());
    EXPECT_FALSE(WaitWindow()->IsWindowVisible());
    // Enter in the password field starts the login as the button does.
    PressKey(password, VK_RETURN);
    EXPECT_TRUE(WaitWindow()->IsWindowVisible());
    EXPECT_FALSE(LoginWindow()->IsWindowVisible());
    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kDemo, "\"clear\":true")));
    EXPECT_TRUE(WaitFor([&] { return MainWindow()->IsWindowVisible() != FALSE; }));
}

TEST_F(LoginTest, ALateAnswerAfterACancelOpensNothing) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kDemo, "\"never\":true")));
    LogInAs(kDemo, kDemoPassword);
    ASSERT_TRUE(WaitForSipLog("register_held"));

    KNLoginWaitDialog* wait = WaitWindow();
    // Cancelling while the registration is held ends the pending login and brings the login page
    // back.
    ClickAt(wait, wait->GetButton(KNLoginWaitDialog::CancelButton).m_rect.CenterPoint());
    EXPECT_FALSE(wait->IsWindowVisible());
    EXPECT_TRUE(LoginWindow()->IsWindowVisible());
    EXPECT_TRUE(LoginPage()->IsWindowVisible());
    EXPECT_FALSE(host_->IsLoginPending());
    EXPECT_EQ("0", ConfigValue("state_config", "LoginSuccessful"));

    // Another account's login waits in turn; its balance answer, asked after
    // the first account's late answer went out, comes back behind it.
    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kOther, "\"never\":true")));
    LogInAs(kOther, kOtherPassword);
    ASSERT_TRUE(WaitForSipLog("register_held", 2));
    ASSERT_TRUE(WaitFor([&] { return MainWindow()->BalanceText() == "3.00"; }));
    // The balance text is emptied so the next check only passes after a fresh write.
    Inside(MainWindow()).BalanceText().Empty();

    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kDemo, "\"clear\":true")));
    ASSERT_TRUE(WaitForSipLog("register_released"));
    // The first account's late answer leaves the core's balance at 0.
    ASSERT_EQ(0, linphone_core_get_balance(g_core));
    // The text shows 3.00 again, not the first account's 12.50: the second account's balance
    // answer came back after the late answer, which opened nothing.
    ASSERT_TRUE(WaitFor([&] { return MainWindow()->BalanceText() == "3.00"; }));
    EXPECT_FALSE(MainWindow()->IsWindowVisible());
    // The late success counts for nothing, and the second login is still pending.
    EXPECT_EQ(0, host_->GetLoginSuccesses());
    EXPECT_TRUE(host_->IsLoginPending());

    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kOther, "\"clear\":true")));
    ASSERT_TRUE(WaitFor([&] { return MainWindow()->IsWindowVisible() != FALSE; }));
    EXPECT_EQ(kOther, Inside(MainWindow()).HeaderName());
    EXPECT_EQ(1, host_->GetLoginSuccesses());
    EXPECT_EQ(kOther, ConfigValue("user_info", "user"));
}

TEST_F(LoginTest, AnInputErrorEndsThePendingLoginSoALateSuccessOpensNothing) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kDemo, "\"never\":true")));
    LogInAs(kDemo, kDemoPassword);
    ASSERT_TRUE(WaitForSipLog("register_held"));
    // The balance is answered while the registration is held; it is emptied so a later write could
    // be seen.
    ASSERT_TRUE(WaitFor([&] { return MainWindow()->BalanceText() == "12.50"; }));
    Inside(MainWindow()).BalanceText().Empty();

    // The input-error handler is called directly with the core, as the library would call it.
    CKestrinIMDlg::OnInputError(g_core, "Invalid input");
    EXPECT_FALSE(WaitWindow()->IsWindowVisible());
    EXPECT_TRUE(LoginWindow()->IsWindowVisible());
    EXPECT_TRUE(LoginPage()->IsWindowVisible());
    EXPECT_EQ("您的输入有误，请重新输入！", LoginPage()->GetTipPanel().m_text);
    EXPECT_FALSE(HostHasTimer(CKestrinIMDlg::kLoginTimer));
    EXPECT_FALSE(host_->IsLoginPending());
    // The refused login's account went as a logout's does.
    EXPECT_TRUE(MainWindow()->Account().IsEmpty());

    // The service's late answer binds the account for a moment only: the
    // library ends the binding it no longer wants, and nothing opens.
    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kDemo, "\"clear\":true")));
    ASSERT_TRUE(WaitForSipLog("register_released"));
    ASSERT_TRUE(WaitForSipLog("unregister")) << "the refused account stays registered";
    EXPECT_FALSE(Services().GetJson("/sip/bindings")["bindings"].isMember(kDemo));
    EXPECT_FALSE(MainWindow()->IsWindowVisible());
    EXPECT_TRUE(LoginPage()->IsWindowVisible());
    EXPECT_EQ(0, host_->GetLoginSuccesses());
    EXPECT_NE("1", ConfigValue("state_config", "LoginSuccessful"));

    // The next 登录 logs in, and does not wait on "登录中" for good.
    LogInAndWait(kDemo, kDemoPassword);
    EXPECT_EQ(1, host_->GetLoginSuccesses());
}

TEST_F(LoginTest, TheLogoutBoxLogsOutAndKeepsTheAccount) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    LogInAndWait(kDemo, kDemoPassword);
    CRect client;
    MainWindow()->GetClientRect(&client);
    MainWindow()->ClientToScreen(&client);
    // ConfirmSwitchUser is given the main window's client area in screen coordinates and returns
    // true when it shows the logout box.
    ASSERT_TRUE(host_->ConfirmSwitchUser(client));
    KNMessageBox* box = host_->GetLogoutBox();
    ASSERT_TRUE(box->IsWindowVisible());
    EXPECT_EQ("您确定要退出，更换其他用户登录吗？", box->GetLine(0));
    ClickAt(box, box->GetButton(KNMessageBox::OkButton).m_rect.CenterPoint());

    // Confirming logs out: the main window hides, the tray icon goes offline and LoginSuccessful
    // drops to 0, but the account stays stored and stays in its field while the password field is
    // cleared.
    EXPECT_FALSE(box->IsWindowVisible());
    EXPECT_FALSE(MainWindow()->IsWindowVisible());
    EXPECT_TRUE(LoginPage()->IsWindowVisible());
    EXPECT_FALSE(host_->IsLoggedIn());
    EXPECT_FALSE(LoginPage()->IsLoggedIn());
    EXPECT_TRUE(MainWindow()->Account().IsEmpty());
    EXPECT_EQ("offline", Snapshot(host_.get())["state"]["tray"]["icon"].asString());
    EXPECT_EQ("0", ConfigValue("state_config", "LoginSuccessful"));
    EXPECT_EQ(kDemo, ConfigValue("user_info", "user"));
    EXPECT_EQ("", TextOf(LoginPage()->GetDlgItem(KNLoginDialog::IDC_PASSWORD)));
    EXPECT_EQ(kDemo, TextOf(LoginPage()->GetDlgItem(KNLoginDialog::IDC_ACCOUNT)));
    // The registration ends on the service.
    EXPECT_TRUE(WaitForSipLog("unregister"));

    // A call refuses the change.
    MainWindow()->CallDialling();
    // During a call the switch is refused with a notice instead of the logout box.
    EXPECT_FALSE(host_->ConfirmSwitchUser(client));
    EXPECT_TRUE(NoticeBox()->IsWindowVisible());
    EXPECT_EQ("通话中无法更改用户！", NoticeBox()->GetLine(0));
}

// The top-level window of this thread with the title, if any: another copy
// of the program looks for the main window by its title.
HWND OwnWindowTitled(const char* title) {
    struct Search {
        const char* title;
        HWND found;
    } search{title, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            char text[64] = {};
            ::GetWindowTextA(h, text, sizeof text);
            if (std::strcmp(text, s->title) != 0) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(LoginTest, TheStartShowsTheLoginWindowBeforeItsPicturesAreDecodedAndMakesNoProgressWindow) {
    // The start as StartHost makes it, watched before any message is served.
    host_ = std::make_unique<CKestrinIMDlg>(nullptr);
    AfxGetApp()->m_pMainWnd = host_.get();
    ASSERT_TRUE(host_->Create(CKestrinIMDlg::IDD, CWnd::GetDesktopWindow()));
    ASSERT_TRUE(LoginWindow()->IsWindowVisible());
    EXPECT_FALSE(Snapshot(host_.get())["state"]["progressWindowMade"].asBool());
    EXPECT_EQ(nullptr, host_->LoginWaitWindowIfMade());
    const auto page = Inside(LoginPage());
    // Ten flags: the normal, hover and pressed bitmaps of three buttons, then the auto-login box's
    // normal bitmap.
    const auto decoded = [&] {
        std::vector<bool> held;
        for (int i : {KNLoginDialog::MinimiseButton, KNLoginDialog::CloseButton, KNLoginDialog::LoginButton}) {
            held.push_back(page.Button(i).m_normalBitmap.IsLoaded());
            held.push_back(page.Button(i).m_hoverBitmap.IsLoaded());
            held.push_back(page.Button(i).m_downBitmap.IsLoaded());
        }
        held.push_back(page.AutoLoginBox().m_normalBitmap != nullptr);
        return held;
    };
    for (bool held : decoded()) EXPECT_FALSE(held) << "a picture was decoded with the window";

    // Its first paint decodes them, every one.
    PumpUntilPainted(LoginPage()->GetSafeHwnd());
    for (bool held : decoded()) EXPECT_TRUE(held) << "a picture was not decoded at the first paint";

    // The first login makes the progress window.
    LogInAs(kDemo, kDemoPassword);
    EXPECT_NE(nullptr, host_->LoginWaitWindowIfMade());
    EXPECT_TRUE(Snapshot(host_.get())["state"]["progressWindowMade"].asBool());
}

TEST_F(LoginTest, TheMainWindowIsMadeAPartAtATimeWhileTheLoginWindowWaitsAndServesEveryLogin) {
    // The start as StartHost makes it, but watched from before the first
    // idle turn.
    host_ = std::make_unique<CKestrinIMDlg>(nullptr);
    AfxGetApp()->m_pMainWnd = host_.get();
    ASSERT_TRUE(host_->Create(CKestrinIMDlg::IDD, CWnd::GetDesktopWindow()));
    // The login window needs no notice box.
    EXPECT_FALSE(Snapshot(host_.get())["state"]["noticeBoxesMade"].asBool());
    EXPECT_TRUE(LoginWindow()->IsWindowVisible());

    // A note reaches the user-interface queue every 2 ms, as keys would while
    // the subscriber types; each records how far the main window had come.
    std::vector<int> seen;
    std::atomic<bool> stop{false};
    std::thread notes([&] {
        while (!stop) {
            AfxRunOnUiThread([&] {
                const KNMainDialog* main = host_->MainWindowIfMade();
                seen.push_back(main != nullptr ? 1 + main->PartsMade() : 0);
            });
            ::Sleep(2);
        }
    });
    const bool whole = WaitFor([&] {
        const KNMainDialog* main = host_->MainWindowIfMade();
        return main != nullptr && main->IsWhole();
    });
    stop = true;
    notes.join();
    // Notes still queued when the loop stops run here, before seen is read.
    PumpPending();
    ASSERT_TRUE(whole) << "the main window was not made while the login window waited";
    // Not in one piece: notes ran while it was part made.
    const int last = 1 + host_->MainWindowIfMade()->PartsMade();
    std::set<int> between;
    for (int parts : seen) {
        if (parts > 0 && parts < last) between.insert(parts);
    }
    EXPECT_GE(between.size(), 2u) << "notes ran at " << between.size() << " stages of the making";

    // Hidden and without its title until a login takes it: another copy,
    // which brings "Vonari" forward, finds nothing to show.
    KNMainDialog* made = host_->MainWindowIfMade();
    EXPECT_FALSE(made->IsWindowVisible());
    // The made window has no title yet, so a search by the main window's title finds nothing.
    EXPECT_EQ(nullptr, OwnWindowTitled("Vonari"));
    EXPECT_FALSE(Snapshot(host_.get())["state"]["mainWindowTaken"].asBool());
    EXPECT_TRUE(LoginWindow()->IsWindowVisible());

    // The login takes the window as it is: nothing is made again.
    LogInAndWait(kDemo, kDemoPassword);
    EXPECT_EQ(made, MainWindow());
    EXPECT_EQ(MainWindow()->GetSafeHwnd(), OwnWindowTitled("Vonari"));
    EXPECT_TRUE(Snapshot(host_.get())["state"]["mainWindowTaken"].asBool());
    const HWND first = MainWindow()->GetSafeHwnd();

    const struct {
        const char* account;
        const char* password;
    } logins[] = {{kOther, kOtherPassword}, {kDemo, kDemoPassword}};
    // Two rounds of logout and login, each expected to reuse the window made at the start.
    for (const auto& next : logins) {
        SCOPED_TRACE(next.account);
        CRect client;
        MainWindow()->GetClientRect(&client);
        MainWindow()->ClientToScreen(&client);
        ASSERT_TRUE(host_->ConfirmSwitchUser(client));
        KNMessageBox* box = host_->GetLogoutBox();
        ClickAt(box, box->GetButton(KNMessageBox::OkButton).m_rect.CenterPoint());
        ASSERT_TRUE(LoginPage()->IsWindowVisible());
        EXPECT_FALSE(MainWindow()->IsWindowVisible());

        LogInAndWait(next.account, next.password);
        // The same window again, showing the new account.
        EXPECT_EQ(first, MainWindow()->GetSafeHwnd());
        EXPECT_EQ(next.account, Inside(MainWindow()).HeaderName());
        EXPECT_EQ(next.account, Snapshot(MainWindow())["state"]["account"].asString());
        EXPECT_FALSE(LoginWindow()->IsWindowVisible());
    }
}

TEST_F(LoginTest, TheKeysStayInTheLoginPageWhileTheMainWindowIsMade) {
    // The start as StartHost makes it, but the subscriber is in the account
    // field before the first idle turn.
    host_ = std::make_unique<CKestrinIMDlg>(nullptr);
    AfxGetApp()->m_pMainWnd = host_.get();
    ASSERT_TRUE(host_->Create(CKestrinIMDlg::IDD, CWnd::GetDesktopWindow()));
    // The account field holds the keyboard focus before the main window is made.
    CWnd* account = LoginPage()->GetDlgItem(KNLoginDialog::IDC_ACCOUNT);
    LoginWindow()->SetForegroundWindow();
    account->SetFocus();
    ASSERT_EQ(account->GetSafeHwnd(), ::GetFocus());
    ASSERT_TRUE(WaitFor([&] { return Snapshot(host_.get())["state"]["mainWindowWhole"].asBool(); }));
    // Each window made took the activation, and the keys with it.
    EXPECT_EQ(LoginWindow()->GetSafeHwnd(), ::GetActiveWindow());
    EXPECT_EQ(account->GetSafeHwnd(), ::GetFocus());
}

TEST_F(LoginTest, ALoginBeforeTheMainWindowIsWholeMakesTheRestAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    // Straight after the start: the idle turns have made little or nothing.
    const KNMainDialog* before = host_->MainWindowIfMade();
    // -1 when no main window existed yet; the value appears only in the failure message.
    const int partsBefore = before != nullptr ? before->PartsMade() : -1;
    LogInAs(kDemo, kDemoPassword);
    // The click itself made the rest: the balance asked with the registration
    // lands in a whole window.
    KNMainDialog* main = host_->MainWindowIfMade();
    ASSERT_NE(nullptr, main);
    EXPECT_TRUE(main->IsWhole()) << "made before the click: " << partsBefore;
    EXPECT_EQ(main->GetSafeHwnd(), OwnWindowTitled("Vonari"));
    ASSERT_TRUE(WaitFor([&] { return main->IsWindowVisible() != FALSE; }));
    EXPECT_EQ(kDemo, Snapshot(main)["state"]["account"].asString());
    EXPECT_EQ(KNMainDialog::DialTab, main->GetSelectedTab());
}

TEST_F(LoginTest, ASavedAutoLoginLogsInAtStartWithoutTyping) {
    // A stored auto-login flag, account and protected password are enough to log in at start.
    WriteConfig("state_config", "AutoLogin", "1");
    WriteConfig("user_info", "user", kDemo);
    WriteConfigValueProtected("user_info", "pwd", kDemoPassword, "config.ini");
    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kDemo, "\"never\":true")));
    ASSERT_NO_FATAL_FAILURE(StartHost());
    // Hidden again before the loop ran: the progress window stands alone.
    EXPECT_FALSE(LoginWindow()->IsWindowVisible());
    EXPECT_TRUE(WaitWindow()->IsWindowVisible());
    EXPECT_TRUE(host_->IsAutoLogin());
    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kDemo, "\"clear\":true")));
    ASSERT_TRUE(WaitFor([&] { return MainWindow()->IsWindowVisible() != FALSE; }));
    EXPECT_EQ(kDemo, TextOf(LoginPage()->GetDlgItem(KNLoginDialog::IDC_ACCOUNT)));
    EXPECT_EQ("1", ConfigValue("state_config", "AutoLogin"));
}

TEST_F(LoginTest, AutoLoginWithoutASavedPasswordWaitsOnTheLoginPage) {
    // With auto-login set but no stored password, the start stops on the login page with the
    // account filled in, and no core is made.
    WriteConfig("state_config", "AutoLogin", "1");
    WriteConfig("user_info", "user", kDemo);
    ASSERT_NO_FATAL_FAILURE(StartHost());
    EXPECT_TRUE(LoginWindow()->IsWindowVisible());
    EXPECT_FALSE(WaitWindow()->IsWindowVisible());
    EXPECT_EQ(nullptr, g_core);
    EXPECT_EQ(kDemo, TextOf(LoginPage()->GetDlgItem(KNLoginDialog::IDC_ACCOUNT)));
}

}  // namespace
