#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/ConferencePlace.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/IGroupsRole.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"  // GroupRowText
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"
#include "core/KNAccountRequests.h"
#include "data/FriendGropList.h"
#include "skin/SkinManager.h"

#include <afx/CDataExchange.h>
#include <afx/CProbeWriter.h>
#include <afx/CWndLife.h>

#include <algorithm>

namespace Kestrin {
namespace UI {
namespace Dialogs {

using Kestrin::Data::KNUser;

const char KNGroupCallDialog::kGroupIcon[] = "./Skins/Default/group.png";

namespace {

const char kGroupKey[] = "0";

// The shown text before its member count, or all of it.
CString NameBeforeCount(const CString& text) {
    const int open = text.Find('(');
    return open >= 0 ? text.Left(open) : text;
}

// The members and the subscriber.
CString MemberCountText(int members) {
    CString count;
    count.Format("(%d)", members + 1);
    return count;
}

}  // namespace

BEGIN_MESSAGE_MAP(KNGroupCallDialog, KNHeaderPage)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_NOTIFY(NM_CLICK, KNGroupCallDialog::IDC_GROUP_TREE, &KNGroupCallDialog::OnGroupClick)
    ON_NOTIFY(NM_DBLCLK, KNGroupCallDialog::IDC_GROUP_TREE, &KNGroupCallDialog::OnGroupDblClk)
    ON_NOTIFY(NM_RCLICK, KNGroupCallDialog::IDC_GROUP_TREE, &KNGroupCallDialog::OnGroupRClick)
    ON_COMMAND(KNGroupCallDialog::NewGroupCommand, &KNGroupCallDialog::OnNewGroupCommand)
    ON_COMMAND(KNGroupCallDialog::RenameGroupCommand, &KNGroupCallDialog::OnRenameGroupCommand)
    ON_COMMAND(KNGroupCallDialog::DeleteGroupCommand, &KNGroupCallDialog::OnDeleteGroupCommand)
END_MESSAGE_MAP()

KNGroupCallDialog::KNGroupCallDialog(IGroupsRole& groups, CWnd* parent)
    : KNHeaderPage(IDD, parent), m_groupsRole(groups) {}

KNGroupCallDialog::~KNGroupCallDialog() = default;

void KNGroupCallDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GROUP_TREE, m_groupTree);
}

void KNGroupCallDialog::CreateControls() {
    m_newGroupButton.Create(0, "", CRect(0, 0, 67, 20), "groupcall_add_up.png", "groupcall_add_move.png",
                            "groupcall_add_down.png");
    m_buttonCollection.Add(&m_newGroupButton);
    // Hidden until a reload waits for the service.
    m_busySign.Create("", WS_CHILD | SS_NOTIFY, CRect(0, 0, 10, 10), this, IDC_BUSY_SIGN);
}

void KNGroupCallDialog::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadPageSkin(skin);
    if (m_groupTree.GetSafeHwnd() != nullptr) {
        m_groupTree.AddTeam(Kestrin::Data::KNUserTeam(kGroupKey, "已选"));
        m_groupTree.ApplySkin(skin);
        m_groupTree.SetItemHeight(30);
        m_groupTree.m_clicked = true;
        m_groupTree.m_style = Controls::KNTreeCtrl::CallGroups;
        // An account may hold thousands of groups: items for the rows on screen only.
        m_groupTree.HoldOnlyLinesOnScreen();
    }
    const CString directory = skin->GetSkinDirectory();
    m_iconPaths[0] = directory + "\\icon_add.ico";
    m_iconPaths[1] = directory + "\\icon_delete.ico";
    m_iconPaths[2] = directory + "\\icon_edit.ico";
    if (m_menu.GetSafeHmenu() == nullptr) m_menu.LoadMenu(IDR_GROUP_MENU);
    m_menu.SetPageStyle(directory);
    for (UINT i = 0; i < 3; ++i) m_menu.SetItemIcon(i, m_iconPaths[i]);
}

void KNGroupCallDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    m_newGroupButton.m_rect = CRect(client.left + 205, client.top + 2, client.left + 205 + 67, client.top + 2 + 20);
    if (m_groupTree.GetSafeHwnd() != nullptr) m_groupTree.MoveWindow(0, 25, 275, 300, TRUE);
    // In the header strip, just left of the new-group button.
    if (m_busySign.GetSafeHwnd() != nullptr) m_busySign.MoveWindow(client.left + 189, client.top + 7, 10, 10, FALSE);
}

