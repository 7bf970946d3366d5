// What the contact list, the history page, the contact editor and the
// system-message window reach of the main window: the shared contact editor
// and message window, the messages no window has shown yet, the unread count,
// and the word that a contact changed for the pages that show it.
// User-interface thread only.
#pragma once

#include "Kestrin.UI.Dialogs/MainWindow/ISessionRole.h"
#include "data/SysMsg.h"

#include <memory>
#include <vector>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class KNSearcherDialog;
class KNSysMsgDialog;

class IContactsRole : public ISessionRole {
public:
    // ---- the shared pop-ups, made at their first use; null before the
    // window stands and once it goes
    virtual KNSearcherDialog* ContactEditor() = 0;
    virtual KNSysMsgDialog* SystemMessagesWindow() = 0;

    // ---- the system messages
    virtual int UnreadCount() const = 0;
    // The user opened the messages: none is unread.
    virtual void MarkMessagesRead() = 0;
    // Messages the poll brought that no window has shown yet.
    virtual const std::vector<std::unique_ptr<SysMsg>>& PendingSysMsgs() const = 0;
    // Those messages, newest first (one time keeps the order they came in),
    // handed over: none is pending after.
    virtual std::vector<SysMsg> TakePendingSysMsgs() = 0;
    // Stored messages to show with the pending ones.
    virtual void AddPendingSysMsgs(const std::vector<SysMsg>& messages) = 0;
    // A logout: no message pending, none unread.
    virtual void ForgetSysMsgs() = 0;
    // The contact list's synchronisation with the service; false while one
    // runs already.
    virtual bool StartPageSync() = 0;

    // ---- what one page changed that the others show
    // The history page reads its records at its next showing (false), or
    // has read them (true).
    virtual bool IsHistoryLoaded() const = 0;
    virtual void SetHistoryLoaded(bool loaded) = 0;
    // The SIP core's call log emptied with the history.
    virtual void ClearCallLogs() = 0;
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

protected:
    ~IContactsRole() = default;
};

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
