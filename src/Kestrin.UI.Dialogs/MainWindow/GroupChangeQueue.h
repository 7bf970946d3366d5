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
// A change whose answer was lost (cut, timed out, not readable) may be on
// the service or not: the next change of its group is built from what the
// subscriber asked for last, so it never undoes one the service took, and
// the owner reads the groups again to show what the service holds. Until
// that reading comes, the group keeps its line, and a new group's name
// counts as taken.
//
// The queue outlives the logins of its account: what the subscriber changed
// goes out under the account it was made in whatever happens meanwhile, and
// a change made after a login back into the account still waits for those.
// User-interface thread only; the requests run on workers of the window.
#pragma once

#include "Kestrin.UI.Dialogs/Shared/UiWorker.h"
#include "core/KNAccountClient.h"
#include "core/KNAccountRequests.h"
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
    // What the queue tells its owner, on the user-interface thread.
    struct Reports {
        // The service took a rename or a member save: the group as it was sent.
        std::function<void(const FriendGrop& sent)> taken;
        // An answer was lost: the groups are to be read again.
        std::function<void()> unsure;
        // Group queries asked so far: the answer to a later one holds what
        // the service held after this moment.
        std::function<unsigned()> asked;
    };

    // Its workers are the window's: their answers go with it.
    GroupChangeQueue(CWnd* window, const CString& account, Reports reports);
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

    // The answer to group query `ask` came: what was unsure before it was
    // asked is settled by it.
    void Reread(unsigned ask);
    // The name the renames of the group on their way leave it with; false
    // when none is on its way.
    bool NameAfterChanges(const CString& groupId, CString* name) const;
    // A new group of that name, or a rename to it, not settled yet.
    bool NameOnItsWay(const CString& name) const;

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
    // group as the service holds it after the changes answered so far, or,
    // after a lost answer, as the subscriber asked for it last. `unsure`
    // until a query asked after query `rereadAfter` has answered.
    struct Line {
        std::deque<std::unique_ptr<Change>> changes;
        bool sent = false;
        std::unique_ptr<GroupValue> held;
        bool unsure = false;
        unsigned rereadAfter = 0;
    };
    // A new group the service took or may have taken, not listed until a
    // query asked after `rereadAfter` has answered.
    struct AddedName {
        CString name;
        unsigned rereadAfter = 0;
    };

    void Enqueue(const CString& key, std::unique_ptr<Change> change, const FriendGrop* known);
    void SendFirst(const CString& key);
    void OnAnswered(const CString& key, const std::shared_ptr<GroupValue>& sent, const GroupChangeAnswer& answer);
    UiWorker& WorkerFor(const CString& key);

    CWnd* m_window;
    CString m_account;
    Reports m_reports;
    std::map<CString, Line> m_lines;
    std::vector<AddedName> m_addedNames;
    // Ends with Stop: a change no worker took is told as not sent only
    // while the queue goes on.
    std::shared_ptr<bool> m_going = std::make_shared<bool>(true);
    // Kept while the window lives, stopped or not: an answer on its way
    // still names its worker.
    std::map<CString, std::unique_ptr<UiWorker>> m_workers;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
