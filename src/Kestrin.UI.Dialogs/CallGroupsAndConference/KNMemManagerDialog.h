// The member picker "成员管理": the account's contacts on the left, the people
// chosen for the conference window on the right, and a field for typing a
// number. OK hands every chosen entry to the conference window.
#pragma once

#include "Dravo.Drawing/DRFont.h"
#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Controls/IKNMemberPickerTreeOwner.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNPanelCollection.h"
#include "Kestrin.UI.Controls/KNTextPanel.h"
#include "Kestrin.UI.Controls/KNTreeCtrl.h"
#include "Kestrin.UI.Dialogs/Shared/KNRoundFrameDialog.h"

#include <afx/CEdit.h>

#include <memory>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Controls {
class KNTabCtrl;
}
namespace Dialogs {

class IGroupsRole;

class KNMemManagerDialog : public KNRoundFrameDialog, public Controls::IKNMemberPickerTreeOwner {
public:
    enum { IDD = IDD_MEMMANAGER, IDC_CONTACT_LIST = IDC_MEMMANAGER_CONTACTS, IDC_CHOSEN_LIST = IDC_MEMMANAGER_CHOSEN, IDC_NUMBER_FIELD = IDC_MEMMANAGER_NUMBER };
    enum Button { HideButton = 0, CloseButton, OkButton, CancelButton, TypedButton, ChooseButton, UnchooseButton,
                  ButtonCount };

    explicit KNMemManagerDialog(IGroupsRole& groups, CWnd* parent = nullptr);
    ~KNMemManagerDialog() override;

    BOOL OnInitDialog() override;
    void OnSkinChanged() override;
    void PublishProbeState(CProbeWriter& writer) override;

    // The contacts again, from the account's contact database.
    void ReloadContacts();
    // The selected contact into the chosen list, once per number.
    void AddSelectedMember() override;
    void RemoveChosen();
    void AddTypedNumber();
    void OnButtonClick(int index) override;
    // The account went: what it chose or typed goes with it, and the window hides.
    void EndAccount();
    // The picker goes with its conference window. Closed, or given another
    // group, that window takes what was chosen along: as 取消, the chosen
    // are forgotten and the picker hides. Only put away, it leaves them for
    // the next 添加成员: as the picker's own –, it hides and keeps them.
    void Dismiss() { Cancel(); }
    void PutAway();

    Controls::KNTreeCtrl& ContactTree() { return m_contactList; }
    Controls::KNTreeCtrl& ChosenTree() { return m_chosenList; }

    // Set before the window is made.
    GdiplusImagePtr m_background;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void CreateButtons();
    void ApplySkin();
    void LayoutControls();
    void DrawBackground(CDC* dc) override;

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // What the group windows reach of the main window.
    IGroupsRole& m_groupsRole;
    void Notice(const CString& text);
    void ClearChosen();
    void Confirm();
    void Cancel();

    Controls::KNButton m_buttons[ButtonCount];
    Dravo::Drawing::DRFont m_labelFont;
    Dravo::Drawing::DRFont m_numberFont;
    Controls::KNTextPanel m_label;
    Controls::KNPanelCollection m_panels;
    std::unique_ptr<Controls::KNTabCtrl> m_tabBar;
    Controls::KNTreeCtrl m_contactList;
    Controls::KNTreeCtrl m_chosenList;
    CEdit m_numberField;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
