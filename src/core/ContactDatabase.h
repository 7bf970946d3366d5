// The subscriber's own database: contacts, call history and system messages,
// one file per account ("local\contact\<account>.db", not keyed). Each
// operation opens the file, runs its statement and closes it again, so the
// object can be used from any thread. A failed operation has no effect, and
// every write answers whether it stored: a missing file, a lock held past
// the busy time-out, a read-only or full disk all answer false.
#pragma once

#include "data/SysMsg.h"
#include "data/userPhone.h"
#include "data/userPhoneRecord.h"

#include <afx/CString.h>

#include <memory>
#include <mutex>
#include <vector>

using ContactList = std::vector<std::unique_ptr<userPhone>>;
using CallRecordList = std::vector<std::unique_ptr<userPhoneRecord>>;

enum class ContactTableState { Empty, HasRows, Unreadable };

class ContactDatabase {
public:
    ContactDatabase() = default;
    ContactDatabase(const ContactDatabase&) = delete;
    ContactDatabase& operator=(const ContactDatabase&) = delete;

    // Uses the file at path from now on, creating it (folders and tables) when
    // it is missing; created() tells whether it had to.
    void Open(CString path);
    bool OpenOrCreate();
    // False when the file could not be made or a table refused (a new file
    // is then removed again, so the next login starts afresh).
    bool CreateContactTables();

    CString path() const;
    bool created() const;

    // True when the statement ran (also when there was nothing to remove).
    bool ClearSysMsgs();
    bool ClearCallRecords();

    // namepy is computed from name. Adding answers true when the row was
    // stored (false for a phone that is stored already); updating, when a
    // stored row took the new values.
    bool AddContact(const userPhone& contact);
    bool UpdateContact(const userPhone& contact);
    // True when the statement ran (also when no contact had that phone);
    // an empty phone touches nothing and answers false.
    bool DeleteContact(CString phone);
    // One transaction: a contact the table refuses (a repeated phone) is
    // skipped and the rest are stored. Any other failure (a lock held past
    // the busy time-out, a full disk, an I/O error) rolls the whole list back
    // and answers false; true when the transaction was committed. An empty
    // list answers true.
    bool AddContacts(const std::vector<userPhone*>& contacts);
    bool AddContacts(const ContactList& contacts);
    bool IsContactTableEmpty();
    // Tells an empty contact table from one that cannot be read (a missing or
    // locked file, one that is no database, no table), which
    // IsContactTableEmpty also calls empty.
    ContactTableState CheckContactTable();

    // Both answer false when a row with the same key (the message's time, the
    // record's calltime) is stored already, as for any other failure.
    bool AddSysMsg(CString message, CString time);
    bool AddCallRecord(CString phone, int calltype, CString name, CString area, CString calltime,
                       CString time);
    // True when a stored record took the new duration.
    bool UpdateCallRecordTime(CString calltime, CString time);

    // Ordered by namepy. The patterns go to LIKE as they are: callers add "%".
    ContactList GetContacts();
    ContactList GetTypedContacts();
    ContactList FindContactsByPinyin(CString pattern);
    ContactList FindTypedContactsByPinyin(CString pattern);
    ContactList FindContactsByPhone(CString pattern);
    ContactList FindTypedContactsByPhone(CString pattern);
    ContactList FindContactsByName(CString pattern);
    ContactList FindTypedContactsByName(CString pattern);

    // Newest first.
    CallRecordList GetCallRecords();
    // Oldest first.
    std::vector<SysMsg> GetSysMsgs();

private:
    ContactList ReadContacts(const char* sql, const CString* pattern);
    bool InsertContacts(const userPhone* const* contacts, size_t count);

    // Set on the SIP thread at login while other threads use the database.
    mutable std::mutex lock_;
    CString path_;
    bool created_ = false;
};
