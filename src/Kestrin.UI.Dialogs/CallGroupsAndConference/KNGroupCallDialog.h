// The call-group page: the page of the main window's group-call tab. One row
// per call group of the account (icon, name, member count); from here the
// user makes, renames and deletes groups and opens one in the conference
// window. The page keeps no groups of its own: its rows show the main
// window's list as the last reload left it, each row holding its group's
// identifier in its number.
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/GroupRowFill.h"
#include "Kestrin.UI.Controls/IKNGroupTreeOwner.h"
#include "Kestrin.UI.Controls/KNButton.h"
#include "Kestrin.UI.Controls/KNButtonCollection.h"
#include "Kestrin.UI.Controls/KNMenu.h"
#include "Kestrin.UI.Controls/KNTreeCtrl.h"
#include "Kestrin.UI.Controls/PictureEx.h"
#include "Kestrin.UI.Dialogs/Shared/KNHeaderPage.h"
#include "data/FriendGrop.h"

#include <vector>
#include "resources/resource.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IGroupsRole;

class KNGroupCallDialog : public KNHeaderPage, public Controls::IKNGroupTreeOwner {
public:
    enum {
        IDD = IDD_GROUPCALL,
        IDC_GROUP_TREE = IDC_GROUPCALL_TREE,
        IDC_BUSY_SIGN = IDC_GROUPCALL_BUSY,
        IDR_GROUP_MENU = IDR_GROUPCALL_MENU
    };
    enum Command { NewGroupCommand = ID_GROUPCALL_NEW, RenameGroupCommand = ID_GROUPCALL_RENAME, DeleteGroupCommand = ID_GROUPCALL_DELETE };
    static const char kGroupIcon[];

    explicit KNGroupCallDialog(IGroupsRole& groups, CWnd* parent = nullptr);
    ~KNGroupCallDialog() override;

    void PublishProbeState(CProbeWriter& writer) override;

    // Reloads the groups through the main window; from any thread. One reload
    // runs at a time: one asked for meanwhile runs once after it.
    void RefreshGroupTree();
    // The main window's answer to a reload, on the user-interface thread:
    // with a new list the rows are rebuilt, else they stay as they were.
    void OnGroupsReloaded(bool listReplaced, bool defaultsMade);
    // The main window took a new list (the login's answer, or a reload's):
    // the rows show it at once, also while a reload of the page still waits.
    void ShowHeldGroups(bool defaultsMade);
    // The busy sign beside the new-group button plays while a reload runs.
    bool IsBusySignShown() const;
    // Shown exactly while the main window's reload runs.
    void UpdateBusySign();
    // The rows of the main window's list, or the two default groups.
    void FillGroupTree(bool defaultsMade);
    void ClearGroupTree();
    // Logout: no row of the account stays.
    void ForgetRows();
    // The group's row counts that many members and the subscriber.
    void ShowMemberCount(const CString& groupId, int members);
    // The shown text of each group row, in order.
    std::vector<CString> GroupRows() const;

    // The group tree's double-click (on the row it has just selected).
    void LoadConferenceGroup(const CString& groupName) override;
    bool IsConferenceWindowVisible() override;
    void InvalidateConferenceWindow() override;
    // The conference window beside the page, shown.
    void ShowConferencePanel() override;

    void OnButtonClick(int index) override;
    void OnNewGroup();
    void OnRenameGroup();
    void OnDeleteGroup();

    Controls::KNTreeCtrl& GroupTree() { return m_groupTree; }


protected:
    void DoDataExchange(CDataExchange* dx) override;
    void CreateControls() override;
    void LoadSkinImages() override;
    void LayoutControls() override;
    void DrawBackground(CDC* dc) override;

    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    afx_msg void OnGroupClick(NMHDR* header, LRESULT* result);
    afx_msg void OnGroupDblClk(NMHDR* header, LRESULT* result);
    afx_msg void OnGroupRClick(NMHDR* header, LRESULT* result);
    afx_msg void OnNewGroupCommand();
    afx_msg void OnRenameGroupCommand();
    afx_msg void OnDeleteGroupCommand();
    DECLARE_MESSAGE_MAP()

private:
    // What the group windows reach of the main window.
    IGroupsRole& m_groupsRole;
    // The selected group row, when the selection is one.
    Kestrin::Data::KNUser* SelectedRow();
    const FriendGrop* FindGroup(const CString& groupId) const;
    void OpenEditor(const char* title, bool rename);
    void OpenSelectedGroup();
    // Shows the conference window, or repaints it when shown, in front.
    void BringConferenceWindowForward();

    Controls::KNMenu m_menu;
    CString m_iconPaths[3];
    Controls::KNTreeCtrl m_groupTree;
    GroupRowFill m_rowFill;
    Controls::KNButton m_newGroupButton;
    CPictureEx m_busySign;
    bool m_refreshPending = false;
    bool m_openedByTree = false;
    CString m_rowsAccount;  // whose groups the rows show
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
