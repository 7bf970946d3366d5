#include "core/ContactDatabase.h"

#include "core/FileHelpers.h"
#include "core/PinyinConverter.h"
#include "core/SqliteConnection.h"
#include "core/SqliteStatement.h"

#include <windows.h>

namespace {

const char* const kCreateTables[] = {
    "CREATE TABLE IF NOT EXISTS [tb_Contact] ([phone] TEXT PRIMARY KEY NOT NULL,  [type] "
    "INTEGER, [name] TEXT, [namepy] TEXT, [area] TEXT)",
    "CREATE TABLE IF NOT EXISTS [tb_Friend] ([phone] TEXT PRIMARY KEY NOT NULL,  [type] "
    "INTEGER, [name] TEXT, [namepy] TEXT, [area] TEXT)",
    "CREATE TABLE IF NOT EXISTS [tb_Record] ([calltime] TEXT PRIMARY KEY NOT NULL,  "
    "[calltype] INTEGER, [name] TEXT, [phone] TEXT, [area] TEXT, [time] TEXT)",
    "CREATE TABLE IF NOT EXISTS [tb_SysMsg] ([time] TEXT NOT NULL,  [message] TEXT NOT NULL, "
    "PRIMARY KEY ([time], [message]))",
};

// Files made before messages were keyed by time and text: their table is
// rebuilt with the new key, every row kept.
const char* const kRekeySysMsg[] = {
    "CREATE TABLE [tb_SysMsg_rekeyed] ([time] TEXT NOT NULL,  [message] TEXT NOT NULL, "
    "PRIMARY KEY ([time], [message]))",
    "INSERT OR IGNORE INTO [tb_SysMsg_rekeyed] ([time], [message]) "
    "SELECT [time], IFNULL([message], '') FROM [tb_SysMsg] WHERE [time] IS NOT NULL",
    "DROP TABLE [tb_SysMsg]",
    "ALTER TABLE [tb_SysMsg_rekeyed] RENAME TO [tb_SysMsg]",
};

// Every list and search reads contacts in pinyin order. An index holding all
// the columns gives that order without a sort and without a lookup per row
// (see docs/performance.md); older files gain it at their next opening.
const char kCreateContactIndex[] =
    "CREATE INDEX IF NOT EXISTS [ix_Contact_namepy] ON [tb_Contact] "
    "([namepy], [phone], [type], [name], [area])";

const char kInsertContact[] =
    "INSERT INTO [tb_Contact] ([phone],[type],[name],[namepy], [area]) VALUES (?1,?2,?3,?4,?5)";

constexpr int kRecordColumns = 6;
constexpr int kSysMsgColumns = 2;

// Every operation but creation opens an existing file only: opening with
// "create" would leave an empty, table-less file behind for a missing one.
// With a wait event, a lock another connection holds is waited for until the
// event is set instead of for the busy time-out.
bool OpenExisting(SqliteConnection& db, const CString& path, HANDLE lockWait = nullptr) {
    if (!db.Open(path, SQLITE_OPEN_READWRITE)) return false;
    if (lockWait != nullptr) db.WaitForLocksUntil(lockWait);
    return true;
}

// The lists read the whole table; mapped into memory it is read without a
// read call per page (a third of a search's time here, see docs/performance.md).
bool OpenForReading(SqliteConnection& db, const CString& path, HANDLE lockWait) {
    if (!OpenExisting(db, path, lockWait)) return false;
    db.Exec("PRAGMA mmap_size = 268435456");
    return true;
}

// True when tb_SysMsg is keyed by its time alone.
bool SysMsgKeyedByTime(const SqliteConnection& db) {
    SqliteStatement stmt(db, "PRAGMA table_info([tb_SysMsg])");
    if (!stmt.ok()) return false;
    bool timeKey = false;
    bool messageKey = false;
    while (stmt.StepRow()) {
        const std::string column = stmt.ColumnUtf8(1);
        const bool key = stmt.ColumnInt(5) != 0;
        if (column == "time") timeKey = key;
        if (column == "message") messageKey = key;
    }
    return timeKey && !messageKey;
}

void RekeySysMsgTable(SqliteConnection& db) {
    if (!SysMsgKeyedByTime(db)) return;
    if (!db.Exec("BEGIN IMMEDIATE")) return;
    for (const char* sql : kRekeySysMsg) {
        if (!db.Exec(sql)) {
            // The old table stays as it was; the next opening tries again.
            db.Exec("ROLLBACK");
            return;
        }
    }
    if (!db.Exec("COMMIT")) db.Exec("ROLLBACK");
}

void BindContact(SqliteStatement& stmt, const userPhone& contact, const PinyinConverter& py) {
    stmt.BindText(1, contact.phone);
    stmt.BindInt(2, contact.type);
    stmt.BindText(3, contact.name);
    stmt.BindText(4, py.Convert(contact.name));
    stmt.BindText(5, contact.area);
}

// What a write must do to count as stored: run (a DELETE of nothing has still
// done its job), or change a row (an INSERT or an UPDATE).
enum class Expect { Ran, RowChanged };

// Opens, runs one statement with the given bindings, closes. True when the
// step completed (and, when asked, changed a row): a lock held past the busy
// time-out, a constraint, a read-only or full disk all answer false.
template <class Bind>
bool RunOnce(const CString& path, HANDLE lockWait, const char* sql, Expect expect, Bind bind) {
    SqliteConnection db;
    if (!OpenExisting(db, path, lockWait)) return false;
    SqliteStatement stmt(db, sql);
    if (!stmt.ok()) return false;
    bind(stmt);
    if (stmt.Step() != SQLITE_DONE) return false;
    return expect == Expect::Ran || sqlite3_changes(db.get()) > 0;
}

bool IsConstraint(int rc) { return (rc & 0xff) == SQLITE_CONSTRAINT; }

}  // namespace

