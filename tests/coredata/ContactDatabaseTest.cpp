#include "core/ContactDatabase.h"
#include "core/FileHelpers.h"
#include "core/SqliteConnection.h"
#include "core/SqliteStatement.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> Phones(const ContactList& list) {
    std::vector<std::string> phones;
    for (const auto& c : list) phones.push_back(c->phone.GetString());
    return phones;
}

std::set<std::string> TableNames(const std::string& path) {
    std::set<std::string> names;
    SqliteConnection db;
    if (!db.Open(path.c_str(), SQLITE_OPEN_READONLY)) return names;
    SqliteStatement stmt(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (stmt.StepRow()) names.insert(stmt.ColumnUtf8(0));
    return names;
}

// Whether pinyin-ordered reads of the contacts can walk an index instead of sorting.
bool OrderedByIndex(const std::string& path) {
    SqliteConnection db;
    if (!db.Open(path.c_str(), SQLITE_OPEN_READONLY)) return false;
    SqliteStatement stmt(db, "EXPLAIN QUERY PLAN SELECT * FROM [tb_Contact] WHERE phone LIKE '%1%' ORDER BY namepy");
    bool covering = false;
    while (stmt.StepRow()) {
        const std::string step = stmt.ColumnUtf8(3);
        if (step.find("TEMP B-TREE") != std::string::npos) return false;
        covering = covering || step.find("COVERING INDEX") != std::string::npos;
    }
    return covering;
}

// Counts the rollback journals SQLite opens while it lives: one for each
// write transaction. Every connection opened meanwhile goes through it.
class JournalCounter {
public:
    JournalCounter() {
        base_ = sqlite3_vfs_find(nullptr);
        // The system's own file layer in all but the opening of files.
        vfs_ = *base_;
        vfs_.zName = "journal-counter";
        vfs_.pNext = nullptr;
        vfs_.xOpen = &Open;
        journals_ = 0;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~JournalCounter() { sqlite3_vfs_unregister(&vfs_); }
    JournalCounter(const JournalCounter&) = delete;
    JournalCounter& operator=(const JournalCounter&) = delete;
    int Journals() const { return journals_; }

private:
    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        if (flags & SQLITE_OPEN_MAIN_JOURNAL) ++journals_;
        return base_->xOpen(base_, name, file, flags, outFlags);
    }
    static sqlite3_vfs* base_;
    static int journals_;
    sqlite3_vfs vfs_{};
};
sqlite3_vfs* JournalCounter::base_ = nullptr;
int JournalCounter::journals_ = 0;

class ContactDatabaseTest : public testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.path() + "local\\contact\\13800000000.db";
        db_.Open(path_.c_str());
    }

    void AddSearchContacts() {
        db_.AddContact(userPhone("张三", "13800138000", 1));
        db_.AddContact(userPhone("张伟", "13912345678", 0));
        db_.AddContact(userPhone("李四", "01088886666", 1));
        db_.AddContact(userPhone("阿明", "138", 0));
        db_.AddContact(userPhone("Zhang Li", "15000001380", 1));
    }

    TempDir dir_;
    std::string path_;
    ContactDatabase db_;
};

TEST_F(ContactDatabaseTest, OpenCreatesFoldersFileAndTablesOnce) {
    EXPECT_TRUE(db_.created());
    EXPECT_TRUE(FileExists(path_.c_str()));
    EXPECT_EQ(TableNames(path_),
              (std::set<std::string>{"tb_Contact", "tb_Friend", "tb_Record", "tb_SysMsg"}));
    db_.AddContact(userPhone("张三", "13800138000", 1));
    db_.Open(path_.c_str());
    EXPECT_FALSE(db_.created());
    EXPECT_EQ(db_.GetContacts().size(), 1u);
}

