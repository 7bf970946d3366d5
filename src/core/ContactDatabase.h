// The subscriber's own database: contacts, call history and system messages,
// one file per account ("local\contact\<account>.db", not keyed). Each
// operation opens the file, runs its statement and closes it again, so the
// object can be used from any thread. A failed operation has no effect, and
// every write answers whether it stored: a missing file, a lock held past
// the busy time-out, a read-only or full disk all answer false.
#pragma once

#include "core/BookWriter.h"
#include "data/SysMsg.h"
#include "data/userPhone.h"
#include "data/userPhoneRecord.h"

#include <afx/CString.h>
#include <afx/CTime.h>

#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using ContactList = std::vector<std::unique_ptr<userPhone>>;
using CallRecordList = std::vector<std::unique_ptr<userPhoneRecord>>;

enum class ContactTableState { Empty, HasRows, Unreadable };

// What a checked contact save did.
enum class ContactSave {
    Stored,
    NumberTaken,  // another stored contact has that number: nothing changed
    Failed        // the file could not be written: nothing changed
};

class SqliteStatement;

class ContactDatabase {
public:
    // The contact table's columns, in the order of its SELECT *.
    static constexpr int kContactColumns = 5;
    // The contact of the statement's current row, from its first five columns.
    static userPhone ContactOfRow(const SqliteStatement& row);

    ContactDatabase();
    ~ContactDatabase();
    ContactDatabase(const ContactDatabase&) = delete;
    ContactDatabase& operator=(const ContactDatabase&) = delete;

    // Uses the file at path from now on, creating it (folders and tables) when
    // it is missing; created() tells whether it had to.
    void Open(CString path);
    // Uses the file at path as it stands: nothing is made or brought up to
    // date, so nothing waits here for another connection's lock.
    void UseFile(CString path);
    bool OpenOrCreate();
    // From now on a statement that meets another connection's lock waits for
    // it until the event is set, instead of giving up after the busy time-out.
    void WaitForLocksUntil(HANDLE stopEvent);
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
    // Adds one contact (namepy computed), telling a number that is stored
    // already from any other failure.
    ContactSave AddContactChecked(const userPhone& contact);
    // Changes the contact stored under oldPhone into the record, in one
    // transaction: with the same number the row keeps its type (a subscriber
    // mark only the service sets) and takes the name, pinyin and area; with
    // another number the old row goes and the record comes in its place,
    // unless that number belongs to another contact, when nothing changes.
    // A missing old row is no failure: the record is added.
    ContactSave ChangeContact(const CString& oldPhone, const userPhone& contact);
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

    // Messages are keyed by time and text together: two messages of one
    // second are both kept, the same message twice once. Both answer false
    // when a row with the same key (for a record, its calltime) is stored
    // already, as for any other failure.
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

    // ---- writes the user-interface thread hands over (that thread only)
    // The write runs on the book's writer (BookWriter) against the file this
    // object uses now, after every write queued before it, waiting out any
    // lock; its effect runs for the window of life.
    void Queue(BookWriter::Write write, const CWndLife& life = CWndLife());
    // A new call record, its length empty, queued. Its calltime is answered
    // at once: the first from `when` on that this object has not handed out,
    // so two calls in one second keep two records. Should the file hold that
    // calltime already (a clock put back), the record moves on a second
    // there, and a queued length given the answered calltime still finds it.
    CString QueueCallRecord(CString phone, int calltype, CString name, CString area, const CTime& when);
    void QueueCallRecordTime(CString calltime, CString time);
    void QueueClearCallRecords();
    void QueueClearSysMsgs();
    void QueueSysMsg(CString message, CString time);
    // Queued writes that have not finished.
    bool WritesPending() const;
    // See BookWriter::SetWrittenListener.
    void SetWrittenListener(const CWnd* window, std::function<void()> listener);
    // The calltime of a call record begun at that time: "%Y-%m-%d %H:%M:%S".
    static CString CallTimeOf(const CTime& time);

private:
    ContactList ReadContacts(const char* sql, const CString* pattern);
    bool InsertContacts(const userPhone* const* contacts, size_t count);

    // Set on the SIP thread at login while other threads use the database.
    mutable std::mutex lock_;
    CString path_;
    bool created_ = false;
    HANDLE lockWait_ = nullptr;
    HANDLE lockWait() const;

    BookWriter& Writer();
    // User-interface thread: the last calltime handed out.
    CTime lastCallTime_;
    // Writer thread only: calltimes a record moved on from ("path|calltime"
    // to the calltime stored).
    std::shared_ptr<std::map<std::string, CString>> movedCallTimes_;
    std::unique_ptr<BookWriter> writer_;
};
