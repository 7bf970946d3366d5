// The settings window "设置": start with Windows, auto-login and the update
// check, on two pages chosen by the tab buttons at its left. The main window
// makes it once, hidden; its settings menu places and shows it.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNButtonCollectionEvent.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNCheckBox.h"
#include "Kestrin.UI.Controls/KNCheckBoxCollection.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/AutoRunSetting.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/IAutoLoginSetting.h"
#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"
#include "base/OwnedThread.h"

#include <map>
#include <memory>
#include <vector>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
class SkinInfo;
namespace Dialogs {

class IAccountRole;

class KNConfigurationDialog : public KNDialog, public IKNButtonCollectionEvent, public IAutoLoginSetting {
public:
    enum { IDD = IDD_CONFIGURATION };
    enum ButtonIndex { HideButton = 0, CloseButton = 1, LoginPageButton = 2, UpgradePageButton = 3, UpdateButton = 4 };
    enum BoxIndex { AutoRunBox = 0, AutoLoginBox = 1 };
    static constexpr int kWidth = 467;
    static constexpr int kHeight = 290;
    static const char kVersionText[];
    static const char kAutoRunFailedText[];
    static const char kAutoRunKeptText[];

    explicit KNConfigurationDialog(IAccountRole& account, CWnd* parent = nullptr);
    ~KNConfigurationDialog() override;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void OnButtonClick(int index) override;
    void PublishProbeState(CProbeWriter& writer) override;

    void CreateButtons();
    void CreateCheckBoxes();
    void LoadSkinImages();
    // A skin change: the buttons and the background follow it.
    void OnSkinChanged() override;
    void LayoutControls();

    // The login page's choice, shown at the window's next painting.
    void SetAutoLogin(bool on) override;
    bool GetAutoLogin() const { return autoLogin; }
    bool GetAutoRun() const { return autoRun; }

    void ShowLoginSettingsPage();
    void ShowUpgradePage();
    void ResetPageAndHide();
    // Starts the updater on a thread of its own with this machine's texts.
    void CheckForUpdate();
    // "k:vonari v:3.2.0 m:<address> o:<Windows version>".
    static CString UpdaterParameters(const CString& macAddress, const CString& osVersion);
    // [state_config] "AppDirectory": the executable's folder, where the skin
    // manager looks for the skins. Written when the window is made, and by
    // the host at start, which makes this window only at its first use.
    static void RecordAppDirectory();
    // Launch threads not yet released (still running, or ended a moment ago).
    size_t UpdaterThreadCount() const { return m_updaterThreads.size(); }

    const Controls::KNCheckBox& GetCheckBox(int index) const { return m_checkBoxes[index]; }
    const Controls::KNButton& GetButton(ButtonIndex index) const { return m_buttons[index]; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* window);
    DECLARE_MESSAGE_MAP()

private:
    // The tests' view of the members below.
    friend struct KNConfigurationDialogProbe;

    // The buttons' pictures as the skin names them.
    void NameButtonPictures(SkinInfo* skin);

    bool autoRun = false;
    bool autoLogin = false;
    // Where the start-with-Windows value goes; tests point it elsewhere.
    RunKeyPlace m_runKey;
    GdiplusImagePtr m_background;
    Controls::KNButton m_buttons[5];
    Controls::KNButtonCollection m_buttonCollection;
    Controls::KNCheckBox m_checkBoxes[3];
    Controls::KNCheckBoxCollection m_checkBoxCollection;
    Controls::KNTextPanel m_panels[3];
    Controls::KNPanelCollection m_panelCollection;
    // What the account panels reach of the main window.
    IAccountRole& m_accountRole;
    // One box's setting and look, as a click on it leaves them.
    void SwitchOff(int box);
    void SwitchOn(int box);
    // A box press that ends in no click: its look goes back.
    void DropBoxPress();
    void TellLoginPage(bool on);
    void ShowNotice(const CString& text);
    void JoinUpdaterThreads();
    void ReleaseUpdaterThread(unsigned launch);

    // The box pressed and not yet released, -1 for none.
    int m_pressedBox = -1;
    // Each launch's thread under its number, released as soon as it ends.
    std::map<unsigned, OwnedThread> m_updaterThreads;
    unsigned m_lastLaunch = 0;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