TEST_F(ContactDatabaseTest, ANewFileIsMadeInOneCommit) {
    // Each commit waits for the disk; a first login waits for this one.
    const std::string path = dir_.path() + "local\\contact\\13900000000.db";
    JournalCounter counter;
    ContactDatabase db;
    db.Open(path.c_str());
    EXPECT_TRUE(db.created());
    EXPECT_EQ(1, counter.Journals());
    EXPECT_EQ(TableNames(path), (std::set<std::string>{"tb_Contact", "tb_Friend", "tb_Record", "tb_SysMsg"}));
    EXPECT_TRUE(OrderedByIndex(path));
}

TEST_F(ContactDatabaseTest, NewAndOlderFilesReadContactsInPinyinOrderWithoutASort) {
    EXPECT_TRUE(OrderedByIndex(path_));
    // A file made before the index: its contacts stay, the index comes at opening.
    const std::string older = dir_.path() + "older.db";
    {
        SqliteConnection raw;
        ASSERT_TRUE(raw.Open(older.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
        ASSERT_TRUE(raw.Exec("CREATE TABLE [tb_Contact] ([phone] TEXT PRIMARY KEY NOT NULL,  [type] "
                             "INTEGER, [name] TEXT, [namepy] TEXT, [area] TEXT);"
                             "INSERT INTO tb_Contact VALUES ('2', 1, 'b', 'BB', '');"
                             "INSERT INTO tb_Contact VALUES ('1', 0, 'a', 'AA', '')"));
    }
    ASSERT_FALSE(OrderedByIndex(older));
    ContactDatabase db;
    db.Open(older.c_str());
    EXPECT_FALSE(db.created());
    EXPECT_TRUE(OrderedByIndex(older));
    EXPECT_EQ(Phones(db.GetContacts()), (std::vector<std::string>{"1", "2"}));
}

TEST_F(ContactDatabaseTest, EmptyAccountGivesADotDbFile) {
    ContactDatabase db;
    db.Open((dir_.path() + "local\\contact\\" + "" + ".db").c_str());
    EXPECT_TRUE(db.created());
    EXPECT_TRUE(FileExists((dir_.path() + "local\\contact\\.db").c_str()));
}

TEST_F(ContactDatabaseTest, ChineseFolderAndGbkTextRoundTrip) {
    TempDir chinese("联系人礬");
    ContactDatabase db;
    const std::string path = chinese.path() + "本地\\礬\\张三.db";
    db.Open(path.c_str());
    ASSERT_TRUE(db.created());
    ASSERT_TRUE(FileExists(path.c_str()));

    // Quotes and SQL in values are data: everything is bound.
    const char* const names[] = {"张三", "欧阳娜娜", "O'Brien", "x'); DROP TABLE tb_Contact;--"};
    int n = 0;
    for (const char* name : names) {
        userPhone contact(name, CString("1380000000") + static_cast<char>('0' + n++), 1);
        contact.area = "广东深圳";
        db.AddContact(contact);
    }
    const ContactList back = db.GetContacts();
    ASSERT_EQ(back.size(), 4u);
    std::set<std::string> got;
    for (const auto& c : back) {
        got.insert(c->name.GetString());
        EXPECT_EQ(c->area, "广东深圳");
    }
    EXPECT_EQ(got, std::set<std::string>(std::begin(names), std::end(names)));
    EXPECT_EQ(db.FindContactsByName("欧阳娜娜").at(0)->namepy, "ouyangnana");
}

TEST_F(ContactDatabaseTest, DuplicatesAreRefused) {
    EXPECT_TRUE(db_.AddContact(userPhone("张三", "13800138000", 1)));
    EXPECT_FALSE(db_.AddContact(userPhone("李四", "13800138000", 0)));
    ContactList list = db_.GetContacts();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->name, "张三");
    EXPECT_EQ(list[0]->namepy, "zhangsan");
    EXPECT_EQ(list[0]->type, 1);

    EXPECT_TRUE(db_.AddCallRecord("10086", 1, "客服", "", "2024-05-01 10:00:00", "00:00:00"));
    EXPECT_FALSE(db_.AddCallRecord("10010", 0, "", "", "2024-05-01 10:00:00", "00:01:00"));
    // Told so, a caller can move the key on and store the second call too.
    EXPECT_TRUE(db_.AddCallRecord("10010", 0, "", "", "2024-05-01 10:00:01", "00:01:00"));
    const CallRecordList records = db_.GetCallRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]->phone, "10086");
    EXPECT_EQ(records[0]->phone, "10010");

    // A message is keyed by its time and text: the same one again is refused.
    EXPECT_TRUE(db_.AddSysMsg("第一条", "2024-05-01 00:00:00"));
    EXPECT_FALSE(db_.AddSysMsg("第一条", "2024-05-01 00:00:00"));
    EXPECT_EQ(db_.GetSysMsgs().size(), 1u);
}

