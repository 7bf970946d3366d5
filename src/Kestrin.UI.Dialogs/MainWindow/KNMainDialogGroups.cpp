// The main window's services on the data it holds: the call groups, the
// hidden trees, the friend lookup, number location, edge docking and the
// commands and notifications no visible control reaches.
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include "Kestrin.UI.Controls/C_ColorToolTip.h"
#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNMemManagerDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "core/ConfigFile.h"
#include "core/KNAccountRequests.h"
#include "core/NumberLocation.h"
#include "data/KNUser.h"
#include "data/KNUserTeam.h"
#include "resources/resource.h"
#include "skin/SkinManager.h"

#include <afx/CEdit.h>
#include <afx/IShellLauncher.h>

#include <linphonecore.h>

#include <algorithm>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

const char kGroupKey[] = "0";
const char kSecretary[] = "Vonari小秘书";

bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The display text before its first "(", or all of it.
CString NameBeforeCount(const CString& text) {
    const int open = text.Find('(');
    return open >= 0 ? text.Left(open) : text;
}

}  // namespace

// ---- call groups

CString KNMainDialog::ShortGroupName(const CString& name) {
    if (name.GetLength() <= 20) {
        return name;
    }
    // Never through a character: a GBK character takes two bytes.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(name.GetString());
    int cut = 0;
    while (cut < name.GetLength()) {
        const int width = IsGbkLeadByte(bytes[cut]) && cut + 1 < name.GetLength() ? 2 : 1;
        if (cut + width > 20) break;
        cut += width;
    }
    return name.Left(cut) + "...";
}

CString KNMainDialog::GroupRowText(const FriendGrop& group) {
    CString count;
    count.Format("(%d)", static_cast<int>(group.members.size()) + 1);
    return ShortGroupName(group.group_name) + count;
}

std::vector<CString> KNMainDialog::GroupRows() const {
    std::vector<CString> rows;
    for (const FriendGrop* group : m_groups) rows.push_back(GroupRowText(*group));
    return rows;
}

void KNMainDialog::ClearGroups() { m_groups.Clear(); }

void KNMainDialog::RefreshGroupTree() {
    RemoveGroupTreeUsers();
    FillGroupTree();
}

void KNMainDialog::RemoveGroupTreeUsers() {
    if (m_groupTree.GetSafeHwnd() != nullptr && m_groupTree.GetCount() > 0) {
        m_groupTree.RemoveAllUsers();
    }
    auto& records = m_groupTree.m_records;
    for (auto it = records.begin(); it != records.end();) {
        it = (*it)->kind == 0 ? records.erase(it) : it + 1;
    }
}

void KNMainDialog::FillGroupTree() {
    PostGroupReload(m_loginGroupWorker, ++m_loginReloads, &KNMainDialog::OnLoginGroupsLoaded);
}

void KNMainDialog::PostGroupReload(UiWorker& worker, unsigned reloadNumber, GroupReloadDone done) {
    // The requests run on the worker; the list comes back whole and is
    // swapped in on this thread, never a list half rebuilt.
    const CString account = m_account;
    const KNAccountClient client = m_accountClient;
    const unsigned ask = ++m_groupAsks;
    worker.Post([this, client, account, reloadNumber, ask, done](HANDLE abortEvent) -> UiWorker::Effect {
        auto reload = std::make_shared<GroupReload>(ReloadGroups(client, account, abortEvent));
        return [this, account, reloadNumber, ask, done, reload] {
            (this->*done)(account, reloadNumber, ask, std::move(*reload));
        };
    });
}

void KNMainDialog::OnLoginGroupsLoaded(const CString& account, unsigned reloadNumber, unsigned ask,
                                       GroupReload reload) {
    // A later login's reload, or a logout, has the list now.
    if (reloadNumber != m_loginReloads) return;
    TakeGroups(account, ask, reload);
}

bool KNMainDialog::TakeGroups(const CString& account, unsigned ask, GroupReload& reload) {
    // A failed query keeps the list as it was; so does an answer for an
    // account that has logged out meanwhile, or one to a query asked before
    // the one whose answer the list already holds: a slow service may answer
    // the login's query after the page's.
    if (!reload.answered || account != m_account || ask <= m_groupsAsk) return false;
    KeepNewerWrites(ask, reload.groups);
    m_groups = std::move(reload.groups);
    m_groupsAsk = ask;
    // What a lost answer left open, the list now says.
    const auto queue = m_groupChanges.find(account);
    if (queue != m_groupChanges.end()) queue->second->Reread(ask);
    m_groupsWithDefaults = reload.defaults;
    ShowGroupRows();
    // The page shows what is held at once, whoever asked for it.
    if (m_pGroupCallDialog != nullptr) m_pGroupCallDialog->ShowHeldGroups(m_groupsWithDefaults);
    return true;
}

