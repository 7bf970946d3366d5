#include "Kestrin.UI.Dialogs/MainWindow/GroupChangeQueue.h"

#include "core/KNAccountRequests.h"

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

GroupChangeQueue::GroupChangeQueue(CWnd* window, const CString& account, Taken taken)
    : m_window(window), m_account(account), m_taken(std::move(taken)) {}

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
    WorkerFor(key).Post([this, key, kind, client, account, request](HANDLE abortEvent) -> UiWorker::Effect {
        KNAccountRequests requests(client, account);
        requests.SetAbortEvent(abortEvent);
        CString refusal;
        bool stored = false;
        switch (kind) {
        case Kind::Add:
            stored = requests.AddGroup(request->group, &refusal);
            break;
        case Kind::Rename:
        case Kind::Members:
            stored = requests.UpdateGroup(request->group, &refusal);
            break;
        case Kind::Delete:
            stored = requests.DeleteGroup(request->group.group_id, &refusal);
            break;
        }
        return [this, key, request, stored, refusal] { OnAnswered(key, request, stored, refusal); };
    });
}

void GroupChangeQueue::OnAnswered(const CString& key, const std::shared_ptr<GroupValue>& sent, bool stored,
                                  const CString& refusal) {
    const auto found = m_lines.find(key);
    if (found == m_lines.end() || !found->second.sent || found->second.changes.empty()) return;
    Line& line = found->second;
    std::unique_ptr<Change> change = std::move(line.changes.front());
    line.changes.pop_front();
    line.sent = false;
    const bool update = change->kind == Kind::Rename || change->kind == Kind::Members;
    // Only what the service took is the group's now: after a refusal the
    // next change carries what it held before.
    if (stored && update) {
        if (line.held == nullptr) line.held = std::make_unique<GroupValue>();
        *line.held = *sent;
        if (m_taken) m_taken(sent->group);
    }
    // The answer may make the next change of the group (a member save
    // waiting in its window): it queues behind the ones waiting here.
    if (change->done) change->done(stored, refusal);
    const auto after = m_lines.find(key);
    if (after == m_lines.end() || after->second.sent) return;
    if (after->second.changes.empty()) {
        // Nothing under way: the next change starts from what the caller knows.
        m_lines.erase(after);
        return;
    }
    SendFirst(key);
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
    for (auto& worker : m_workers) worker.second->Stop();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