// Every write of the database, each answering whether it stored.
struct Write {
    const char* name;
    std::function<bool(ContactDatabase&)> run;
};

std::vector<Write> EveryWrite() {
    return {
        {"AddContact", [](ContactDatabase& db) { return db.AddContact(userPhone("王五", "1003", 1)); }},
        {"UpdateContact",
         [](ContactDatabase& db) { return db.UpdateContact(userPhone("张三丰", "1001", 0)); }},
        {"DeleteContact", [](ContactDatabase& db) { return db.DeleteContact("1001"); }},
        {"AddContacts",
         [](ContactDatabase& db) {
             userPhone a("赵六", "1004", 1), b("钱七", "1005", 0);
             return db.AddContacts(std::vector<userPhone*>{&a, &b});
         }},
        {"AddCallRecord",
         [](ContactDatabase& db) {
             return db.AddCallRecord("10010", 0, "", "", "2024-05-02 09:00:00", "00:00:00");
         }},
        {"UpdateCallRecordTime",
         [](ContactDatabase& db) { return db.UpdateCallRecordTime("2024-05-01 10:00:00", "00:03:00"); }},
        {"AddSysMsg", [](ContactDatabase& db) { return db.AddSysMsg("新消息", "2024-05-02 00:00:00"); }},
        {"ClearCallRecords", [](ContactDatabase& db) { return db.ClearCallRecords(); }},
        {"ClearSysMsgs", [](ContactDatabase& db) { return db.ClearSysMsgs(); }},
    };
}

// What the database holds, to see that a refused write changed nothing.
std::string Contents(ContactDatabase& db) {
    std::string text;
    for (const auto& c : db.GetContacts()) text += c->phone.GetString() + std::string(":") + c->name.GetString() + ";";
    for (const auto& r : db.GetCallRecords()) text += r->calltime.GetString() + std::string("=") + r->time.GetString() + ";";
    for (const auto& m : db.GetSysMsgs()) text += m.time.GetString() + std::string(";");
    return text;
}

void FillOneOfEach(ContactDatabase& db) {
    ASSERT_TRUE(db.AddContact(userPhone("张三", "1001", 1)));
    ASSERT_TRUE(db.AddContact(userPhone("李四", "1002", 0)));
    ASSERT_TRUE(db.AddCallRecord("10086", 1, "客服", "", "2024-05-01 10:00:00", "00:00:00"));
    ASSERT_TRUE(db.AddSysMsg("第一条", "2024-05-01 00:00:00"));
}

TEST_F(ContactDatabaseTest, WritesAnswerWhetherTheyStored) {
    FillOneOfEach(db_);
    for (const Write& w : EveryWrite()) EXPECT_TRUE(w.run(db_)) << w.name;
    EXPECT_EQ(Contents(db_), "1002:李四;1005:钱七;1003:王五;1004:赵六;");

    // Changing what is not there stores nothing; removing it is done already.
    EXPECT_FALSE(db_.UpdateContact(userPhone("无名", "9999", 0)));
    EXPECT_FALSE(db_.UpdateCallRecordTime("1999-01-01 00:00:00", "00:00:01"));
    EXPECT_TRUE(db_.DeleteContact("9999"));
    EXPECT_FALSE(db_.DeleteContact(""));
    EXPECT_TRUE(db_.AddContacts(ContactList()));

    // Without a file nothing is stored, and no file appears.
    ContactDatabase none;
    for (const Write& w : EveryWrite()) EXPECT_FALSE(w.run(none)) << w.name;
    ASSERT_TRUE(DeleteFileA(path_.c_str()));
    for (const Write& w : EveryWrite()) EXPECT_FALSE(w.run(db_)) << w.name;
    EXPECT_FALSE(FileExists(path_.c_str()));
}