// ---- reloads -------------------------------------------------------------------

void KNGroupCallDialog::RefreshGroupTree() {
    if (GetSafeHwnd() == nullptr || !ASSERT_WND_THREAD(this)) return;
    if (!m_groupsRole.StartGroupReload() && m_groupsRole.IsGroupReloadRunning()) {
        // The reload under way may have asked before the change this one is
        // for: it runs again once that one is done.
        m_refreshPending = true;
    }
    UpdateBusySign();
}

void KNGroupCallDialog::OnGroupsReloaded(bool listReplaced, bool defaultsMade) {
    // A failed reload keeps the rows, when they are this account's: rows
    // of another account, or none yet, give way to the list the login loaded.
    if (listReplaced || m_rowsAccount != m_groupsRole.Account()) {
        ClearGroupTree();
        FillGroupTree(defaultsMade);
    }
    if (m_refreshPending) {
        m_refreshPending = false;
        RefreshGroupTree();
    }
    UpdateBusySign();
}

void KNGroupCallDialog::ShowHeldGroups(bool defaultsMade) {
    if (GetSafeHwnd() == nullptr || !ASSERT_WND_THREAD(this)) return;
    ClearGroupTree();
    FillGroupTree(defaultsMade);
}

void KNGroupCallDialog::UpdateBusySign() {
    if (m_busySign.GetSafeHwnd() == nullptr) return;
    const bool busy = m_groupsRole.IsGroupReloadRunning();
    if (busy == IsBusySignShown()) return;
    if (busy) {
        m_busySign.ShowWindow(SW_SHOW);
        // Without the picture the reload still runs; the rows say the rest.
        if (m_busySign.Load(MAKEINTRESOURCEA(IDR_BUSY_GIF), "gif")) m_busySign.Draw();
    } else {
        m_busySign.StopAnimation();
        m_busySign.ShowWindow(SW_HIDE);
    }
    InvalidateRect(CRect(185, 0, 205, 25), FALSE);
}

bool KNGroupCallDialog::IsBusySignShown() const {
    return m_busySign.GetSafeHwnd() != nullptr && (m_busySign.GetStyle() & WS_VISIBLE) != 0;
}

void KNGroupCallDialog::ForgetRows() {
    ClearGroupTree();
    // A reload a logout stopped never answers.
    UpdateBusySign();
    m_rowsAccount.Empty();
    if (m_groupTree.GetSafeHwnd() != nullptr) m_groupTree.Invalidate();
}

void KNGroupCallDialog::ClearGroupTree() {
    if (m_groupTree.GetSafeHwnd() == nullptr) return;
    if (m_groupTree.GetCount() > 0) m_groupTree.RemoveAllChildren();
    auto& records = m_groupTree.m_records;
    records.erase(std::remove_if(records.begin(), records.end(), [](const auto& r) { return r->kind == 0; }),
                  records.end());
}

void KNGroupCallDialog::FillGroupTree(bool defaultsMade) {
    if (m_groupTree.GetSafeHwnd() == nullptr) return;
    m_rowsAccount = m_groupsRole.Account();
    std::vector<GroupRowFill::Row> rows;
    if (!m_groupsRole.Groups().empty()) {
        rows = GroupRowFill::RowsOf(m_groupsRole.Groups().items());
    } else if (defaultsMade) {
        // Made on the service by this reload; the next one brings them back.
        rows = GroupRowFill::RowsOf(KNAccountRequests::DefaultGroups(m_groupsRole.Account()));
    }
    // A group edited in the conference window counts the rows shown there.
    CString editedGroup;
    int editedMembers = 0;
    KNCallFriendGroupDialog* conference = m_groupsRole.ConferenceWindowIfMade();
    if (conference != nullptr && conference->UnsavedMemberCount(&editedGroup, &editedMembers)) {
        for (GroupRowFill::Row& row : rows) {
            if (row.groupId == editedGroup) row.text = NameBeforeCount(row.text) + MemberCountText(editedMembers);
        }
    }
    m_rowFill.Fill(m_groupTree, kGroupKey, std::move(rows), true, this);
    m_groupTree.Invalidate();
    m_groupTree.UpdateWindow();
}

