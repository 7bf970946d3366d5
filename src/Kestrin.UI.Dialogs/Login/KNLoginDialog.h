// The login page inside the login window: account and password, auto-login,
// the links to the registration page, a red tip line and the head picture.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNCheckBox.h"
#include "Kestrin.UI.Controls/KNCheckBoxCollection.h"
#include "Kestrin.UI.Controls/KNTextLink.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Controls/TimedTip.h"
#include "Kestrin.UI.Dialogs/Login/LoginPage.h"

#include <afx/CEdit.h>
#include <afx/CFont.h>

#include <functional>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class ILoginHost;
class KNRegDialog;

class KNLoginDialog : public LoginPage {
public:
    enum { IDD = IDD_LOGIN };
    enum { IDC_ACCOUNT = IDC_LOGIN_ACCOUNT, IDC_PASSWORD = IDC_LOGIN_PASSWORD };
    enum ButtonIndex { MinimiseButton = 0, CloseButton = 1, LoginButton = 2 };
    enum { kTipTimer = 1000, kConnectTimer = 103 };

    explicit KNLoginDialog(CWnd* parent);
    ~KNLoginDialog() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnButtonClick(int index) override;
    void OnTextLinkClick(int index) override;
    void PublishProbeState(CProbeWriter& writer) override;

    // Checks the fields and hands a login to the host.
    void DoLogin();
    // The tip centred 120 pixels below the page's middle for some seconds.
    // From another thread it is handed to the user-interface thread.
    void ShowTip(CString text, int seconds);
    void SetAutoLogin(bool on);
    void SlideInRegisterPage();
    void LayoutControls();

    bool IsAutoLoginTicked() const { return m_autoLoginBox.m_checkState == Controls::KNCheckBox::Checked; }
    const Controls::KNTextPanel& GetTipPanel() const { return m_tipPanel; }

    // The host's state: the page shows whether a login holds.
    void SetLoggedIn(bool loggedIn) { m_loggedIn = loggedIn; }
    bool IsLoggedIn() const { return m_loggedIn; }
    // The last choice of DoLogin or SetAutoLogin.
    bool IsAutoLoginChosen() const { return m_autoLogin; }
    // Where the 注册账号 and 找回密码 links find the registration page beside
    // this one (the login window makes it at the first call).
    void SetRegisterPageSource(std::function<KNRegDialog*()> source) { m_registerPage = std::move(source); }

    ILoginHost** m_ppHost = nullptr;  // the login window's host field

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The tests' view of the members below.
    friend struct KNLoginDialogProbe;

    Controls::KNButton m_buttons[3];
    Controls::KNCheckBox m_autoLoginBox;
    Controls::KNCheckBoxCollection m_checkBoxCollection;
    Controls::KNTextLink m_links[2];
    CEdit m_accountEdit;
    GdiplusImagePtr m_headImage;
    CFont m_tipFont;
    Controls::KNTextPanel m_tipPanel;
    Controls::TimedTip m_tip{this, &m_tipPanel, kTipTimer};
    bool m_loggedIn = false;   // mirrors the host's logged-in state
    bool m_autoLogin = false;  // the last choice of DoLogin or SetAutoLogin
    std::function<KNRegDialog*()> m_registerPage;

    ILoginHost* Host() const { return m_ppHost != nullptr ? *m_ppHost : nullptr; }
    KNRegDialog* RegisterPage() const { return m_registerPage ? m_registerPage() : nullptr; }
    void DrawPage(CDC* dc) override;
    // The buttons', the box's and the head's pictures are decoded at the
    // first paint, not with the window: the start shows the login window
    // sooner and the decoding is a message of its own.
    void TakePictures();
    bool m_picturesTaken = false;
    CString m_pictureFolder;
    CString m_boxPictures[3];  // the auto-login box's normal, hover and down looks

    CFont m_editFont;
    bool m_controlsReady = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