TEST_F(ContactDatabaseTest, EveryWriteFailsWhileTheFileCanOnlyBeRead) {
    FillOneOfEach(db_);
    const std::string before = Contents(db_);
    {
        // Another program holds the file open and lets others read it, not
        // write it (as a backup or a virus scanner may): SQLite can only read.
        HANDLE holder = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        for (const Write& w : EveryWrite()) EXPECT_FALSE(w.run(db_)) << w.name;
        EXPECT_EQ(Contents(db_), before);  // the file still reads
        CloseHandle(holder);
    }
    EXPECT_TRUE(db_.AddContact(userPhone("王五", "1003", 1)));
}

TEST_F(ContactDatabaseTest, WritesMeetingALockPastTheTimeOutFailAndLeaveNothing) {
    FillOneOfEach(db_);
    const std::string before = Contents(db_);
    {
        // Another connection reads, in a transaction of its own, for longer
        // than a writer waits (the busy time-out).
        SqliteConnection reader;
        ASSERT_TRUE(reader.Open(path_.c_str(), SQLITE_OPEN_READWRITE));
        ASSERT_TRUE(reader.Exec("BEGIN; SELECT count(*) FROM tb_Contact;"));
        EXPECT_FALSE(db_.AddCallRecord("10010", 0, "", "", "2024-05-02 09:00:00", "00:00:00"));
        // The bulk insert gets as far as its commit, then rolls the whole list back.
        userPhone a("王五", "1003", 1), b("赵六", "1004", 0);
        EXPECT_FALSE(db_.AddContacts(std::vector<userPhone*>{&a, &b}));
        reader.Exec("COMMIT");
    }
    EXPECT_EQ(Contents(db_), before);
    // With the lock gone the same writes store.
    EXPECT_TRUE(db_.AddCallRecord("10010", 0, "", "", "2024-05-02 09:00:00", "00:00:00"));
    userPhone a("王五", "1003", 1);
    EXPECT_TRUE(db_.AddContacts(std::vector<userPhone*>{&a}));
}

TEST_F(ContactDatabaseTest, AddContactsSkipsADuplicateAndKeepsTheRest) {
    userPhone a("张三", "1001", 1), b("李四", "1002", 0), again("王五", "1001", 0),
        c("赵六", "1003", 1);
    EXPECT_TRUE(db_.AddContacts(std::vector<userPhone*>{&a, &b, &again, &c}));
    const ContactList list = db_.GetContacts();
    EXPECT_EQ(Phones(list), (std::vector<std::string>{"1002", "1001", "1003"}));  // by namepy
    EXPECT_EQ(list[1]->name, "张三");

    ContactList more;
    more.push_back(std::make_unique<userPhone>("钱七", "1004", 1));
    db_.AddContacts(more);
    db_.AddContacts(ContactList());
    EXPECT_EQ(db_.GetContacts().size(), 4u);
}

