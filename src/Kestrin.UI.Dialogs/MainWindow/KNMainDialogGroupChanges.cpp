// The account's group changes on the service as the main window hands them
// over: the contact editor's new groups and renames, the group page's and
// the hidden tree's deletes and the conference window's member saves, all on
// the account's GroupChangeQueue; and what the list takes of their answers.
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include <algorithm>

namespace Kestrin {
namespace UI {
namespace Dialogs {

GroupChangeQueue& KNMainDialog::GroupChanges() {
    std::unique_ptr<GroupChangeQueue>& queue = m_groupChanges[m_account];
    if (queue == nullptr) {
        const CString account = m_account;
        GroupChangeQueue::Reports reports;
        reports.taken = [this, account](const FriendGrop& sent) { GroupTaken(account, sent); };
        // What the service holds after a lost answer: the page reads it
        // while the account is logged in, its next login otherwise.
        reports.unsure = [this, account] {
            if (account == m_account) GroupsChanged();
        };
        reports.asked = [this] { return m_groupAsks; };
        queue = std::make_unique<GroupChangeQueue>(this, account, std::move(reports));
    }
    return *queue;
}

const GroupChangeQueue* KNMainDialog::GroupChangesIfMade() const {
    const auto queue = m_groupChanges.find(m_account);
    return queue != m_groupChanges.end() ? queue->second.get() : nullptr;
}

CString KNMainDialog::GroupNameToBe(const CString& groupId, const CString& listedName) const {
    CString name = listedName;
    const GroupChangeQueue* queue = GroupChangesIfMade();
    if (queue != nullptr) queue->NameAfterChanges(groupId, &name);
    return name;
}

KNMainDialog::GroupChangeDone KNMainDialog::ForThisLogin(GroupChangeDone done) {
    const unsigned login = m_groupChangeLogin;
    return [this, login, done](bool stored, const CString& refusal) {
        // The answer belongs to a login that has ended meanwhile: the
        // service holds what it took, and the windows are the next login's
        // now, even when it is the same account's again.
        if (login != m_groupChangeLogin || !done) return;
        done(stored, refusal);
    };
}

const FriendGrop* KNMainDialog::ListedGroup(const CString& groupId) const {
    for (const FriendGrop* group : m_groups) {
        if (group->group_id == groupId) return group;
    }
    return nullptr;
}

bool KNMainDialog::AddGroup(const FriendGrop& group, GroupChangeDone done) {
    if (m_account.IsEmpty()) return false;
    GroupChanges().Add(m_accountClient, group, m_groupChangeLogin, ForThisLogin(std::move(done)));
    return true;
}

bool KNMainDialog::RenameGroupOnService(const FriendGrop& group, const CString& name, GroupChangeDone done) {
    if (m_account.IsEmpty() || group.group_id.IsEmpty()) return false;
    // The members go as the list holds them, or as the changes of the group
    // still on their way leave them.
    const FriendGrop* listed = ListedGroup(group.group_id);
    GroupChanges().Rename(m_accountClient, listed != nullptr ? *listed : group, name, m_groupChangeLogin,
                          ForThisLogin(std::move(done)));
    return true;
}

bool KNMainDialog::DeleteGroupOnService(const CString& groupId, GroupChangeDone done) {
    if (m_account.IsEmpty()) return false;
    return GroupChanges().Delete(m_accountClient, groupId, m_groupChangeLogin, ForThisLogin(std::move(done)));
}

bool KNMainDialog::SaveGroupMembers(const FriendGrop& group, GroupChangeDone done) {
    if (m_account.IsEmpty() || group.group_id.IsEmpty()) return false;
    // The name and type go as the list holds them, or as a rename still on
    // its way leaves them; the window's own may be older.
    const FriendGrop* listed = ListedGroup(group.group_id);
    GroupChanges().SaveMembers(m_accountClient, listed != nullptr ? *listed : group, group.members,
                               m_groupChangeLogin, std::move(done));
    return true;
}

bool KNMainDialog::IsGroupChangeRunning() const {
    int running = 0;
    for (const auto& queue : m_groupChanges) running += queue.second->Unanswered(m_groupChangeLogin);
    return running > 0;
}

int KNMainDialog::UnansweredGroupChangesOfEarlierAccounts() const {
    int unanswered = 0;
    for (const auto& queue : m_groupChanges) unanswered += queue.second->UnansweredOutside(m_groupChangeLogin);
    return unanswered;
}

void KNMainDialog::GroupTaken(const CString& account, const FriendGrop& sent) {
    // Another account's list is not this one; the account's own, after a
    // login back into it, is.
    if (account != m_account) return;
    // A query asked before now may bring the group as it was.
    m_groupWrites[sent.group_id].name = m_groupAsks;
    m_groupWrites[sent.group_id].members = m_groupAsks;
    for (FriendGrop* group : m_groups) {
        if (group->group_id != sent.group_id) continue;
        group->group_name = sent.group_name;
        group->group_type = sent.group_type;
        for (userPhone* member : group->members) delete member;
        group->members.clear();
        for (const userPhone* member : sent.members) group->members.push_back(new userPhone(*member));
    }
}

void KNMainDialog::RemoveGroup(const CString& groupId) {
    auto& groups = m_groups.items();
    auto it = std::find_if(groups.begin(), groups.end(), [&](FriendGrop* g) { return g->group_id == groupId; });
    if (it == groups.end()) return;
    FriendGrop* gone = *it;
    groups.erase(it);
    DeleteGroupRecord(gone);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
