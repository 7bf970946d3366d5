// The registration page inside the login window: asks the service to send a
// password for a mobile number by SMS (a new account in mode 0, a forgotten
// password in mode 1), then logs in with the number and that password.
#pragma once

#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNTextLink.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Controls/TimedTip.h"
#include "Kestrin.UI.Dialogs/Login/LoginPage.h"

#include <afx/CFont.h>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class ILoginHost;
class KNLoginDialog;

class KNRegDialog : public LoginPage {
public:
    enum { IDD = IDD_REGISTER };
    enum { IDC_PHONE = IDC_REGISTER_PHONE, IDC_PASSWORD = IDC_REGISTER_PASSWORD, IDC_TERMS = IDC_REGISTER_TERMS };
    enum ButtonIndex {
        GreyedButton = -2,
        MinimiseButton = 0,
        CloseButton = 1,
        RequestButton = 2,
        FinishButton = 3,
        BackButton = 4
    };
    enum { kTipTimer = 1, kCountdownTimer = 60 };
    // A day's password requests from this program before it refuses more.
    static constexpr int kDailyRequestLimit = 300;

    explicit KNRegDialog(CWnd* parent);
    ~KNRegDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnButtonClick(int index) override;
    void OnTextLinkClick(int index) override;
    void PublishProbeState(CProbeWriter& writer) override;

    // 0 register, 1 recover the password; the background follows.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // The tip line in place of the countdown line for some seconds. From
    // another thread it is handed to the user-interface thread.
    void ShowTip(CString text, int seconds);
    // A failure of the password request (or of the login that finishes the
    // page) on the tip line, kept there until the user's next action on the
    // page: a button, the link, the terms box or an edit changed. On the
    // page's own thread only.
    void ShowFailure(CString text);
    bool IsFailureShown() const { return m_failureShown; }
    // Asks the host to send the request; a request that could not go out
    // is told on the tip line and neither counted nor counted down.
    void RequestCode();
    enum class CodeAnswer { Accepted, Refused, NoAnswer };
    // The service's answer to the request that went out: accepted starts the
    // countdown with "sent"; otherwise the request button comes back (with a
    // failure tip when nothing came; the host tells a refusal itself).
    void OnCodeRequestAnswered(CodeAnswer answer);
    bool IsAwaitingCode() const { return m_awaitingCode; }
    void FinishRegistration();
    void BackToLogin();
    // Buttons and hints in line with the countdown.
    void SyncCodeState();
    void OpenTermsPage();
    void LayoutControls();

    int GetCountdown() const { return m_countdown; }
    int GetRequestCount() const { return m_requestCount; }
    const Controls::KNTextPanel& GetPanel(int index) const { return m_panels[index]; }

    // The login page beside this one, for 登录 and the host it reaches.
    void SetLoginPage(KNLoginDialog* page) { m_pLoginDlg = page; }

protected:
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnUserChange();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    enum PanelIndex { CountdownLine = 0, SecondHintLine = 1, FirstHintLine = 2, TipLine = 3 };
    enum ButtonSlot { SlotMinimise, SlotClose, SlotRequest, SlotGreyed, SlotFinish, SlotBack };

    // The tests' view of the members below.
    friend struct KNRegDialogProbe;

    Controls::KNTextPanel m_panels[4];  // countdown, second hint, first hint, tip
    Controls::KNButton m_buttons[6];
    int m_requestCount = 0;
    int m_countdown = 60;  // 60: no countdown runs
    bool m_awaitingCode = false;  // a request went out and is not answered yet
    CString m_countdownText;
    CString m_firstHint = "密码将通过短信发送到";
    CString m_secondHint = "你的手机，请注意保存";
    Controls::KNTextLink m_termsLink;
    KNLoginDialog* m_pLoginDlg = nullptr;
    int m_mode = 0;

    ILoginHost* Host() const;
    void DrawPage(CDC* dc) override;
    bool TermsTicked() const;
    void SetHints(const char* first, const char* second);
    // The requests counted so far today; a new day starts from 0.
    void RollRequestDay();
    // The failure goes at the user's next action; the countdown line comes
    // back as at a tip's end.
    void EndFailure();

    CFont m_editFont;
    Controls::TimedTip m_tip{this, &m_panels[TipLine], kTipTimer};
    int m_requestDay = 0;  // yyyymmdd of the requests counted
    bool m_failureShown = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