void ContactDatabase::Open(CString path) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        path_ = path;
    }
    OpenOrCreate();
}

void ContactDatabase::UseFile(CString path) {
    std::lock_guard<std::mutex> hold(lock_);
    path_ = path;
    created_ = false;
}

void ContactDatabase::WaitForLocksUntil(HANDLE stopEvent) {
    std::lock_guard<std::mutex> hold(lock_);
    lockWait_ = stopEvent;
}

HANDLE ContactDatabase::lockWait() const {
    std::lock_guard<std::mutex> hold(lock_);
    return lockWait_;
}

CString ContactDatabase::path() const {
    std::lock_guard<std::mutex> hold(lock_);
    return path_;
}

bool ContactDatabase::created() const {
    std::lock_guard<std::mutex> hold(lock_);
    return created_;
}

bool ContactDatabase::OpenOrCreate() {
    const CString file = path();
    bool made = false;
    if (!FileExists(file)) {
        const std::string folder = GetDirectoryPart(file);
        if (!folder.empty() && !DirectoryExists(folder.c_str())) CreateDirectories(folder.c_str());
        CreateContactTables();
        made = true;
    } else {
        SqliteConnection db;
        if (OpenExisting(db, file)) {
            db.Exec(kCreateContactIndex);
            RekeySysMsgTable(db);
        }
    }
    std::lock_guard<std::mutex> hold(lock_);
    created_ = made;
    return made;
}