TEST_F(ContactDatabaseTest, AddContactsRollsBackOnAnyFailureButARepeatedNumber) {
    ASSERT_TRUE(db_.AddContact(userPhone("张三", "1001", 1)));
    {
        // A row the database cannot take for a reason other than a constraint:
        // storing 1003 asks for more than SQLite's largest value.
        SqliteConnection raw;
        ASSERT_TRUE(raw.Open(path_.c_str(), SQLITE_OPEN_READWRITE));
        ASSERT_TRUE(raw.Exec("CREATE TRIGGER too_big AFTER INSERT ON tb_Contact "
                             "WHEN NEW.phone = '1003' BEGIN SELECT zeroblob(2000000000); END"));
    }
    userPhone repeated("张三", "1001", 1), b("李四", "1002", 0), bad("王五", "1003", 0),
        c("赵六", "1004", 1);
    EXPECT_FALSE(db_.AddContacts(std::vector<userPhone*>{&repeated, &b, &bad, &c}));
    EXPECT_EQ(Phones(db_.GetContacts()), (std::vector<std::string>{"1001"}));

    // Without the faulty row, the repeated number alone is skipped and the rest stored.
    EXPECT_TRUE(db_.AddContacts(std::vector<userPhone*>{&repeated, &b, &c}));
    EXPECT_EQ(Phones(db_.GetContacts()), (std::vector<std::string>{"1002", "1001", "1004"}));
}

TEST_F(ContactDatabaseTest, SearchesMatchAndOrderByPinyin) {
    AddSearchContacts();
    using Find = ContactList (ContactDatabase::*)(CString);
    const struct {
        Find find;
        const char* pattern;
        std::vector<std::string> phones;
    } cases[] = {
        // No wildcard of its own: the digits alone find only the number equal to them.
        {&ContactDatabase::FindContactsByPhone, "138", {"138"}},
        {&ContactDatabase::FindContactsByPhone, "138%", {"138", "13800138000"}},
        {&ContactDatabase::FindContactsByPhone, "%138%", {"138", "15000001380", "13800138000"}},
        {&ContactDatabase::FindTypedContactsByPhone, "%138%", {"15000001380", "13800138000"}},
        {&ContactDatabase::FindContactsByPinyin, "%zhang%",
         {"15000001380", "13800138000", "13912345678"}},
        {&ContactDatabase::FindContactsByPinyin, "%ZHANG%",
         {"15000001380", "13800138000", "13912345678"}},
        {&ContactDatabase::FindTypedContactsByPinyin, "%zhang%", {"15000001380", "13800138000"}},
        {&ContactDatabase::FindContactsByPinyin, "%si%", {"01088886666"}},
        {&ContactDatabase::FindContactsByName, "%张%", {"13800138000", "13912345678"}},
        {&ContactDatabase::FindTypedContactsByName, "%张%", {"13800138000"}},
        {&ContactDatabase::FindContactsByName, "李四", {"01088886666"}},
        {&ContactDatabase::FindContactsByName, "%王%", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Phones((db_.*c.find)(c.pattern)), c.phones) << c.pattern;
    }
    EXPECT_EQ(Phones(db_.GetContacts()),
              (std::vector<std::string>{"138", "01088886666", "15000001380", "13800138000",
                                        "13912345678"}));
    EXPECT_EQ(Phones(db_.GetTypedContacts()),
              (std::vector<std::string>{"01088886666", "15000001380", "13800138000"}));
}

TEST_F(ContactDatabaseTest, UpdateAndDeleteContacts) {
    AddSearchContacts();
    userPhone changed("王小明", "13800138000", 0);
    changed.area = "北京";
    db_.UpdateContact(changed);
    ContactList found = db_.FindContactsByPhone("13800138000");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name, "王小明");
    EXPECT_EQ(found[0]->namepy, "wangxiaoming");
    EXPECT_EQ(found[0]->area, "北京");
    EXPECT_EQ(found[0]->type, 0);

    db_.DeleteContact("13800138000");
    db_.DeleteContact("");
    EXPECT_TRUE(db_.FindContactsByPhone("13800138000").empty());
    EXPECT_EQ(db_.GetContacts().size(), 4u);
}

