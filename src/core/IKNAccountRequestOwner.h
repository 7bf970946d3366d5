// What the account workers need of the window that owns them (the main
// window): the session they work for, read on the interface thread when a
// worker starts, and the results, each delivered on the interface thread.
#pragma once

#include "core/ContactDatabase.h"
#include "base/ReceiverLink.h"
#include "data/SysMsg.h"

#include <afx/CString.h>

#include <vector>

struct SignInResult;

// The logged-in session as a worker sees it, copied when it starts.
struct AccountSession {
    CString accountNumber;
    // The password of the current or last login: the contact download's pin.
    CString password;
    // The per-user contact database, and whether its last opening made it.
    CString contactDatabasePath;
    bool contactDatabaseCreated = false;
    // The number-location database ("mobile\mobile.sqlite" under the program
    // folder); empty: downloaded contacts keep an empty area.
    CString locationDatabasePath;
};

// How a contact synchronisation ended.
enum class ContactSyncResult {
    // The book holds what the service listed, or needed no download.
    Done,
    // No contact list came back (a failed transfer, an error status, a reply
    // that is not one), or the book could not take or even read it.
    Failed,
};

class IKNAccountRequestOwner {
public:
    virtual ~IKNAccountRequestOwner() = default;

    virtual AccountSession GetAccountSession() = 0;

    // A system-message poll ended: the new messages, already stored in the
    // contact database, go to the pending list and their number onto the
    // unread count; the secretary entry shows the count and is selected, also
    // when nothing came.
    virtual void OnSystemMessages(std::vector<SysMsg> messages) {}
    // A contact synchronisation downloaded these contacts (already stored).
    virtual void OnContactsDownloaded(ContactList contacts) {}
    // A contact synchronisation ended, whatever it did: refill the contact
    // list, and tell the user how it went when they asked for it.
    virtual void OnContactSyncFinished(ContactSyncResult result) {}
    // A sign-in ended: show the text for 5 seconds, take the balance when one
    // was read, and let the sign-in button work again.
    virtual void OnSignInResult(const SignInResult& result) {}

    // The workers' results reach the owner through its link, which ends with it.
    ReceiverLink<IKNAccountRequestOwner>& AccountLink() { return m_accountLink; }

private:
    ReceiverLink<IKNAccountRequestOwner> m_accountLink{this};
};
