// The login window: a caption-less, top-most 500 x 300 window at the top-left
// of the screen, titled "登录", covered by either its login page or its
// registration page. The registration page, which few ever open, is made the
// first time it is shown: making it was the largest share of the start.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "skin/DroppablePicture.h"

#include <memory>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class ILoginHost;
class KNLoginDialog;
class KNRegDialog;

class KNLoginBKDialog : public KNDialog, public IKNButtonCollectionEvent {
public:
    enum { IDD = IDD_LOGIN_BK };

    explicit KNLoginBKDialog(CWnd* parent);
    ~KNLoginBKDialog() override;

    BOOL OnInitDialog() override;
    // true: the login page in front; false: the registration page. Then the
    // window itself is shown and made the foreground window.
    void ShowLoginOrRegister(bool login);

    KNLoginDialog* GetLoginPage() const { return m_pLoginDlg.get(); }
    // The registration page, made hidden over the login page at the first
    // call. On the user-interface thread only.
    KNRegDialog* RegisterPage();
    // Null until something has shown the registration page.
    KNRegDialog* RegisterPageIfMade() const { return m_pRegDlg.get(); }

    const DroppablePicture& Picture() const { return m_background; }
    // Stored by the host right after Create; the pages read it through a
    // pointer to this field.
    ILoginHost* m_pHost = nullptr;

protected:
    afx_msg void OnPaint();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()

private:
    // Dropped, with the pages', while the window is hidden.
    DroppablePicture m_background;
    std::unique_ptr<KNLoginDialog> m_pLoginDlg;
    std::unique_ptr<KNRegDialog> m_pRegDlg;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
