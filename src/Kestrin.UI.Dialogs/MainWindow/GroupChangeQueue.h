// One account's changes of its call groups on the account service: new
// groups, renames, member saves and deletes. The changes of one group go out
// one after another in the order the subscriber made them, the next only
// once the service has answered the one before, and each is built when its
// turn comes: the group as the service holds it after the changes before it
// (as they were sent, when it took them) with the change's own part, a name
// or the members. So a slow service never takes an older change after a
// newer one, and a rename carries the members the saves before it left.
// The service keeps each group under its identifier, apart from the others:
// one group's change never waits for another's answer. New groups have a
// line of their own.
//
// The queue outlives the logins of its account: what the subscriber changed
// goes out under the account it was made in whatever happens meanwhile, and
// a change made after a login back into the account still waits for those.
// User-interface thread only; the requests run on workers of the window.
#pragma once

#include "Kestrin.UI.Dialogs/Shared/UiWorker.h"
#include "core/KNAccountClient.h"
#include "data/FriendGrop.h"
#include "data/userPhone.h"

#include <afx/CString.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CWnd;

namespace Kestrin {
namespace UI {
namespace Dialogs {

class GroupChangeQueue {
public:
    // Runs on the user-interface thread once the service answered, unless
    // the window has gone: whether it took the change, and its refusal's text.
    using Done = std::function<void(bool stored, const CString& refusal)>;
    // The service took a rename or a member save: the group as it was sent.
    using Taken = std::function<void(const FriendGrop& sent)>;

    // Its workers are the window's: their answers go with it.
    GroupChangeQueue(CWnd* window, const CString& account, Taken taken);
    ~GroupChangeQueue();
    GroupChangeQueue(const GroupChangeQueue&) = delete;
    GroupChangeQueue& operator=(const GroupChangeQueue&) = delete;

    const CString& Account() const { return m_account; }

    // `login` marks whose change it is, for the counts below. `known` is the
    // group as the caller knows it: what the line starts from when no change
    // of the group is under way.
    void Add(const KNAccountClient& client, const FriendGrop& group, unsigned login, Done done);
    void Rename(const KNAccountClient& client, const FriendGrop& known, const CString& name, unsigned login,
                Done done);
    void SaveMembers(const KNAccountClient& client, const FriendGrop& known, const std::vector<userPhone*>& members,
                     unsigned login, Done done);
    // False, and nothing queued, while a delete of the group waits already.
    bool Delete(const KNAccountClient& client, const CString& groupId, unsigned login, Done done);

    // Changes not answered yet: made in that login, or in any other.
    int Unanswered(unsigned login) const;
    int UnansweredOutside(unsigned login) const;

    // The window goes: every request under way is abandoned, nothing answers.
    void Stop();

private:
    // A group with members of its own.
    struct GroupValue {
        FriendGrop group;
        std::vector<std::unique_ptr<userPhone>> owned;

        GroupValue() = default;
        explicit GroupValue(const FriendGrop& from) { Assign(from); }
        GroupValue(const GroupValue& other) { Assign(other.group); }
        GroupValue& operator=(const GroupValue& other);
        void Assign(const FriendGrop& from);
        void SetMembers(const std::vector<userPhone*>& members);
    };
    enum class Kind { Add, Rename, Members, Delete };
    struct Change {
        Kind kind = Kind::Add;
        KNAccountClient client;
        unsigned login = 0;
        CString groupId;
        CString name;      // a rename's
        GroupValue group;  // a new group; the members of a member save
        Done done;
    };
    // The changes of one group, the first one sent when `sent`; `held` is the
    // group as the service holds it after the changes answered so far.
    struct Line {
        std::deque<std::unique_ptr<Change>> changes;
        bool sent = false;
        std::unique_ptr<GroupValue> held;
    };

    void Enqueue(const CString& key, std::unique_ptr<Change> change, const FriendGrop* known);
    void SendFirst(const CString& key);
    void OnAnswered(const CString& key, const std::shared_ptr<GroupValue>& sent, bool stored, const CString& refusal);
    UiWorker& WorkerFor(const CString& key);

    CWnd* m_window;
    CString m_account;
    Taken m_taken;
    std::map<CString, Line> m_lines;
    // Kept while the window lives, stopped or not: an answer on its way
    // still names its worker.
    std::map<CString, std::unique_ptr<UiWorker>> m_workers;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