void KNGroupCallDialog::ShowMemberCount(const CString& groupId, int members) {
    if (m_groupTree.GetSafeHwnd() == nullptr || groupId.IsEmpty()) return;
    const FriendGrop* group = FindGroup(groupId);
    const CString count = MemberCountText(members);
    // A row the fill has not added yet comes with the count.
    if (group != nullptr) m_rowFill.Retext(groupId, KNMainDialog::ShortGroupName(group->group_name) + count);
    for (const auto& record : m_groupTree.m_records) {
        if (record->kind != 0 || !record->user || record->user->number != groupId) continue;
        const CString name = group != nullptr ? KNMainDialog::ShortGroupName(group->group_name)
                                              : NameBeforeCount(record->user->displayName);
        if (record->user->displayName == name + count) return;
        record->user->displayName = name + count;
        m_groupTree.Invalidate();
        return;
    }
}

// ---- rows and groups -----------------------------------------------------------

std::vector<CString> KNGroupCallDialog::GroupRows() const {
    std::vector<CString> rows;
    for (const auto& record : m_groupTree.m_records) {
        if (record->kind == 0 && record->user) rows.push_back(record->user->displayName);
    }
    return rows;
}

KNUser* KNGroupCallDialog::SelectedRow() {
    if (m_groupTree.GetSafeHwnd() == nullptr) return nullptr;
    // Also when its line is scrolled off the screen, and so has no item.
    Controls::_KNTreeItemInfo* record = m_groupTree.SelectedRecord();
    return record != nullptr && record->kind == 0 ? record->user.get() : nullptr;
}

const FriendGrop* KNGroupCallDialog::FindGroup(const CString& groupId) const {
    if (groupId.IsEmpty()) return nullptr;
    for (const FriendGrop* group : m_groupsRole.Groups()) {
        if (group->group_id == groupId) return group;
    }
    return nullptr;
}

// ---- the conference window -----------------------------------------------------

void KNGroupCallDialog::LoadConferenceGroup(const CString& groupName) {
    KNCallFriendGroupDialog* conference = m_groupsRole.ConferenceWindow();
    if (conference == nullptr) return;
    // The tree's own double-click comes first; its notice after it opens nothing more.
    m_openedByTree = true;
    // The tree selected the row it opens: its identifier says which group,
    // whatever the shown name.
    KNUser* row = SelectedRow();
    if (row != nullptr) {
        conference->LoadGroupById(row->number, NameBeforeCount(row->displayName));
    } else {
        conference->LoadGroup(groupName);
    }
}

// A conference window not made yet is neither shown nor worth a repaint.
bool KNGroupCallDialog::IsConferenceWindowVisible() {
    KNCallFriendGroupDialog* conference = m_groupsRole.ConferenceWindowIfMade();
    return conference != nullptr && conference->IsWindowVisible();
}

void KNGroupCallDialog::InvalidateConferenceWindow() {
    KNCallFriendGroupDialog* conference = m_groupsRole.ConferenceWindowIfMade();
    if (conference != nullptr) conference->Invalidate();
}

void KNGroupCallDialog::ShowConferencePanel() {
    CWnd* conference = m_groupsRole.ConferenceWindow();
    if (conference == nullptr) return;
    CRect mainFrame;
    ::GetWindowRect(::GetAncestor(GetSafeHwnd(), GA_ROOT), &mainFrame);
    ShowPopupAt(*conference, GetSafeHwnd(),
                ConferencePlace(mainFrame, CSize(320, 500), WorkAreaOf(GetSafeHwnd())));
}

void KNGroupCallDialog::OpenSelectedGroup() {
    KNUser* row = SelectedRow();
    if (row == nullptr) return;
    LoadConferenceGroup(NameBeforeCount(row->displayName));
    m_openedByTree = false;
    BringConferenceWindowForward();
}

void KNGroupCallDialog::BringConferenceWindowForward() {
    KNCallFriendGroupDialog* conference = m_groupsRole.ConferenceWindow();
    if (conference == nullptr) return;
    if (IsConferenceWindowVisible()) InvalidateConferenceWindow();
    // The window asked for comes to the front, also when it was open behind
    // the main window, and onto the screen the main window is on now.
    ShowPopupInFront(*conference, GetSafeHwnd());
}

// ---- commands ------------------------------------------------------------------

void KNGroupCallDialog::OnButtonClick(int index) {
    if (index == 0) OnNewGroup();
}

void KNGroupCallDialog::OpenEditor(const char* title, bool rename) {
    KNSearcherDialog* editor = m_groupsRole.ContactEditor();
    if (editor == nullptr || editor->GetSafeHwnd() == nullptr) return;
    editor->EnterGroupMode(rename);
    editor->SetWindowText(title);
    CRect page;
    GetClientRect(&page);
    ClientToScreen(&page);
    editor->Invalidate();
    ShowPopupAt(*editor, GetSafeHwnd(), CRect(CPoint(page.left - 5, page.bottom - 250), CSize(300, 150)));
    editor->ReadyNameForTyping();
}