void KNMainDialog::KeepNewerWrites(unsigned ask, FriendGropList& answer) const {
    // A query asked before the service took a group's save may bring the
    // group as it was: what the service took since is the group's now.
    for (FriendGrop* group : answer) {
        const auto writes = m_groupWrites.find(group->group_id);
        if (writes == m_groupWrites.end()) continue;
        const FriendGrop* held = nullptr;
        for (const FriendGrop* listed : m_groups) {
            if (listed->group_id == group->group_id) {
                held = listed;
                break;
            }
        }
        if (held == nullptr) continue;
        if (ask <= writes->second.name) group->group_name = held->group_name;
        if (ask <= writes->second.members) {
            for (userPhone* member : group->members) delete member;
            group->members.clear();
            for (const userPhone* member : held->members) {
                if (member != nullptr) group->members.push_back(new userPhone(*member));
            }
        }
    }
}

void KNMainDialog::ShowGroupRows() {
    RemoveGroupTreeUsers();
    if (m_groupTree.GetSafeHwnd() == nullptr) {
        return;
    }
    // Its rows carry no identifier: the hidden tree's commands go by name.
    if (!m_groups.empty()) {
        m_groupRowFill.Fill(m_groupTree, kGroupKey, GroupRowFill::RowsOf(m_groups.items()), false, nullptr);
    } else if (m_groupsWithDefaults) {
        m_groupRowFill.Fill(m_groupTree, kGroupKey, GroupRowFill::RowsOf(KNAccountRequests::DefaultGroups(m_account)),
                            false, nullptr);
    }
}

KNMainDialog::GroupReload KNMainDialog::ReloadGroups(const KNAccountClient& client, const CString& account,
                                                     HANDLE abortEvent) {
    GroupReload reload;
    KNAccountRequests requests(client, account);
    requests.SetAbortEvent(abortEvent);
    GroupQuery query = requests.QueryGroups();
    reload.groups = std::move(query.groups);
    reload.answered = query.answered || query.answeredWithoutList;
    // Only a service that answered with no group has none: a failed query
    // makes nothing on the service.
    if (reload.answered && reload.groups.empty()) {
        requests.AddDefaultGroups();
        reload.defaults = true;
    }
    return reload;
}

void KNMainDialog::OnGroupReloadDone(const CString& account, unsigned reloadNumber, unsigned ask,
                                     GroupReload reload) {
    // A reload a logout abandoned: the one running now is another's.
    if (reloadNumber != m_pageReloads) return;
    m_groupReloadRunning = false;
    const bool answered = reload.answered && account == m_account;
    // A list taken is on the page already (TakeGroups): a second fill of
    // thousands of rows would show nothing new.
    const bool taken = TakeGroups(account, ask, reload);
    // The page shows the list held: this answer, or a newer one taken before it.
    if (m_pGroupCallDialog != nullptr) {
        m_pGroupCallDialog->OnGroupsReloaded(answered && !taken, answered && m_groupsWithDefaults);
    }
}

void KNMainDialog::ForgetGroups() {
    // Nothing asked for the account that goes is taken after it.
    m_groupsAsk = m_groupAsks;
    m_groupsWithDefaults = false;
    ClearGroups();
    RemoveGroupTreeUsers();
    if (m_pGroupCallDialog != nullptr) m_pGroupCallDialog->ForgetRows();
}

bool KNMainDialog::IsGroupNameUnused(const CString& name) const {
    for (const FriendGrop* group : m_groups) {
        if (group->group_name == name) return false;
    }
    // A new group is listed only once the service has answered and the
    // groups are read again: a name on its way is taken already.
    const GroupChangeQueue* queue = GroupChangesIfMade();
    return queue == nullptr || !queue->NameOnItsWay(name);
}

// ---- hidden trees

void KNMainDialog::InitTrees() {
    InitFrequentContactsTree();
    InitGroupTree();
    InitRecordTree();
}

void KNMainDialog::InitFrequentContactsTree() {
    if (m_frequentTree.GetSafeHwnd() == nullptr) return;
    m_frequentTree.AddTeam(Kestrin::Data::KNUserTeam("0", "常用联系人"));
    m_frequentTree.ApplySkin(SkinManager::Instance()->GetSkinInfo());
    m_frequentTree.SetItemHeight(27);
}

