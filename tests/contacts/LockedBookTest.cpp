// The contact and message writes while another program holds the book's
// write lock for longer than SQLite's busy time-out: the windows keep
// answering, nothing is lost, and each change lands and shows once the lock
// goes.
#include "ContactsFixture.h"

#include "../support/BookLock.h"

#include "core/ContactDatabase.h"
#include "core/SqliteConnection.h"

#include <functional>
#include <map>

namespace {

using StoredNames = std::map<std::string, std::string>;  // phone -> name (UTF-8)

StoredNames StoredContacts() {
    ContactDatabase db;
    db.UseFile(ContactsTest::DatabasePath(kEmpty).c_str());
    StoredNames rows;
    for (const auto& c : db.GetContacts()) rows[c->phone.GetString()] = Utf8(c->name);
    return rows;
}

size_t StoredRecords() {
    ContactDatabase db;
    db.UseFile(ContactsTest::DatabasePath(kEmpty).c_str());
    return db.GetCallRecords().size();
}

size_t StoredMessages() {
    ContactDatabase db;
    db.UseFile(ContactsTest::DatabasePath(kEmpty).c_str());
    return db.GetSysMsgs().size();
}

class LockedBookTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        SeedContacts(kEmpty, {userPhone("李四", "13900139000", 0)});
        SeedRecords(kEmpty, {{"13800138000", "1", "张三", "北京", "2024-06-05 09:05:00", "00:01:05"},
                             {"13912345678", "0", "", "上海", "2024-06-04 20:00:12", "00:00:42"}});
        {
            ContactDatabase db;
            db.Open(DatabasePath(kEmpty).c_str());
            ASSERT_TRUE(db.AddSysMsg("话费优惠活动开始啦", "2024-05-01 09:00:00"));
        }
        MakeHost();
        ASSERT_TRUE(LogIn(kEmpty, kEmptyPassword));
        ClickTab(KNMainDialog::ContactTab);
    }
    // The clicks below wait for no answer of the book.
    void Click(CWnd* window, const CRect& at) {
        ClickAt(window->GetSafeHwnd(), at.CenterPoint().x, at.CenterPoint().y);
    }
    void ClickOk() { Click(Editor(), Editor()->GetButton(KNSearcherDialog::OkButton).m_rect); }
};

}  // namespace

TEST_F(LockedBookTest, TheWindowsAnswerAndEveryChangeLandsOnceTheLockGoes) {
    const struct {
        const char* what;
        std::function<void()> act;     // while the book is locked
        std::function<void()> locked;  // what shows and is stored meanwhile
        std::function<void()> landed;  // once the lock went
    } cases[] = {
        {"the editor adds a contact",
         [&] {
             Click(Page(), Inside(Page()).Button(CContact::AddButton).m_rect);
             ASSERT_TRUE(Editor()->IsWindowVisible());
             FillEditor(L"王五", L"13512345678");
             ClickOk();
             // A second 确定 while the first waits adds nothing twice.
             ClickOk();
         },
         [&] {
             EXPECT_TRUE(Editor()->IsContactSaving());
             EXPECT_EQ(0u, StoredContacts().count("13512345678"));
         },
         [&] {
             EXPECT_FALSE(Editor()->IsWindowVisible());
             EXPECT_FALSE(NoticeShown());
             EXPECT_EQ((StoredNames{{"13512345678", Utf8("王五")}, {"13900139000", Utf8("李四")}}), StoredContacts());
             EXPECT_EQ(Utf8(Names{"Vonari小秘书", "李四", "王五"}), EntryNames(ContactTree()));
         }},
        {"the editor changes a contact",
         [&] {
             SelectRow(1);
             RightClickAndChoose(ContactTree(), 60, 1 * CContact::kRowHeight + 10, 4);
             ASSERT_TRUE(Editor()->IsWindowVisible());
             FillEditor(L"李四海", L"13900139001");
             ClickOk();
         },
         [&] {
             EXPECT_TRUE(Editor()->IsContactSaving());
             EXPECT_EQ(Utf8("李四"), StoredContacts()["13900139000"]);
         },
         [&] {
             EXPECT_FALSE(Editor()->IsWindowVisible());
             EXPECT_FALSE(NoticeShown());
             EXPECT_EQ((StoredNames{{"13512345678", Utf8("王五")}, {"13900139001", Utf8("李四海")}}),
                       StoredContacts());
             EXPECT_EQ(Utf8(Names{"Vonari小秘书", "李四海", "王五"}), EntryNames(ContactTree()));
         }},
        {"the history's clear button",
         [&] {
             ClickTab(KNMainDialog::HistoryTab);
             ASSERT_EQ(2u, Entries(HistoryTree()).size());
             Click(History(), History()->GetClearButton().m_rect);
         },
         [&] {
             EXPECT_FALSE(History()->Tree().IsWindowVisible());
             EXPECT_EQ(2u, StoredRecords());
         },
         [&] {
             EXPECT_EQ(0u, StoredRecords());
             EXPECT_FALSE(History()->Tree().IsWindowVisible());
         }},
        {"the system messages' clear button",
         [&] {
             ClickTab(KNMainDialog::ContactTab);
             // The secretary's open icon, as a user clicks it.
             SelectRow(0);
             CRect client;
             ::GetClientRect(ContactTree(), &client);
             ClickTree(ContactTree(), client.right - 20, 30);
             ASSERT_TRUE(Messages()->IsWindowVisible());
             Click(Messages(), Messages()->GetButton(KNSysMsgDialog::ClearButton).m_rect);
         },
         [&] { EXPECT_EQ(1u, StoredMessages()); },
         [&] { EXPECT_EQ(0u, StoredMessages()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BookLock lock(Main()->GetContactDatabase()->path());
        ASSERT_TRUE(lock.Held());
        AnswerWatch watch(Main()->GetSafeHwnd());
        const DWORD locked = ::GetTickCount();
        ASSERT_NO_FATAL_FAILURE(c.act());
        // Past the busy time-out nothing was given up: the write still waits.
        PumpUntil([&] { return ::GetTickCount() - locked > SqliteConnection::kBusyTimeoutMs + 1000; },
                  3 * SqliteConnection::kBusyTimeoutMs);
        EXPECT_TRUE(Main()->GetContactDatabase()->WritesPending());
        c.locked();
        // Longer than a user waits for an answer, and far shorter than the time-out.
        EXPECT_LT(watch.LongestMs(), static_cast<DWORD>(SqliteConnection::kBusyTimeoutMs / 2));
        lock.Release();
        WaitForBookWrites();
        c.landed();
    }
}
