#include "Kestrin.UI.Dialogs/MainWindow/GroupChangeQueue.h"

#include "core/KNAccountRequests.h"

#include <afx/CWndLife.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// New groups have no identifier yet: they share a line no group has.
const char kNewGroups[] = "";

}  // namespace

GroupChangeQueue::GroupValue& GroupChangeQueue::GroupValue::operator=(const GroupValue& other) {
    if (this != &other) Assign(other.group);
    return *this;
}

void GroupChangeQueue::GroupValue::Assign(const FriendGrop& from) {
    group.group_name = from.group_name;
    group.group_type = from.group_type;
    group.group_id = from.group_id;
    group.update_time = from.update_time;
    SetMembers(from.members);
}

void GroupChangeQueue::GroupValue::SetMembers(const std::vector<userPhone*>& members) {
    // Copied before the old ones go: the members may be this group's own.
    std::vector<std::unique_ptr<userPhone>> copies;
    for (const userPhone* member : members) {
        if (member != nullptr) copies.push_back(std::make_unique<userPhone>(*member));
    }
    owned = std::move(copies);
    group.members.clear();
    for (const auto& member : owned) group.members.push_back(member.get());
}

GroupChangeQueue::GroupChangeQueue(CWnd* window, const CString& account, Reports reports)
    : m_window(window), m_account(account), m_reports(std::move(reports)) {}

GroupChangeQueue::~GroupChangeQueue() { Stop(); }

void GroupChangeQueue::Add(const KNAccountClient& client, const FriendGrop& group, unsigned login, Done done) {
    auto change = std::make_unique<Change>();
    change->kind = Kind::Add;
    change->client = client;
    change->login = login;
    change->group.Assign(group);
    change->done = std::move(done);
    Enqueue(kNewGroups, std::move(change), nullptr);
}

void GroupChangeQueue::Rename(const KNAccountClient& client, const FriendGrop& known, const CString& name,
                              unsigned login, Done done) {
    auto change = std::make_unique<Change>();
    change->kind = Kind::Rename;
    change->client = client;
    change->login = login;
    change->groupId = known.group_id;
    change->name = name;
    change->done = std::move(done);
    Enqueue(known.group_id, std::move(change), &known);
}

void GroupChangeQueue::SaveMembers(const KNAccountClient& client, const FriendGrop& known,
                                   const std::vector<userPhone*>& members, unsigned login, Done done) {
    auto change = std::make_unique<Change>();
    change->kind = Kind::Members;
    change->client = client;
    change->login = login;
    change->groupId = known.group_id;
    change->group.SetMembers(members);
    change->done = std::move(done);
    Enqueue(known.group_id, std::move(change), &known);
}

bool GroupChangeQueue::Delete(const KNAccountClient& client, const CString& groupId, unsigned login, Done done) {
    const auto line = m_lines.find(groupId);
    if (line != m_lines.end()) {
        for (const auto& waiting : line->second.changes) {
            if (waiting->kind == Kind::Delete) return false;
        }
    }
    auto change = std::make_unique<Change>();
    change->kind = Kind::Delete;
    change->client = client;
    change->login = login;
    change->groupId = groupId;
    change->done = std::move(done);
    Enqueue(groupId, std::move(change), nullptr);
    return true;
}

void GroupChangeQueue::Enqueue(const CString& key, std::unique_ptr<Change> change, const FriendGrop* known) {
    Line& line = m_lines[key];
    // A group with a change under way is what the service took of the
    // changes before: newer than any list a query brought meanwhile.
    if (line.held == nullptr && known != nullptr) line.held = std::make_unique<GroupValue>(*known);
    line.changes.push_back(std::move(change));
    if (!line.sent) SendFirst(key);
}

void GroupChangeQueue::SendFirst(const CString& key) {
    Line& line = m_lines[key];
    if (line.sent || line.changes.empty()) return;
    const Change& change = *line.changes.front();
    // Built now, not when the change was made: the answers before it are in.
    auto request = std::make_shared<GroupValue>();
    switch (change.kind) {
    case Kind::Add:
        *request = change.group;
        break;
    case Kind::Rename:
        if (line.held != nullptr) *request = *line.held;
        request->group.group_name = change.name;
        break;
    case Kind::Members:
        if (line.held != nullptr) *request = *line.held;
        request->SetMembers(change.group.group.members);
        break;
    case Kind::Delete:
        request->group.group_id = change.groupId;
        break;
    }
    request->group.group_id = change.kind == Kind::Add ? change.group.group.group_id : change.groupId;
    line.sent = true;
    const Kind kind = change.kind;
    const KNAccountClient client = change.client;
    const CString account = m_account;
    const bool posted = WorkerFor(key).Post([this, key, kind, client, account, request](HANDLE abortEvent) -> UiWorker::Effect {
        KNAccountRequests requests(client, account);
        requests.SetAbortEvent(abortEvent);
        GroupChangeAnswer answer;
        switch (kind) {
        case Kind::Add:
            requests.AddGroup(request->group, &answer);
            break;
        case Kind::Rename:
        case Kind::Members:
            requests.UpdateGroup(request->group, &answer);
            break;
        case Kind::Delete:
            requests.DeleteGroup(request->group.group_id, &answer);
            break;
        }
        return [this, key, request, answer] { OnAnswered(key, request, answer); };
    });
    if (posted) return;
    // No thread took it: nothing went out. It is told as a change the
    // service did not take, once the caller is done with it, and the
    // changes after it go on.
    GroupChangeAnswer notSent;
    notSent.outcome = GroupChangeOutcome::Refused;
    std::weak_ptr<bool> going = m_going;
    AfxRunOnUiThreadFor(m_window, [this, going, key, request, notSent] {
        if (!going.expired()) OnAnswered(key, request, notSent);
    });
}