void KNMainDialog::InitGroupTree() {
    if (m_groupTree.GetSafeHwnd() == nullptr) return;
    m_groupTree.AddTeam(Kestrin::Data::KNUserTeam(kGroupKey, "我的群组"));
    m_groupTree.ApplySkin(SkinManager::Instance()->GetSkinInfo());
    m_groupTree.SetItemHeight(27);
    // One row per call group, of which an account may hold thousands.
    m_groupTree.HoldOnlyLinesOnScreen();
}

void KNMainDialog::InitRecordTree() {
    if (m_recordTree.GetSafeHwnd() == nullptr) return;
    m_recordTree.AddTeam(Kestrin::Data::KNUserTeam("0", "今天"));
    m_recordTree.AddTeam(Kestrin::Data::KNUserTeam("1", "昨天"));
    m_recordTree.AddTeam(Kestrin::Data::KNUserTeam("2", "更早"));
    m_recordTree.ApplySkin(SkinManager::Instance()->GetSkinInfo());
}

// ---- friends, presence, docking

CString KNMainDialog::FindFriendNumber(const CString& text) {
    LinphoneCore* core = SipCore();
    if (core == nullptr) {
        return text;
    }
    for (const MSList* item = linphone_core_get_friend_list(core); item != nullptr; item = item->next) {
        const auto* sipFriend = static_cast<const LinphoneFriend*>(item->data);
        const LinphoneAddress* address = sipFriend != nullptr ? linphone_friend_get_address(sipFriend) : nullptr;
        if (address == nullptr) continue;
        // The address's own parts: the server name is a setting of any length.
        LinphoneAddress* copy = linphone_address_clone(address);
        const char* name = linphone_address_get_display_name(copy);
        const char* user = linphone_address_get_username(copy);
        const bool match = name != nullptr && text == name;
        const CString number = user != nullptr ? CString(user) : CString();
        linphone_address_destroy(copy);
        if (match) return number;
    }
    return text;
}

void KNMainDialog::OnStatusInvisible() {
    m_presenceIcon.reset();
    if (!m_presenceIconPaths[5].IsEmpty()) {
        m_presenceIcon.reset(static_cast<HICON>(
            ::LoadImageA(nullptr, m_presenceIconPaths[5], IMAGE_ICON, 0, 0, LR_LOADFROMFILE)));
    }
}

void KNMainDialog::OnPresenceCommand(UINT id) {
    const int state = static_cast<int>(id) - 32771;
    m_presenceIcon.reset();
    if (state >= 0 && state < 6 && !m_presenceIconPaths[state].IsEmpty()) {
        m_presenceIcon.reset(static_cast<HICON>(
            ::LoadImageA(nullptr, m_presenceIconPaths[state], IMAGE_ICON, 0, 0, LR_LOADFROMFILE)));
    }
}

void KNMainDialog::UpdateDockEdge() {
    CRect window;
    GetWindowRect(&window);
    if (window.top < 1) {
        m_dockEdge = 2;
    } else if (window.right >= ::GetSystemMetrics(SM_CXSCREEN)) {
        m_dockEdge = 3;
    } else if (window.left < 1) {
        m_dockEdge = 1;
    } else {
        m_dockEdge = 0;
    }
}

void KNMainDialog::OnDockTimer(UINT_PTR id) {
    CRect window;
    GetWindowRect(&window);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const bool inside = window.PtInRect(cursor) != FALSE;
    if (id == DockRevealTimer) {
        if (!inside) return;
        const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
        int x = window.left;
        int y = window.top;
        if (m_dockEdge == 1) x = 0;
        if (m_dockEdge == 2) y = 0;
        if (m_dockEdge == 3) x = screenWidth - window.Width();
        SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetTimer(DockWatchTimer, 50, nullptr);
        KillTimer(DockRevealTimer);
    } else if (!inside) {
        KillTimer(DockWatchTimer);
    }
}

// ---- links

void KNMainDialog::OnTextLinkClick(int index) {
    if (index == 0) {
        CWnd* edit = GetDlgItem(IDC_MAIN_HEADER_EDIT);
        if (edit == nullptr) return;
        CRect client;
        GetClientRect(&client);
        const CRect place = GetLayoutRect(HeaderEditElement, client);
        edit->MoveWindow(place.left, place.top, place.Width(), place.Height());
        edit->ShowWindow(SW_SHOW);
        edit->SetFocus();
        m_headerEditing = true;
    } else if (index == 1) {
        CString page;
        page.Format("%spcclient/redirection.php?type=test&userid=%s", m_webBase.GetString(), m_account.GetString());
        AfxShellExecute(nullptr, "open", page, nullptr, nullptr, SW_SHOWNORMAL);
    }
}

