// The credit page "赚话费": the page of the main window's last tab, with the
// daily sign-in and the prepaid-card recharge panels above two links to the
// service's web site. Its panels and buttons stand on this page.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"

#include <afx/CDialog.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNMainDialog;

class KNChargeDialog : public CDialog, public IKNButtonCollectionEvent {
public:
    enum { IDD = 164 };
    enum { SignResultTimer = 1 };

    explicit KNChargeDialog(CWnd* parent = nullptr);
    ~KNChargeDialog() override;

    BOOL OnInitDialog() override;
    void PublishProbeState(CProbeWriter& writer) override;

    // Back to the sign-in panel, as the page opens: chosen again by its tab.
    void ShowFirstState();
    int FirstStateCount() const { return m_firstStates; }
    // The sign-in's answer in the sign-in panel for that many seconds.
    void ShowSignResult(const CString& text, int seconds);
    const CString& GetSignResult() const { return m_signResult; }

    KNMainDialog* mainWindow = nullptr;
    GdiplusImagePtr m_background;
    GdiplusImagePtr m_lowerImage;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    int m_firstStates = 0;
    CString m_signResult;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
