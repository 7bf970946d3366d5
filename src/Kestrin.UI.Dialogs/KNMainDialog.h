// The main window shown after a successful login. This is its frame: the
// state the host writes at login, logout and during calls, the header with
// the account, the tray menu and the way out. Its pages and pop-ups reach
// the host's call states through the interface pointers below, which they
// set when they exist; a null pointer means the effect is skipped.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Dialogs/KNDialog.h"
#include "core/ConfigDatabase.h"
#include "core/ContactDatabase.h"
#include "data/userPhone.h"

#include <memory>
#include <vector>

class CKestrinIMDlg;

namespace Kestrin {
namespace UI {
namespace Controls {
class KNTabCtrl;
}
namespace Dialogs {

class ICallPanel;
class IIncomingCallView;
class IRechargeFields;
class IAutoLoginSetting;
class IMainWindowThreads;

class KNMainDialog : public KNDialog, public IKNButtonCollectionEvent {
public:
    enum { IDD = 129 };
    enum { IDR_TRAY_MENU = 150, ID_TRAY_EXIT = 32790, ID_TRAY_SHOW = 32791 };
    enum ButtonIndex { MinimiseButton = 0, CloseButton = 1, NarrowButton = 7 };

    explicit KNMainDialog(CWnd* parent);
    ~KNMainDialog() override;

    BOOL OnInitDialog() override;
    void OnButtonClick(int index) override;
    void OnSkinChanged() override;
    void PublishProbeState(CProbeWriter& writer) override;

    // The presence icon of the header shows "invisible" (the host calls it
    // when the window is shown after a login).
    void OnStatusInvisible();
    // Reloads the account's call groups from the account service; blocks.
    void RefreshGroupTree();
    // The tray menu at the cursor, this window owning its commands.
    void ShowTrayMenu();
    // Ends the program: WM_CLOSE to the host.
    void QuitApplication();

    // The balance and level the SIP service reported.
    void ShowBalance(const CString& balance);
    void SetUserLevel(int level);
    // The header shows the account.
    void SetHeaderName(const CString& name);

    CKestrinIMDlg* m_pHost = nullptr;  // set by the host after Create
    CString m_account;                 // the logged-in account every request sends
    CString m_headerName;
    bool m_inCall = false;
    bool m_callConnected = false;
    bool m_historyLoaded = false;
    CString m_balanceText;
    int m_userLevel = 11;  // 11: no level
    std::unique_ptr<ContactDatabase> m_contactDatabase;
    std::unique_ptr<ConfigDatabase> m_configDatabase;
    std::vector<std::unique_ptr<userPhone>> m_downloadedContacts;

    // Pages and pop-ups made later register themselves here.
    ICallPanel* m_pCallPanel = nullptr;
    IIncomingCallView* m_pIncomingCall = nullptr;
    IRechargeFields* m_pRechargeFields = nullptr;
    IAutoLoginSetting* m_pSettings = nullptr;
    IMainWindowThreads* m_pThreads = nullptr;
    Controls::KNTabCtrl* m_pTabCtrl = nullptr;

    const Controls::KNButton& GetButton(int position) const { return m_buttons[position]; }
    const Controls::KNTextPanel& GetAccountPanel() const { return m_accountPanel; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnTrayShow();
    afx_msg void OnTrayExit();
    DECLARE_MESSAGE_MAP()

private:
    void LayoutControls();
    void LoadSkinImages();

    GdiplusImagePtr m_leftBackground;
    GdiplusImagePtr m_rightBackground;
    GdiplusImagePtr m_headImage;
    Controls::KNButton m_buttons[3];
    Controls::KNButtonCollection m_buttonCollection;
    Controls::KNTextPanel m_titlePanel;
    Controls::KNTextPanel m_accountPanel;
    Controls::KNTextPanel m_balancePanel;
    Controls::KNPanelCollection m_panelCollection;
    CFont m_headerFont;
    bool m_invisible = false;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