bool ContactDatabase::CreateContactTables() {
    const CString file = path();
    const bool existed = FileExists(file);
    SqliteConnection db;
    if (!db.Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return false;
    // Searches read the whole contact table, a page per read call: large pages
    // make a third of the calls (see docs/performance.md). Only a new file
    // takes it.
    db.Exec("PRAGMA page_size = 16384");
    // The whole schema in one transaction: a statement on its own is a commit
    // of its own, and each commit waits for the disk; the first login of an
    // account waited 0.1 to 0.2 s for five of them.
    bool made = db.Exec("BEGIN");
    for (const char* sql : kCreateTables) made = made && db.Exec(sql);
    // Only speed rides on the index: a file that cannot take it still works.
    if (made) db.Exec(kCreateContactIndex);
    made = made && db.Exec("COMMIT");
    if (!made) {
        // Start again from a missing file at the next login; a file that was
        // there before holds the user's data and stays.
        db.Close();
        if (!existed) DeleteFileA(file);
        return false;
    }
    return true;
}

bool ContactDatabase::ClearSysMsgs() {
    return RunOnce(path(), lockWait(), "DELETE FROM [tb_SysMsg]", Expect::Ran, [](SqliteStatement&) {});
}

bool ContactDatabase::ClearCallRecords() {
    return RunOnce(path(), lockWait(), "DELETE FROM [tb_Record]", Expect::Ran, [](SqliteStatement&) {});
}

bool ContactDatabase::AddContact(const userPhone& contact) {
    const PinyinConverter py;
    return RunOnce(path(), lockWait(), kInsertContact, Expect::RowChanged,
                   [&](SqliteStatement& stmt) { BindContact(stmt, contact, py); });
}

namespace {

ContactSave SaveOutcome(int step) {
    if (step == SQLITE_DONE) return ContactSave::Stored;
    return (step & 0xFF) == SQLITE_CONSTRAINT ? ContactSave::NumberTaken : ContactSave::Failed;
}

// One insert on an open connection.
ContactSave InsertOne(const SqliteConnection& db, const userPhone& contact, const PinyinConverter& py) {
    SqliteStatement stmt(db, kInsertContact);
    if (!stmt.ok()) return ContactSave::Failed;
    BindContact(stmt, contact, py);
    return SaveOutcome(stmt.Step());
}

}  // namespace

ContactSave ContactDatabase::AddContactChecked(const userPhone& contact) {
    SqliteConnection db;
    if (!OpenExisting(db, path(), lockWait())) return ContactSave::Failed;
    return InsertOne(db, contact, PinyinConverter());
}

ContactSave ContactDatabase::ChangeContact(const CString& oldPhone, const userPhone& contact) {
    SqliteConnection db;
    if (!OpenExisting(db, path(), lockWait())) return ContactSave::Failed;
    const PinyinConverter py;
    // IMMEDIATE: the write lock is taken (or waited for) before anything
    // changes, so the old row is never gone without the new one.
    if (!db.Exec("BEGIN IMMEDIATE")) return ContactSave::Failed;
    ContactSave outcome = ContactSave::Failed;
    if (oldPhone == contact.phone) {
        SqliteStatement update(db,
                               "UPDATE [tb_Contact] SET [name] = ?2, [namepy] = ?3, [area] = ?4 "
                               "WHERE [phone] = ?1");
        if (update.ok()) {
            update.BindText(1, contact.phone);
            update.BindText(2, contact.name);
            update.BindText(3, py.Convert(contact.name));
            update.BindText(4, contact.area);
            outcome = SaveOutcome(update.Step());
            if (outcome == ContactSave::Stored && sqlite3_changes(db.get()) == 0) {
                outcome = InsertOne(db, contact, py);
            }
        }
    } else {
        SqliteStatement remove(db, "DELETE FROM [tb_Contact] WHERE [phone] = ?1");
        if (remove.ok()) {
            remove.BindText(1, oldPhone);
            outcome = SaveOutcome(remove.Step());
            if (outcome == ContactSave::Stored) outcome = InsertOne(db, contact, py);
        }
    }
    if (outcome != ContactSave::Stored || !db.Exec("COMMIT")) {
        db.Exec("ROLLBACK");
        return outcome == ContactSave::Stored ? ContactSave::Failed : outcome;
    }
    return ContactSave::Stored;
}

bool ContactDatabase::UpdateContact(const userPhone& contact) {
    const PinyinConverter py;
    return RunOnce(path(), lockWait(),
                   "UPDATE [tb_Contact] SET [type] = ?2,[name] = ?3, [namepy] = ?4, [area] = ?5 "
                   "WHERE [phone] = ?1",
                   Expect::RowChanged,
                   [&](SqliteStatement& stmt) { BindContact(stmt, contact, py); });
}

bool ContactDatabase::DeleteContact(CString phone) {
    if (phone.IsEmpty()) return false;
    return RunOnce(path(), lockWait(), "DELETE FROM [tb_Contact] WHERE [phone]=?1", Expect::Ran,
                   [&](SqliteStatement& stmt) { stmt.BindText(1, phone); });
}

bool ContactDatabase::AddContacts(const std::vector<userPhone*>& contacts) {
    return InsertContacts(contacts.data(), contacts.size());
}

bool ContactDatabase::AddContacts(const ContactList& contacts) {
    std::vector<const userPhone*> plain;
    plain.reserve(contacts.size());
    for (const auto& c : contacts) plain.push_back(c.get());
    return InsertContacts(plain.data(), plain.size());
}

bool ContactDatabase::InsertContacts(const userPhone* const* contacts, size_t count) {
    if (count == 0) return true;
    SqliteConnection db;
    if (!OpenExisting(db, path(), lockWait())) return false;
    // IMMEDIATE takes the write lock at once (waiting for it if need be), so the
    // transaction cannot fail half-way for a lock another writer holds.
    if (!db.Exec("BEGIN IMMEDIATE")) return false;
    bool stored = true;
    {
        SqliteStatement stmt(db, kInsertContact);
        stored = stmt.ok();
        const PinyinConverter py;
        for (size_t i = 0; stored && i < count; ++i) {
            if (!contacts[i]) continue;
            BindContact(stmt, *contacts[i], py);
            const int rc = stmt.Step();
            stmt.ClearBindings();
            stmt.Reset();
            // A repeated phone is skipped. Anything else (busy, full, I/O)
            // would leave a list with holes nobody knows of; and SQLite may
            // already have ended the transaction on its own.
            if (rc != SQLITE_DONE && !IsConstraint(rc)) stored = false;
            if (sqlite3_get_autocommit(db.get())) stored = false;
        }
    }
    if (stored && db.Exec("COMMIT")) return true;
    // Also after a COMMIT that met a reader's lock past the time-out: the
    // transaction is still open then.
    if (!sqlite3_get_autocommit(db.get())) db.Exec("ROLLBACK");
    return false;
}

bool ContactDatabase::IsContactTableEmpty() {
    SqliteConnection db;
    if (!OpenExisting(db, path(), lockWait())) return true;
    SqliteStatement stmt(db, "SELECT * FROM [tb_Contact] LIMIT 1");
    if (!stmt.ok()) return true;
    return !(stmt.StepRow() && stmt.ColumnCount() == kContactColumns);
}

ContactTableState ContactDatabase::CheckContactTable() {
    SqliteConnection db;
    if (!OpenExisting(db, path(), lockWait())) return ContactTableState::Unreadable;
    SqliteStatement stmt(db, "SELECT * FROM [tb_Contact] LIMIT 1");
    if (!stmt.ok()) return ContactTableState::Unreadable;
    switch (stmt.Step()) {
    case SQLITE_ROW: return ContactTableState::HasRows;
    case SQLITE_DONE: return ContactTableState::Empty;
    default: return ContactTableState::Unreadable;
    }
}

bool ContactDatabase::AddSysMsg(CString message, CString time) {
    return RunOnce(path(), lockWait(), "INSERT INTO [tb_SysMsg] ([time],[message]) VALUES (?1,?2)",
                   Expect::RowChanged, [&](SqliteStatement& stmt) {
                       stmt.BindText(1, time);
                       stmt.BindText(2, message);
                   });
}

bool ContactDatabase::AddCallRecord(CString phone, int calltype, CString name, CString area,
                                    CString calltime, CString time) {
    return RunOnce(path(), lockWait(),
            "INSERT INTO [tb_Record] ([calltime], [calltype], [name], [phone], [area], [time]) "
            "VALUES (?1,?2,?3,?4,?5,?6)",
            Expect::RowChanged, [&](SqliteStatement& stmt) {
                stmt.BindText(1, calltime);
                stmt.BindInt(2, calltype);
                stmt.BindText(3, name);
                stmt.BindText(4, phone);
                stmt.BindText(5, area);
                stmt.BindText(6, time);
            });
}

bool ContactDatabase::UpdateCallRecordTime(CString calltime, CString time) {
    return RunOnce(path(), lockWait(), "UPDATE  [tb_Record] SET [time] = ?2 WHERE [calltime] = ?1",
                   Expect::RowChanged, [&](SqliteStatement& stmt) {
                stmt.BindText(1, calltime);
                stmt.BindText(2, time);
            });
}

userPhone ContactDatabase::ContactOfRow(const SqliteStatement& row) {
    userPhone contact;
    contact.phone = row.ColumnText(0);
    contact.type = row.ColumnInt(1);
    contact.name = row.ColumnText(2);
    contact.namepy = row.ColumnText(3);
    contact.area = row.ColumnText(4);
    return contact;
}

ContactList ContactDatabase::ReadContacts(const char* sql, const CString* pattern) {
    ContactList list;
    SqliteConnection db;
    if (!OpenForReading(db, path(), lockWait())) return list;
    SqliteStatement stmt(db, sql);
    if (!stmt.ok()) return list;
    if (pattern) stmt.BindText(1, *pattern);
    while (stmt.StepRow()) {
        if (stmt.ColumnCount() != kContactColumns) continue;
        list.push_back(std::make_unique<userPhone>(ContactOfRow(stmt)));
    }
    return list;
}

ContactList ContactDatabase::GetContacts() {
    return ReadContacts("SELECT * FROM [tb_Contact] ORDER BY namepy", nullptr);
}

ContactList ContactDatabase::GetTypedContacts() {
    return ReadContacts("SELECT * FROM [tb_Contact] WHERE type = 1 ORDER BY namepy", nullptr);
}

ContactList ContactDatabase::FindContactsByPinyin(CString pattern) {
    return ReadContacts("SELECT * FROM [tb_Contact] WHERE namepy LIKE ?1 ORDER BY namepy ",
                        &pattern);
}

ContactList ContactDatabase::FindTypedContactsByPinyin(CString pattern) {
    return ReadContacts(
        "SELECT * FROM [tb_Contact] WHERE namepy LIKE ?1 AND type =1 ORDER BY namepy ",
        &pattern);
}

ContactList ContactDatabase::FindContactsByPhone(CString pattern) {
    return ReadContacts("SELECT * FROM [tb_Contact] WHERE phone LIKE ?1 ORDER BY namepy ",
                        &pattern);
}

ContactList ContactDatabase::FindTypedContactsByPhone(CString pattern) {
    return ReadContacts(
        "SELECT * FROM [tb_Contact] WHERE phone LIKE ?1 AND type = 1 ORDER BY namepy ",
        &pattern);
}

ContactList ContactDatabase::FindContactsByName(CString pattern) {
    return ReadContacts("SELECT * FROM [tb_Contact] WHERE name LIKE ?1 ORDER BY namepy ",
                        &pattern);
}

ContactList ContactDatabase::FindTypedContactsByName(CString pattern) {
    return ReadContacts(
        "SELECT * FROM [tb_Contact] WHERE name LIKE ?1 AND type = 1 ORDER BY namepy ",
        &pattern);
}

CallRecordList ContactDatabase::GetCallRecords() {
    CallRecordList list;
    SqliteConnection db;
    if (!OpenForReading(db, path(), lockWait())) return list;
    SqliteStatement stmt(db, "SELECT * FROM [tb_Record]  ORDER BY calltime DESC");
    if (!stmt.ok()) return list;
    while (stmt.StepRow()) {
        if (stmt.ColumnCount() != kRecordColumns) continue;
        auto record = std::make_unique<userPhoneRecord>();
        record->calltime = stmt.ColumnText(0);
        record->calltype = stmt.ColumnInt(1);
        record->name = stmt.ColumnText(2);
        record->phone = stmt.ColumnText(3);
        record->area = stmt.ColumnText(4);
        record->time = stmt.ColumnText(5);
        list.push_back(std::move(record));
    }
    return list;
}

std::vector<SysMsg> ContactDatabase::GetSysMsgs() {
    std::vector<SysMsg> list;
    SqliteConnection db;
    if (!OpenForReading(db, path(), lockWait())) return list;
    SqliteStatement stmt(db, "SELECT * FROM [tb_SysMsg]  ORDER BY time");
    if (!stmt.ok()) return list;
    while (stmt.StepRow()) {
        if (stmt.ColumnCount() != kSysMsgColumns) continue;
        list.emplace_back(stmt.ColumnText(1), stmt.ColumnText(0));
    }
    return list;
}

// ---- writes handed over by the user-interface thread

namespace {

// A file that refuses every record (read-only, full) must not keep the writer
// trying: a handful of seconds covers every real collision.
constexpr int kCallTimeTries = 10;

}  // namespace

ContactDatabase::ContactDatabase() : movedCallTimes_(std::make_shared<std::map<std::string, CString>>()) {}

// The writer ends first: its thread uses no member, but its end waits for it.
ContactDatabase::~ContactDatabase() { writer_.reset(); }

CString ContactDatabase::CallTimeOf(const CTime& time) { return time.Format("%Y-%m-%d %H:%M:%S"); }

BookWriter& ContactDatabase::Writer() {
    if (writer_ == nullptr) writer_ = std::make_unique<BookWriter>();
    return *writer_;
}

void ContactDatabase::Queue(BookWriter::Write write, const CWndLife& life) {
    Writer().Post(path(), std::move(write), life);
}

bool ContactDatabase::WritesPending() const { return writer_ != nullptr && writer_->Busy(); }

void ContactDatabase::SetWrittenListener(const CWnd* window, std::function<void()> listener) {
    Writer().SetWrittenListener(window, std::move(listener));
}

CString ContactDatabase::QueueCallRecord(CString phone, int calltype, CString name, CString area,
                                         const CTime& when) {
    // Calls in quick succession take the seconds after the last one's; a
    // clock put back further starts again from its time.
    CTime time = when;
    if (lastCallTime_.GetTime() != 0 && time <= lastCallTime_ &&
        (lastCallTime_ - time).GetTotalSeconds() < kCallTimeTries) {
        time = lastCallTime_ + CTimeSpan(0, 0, 0, 1);
    }
    lastCallTime_ = time;
    const CString calltime = CallTimeOf(time);
    std::shared_ptr<std::map<std::string, CString>> moved = movedCallTimes_;
    Queue([=](ContactDatabase& book) -> BookWriter::Effect {
        CTime stored = time;
        for (int i = 0; i < kCallTimeTries; ++i) {
            const CString key = CallTimeOf(stored);
            if (book.AddCallRecord(phone, calltype, name, area, key, "")) {
                const std::string asked = std::string(book.path()) + "|" + std::string(calltime);
                if (key != calltime) (*moved)[asked] = key;
                else moved->erase(asked);
                break;
            }
            stored += CTimeSpan(0, 0, 0, 1);
        }
        return nullptr;
    });
    return calltime;
}

void ContactDatabase::QueueCallRecordTime(CString calltime, CString time) {
    std::shared_ptr<std::map<std::string, CString>> moved = movedCallTimes_;
    Queue([=](ContactDatabase& book) -> BookWriter::Effect {
        const auto found = moved->find(std::string(book.path()) + "|" + std::string(calltime));
        book.UpdateCallRecordTime(found != moved->end() ? found->second : calltime, time);
        return nullptr;
    });
}

void ContactDatabase::QueueClearCallRecords() {
    Queue([](ContactDatabase& book) -> BookWriter::Effect {
        book.ClearCallRecords();
        return nullptr;
    });
}

void ContactDatabase::QueueClearSysMsgs() {
    Queue([](ContactDatabase& book) -> BookWriter::Effect {
        book.ClearSysMsgs();
        return nullptr;
    });
}

void ContactDatabase::QueueSysMsg(CString message, CString time) {
    Queue([=](ContactDatabase& book) -> BookWriter::Effect {
        book.AddSysMsg(message, time);
        return nullptr;
    });
}
