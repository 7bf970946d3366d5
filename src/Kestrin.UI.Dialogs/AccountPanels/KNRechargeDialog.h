// The prepaid-card recharge panel of the credit page: the number to
// recharge, the card number and its password go to the account service, and
// its answer slides down over the panel in a strip until a key or a click.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Dravo.UI/DRProbeHost.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Dialogs/AccountPanels/IRechargeFields.h"
#include "Kestrin.UI.Dialogs/Shared/UiWorker.h"
#include "core/KNAccountRequests.h"

#include <afx/CDialog.h>
#include <afx/CEdit.h>
#include <afx/CFont.h>

#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IAccountRole;
class KNTipShadowDialog;

class KNRechargeDialog : public CDialog,
                         public IKNButtonCollectionEvent,
                         public IRechargeFields,
                         public Dravo::UI::DRProbeHost {
public:
    enum { IDD = IDD_RECHARGE };
    enum { IDC_PHONE = IDC_RECHARGE_PHONE, IDC_CARD = IDC_RECHARGE_CARD, IDC_PASSWORD = IDC_RECHARGE_PASSWORD };
    // The request's own path, which the account requests keep.
    static constexpr const char* kRechargePath = KNAccountRequests::kRechargePath;
    static const char kNoNetworkText[];
    static const char kBadInputText[];
    // Shown when no readable answer came back.
    static const char kFailedText[];

    explicit KNRechargeDialog(IAccountRole& account, CWnd* parent = nullptr);
    ~KNRechargeDialog() override;

    BOOL OnInitDialog() override;
    // Enter and Esc leave the panel where it is.
    void OnOK() override {}
    void OnCancel() override {}
    void OnButtonClick(int index) override;
    void PublishProbeState(CProbeWriter& writer) override;

    // Checks the fields, sends the recharge and shows the answer in the
    // strip; true when a request went out.
    bool DoRecharge();
    // Sends the request on the panel's worker; the answer's text becomes the
    // message and shows in the strip. The button stays down meanwhile.
    void SendRecharge(CString number, CString cardNumber, CString cardPassword);
    bool IsRechargeRunning() const { return m_rechargeWorker.Busy(); }
    // A recharge runs, or its answer is on show or waits to be shown.
    bool OwesAnAnswer() const { return m_rechargeWorker.Busy() || m_stripShown || m_answerWaiting; }
    // The answer that came while the credit page was out of sight, once the
    // input being handled now is done.
    void ShowWaitingAnswerSoon();
    // Logout: the recharge under way is the account's that goes; its answer
    // is dropped, or taken away, and the button is free for the next account.
    void AbandonRecharge();

    // IRechargeFields: the host's writes at login and logout.
    void SetAccountField(const CString& account) override;
    void ClearFields() override;

    const CString& GetMessageText() const { return m_messageText; }
    bool IsStripShown() const { return m_stripShown; }


protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnPrint(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    GdiplusImagePtr m_background;
    Controls::KNButton m_button;
    Controls::KNButtonCollection m_buttonCollection;
    CEdit m_phoneEdit;
    CEdit m_cardEdit;
    CEdit m_passwordEdit;
    // What the account panels reach of the main window.
    IAccountRole& m_accountRole;
    void Paint(CDC* target);
    // The message in the sliding strip; returns once the user dismissed it.
    void ShowMessageStrip();
    // recharged: the service took the card (a readable answer that is no
    // refusal).
    void OnRechargeAnswered(const CString& account, const CString& number, const CString& text, bool recharged);
    void ShowBusy(bool busy);
    // The answer in the strip when the page is on screen; else it waits.
    void ShowWaitingAnswer();

    CString m_messageText;
    CFont m_editFont;
    bool m_stripShown = false;
    int m_releasesHandled = 0;
    // An answer not seen yet: it came while the page was out of sight.
    bool m_answerWaiting = false;
    // The strip on show, for a logout to take away.
    KNTipShadowDialog* m_strip = nullptr;
    // Last: stopped before anything its answer touches goes.
    UiWorker m_rechargeWorker{this};
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