// ---- number location: the methods of the window, the work of NumberLocation

CString KNMainDialog::LookupNumberLocation(const CString& path, const CString& number) {
    return NumberLocation().LookupNumberLocation(path, number);
}

void KNMainDialog::QueryMobilePrefix(const CString& path, const CString& table, const CString& code,
                                     const CString& number, int* areaId, int* shopId) {
    NumberLocation().QueryMobilePrefix(path, table, code, number, areaId, shopId);
}

CString KNMainDialog::QueryAreaName(const CString& path, const CString& table, const CString& key, bool byCode) {
    return NumberLocation().QueryAreaName(path, table, key, byCode);
}

void KNMainDialog::FillContactLocations(const CString& path, std::vector<userPhone*>& contacts) {
    NumberLocation().FillContactLocations(path, contacts);
}

// ---- commands and notifications of the hidden trees

namespace {

Kestrin::Data::KNUser* SelectedUser(Controls::KNTreeCtrl& tree) {
    if (tree.GetSafeHwnd() == nullptr) return nullptr;
    HTREEITEM item = tree.GetSelectedItem();
    Controls::_KNTreeItemInfo* record = item != nullptr ? tree.RecordOf(item) : nullptr;
    return record != nullptr && record->kind == 0 ? record->user.get() : nullptr;
}

}  // namespace

void KNMainDialog::DialSelectedItem(Controls::KNTreeCtrl& tree) {
    Kestrin::Data::KNUser* user = SelectedUser(tree);
    if (user != nullptr && user->displayName != kSecretary) ShowNumberOnDialPad(user->number);
}

void KNMainDialog::ShowEditor(const char* title, bool add, bool group, bool rename) {
    if (m_pSearcherDialog == nullptr) return;
    m_pSearcherDialog->SetModes(add, group, rename);
    m_pSearcherDialog->SetWindowText(title);
    m_pSearcherDialog->Invalidate();
    m_pSearcherDialog->ShowWindow(SW_SHOW);
}

void KNMainDialog::OnDeleteFrequentContact() {
    if (m_frequentTree.GetSafeHwnd() == nullptr) return;
    HTREEITEM item = m_frequentTree.GetSelectedItem();
    if (item != nullptr) m_frequentTree.DeleteItem(item);
}

void KNMainDialog::OnRenameFrequentContact() {
    if (m_frequentTree.GetSafeHwnd() == nullptr) return;
    HTREEITEM item = m_frequentTree.GetSelectedItem();
    if (item == nullptr) return;
    if (CEdit* edit = m_frequentTree.EditLabel(item)) {
        CRect place;
        m_frequentTree.GetItemRect(item, &place, TRUE);
        edit->MoveWindow(place.left, place.top, place.Width(), place.Height());
    }
}

void KNMainDialog::OnAddContactCommand() {
    if (m_pSearcherDialog == nullptr) return;
    // Only the group flag changes.
    ShowEditor("添加联系人", m_pSearcherDialog->IsAddMode(), false, m_pSearcherDialog->IsRenameMode());
}

void KNMainDialog::OnDialFrequentContact() { DialSelectedItem(m_frequentTree); }

void KNMainDialog::OnNothingCommand() {}

void KNMainDialog::OnRemoveFrequentFriend() {
    Kestrin::Data::KNUser* user = SelectedUser(m_frequentTree);
    if (user == nullptr || user->displayName == kSecretary) return;
    if (SipCore() != nullptr && user->sipFriend != nullptr) {
        linphone_core_remove_friend(SipCore(), user->sipFriend);
    }
    m_frequentTree.DeleteItem(m_frequentTree.GetSelectedItem());
    m_historyLoaded = false;
    // A picker not made yet fills its list when it is first shown.
    if (MemberPickerIfMade() != nullptr) MemberPickerIfMade()->ReloadContacts();
}

void KNMainDialog::OnDialRecord() { DialSelectedItem(m_recordTree); }

void KNMainDialog::OnClearRecords() {
    if (m_contactDatabase != nullptr) m_contactDatabase->QueueClearCallRecords();
    if (SipCore() != nullptr) linphone_core_clear_call_logs(SipCore());
}

