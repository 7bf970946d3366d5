// The login-progress window "Vonari登录": the account being logged in, a tip
// line, the head picture, a small waiting animation and a cancel button.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/GifAnimation.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/IKNTextLinkCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Controls/TimedTip.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "skin/DroppablePicture.h"
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class ILoginHost;

class KNLoginWaitDialog : public KNDialog, public IKNButtonCollectionEvent, public IKNTextLinkCollectionEvent {
public:
    enum { IDD = IDD_LOGIN_WAIT };
    enum ButtonIndex { HideButton = 0, CloseButton = 1, CancelButton = 2 };
    enum { kAnimationTimer = 1, kTipTimer = 1000 };

    explicit KNLoginWaitDialog(CWnd* parent);
    ~KNLoginWaitDialog() override;

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnButtonClick(int index) override;
    void PublishProbeState(CProbeWriter& writer) override;

    // Where the waiting animation is drawn.
    void MoveAnimation(int x, int y, int width, int height);
    void ShowTip(CString text, int seconds);
    // The account line: the number being logged in.
    void SetAccountText(const CString& account);
    // Back to the login page; the SIP registration ends.
    void CancelLogin();

    const Controls::KNTextPanel& GetTipPanel() const { return m_tipPanel; }
    const Controls::KNTextPanel& GetAccountPanel() const { return m_accountPanel; }
    const GifAnimation& GetAnimation() const { return m_animation; }

    const Controls::KNButton& GetButton(int index) const { return m_buttons[index]; }
    const DroppablePicture& Picture() const { return m_background; }

    ILoginHost* m_pHost = nullptr;  // stored by the host right after Create

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()

private:
    void LayoutControls();

    Controls::KNButton m_buttons[3];
    Controls::KNButtonCollection m_buttonCollection;
    // Dropped while the window is hidden.
    DroppablePicture m_background;
    GdiplusImagePtr m_headImage;
    GifAnimation m_animation;
    UINT_PTR m_animationTimer = 0;
    Controls::KNTextPanel m_tipPanel;
    Controls::TimedTip m_tip{this, &m_tipPanel, kTipTimer};
    Controls::KNTextPanel m_accountPanel;
    Controls::KNPanelCollection m_panelCollection;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