TEST_F(ContactDatabaseTest, HistoryAndMessagesInTheirOrder) {
    db_.AddCallRecord("10086", 1, "客服", "北京", "2024-05-01 10:00:00", "00:00:00");
    db_.AddCallRecord("10010", 2, "", "", "2024-05-03 08:00:00", "00:00:00");
    db_.AddCallRecord("95555", 0, "", "广东深圳", "2024-05-02 09:00:00", "00:00:00");
    db_.UpdateCallRecordTime("2024-05-01 10:00:00", "00:02:05");
    const CallRecordList records = db_.GetCallRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->calltime, "2024-05-03 08:00:00");
    EXPECT_EQ(records[0]->calltype, 2);
    EXPECT_EQ(records[1]->area, "广东深圳");
    EXPECT_EQ(records[2]->name, "客服");
    EXPECT_EQ(records[2]->time, "00:02:05");

    db_.AddSysMsg("第二条", "2024-05-02 00:00:00");
    db_.AddSysMsg("第一条", "2024-05-01 00:00:00");
    const std::vector<SysMsg> messages = db_.GetSysMsgs();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, "第一条");
    EXPECT_EQ(messages[1].time, "2024-05-02 00:00:00");

    db_.ClearCallRecords();
    db_.ClearSysMsgs();
    EXPECT_TRUE(db_.GetCallRecords().empty());
    EXPECT_TRUE(db_.GetSysMsgs().empty());
}

TEST_F(ContactDatabaseTest, NullColumnsReadAsEmpty) {
    {
        SqliteConnection raw;
        ASSERT_TRUE(raw.Open(path_.c_str(), SQLITE_OPEN_READWRITE));
        ASSERT_TRUE(raw.Exec("INSERT INTO tb_Contact (phone, type, name, namepy, area) "
                             "VALUES ('10086', NULL, '客服', NULL, NULL)"));
    }
    const ContactList list = db_.GetContacts();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->area, "");
    EXPECT_EQ(list[0]->namepy, "");
    EXPECT_EQ(list[0]->type, 0);
}

TEST_F(ContactDatabaseTest, EmptinessTest) {
    EXPECT_TRUE(db_.IsContactTableEmpty());
    db_.AddContact(userPhone("张三", "1", 1));
    EXPECT_FALSE(db_.IsContactTableEmpty());
    ContactDatabase missing;
    EXPECT_TRUE(missing.IsContactTableEmpty());  // no path yet
}

TEST_F(ContactDatabaseTest, OperationsNeverCreateAMissingFile) {
    ASSERT_TRUE(DeleteFileA(path_.c_str()));
    db_.DeleteContact("13800138000");
    db_.ClearSysMsgs();
    db_.ClearCallRecords();
    db_.AddContact(userPhone("张三", "1", 1));
    db_.AddCallRecord("1", 0, "", "", "t", "");
    EXPECT_TRUE(db_.IsContactTableEmpty());
    EXPECT_TRUE(db_.GetContacts().empty());
    EXPECT_FALSE(FileExists(path_.c_str()));
    // So the next login still creates the tables.
    db_.Open(path_.c_str());
    EXPECT_TRUE(db_.created());
    EXPECT_EQ(TableNames(path_).size(), 4u);
}