void KNMainDialog::OnSyncDoneNotice() { ShowHostNotice("同步通讯录成功！"); }

void KNMainDialog::OnHelpPageAgain() { OnHelpPage(); }

void KNMainDialog::OnAskAgainCommand() {
    m_askAgain = true;
    ShowHostNotice("设置成功！");
}

void KNMainDialog::OnNoAutoLoginCommand() {
    WriteConfigValueScrambled("state_config", "AutoLogin", "0", "config.ini");
    ShowHostNotice("设置成功！");
}

void KNMainDialog::OnEditRecordContact() {
    Kestrin::Data::KNUser* user = SelectedUser(m_recordTree);
    if (user == nullptr || m_pSearcherDialog == nullptr) return;
    m_pSearcherDialog->SetNumberText(user->number);
    m_historyLoaded = false;
    ShowEditor("编辑联系人", true, false, false);
}

void KNMainDialog::OnNewGroupCommand() { ShowEditor("创建组群", false, true, false); }

void KNMainDialog::OnRenameGroupCommand() {
    if (m_groupTree.GetSafeHwnd() != nullptr && m_groupTree.GetSelectedItem() != nullptr) {
        ShowEditor("创建组群", false, true, false);
    }
}

void KNMainDialog::OnDeleteGroupCommand() {
    Kestrin::Data::KNUser* user = SelectedUser(m_groupTree);
    if (user == nullptr) return;
    const CString name = NameBeforeCount(user->displayName);
    auto& groups = m_groups.items();
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        FriendGrop* group = *it;
        if (group->group_name != name) continue;
        if (KNAccountRequests::IsDefaultGroupId(group->group_id, m_account)) {
            ShowHostNotice(KNAccountRequests::kDefaultGroupKeptText);
            return;
        }
        const CString groupId = group->group_id;
        const HTREEITEM item = m_groupTree.GetSelectedItem();
        DeleteGroupOnService(groupId, [this, groupId, item](bool stored, const CString&) {
            if (!stored) return;
            // The list and the rows may have been replaced while the request ran.
            auto& now = m_groups.items();
            auto gone = std::find_if(now.begin(), now.end(), [&](FriendGrop* g) { return g->group_id == groupId; });
            if (gone == now.end()) return;
            for (const auto& row : m_groupTree.m_records) {
                if (row->kind == 0 && row->item == item && row->user &&
                    NameBeforeCount(row->user->displayName) == (*gone)->group_name) {
                    m_groupTree.DeleteItem(item);
                    break;
                }
            }
            FriendGrop* record = *gone;
            now.erase(gone);
            DeleteGroupRecord(record);
        });
        return;
    }
}

void KNMainDialog::OnTreeClick(UINT id, NMHDR* header, LRESULT* result) {
    *result = 0;
    Kestrin::Data::KNUser* user = SelectedUser(m_frequentTree);
    if (user == nullptr || m_frequentTree.GetSafeHwnd() == nullptr) return;
    CRect row;
    if (!m_frequentTree.GetItemRect(m_frequentTree.GetSelectedItem(), &row, FALSE)) return;
    m_frequentTree.ClientToScreen(&row);
    // The call icon's strip at the row's right end.
    const CRect strip(row.right - 35, row.top, row.right, row.bottom);
    if (strip.PtInRect(m_lastMousePoint)) ShowNumberOnDialPad(user->number);
}

void KNMainDialog::OnTreeDblClk(UINT id, NMHDR* header, LRESULT* result) {
    *result = 0;
    if (id == IDC_MAIN_RECORD_TREE) {
        DialSelectedItem(m_recordTree);
    } else if (id == IDC_MAIN_GROUP_TREE) {
        Kestrin::Data::KNUser* user = SelectedUser(m_groupTree);
        if (user == nullptr) return;
        KNCallFriendGroupDialog* conference = ConferenceWindow();
        if (conference == nullptr) return;
        conference->LoadGroup(NameBeforeCount(user->displayName));
        if (conference->IsWindowVisible()) {
            conference->Invalidate();
        } else {
            conference->ShowWindow(SW_SHOW);
        }
        conference->SetForegroundWindow();
    }
}

void KNMainDialog::OnTreeRClick(UINT id, NMHDR* header, LRESULT* result) { *result = 0; }

void KNMainDialog::OnTreeSetFocus(UINT id, NMHDR* header, LRESULT* result) {
    *result = 0;
    if (m_pColorToolTip != nullptr) m_pColorToolTip->Hide();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
