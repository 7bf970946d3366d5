// The subscriber's own database: contacts, call history and system messages,
// one file per account ("local\contact\<account>.db", not keyed). Each
// operation opens the file, runs its statement and closes it again, so the
// object can be used from any thread; a failed operation has no effect.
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
    void CreateContactTables();

    CString path() const;
    bool created() const;

    void ClearSysMsgs();
    void ClearCallRecords();

    // namepy is computed from name; a phone that is stored already is refused.
    void AddContact(const userPhone& contact);
    void UpdateContact(const userPhone& contact);
    void DeleteContact(CString phone);
    // One transaction; a contact the table refuses (a repeated phone) is
    // skipped and the rest are stored.
    void AddContacts(const std::vector<userPhone*>& contacts);
    void AddContacts(const ContactList& contacts);
    bool IsContactTableEmpty();
    // Tells an empty contact table from one that cannot be read (a missing or
    // locked file, one that is no database, no table), which
    // IsContactTableEmpty also calls empty.
    ContactTableState CheckContactTable();

    void AddSysMsg(CString message, CString time);
    void AddCallRecord(CString phone, int calltype, CString name, CString area, CString calltime,
                       CString time);
    void UpdateCallRecordTime(CString calltime, CString time);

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
    void InsertContacts(const userPhone* const* contacts, size_t count);

    // Set on the SIP thread at login while other threads use the database.
    mutable std::mutex lock_;
    CString path_;
    bool created_ = false;
};