TEST_F(ContactDatabaseTest, RowsOfAnotherShapeArePassedOver) {
    const std::string odd = dir_.path() + "odd.db";
    {
        SqliteConnection raw;
        ASSERT_TRUE(raw.Open(odd.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
        ASSERT_TRUE(raw.Exec("CREATE TABLE tb_Contact (phone, type, name, namepy, area, extra);"
                             "INSERT INTO tb_Contact VALUES ('1', 1, 'a', 'a', '', 'x')"));
    }
    ContactDatabase db;
    db.Open(odd.c_str());
    EXPECT_FALSE(db.created());
    EXPECT_TRUE(db.GetContacts().empty());
    EXPECT_TRUE(db.IsContactTableEmpty());
}

TEST_F(ContactDatabaseTest, ThreadsWritingAtOnceLoseNothing) {
    constexpr int kEach = 60;
    std::thread records([&] {
        for (int i = 0; i < kEach; ++i) {
            CString calltime;
            calltime.Format("2024-05-01 10:%02d:%02d", i / 60, i % 60);
            db_.AddCallRecord("10086", 1, "客服", "", calltime, "00:00:01");
            db_.UpdateCallRecordTime(calltime, "00:00:02");
        }
    });
    std::thread messages([&] {
        for (int i = 0; i < kEach; ++i) {
            CString time;
            time.Format("2024-05-01 %04d", i);
            db_.AddSysMsg("消息", time);
        }
    });
    std::thread contacts([&] {
        for (int batch = 0; batch < 6; ++batch) {
            ContactList list;
            for (int i = 0; i < 50; ++i) {
                CString phone;
                phone.Format("139%04d%04d", batch, i);
                list.push_back(std::make_unique<userPhone>("张三", phone, 0));
            }
            db_.AddContacts(list);
            db_.GetContacts();
        }
    });
    records.join();
    messages.join();
    contacts.join();
    const CallRecordList stored = db_.GetCallRecords();
    EXPECT_EQ(stored.size(), static_cast<size_t>(kEach));
    for (const auto& r : stored) EXPECT_EQ(r->time, "00:00:02") << r->calltime.GetString();
    EXPECT_EQ(db_.GetSysMsgs().size(), static_cast<size_t>(kEach));
    EXPECT_EQ(db_.GetContacts().size(), 300u);
}

}  // namespace

TEST_F(ContactDatabaseTest, CheckedSavesTellATakenNumberAndChangeNothingThen) {
    ASSERT_EQ(db_.AddContactChecked(userPhone("张三", "13800138000", 1)), ContactSave::Stored);
    ASSERT_EQ(db_.AddContactChecked(userPhone("李四", "13900139000", 0)), ContactSave::Stored);
    EXPECT_EQ(db_.AddContactChecked(userPhone("王五", "13800138000", 0)), ContactSave::NumberTaken);

    struct Case {
        const char* what;
        const char* oldPhone;
        const char* name;
        const char* phone;
        ContactSave outcome;
        // The rows afterwards: phone, name and type.
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"the name alone keeps the row and its subscriber mark", "13800138000", "张三丰", "13800138000",
         ContactSave::Stored, {"13800138000 张三丰 1", "13900139000 李四 0"}},
        {"nothing changed keeps the mark too", "13800138000", "张三", "13800138000", ContactSave::Stored,
         {"13800138000 张三 1", "13900139000 李四 0"}},
        {"a new number takes the old row's place", "13800138000", "张三", "13700137000", ContactSave::Stored,
         {"13700137000 张三 0", "13900139000 李四 0"}},
        {"another contact's number changes nothing", "13800138000", "张三", "13900139000",
         ContactSave::NumberTaken, {"13800138000 张三 1", "13900139000 李四 0"}},
        {"an old row gone meanwhile gives an add", "13600136000", "赵六", "13600136000", ContactSave::Stored,
         {"13600136000 赵六 0", "13800138000 张三 1", "13900139000 李四 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ContactDatabase db;
        db.Open((dir.path() + "c.db").c_str());
        db.AddContact(userPhone("张三", "13800138000", 1));
        db.AddContact(userPhone("李四", "13900139000", 0));
        userPhone record(c.name, c.phone, 0);
        record.area = "北京";
        EXPECT_EQ(db.ChangeContact(c.oldPhone, record), c.outcome);
        std::vector<std::string> rows;
        ContactList list = db.GetContacts();
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->phone < b->phone; });
        for (const auto& row : list) {
            rows.push_back(std::string(row->phone.GetString()) + " " + row->name.GetString() + " " +
                           std::to_string(row->type));
            if (row->name == c.name) {
                EXPECT_EQ(row->area, c.outcome == ContactSave::Stored ? "北京" : "");
            }
        }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(ContactDatabaseTest, ACheckedChangeOnAFileItCannotWriteFailsWholly) {
    db_.AddContact(userPhone("张三", "13800138000", 1));
    // A second connection holds the write lock past the busy time-out.
    SqliteConnection holder;
    ASSERT_TRUE(holder.Open(path_.c_str(), SQLITE_OPEN_READWRITE));
    ASSERT_TRUE(holder.Exec("BEGIN EXCLUSIVE"));
    EXPECT_EQ(db_.ChangeContact("13800138000", userPhone("张三", "13700137000", 0)), ContactSave::Failed);
    EXPECT_EQ(db_.AddContactChecked(userPhone("李四", "13900139000", 0)), ContactSave::Failed);
    ASSERT_TRUE(holder.Exec("ROLLBACK"));
    ASSERT_EQ(Phones(db_.GetContacts()), std::vector<std::string>{"13800138000"});
    ContactDatabase missing;
    EXPECT_EQ(missing.AddContactChecked(userPhone("李四", "1", 0)), ContactSave::Failed);
}

TEST_F(ContactDatabaseTest, MessagesAreKeyedByTimeAndText) {
    db_.AddSysMsg("第一条", "2024-05-01 10:00:00");
    db_.AddSysMsg("第二条", "2024-05-01 10:00:00");
    db_.AddSysMsg("第一条", "2024-05-01 10:00:00");
    const std::vector<SysMsg> messages = db_.GetSysMsgs();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].time, messages[1].time);
    EXPECT_NE(messages[0].message, messages[1].message);
}

