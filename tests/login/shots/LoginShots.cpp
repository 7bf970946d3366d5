// Pictures of the login windows in each of their states, for people to judge
// the look: the login page (empty, filled in, with a tip), the progress
// window, the notices of a failed and a timed-out login, the registration page
// in both modes (idle, counting down, with a tip), the main window reached and
// the logout question. Saved as PNG under the build tree's login-shots folder
// (or VONARI_SHOTS_DIR). Not a test: scripts/login-shots.sh starts the
// stand-ins and runs it.
#include "../LoginTestSupport.h"

#include "Kestrin.UI.Dialogs/Login/KNLoginBKDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginWaitDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRegDialog.h"

#include "../../support/TestPaths.h"
#include "../../support/WindowShot.h"

#include <cstdio>
#include <cstdlib>

using namespace Kestrin::UI::Dialogs;

namespace {

const char kDemo[] = "13800138000";

std::string ShotFolder() {
    const char* given = std::getenv("VONARI_SHOTS_DIR");
    std::string folder = given != nullptr && *given ? given : test_paths::BuildDir() + "login-shots";
    if (folder.back() != '\\') folder += '\\';
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Shown and painted: every paint the window asked for has been done.
void Settle(CWnd* wnd) { PumpUntilPainted(wnd->GetSafeHwnd()); }

void Shot(CWnd* wnd, const char* name) {
    Settle(wnd);
    const std::string path = ShotFolder() + name;
    EXPECT_TRUE(SaveAndReportWindowShot(wnd->GetSafeHwnd(), path)) << path;
}

// A notice over the window it belongs to, in one picture.
void ShotWithNotice(CWnd* under, KNMessageBox* notice, const char* name) {
    Settle(under);
    Settle(notice);
    CRect area;
    CRect box;
    under->GetWindowRect(&area);
    notice->GetWindowRect(&box);
    area.UnionRect(&area, &box);
    const std::string path = ShotFolder() + name;
    const bool saved = SaveScreenAreaShot(area, path);
    std::printf("%s %s\n", saved ? "saved" : "NOT SAVED", path.c_str());
    EXPECT_TRUE(saved) << path;
}

std::string Fault(const char* number, const char* what) {
    return std::string("{\"number\":\"") + number + "\"," + what + "}";
}

class LoginShots : public HostTest {
protected:
    void OpenRegisterPage(int link) {
        const CPoint at = Inside(LoginPage()).Link(link).m_rect.CenterPoint();
        ClickAt(LoginPage(), at);
        ASSERT_TRUE(RegisterPage()->IsWindowVisible());
    }
    void ClickRegisterButton(int slot) {
        ClickAt(RegisterPage(), Inside(RegisterPage()).Button(slot).m_rect.CenterPoint());
    }
};

TEST_F(LoginShots, LoginPage) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    Shot(LoginWindow(), "login-page.png");

    TypeInto(LoginPage()->GetDlgItem(KNLoginDialog::IDC_ACCOUNT), kDemo);
    TypeInto(LoginPage()->GetDlgItem(KNLoginDialog::IDC_PASSWORD), "123456");
    ClickAt(LoginPage(), Inside(LoginPage()).AutoLoginBox().m_rect.CenterPoint());
    // The pointer over "登录".
    const CPoint login = Inside(LoginPage()).Button(KNLoginDialog::LoginButton).m_rect.CenterPoint();
    LoginPage()->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(login.x, login.y));
    Shot(LoginWindow(), "login-page-filled.png");

    LoginPage()->GetDlgItem(KNLoginDialog::IDC_PASSWORD)->SetWindowText("");
    ClickAt(LoginPage(), login);
    Shot(LoginWindow(), "login-page-tip.png");
}

TEST_F(LoginShots, ProgressAndNotices) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kDemo, "\"never\":true")));
    LogInAs(kDemo, "123456");
    ASSERT_TRUE(WaitForSipLog("register_held"));
    Shot(WaitWindow(), "login-progress.png");
    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kDemo, "\"clear\":true")));
    ASSERT_TRUE(WaitFor([&] { return MainWindow()->IsWindowVisible() != FALSE; }));
    Shot(MainWindow(), "main-window.png");

    CRect client;
    MainWindow()->GetClientRect(&client);
    MainWindow()->ClientToScreen(&client);
    ASSERT_TRUE(host_->ConfirmSwitchUser(client));
    ShotWithNotice(MainWindow(), host_->GetLogoutBox(), "logout-question.png");
    KNMessageBox* box = host_->GetLogoutBox();
    ClickAt(box, box->GetButton(KNMessageBox::OkButton).m_rect.CenterPoint());
    ASSERT_TRUE(LoginPage()->IsWindowVisible());

    LogInAs(kDemo, "000000");
    ASSERT_TRUE(WaitFor([&] { return NoticeBox()->IsWindowVisible() != FALSE; }));
    ShotWithNotice(LoginWindow(), NoticeBox(), "login-failed.png");
    ASSERT_TRUE(SipControl("/sip/register_fault", Fault(kDemo, "\"never\":true")));
    LogInAs(kDemo, "123456");
    ASSERT_TRUE(WaitForSipLog("register_held", 2));
    Tick(CKestrinIMDlg::kLoginTimer);
    ShotWithNotice(LoginWindow(), NoticeBox(), "login-timed-out.png");
}

TEST_F(LoginShots, RegisterPageInBothModes) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    OpenRegisterPage(0);
    Shot(LoginWindow(), "register-page.png");

    TypeInto(RegisterPage()->GetDlgItem(KNRegDialog::IDC_PHONE), "13512345678");
    ClickRegisterButton(2);
    ASSERT_TRUE(WaitForSipLog("sms"));
    // The countdown starts with the service's answer, at the program's next poll.
    ASSERT_TRUE(WaitFor([&] { return RegisterPage()->GetLiveTimers().count(KNRegDialog::kCountdownTimer) != 0; }));
    Shot(LoginWindow(), "register-page-sent.png");
    for (int i = 0; i < 3; ++i) RegisterPage()->PostMessage(WM_TIMER, KNRegDialog::kCountdownTimer);
    Shot(LoginWindow(), "register-page-countdown.png");
    ClickRegisterButton(5);  // back
    ASSERT_TRUE(LoginPage()->IsWindowVisible());

    OpenRegisterPage(1);
    Shot(LoginWindow(), "password-page-countdown.png");
    ClickRegisterButton(4);  // "完成" with no password
    Shot(LoginWindow(), "password-page-tip.png");
    // The countdown's end.
    while (RegisterPage()->GetCountdown() != 60) {
        RegisterPage()->PostMessage(WM_TIMER, KNRegDialog::kCountdownTimer);
        PumpPending();
    }
    RegisterPage()->PostMessage(WM_TIMER, KNRegDialog::kTipTimer);
    Shot(LoginWindow(), "password-page.png");

    // A request the service leaves unanswered.
    ASSERT_TRUE(SipControl("/sip/password_fault", "{\"status\":408,\"reason\":\"Request Timeout\"}"));
    TypeInto(RegisterPage()->GetDlgItem(KNRegDialog::IDC_PHONE), "13512345678");
    ClickRegisterButton(2);
    ASSERT_TRUE(WaitFor([&] { return RegisterPage()->GetPanel(3).m_text == "获取验证码失败，请稍后再试！"; }));
    Shot(LoginWindow(), "password-page-unanswered.png");
    ASSERT_TRUE(SipControl("/sip/password_fault", "{\"clear\":true}"));
}

}  // namespace
