// What the pages and pop-ups reach of the main window, which makes them and
// hands itself to each as this. A page never reaches a sibling page or the
// main window's members: it asks here, and the main window passes the word on
// (a changed group list to the group page, a stored contact to the contact
// list and the dial pad...). User-interface thread only.
#pragma once

#include "core/ContactDatabase.h"
#include "core/KNAccountClient.h"
#include "data/FriendGrop.h"
#include "data/FriendGropList.h"
#include "data/SysMsg.h"

#include <afx/CRect.h>
#include <afx/CString.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

class CWnd;
class KNConfClient;
struct _LinphoneCore;

namespace Kestrin {
namespace UI {
namespace Dialogs {

class IMainWindowHost;
class KNCallFriendGroupDialog;
class KNMemManagerDialog;
class KNSearcherDialog;
class KNSysMsgDialog;

class IMainWindow {
public:
    // ---- the account
    // The logged-in account number; empty before the first login.
    virtual CString Account() const = 0;
    virtual CString WebBase() const = 0;
    // A copy, for a worker.
    virtual KNAccountClient AccountClient() const = 0;
    // The computer's texts the web service wants with a recharge.
    virtual CString MacText() const = 0;
    virtual CString OsText() const = 0;

    // ---- the account's contact database; null until a login opened it
    virtual ContactDatabase* GetContactDatabase() = 0;

    // ---- call groups
    // The account's groups, swapped whole by each reload.
    virtual FriendGropList& Groups() = 0;
    // A reload on a worker unless one runs; false when none was started.
    virtual bool StartGroupReload() = 0;
    virtual bool IsGroupReloadRunning() const = 0;
    virtual bool IsGroupNameUnused(const CString& name) const = 0;
    // Group changes on the service, one at a time; `done` runs on this
    // thread unless the account changed or the window went meanwhile.
    using GroupChangeDone = std::function<void(bool stored, const CString& refusal)>;
    virtual bool AddGroup(const FriendGrop& group, GroupChangeDone done) = 0;
    virtual bool UpdateGroup(const FriendGrop& group, GroupChangeDone done) = 0;
    virtual bool DeleteGroupOnService(const CString& groupId, GroupChangeDone done) = 0;
    virtual bool IsGroupChangeRunning() const = 0;
    // The service took a new group of that name: its row in the hidden
    // group tree, and the group page's rows again.
    virtual void GroupAdded(const CString& name) = 0;
    // The groups changed: the group page shows them again.
    virtual void GroupsChanged() = 0;

    // ---- notices, the host and the SIP core
    // The text in the host's first notice box, shown.
    virtual void ShowHostNotice(const CString& text) const = 0;
    // That box hidden again.
    virtual void HideHostNotice() const = 0;
    // Asks the SIP server for the balance, as the header's refresh button
    // does; the header shows the answer.
    virtual void QueryBalance() = 0;
    // The host's timers (`IMainWindowHost`'s ids); the post-call timer is the
    // countdown back to the idle pad, started from its full count. Nothing
    // while the host has no window.
    virtual void SetHostTimer(UINT_PTR id, UINT elapse) const = 0;
    virtual void KillHostTimer(UINT_PTR id) const = 0;
    // The seconds of the call the host is timing; 0 without a host.
    virtual int CallSeconds() const = 0;
    // The host's tray icon blinking for a ringing call, or not.
    virtual void SetTrayFlashing(bool on) = 0;
    // An answered call takes the pad: a countdown back to the idle pad stops.
    virtual void StopPostCallCountdown() = 0;
    // The user declined the offered call: its look stays through the countdown.
    virtual void IncomingCallDeclined() = 0;
    // The login page's automatic-login box follows the settings window's.
    virtual void SetLoginPageAutoLogin(bool on) = 0;
    virtual _LinphoneCore* SipCore() const = 0;

    // ---- number location: the home location of a number from the database file
    virtual CString LookupNumberLocation(const CString& path, const CString& number) = 0;

    // ---- the call and the system messages, as the pages share them
    virtual bool IsInCall() const = 0;
    virtual void SetInCall(bool inCall) = 0;
    virtual bool IsCallConnected() const = 0;
    virtual void SetCallConnected(bool connected) = 0;
    virtual int UnreadCount() const = 0;
    virtual void SetUnreadCount(int count) = 0;
    // Messages the poll brought that no window has shown yet.
    virtual std::vector<std::unique_ptr<SysMsg>>& PendingSysMsgs() = 0;
    // The contact list's synchronisation with the service; false while one
    // runs already.
    virtual bool StartPageSync() = 0;
    // The daily sign-in on the main window's worker, unless one runs: false
    // when none started.
    virtual bool BeginSignIn() = 0;

    // ---- what one page changed that the others show
    // The history page reads its records at its next showing (false), or
    // has read them (true).
    virtual bool IsHistoryLoaded() const = 0;
    virtual void SetHistoryLoaded(bool loaded) = 0;
    // The contact being edited, as the contact list remembered it.
    virtual CString RememberedContactNumber() const = 0;
    virtual void RememberContact(const CString& name, const CString& number) = 0;
    // A contact was stored: the contact list, the dial pad's numbers and the
    // member picker follow.
    virtual void ContactStored(const CString& number) = 0;
    // The dial tab with the number in the dial pad's box.
    virtual void ShowNumberOnDialPad(const CString& number) = 0;
    // The dial pad calls the number in its box.
    virtual void CallFromDialPad(bool charged) = 0;
    // An answered or declined incoming call on the dial pad.
    virtual void ShowAnsweredCall(const CString& number, const CString& name, const CString& area,
                                  const CString& recordKey) = 0;
    virtual void ShowDeclinedCall(const CString& name, const CString& area, const CString& recordKey) = 0;
    // The main window restored, in front, on the dial tab; selectFirst selects
    // the tab before it comes up as well.
    virtual void BringUpDialTab(bool selectFirst) = 0;
    // A mouse move over the top edge of the credit page, for the tab bar.
    virtual void TabBarMouseMove(CPoint point) = 0;
    // The main window, for placing a pop-up beside it.
    virtual CWnd* Window() = 0;

    // ---- the pop-ups shared by the pages, made at their first use; null
    // before the window stands and once it goes
    virtual KNSearcherDialog* ContactEditor() = 0;
    virtual KNSysMsgDialog* SystemMessagesWindow() = 0;
    virtual KNCallFriendGroupDialog* ConferenceWindow() = 0;
    virtual KNCallFriendGroupDialog* ConferenceWindowIfMade() const = 0;
    virtual KNMemManagerDialog* MemberPicker() = 0;
    virtual KNMemManagerDialog* MemberPickerIfMade() const = 0;
    virtual ::KNConfClient* ConferenceClient() const = 0;

protected:
    ~IMainWindow() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
