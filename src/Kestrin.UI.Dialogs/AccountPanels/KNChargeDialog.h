// The credit page "赚话费": the page of the main window's last tab, with the
// daily sign-in and the prepaid-card recharge panels, one at a time behind
// two header bars that slide them, above two links to the service's web site.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Dravo.UI/DRProbeHost.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"

#include <afx/CDialog.h>

#include <memory>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IAccountRole;
class KNRechargeDialog;
class KNSignDialog;

class KNChargeDialog : public CDialog, public IKNButtonCollectionEvent, public Dravo::UI::DRProbeHost {
public:
    enum { IDD = IDD_CHARGE };
    enum ButtonIndex { SignInBar = 0, RechargeBar = 1, NewsButton = 2, EarnButton = 3, ButtonCount };
    static constexpr int kWidth = 282;
    static constexpr int kHeight = 370;

    explicit KNChargeDialog(IAccountRole& account, CWnd* parent = nullptr);
    ~KNChargeDialog() override;

    BOOL OnInitDialog() override;
    // Enter and Esc leave the page where it is.
    void OnOK() override {}
    void OnCancel() override {}
    void OnButtonClick(int index) override;
    void PublishProbeState(CProbeWriter& writer) override;

    // Back to the sign-in panel, as the page opens: chosen again by its tab.
    // A recharge that owes its answer keeps the recharge panel instead.
    void ShowFirstState();
    // The recharge panel in front, without its slide.
    void ShowRechargePanelAtOnce();
    int FirstStateCount() const { return m_firstStates; }
    // The sign-in panel's result for some seconds (any thread).
    void ShowSignResult(const CString& text, int seconds);
    // What a sign-in's reply told of the sign-ins left today.
    void NoteSignIn(bool granted, int left);
    void NoteSignInSent();
    void ForgetSignInsLeft();
    // The result the sign-in panel shows; empty once its time is over.
    CString GetSignResult() const;

    KNSignDialog* GetSignPanel() const { return m_pSignDialog.get(); }
    KNRechargeDialog* GetRechargePanel() const { return m_pRechargeDialog.get(); }
    // The sign-in panel in front, else the recharge panel.
    bool IsSignPanelShown() const;
    // Where the recharge panel's answer goes: the band of this page right
    // under the panel, down to the first row of the lower picture and the
    // first of the page's buttons below it, so that it covers neither the
    // panel's rows nor the picture's nor a button.
    CRect RechargeAnswerBand() const;

    const Controls::KNButton& GetButton(int index) const { return m_buttons[index]; }
    // The shared skin picture the page's ground is drawn with.
    const SharedGdiplusImage& Background() const { return m_background; }


protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    SharedGdiplusImage m_background;
    SharedGdiplusImage m_lowerImage;
    Controls::KNButton m_buttons[ButtonCount];
    Controls::KNButtonCollection m_buttonCollection;
    // What the account panels reach of the main window.
    IAccountRole& m_accountRole;
    void ShowSignPanel();
    void ShowRechargePanel();
    // A page of the service's web site in the browser.
    void OpenWebPage(const CString& address);

    std::unique_ptr<KNSignDialog> m_pSignDialog;
    std::unique_ptr<KNRechargeDialog> m_pRechargeDialog;
    int m_firstStates = 0;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
