// What the group page, the conference window, the member picker and the
// contact editor's group mode reach of the main window: the account's call
// groups (read-only, changed through named operations), their changes on the
// service, and the conference pop-ups. User-interface thread only.
#pragma once

#include "Kestrin.UI.Dialogs/MainWindow/ISessionRole.h"
#include "data/FriendGrop.h"
#include "data/FriendGropList.h"

#include <functional>

class KNConfClient;

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNCallFriendGroupDialog;
class KNMemManagerDialog;
class KNSearcherDialog;

class IGroupsRole : public ISessionRole {
public:
    // ---- the account's groups, swapped whole by each reload
    virtual const FriendGropList& Groups() const = 0;
    // The service deleted the group: it leaves the list, if still there.
    virtual void RemoveGroup(const CString& groupId) = 0;
    // A reload on a worker unless one runs; false when none was started.
    virtual bool StartGroupReload() = 0;
    virtual bool IsGroupReloadRunning() const = 0;
    virtual bool IsGroupNameUnused(const CString& name) const = 0;
    // Group changes on the service, in the order they are made: a group's
    // change goes out once the service has answered the ones of the group
    // made before it, and carries what they left (a rename the members, a
    // member save the name). The list takes what the service took. `done`
    // runs on this thread unless the login ended or the window went
    // meanwhile; a change made before a logout goes on under its account,
    // unanswered here. False when nothing was queued.
    using GroupChangeDone = std::function<void(bool stored, const CString& refusal)>;
    virtual bool AddGroup(const FriendGrop& group, GroupChangeDone done) = 0;
    // The group (by identifier) under the new name.
    virtual bool RenameGroupOnService(const FriendGrop& group, const CString& name, GroupChangeDone done) = 0;
    // False while a delete of the group waits already.
    virtual bool DeleteGroupOnService(const CString& groupId, GroupChangeDone done) = 0;
    // The group (by identifier) with these members. `done` runs after a
    // logout too: the conference window keeps what the answer is for.
    virtual bool SaveGroupMembers(const FriendGrop& group, GroupChangeDone done) = 0;
    // The name the group's changes on their way leave it with, else the
    // name listed.
    virtual CString GroupNameToBe(const CString& groupId, const CString& listedName) const = 0;
    // The service took a new group of that name: its row in the hidden
    // group tree, and the group page's rows again.
    virtual void GroupAdded(const CString& name) = 0;
    // The groups changed: the group page shows them again.
    virtual void GroupsChanged() = 0;
    // The conference window's rows of a group changed, not yet saved: the
    // group page's row counts them.
    virtual void GroupMembersShown(const CString& groupId, int members) = 0;
    // A change's refusal or failure that came late, by itself, in the host's
    // notice box: while the contact editor is open it waits for the editor
    // to close, so that it neither covers the editor nor takes its keys.
    virtual void ShowAnswerNotice(const CString& text) = 0;
    // The contact editor closed: a notice that waited for it shows now.
    virtual void ContactEditorClosed() = 0;

    // ---- a conference may not start during a call
    virtual bool IsInCall() const = 0;

    // ---- the pop-ups, made at their first use; null before the window
    // stands and once it goes (the ...IfMade form never makes one)
    virtual KNSearcherDialog* ContactEditor() = 0;
    virtual KNCallFriendGroupDialog* ConferenceWindow() = 0;
    virtual KNCallFriendGroupDialog* ConferenceWindowIfMade() const = 0;
    virtual KNMemManagerDialog* MemberPicker() = 0;
    virtual KNMemManagerDialog* MemberPickerIfMade() const = 0;
    // The conference client the conference window drives; null until the
    // pages are made.
    virtual ::KNConfClient* ConferenceClient() const = 0;

protected:
    ~IGroupsRole() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