void GroupChangeQueue::OnAnswered(const CString& key, const std::shared_ptr<GroupValue>& sent,
                                  const GroupChangeAnswer& answer) {
    const auto found = m_lines.find(key);
    if (found == m_lines.end() || !found->second.sent || found->second.changes.empty()) return;
    Line& line = found->second;
    std::unique_ptr<Change> change = std::move(line.changes.front());
    line.changes.pop_front();
    line.sent = false;
    const bool stored = answer.outcome == GroupChangeOutcome::Stored;
    const bool unknown = answer.outcome == GroupChangeOutcome::Unknown;
    const bool update = change->kind == Kind::Rename || change->kind == Kind::Members;
    // After a refusal the next change carries what the service held before.
    // After a lost answer it carries what was sent: the service may hold
    // it, and the subscriber asked for it, so the next one never undoes it.
    if (update && answer.outcome != GroupChangeOutcome::Refused) {
        if (line.held == nullptr) line.held = std::make_unique<GroupValue>();
        *line.held = *sent;
    }
    const unsigned asked = m_reports.asked ? m_reports.asked() : 0;
    if (change->kind == Kind::Add && answer.outcome != GroupChangeOutcome::Refused) {
        // Listed only once the groups are read again: its name is taken meanwhile.
        m_addedNames.push_back(AddedName{change->group.group.group_name, asked});
    }
    if (unknown && change->kind != Kind::Add) {
        line.unsure = true;
        line.rereadAfter = asked;
    }
    if (stored && update && m_reports.taken) m_reports.taken(sent->group);
    if (unknown && m_reports.unsure) m_reports.unsure();
    // The answer may make the next change of the group (a member save
    // waiting in its window): it queues behind the ones waiting here.
    if (change->done) change->done(stored, answer.refusal);
    const auto after = m_lines.find(key);
    if (after == m_lines.end() || after->second.sent) return;
    if (after->second.changes.empty()) {
        // Nothing under way: the next change starts from what the caller
        // knows, once that is what the service holds.
        if (!after->second.unsure) m_lines.erase(after);
        return;
    }
    SendFirst(key);
}

void GroupChangeQueue::Reread(unsigned ask) {
    for (auto line = m_lines.begin(); line != m_lines.end();) {
        if (line->second.unsure && ask > line->second.rereadAfter) line->second.unsure = false;
        const bool idle = !line->second.unsure && !line->second.sent && line->second.changes.empty();
        line = idle ? m_lines.erase(line) : std::next(line);
    }
    m_addedNames.erase(std::remove_if(m_addedNames.begin(), m_addedNames.end(),
                                      [ask](const AddedName& added) { return ask > added.rereadAfter; }),
                       m_addedNames.end());
}

bool GroupChangeQueue::NameAfterChanges(const CString& groupId, CString* name) const {
    // Only renames not answered yet: one whose answer was lost may not be on
    // the service, and the subscriber may well try the name again.
    const auto line = m_lines.find(groupId);
    if (line == m_lines.end() || groupId == kNewGroups) return false;
    for (auto change = line->second.changes.rbegin(); change != line->second.changes.rend(); ++change) {
        if ((*change)->kind == Kind::Rename) {
            *name = (*change)->name;
            return true;
        }
    }
    return false;
}

bool GroupChangeQueue::NameOnItsWay(const CString& name) const {
    for (const AddedName& added : m_addedNames) {
        if (added.name == name) return true;
    }
    for (const auto& line : m_lines) {
        for (const auto& change : line.second.changes) {
            if (change->kind == Kind::Add && change->group.group.group_name == name) return true;
            if (change->kind == Kind::Rename && change->name == name) return true;
        }
    }
    return false;
}

UiWorker& GroupChangeQueue::WorkerFor(const CString& key) {
    std::unique_ptr<UiWorker>& worker = m_workers[key];
    if (worker == nullptr) worker = std::make_unique<UiWorker>(m_window);
    return *worker;
}

int GroupChangeQueue::Unanswered(unsigned login) const {
    int count = 0;
    for (const auto& line : m_lines) {
        for (const auto& change : line.second.changes) {
            if (change->login == login) ++count;
        }
    }
    return count;
}

int GroupChangeQueue::UnansweredOutside(unsigned login) const {
    int count = 0;
    for (const auto& line : m_lines) {
        for (const auto& change : line.second.changes) {
            if (change->login != login) ++count;
        }
    }
    return count;
}

void GroupChangeQueue::Stop() {
    m_going.reset();
    for (auto& worker : m_workers) worker.second->Stop();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
