// The settings window "设置": start with Windows, auto-login and the update
// check. Its tab buttons and check boxes stand on this window; the settings
// menu places and shows it.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Dialogs/IAutoLoginSetting.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNMainDialog;

class KNConfigurationDialog : public KNDialog, public IKNButtonCollectionEvent, public IAutoLoginSetting {
public:
    enum { IDD = 109 };

    explicit KNConfigurationDialog(CWnd* parent = nullptr);
    ~KNConfigurationDialog() override;

    BOOL OnInitDialog() override;
    void PublishProbeState(CProbeWriter& writer) override;

    // The login page's choice, shown at the window's next painting.
    void SetAutoLogin(bool on) override;
    bool GetAutoLogin() const { return m_autoLogin; }

    KNMainDialog* mainWindow = nullptr;
    GdiplusImagePtr m_background;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    bool m_autoLogin = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