TEST_F(ContactDatabaseTest, AnOlderFileKeyedByTimeIsRebuiltWithItsRows) {
    const std::string older = dir_.path() + "older-messages.db";
    {
        SqliteConnection raw;
        ASSERT_TRUE(raw.Open(older.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
        ASSERT_TRUE(raw.Exec(
            "CREATE TABLE [tb_Contact] ([phone] TEXT PRIMARY KEY NOT NULL,  [type] INTEGER, [name] TEXT, "
            "[namepy] TEXT, [area] TEXT);"
            "CREATE TABLE [tb_SysMsg] ([time] TEXT PRIMARY KEY NOT NULL,  [message] TEXT);"
            "INSERT INTO tb_SysMsg VALUES ('2024-05-01 10:00:00', 'old one');"
            "INSERT INTO tb_SysMsg VALUES ('2024-05-02 10:00:00', NULL);"));
    }
    ContactDatabase db;
    db.Open(older.c_str());
    EXPECT_FALSE(db.created());
    db.AddSysMsg("same second", "2024-05-01 10:00:00");
    const std::vector<SysMsg> messages = db.GetSysMsgs();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, "old one");
    EXPECT_EQ(messages[1].message, "same second");
    EXPECT_EQ(messages[2].message, "");
    // Opening again leaves the rebuilt table alone.
    db.Open(older.c_str());
    EXPECT_EQ(db.GetSysMsgs().size(), 3u);
}

TEST_F(ContactDatabaseTest, HostileTextsAreStoredAsTheyAreAndFoundByThemselves) {
    // Quotes, a backslash, LIKE's own wildcards and GBK characters whose
    // trail byte is "\" (乗) or "_" (乢).
    const char* const names[] = {"O'Brien \"Bob\"", "back\\slash", "百分%号", "下划_线", "乗客", "乢字"};
    int n = 0;
    for (const char* name : names) {
        CString phone;
        phone.Format("1380000000%d", n++);
        ASSERT_EQ(db_.AddContactChecked(userPhone(name, phone, 0)), ContactSave::Stored) << name;
    }
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const ContactList found = db_.FindContactsByName(CString("%") + name + "%");
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->name, name);
    }
    // The GBK trail bytes are no wildcard: 乢 matches no other character.
    EXPECT_TRUE(db_.FindContactsByName("%乢客%").empty());
    EXPECT_TRUE(db_.FindContactsByName("%乗字%").empty());
}
