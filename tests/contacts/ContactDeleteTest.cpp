// Deleting a contact from the entry menu: the row goes only with the stored
// contact; a delete the database refuses keeps the row and says so, and a
// delete that waits for another program's lock leaves the page answering.
#include "ContactsFixture.h"

#include "core/ContactDatabase.h"
#include "core/SqliteConnection.h"

#include <algorithm>

namespace {

class ContactDeleteTest : public ContactsTest {
protected:
    // Phones the account's book holds, read as another program would.
    static Names StoredPhones() {
        ContactDatabase db;
        db.Open(DatabasePath(kEmpty).c_str());
        Names phones;
        for (const auto& contact : db.GetContacts()) phones.push_back(contact->phone.GetString());
        std::sort(phones.begin(), phones.end());
        return phones;
    }
};

}  // namespace

TEST_F(ContactDeleteTest, ARowGoesOnlyWithItsStoredContact) {
    SeedContacts(kEmpty, {userPhone("阿明", "01088886666", 1), userPhone("李四", "13912345678", 0),
                          userPhone("王小二", "13600001111", 0)});
    MakeHost();
    ASSERT_TRUE(LogIn(kEmpty, kEmptyPassword));
    ClickTab(KNMainDialog::ContactTab);
    ASSERT_TRUE(Page()->IsWindowVisible());
    ASSERT_EQ(Utf8(Names{"Vonari小秘书", "阿明", "李四", "王小二"}), EntryNames(ContactTree()));

    enum class Lock { None, Throughout, GoneWhileWaiting };
    const struct {
        const char* what;
        Lock lock;     // another connection's write lock on the book
        Names rows;    // afterwards, in list order
        Names stored;  // phones afterwards, sorted
        bool notice;
    } cases[] = {
        {"a locked book refuses", Lock::Throughout, {"Vonari小秘书", "阿明", "李四", "王小二"},
         {"01088886666", "13600001111", "13912345678"}, true},
        {"the same row again, the lock gone", Lock::None, {"Vonari小秘书", "李四", "王小二"},
         {"13600001111", "13912345678"}, false},
        {"the next one, locked again", Lock::Throughout, {"Vonari小秘书", "李四", "王小二"},
         {"13600001111", "13912345678"}, true},
        {"the lock let go while the delete waits", Lock::GoneWhileWaiting, {"Vonari小秘书", "王小二"},
         {"13600001111"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HideNotice();
        SqliteConnection holder;
        if (c.lock != Lock::None) {
            ASSERT_TRUE(holder.Open(DatabasePath(kEmpty).c_str(), SQLITE_OPEN_READWRITE));
            ASSERT_TRUE(holder.Exec("BEGIN EXCLUSIVE"));
        }
        SelectRow(1);
        const DWORD chosen = ::GetTickCount();
        RightClickAndChoose(ContactTree(), 60, 1 * CContact::kRowHeight + 10, 3);
        // The page answers at once: the wait for the lock is the writer's.
        EXPECT_LT(::GetTickCount() - chosen, static_cast<DWORD>(SqliteConnection::kBusyTimeoutMs / 2));
        if (c.lock == Lock::GoneWhileWaiting) {
            EXPECT_TRUE(Page()->IsDeleting());
            holder.Close();
        }
        // Waits out the busy time-out on a locked book, then gives up.
        ASSERT_TRUE(PumpUntil([&] { return !Page()->IsDeleting(); }, 3 * SqliteConnection::kBusyTimeoutMs));
        PumpPending();
        EXPECT_EQ(Utf8(c.rows), EntryNames(ContactTree()));
        EXPECT_EQ(c.notice, NoticeShown());
        if (c.notice) {
            EXPECT_EQ(Utf8(CContact::kDeleteFailedText), NoticeText());
        }
        if (&c == &cases[0]) {
            SaveShotIfAsked(Main()->GetSafeHwnd(), "contact-delete-refused");
            if (NoticeShown()) SaveShotIfAsked(host_->GetNoticeBox()->GetSafeHwnd(), "contact-delete-refused-notice");
        }
        holder.Close();
        EXPECT_EQ(c.stored, StoredPhones());
    }
}