void KNGroupCallDialog::OnNewGroup() { OpenEditor("创建组群", false); }

void KNGroupCallDialog::OnRenameGroup() {
    KNUser* row = SelectedRow();
    if (row == nullptr || m_groupsRole.ContactEditor() == nullptr) return;
    // The stored name, never the shortened one the row shows.
    const FriendGrop* group = FindGroup(row->number);
    const CString name = group != nullptr ? group->group_name : NameBeforeCount(row->displayName);
    KNSearcherDialog* editor = m_groupsRole.ContactEditor();
    editor->SetGroupToRename(name, row->number);
    editor->SetDlgItemText(KNSearcherDialog::IDC_NAME, name);
    OpenEditor("修改群组名称", true);
}

void KNGroupCallDialog::OnDeleteGroup() {
    KNUser* row = SelectedRow();
    if (row == nullptr) return;
    const Controls::_KNTreeItemInfo* selected = m_groupTree.SelectedRecord();
    const FriendGrop* group = FindGroup(row->number);
    if (group == nullptr) return;  // a default row before the next reload
    const CString account = m_groupsRole.Account();
    if (KNAccountRequests::IsDefaultGroupId(group->group_id, account)) {
        m_groupsRole.ShowHostNotice(KNAccountRequests::kDefaultGroupKeptText);
        return;
    }
    const CString groupId = group->group_id;
    // After the changes of the group made before it; a second delete of the
    // group while one waits does nothing.
    m_groupsRole.DeleteGroupOnService(groupId, [this, groupId, selected](bool stored, const CString& refusal) {
        if (!stored) {
            // Nothing changed on the service: the row and the group stay.
            m_groupsRole.ShowAnswerNotice(refusal.IsEmpty() ? CString("网络不可用") : refusal);
            return;
        }
        // The list and the rows may have been replaced while the request ran.
        m_groupsRole.RemoveGroup(groupId);
        // The row asked about, when a refill has not replaced it (its line
        // may have lent its item to another meanwhile).
        for (const auto& record : m_groupTree.m_records) {
            if (record.get() == selected && record->kind == 0 && record->user && record->user->number == groupId) {
                m_groupTree.RemoveRecord(record.get());
                break;
            }
        }
    });
}

void KNGroupCallDialog::OnNewGroupCommand() { OnNewGroup(); }

void KNGroupCallDialog::OnRenameGroupCommand() { OnRenameGroup(); }

void KNGroupCallDialog::OnDeleteGroupCommand() { OnDeleteGroup(); }

// ---- tree notifications --------------------------------------------------------

void KNGroupCallDialog::OnGroupClick(NMHDR*, LRESULT* result) { *result = 0; }

void KNGroupCallDialog::OnGroupDblClk(NMHDR*, LRESULT* result) {
    *result = 0;
    if (m_openedByTree) {
        // The tree has loaded the group already; its own handling of the
        // click has since activated the main window, so the group's window
        // must come forward again.
        m_openedByTree = false;
        BringConferenceWindowForward();
        return;
    }
    OpenSelectedGroup();
}

void KNGroupCallDialog::OnGroupRClick(NMHDR*, LRESULT* result) {
    *result = 0;
    if (SelectedRow() == nullptr) return;
    CMenu* popup = m_menu.GetSubMenu(0);
    if (popup == nullptr) return;
    POINT at{};
    ::GetCursorPos(&at);
    popup->TrackPopupMenu(0, at.x, at.y, this);
}

// ---- painting and mouse --------------------------------------------------------

void KNGroupCallDialog::DrawBackground(CDC* dc) {
    DrawBackgroundPicture(dc);
    DrawHeader(dc);
}

void KNGroupCallDialog::OnLButtonDblClk(UINT flags, CPoint point) {
    // Only a quick second click on a button counts, as a click.
    if (m_buttonCollection.HitTest(point) != nullptr) OnLButtonDown(flags, point);
}

void KNGroupCallDialog::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
    if (id == 0) m_menu.MeasureItem(mis);
    CDialog::OnMeasureItem(id, mis);
}

void KNGroupCallDialog::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    if (id == 0) m_menu.DrawItem(dis);
    CDialog::OnDrawItem(id, dis);
}

void KNGroupCallDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("refreshPending", m_refreshPending);
    writer.Add("busySign", IsBusySignShown());
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
