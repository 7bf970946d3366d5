// The book's writer: writes handed over run in order off the caller's thread,
// wait out another connection's lock however long it is held, and call
// records keep one row and one length per call.
#include "core/ContactDatabase.h"
#include "core/SqliteConnection.h"

#include "../support/BookLock.h"
#include "../support/TempDir.h"

#include <afx/HandleOwners.h>

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Looks again every few milliseconds until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > timeoutMs) return false;
        ::Sleep(10);
    }
    return true;
}

// Threads of this process now; -1 when they cannot be counted.
int ThreadsOfThisProcess() {
    const afx::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = ::Thread32First(snapshot.get(), &entry); more; more = ::Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID == ::GetCurrentProcessId()) ++count;
    }
    return count;
}

struct Row {
    std::string calltime;
    std::string phone;
    std::string time;
    bool operator==(const Row& o) const { return calltime == o.calltime && phone == o.phone && time == o.time; }
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "{" << r.calltime << ", " << r.phone << ", " << r.time << "}";
}

std::vector<Row> Rows(ContactDatabase& db) {
    std::vector<Row> rows;
    for (const auto& r : db.GetCallRecords()) rows.push_back({r->calltime.GetString(), r->phone.GetString(), r->time.GetString()});
    return rows;
}

class BookWriterTest : public testing::Test {
protected:
    void SetUp() override { book_.Open((dir_.path() + "book.db").c_str()); }
    bool Landed() { return WaitUntil([this] { return !book_.WritesPending(); }, 30000); }

    TempDir dir_{"bookwriter"};
    ContactDatabase book_;
    const CTime noon_{2026, 3, 4, 12, 0, 0};
};

}  // namespace

TEST_F(BookWriterTest, AWriteWaitsPastTheBusyTimeOutAndLandsWhenTheLockGoes) {
    BookLock lock(book_.path());
    ASSERT_TRUE(lock.Held());
    const DWORD handed = ::GetTickCount();
    const CString key = book_.QueueCallRecord("13900139000", 1, "李四", "北京", noon_);
    book_.QueueCallRecordTime(key, "00:00:07");
    book_.QueueClearSysMsgs();
    // Handed over at once, however long the lock stays.
    EXPECT_LT(::GetTickCount() - handed, static_cast<DWORD>(SqliteConnection::kBusyTimeoutMs / 2));
    EXPECT_EQ("2026-03-04 12:00:00", std::string(key));
    EXPECT_FALSE(WaitUntil([this] { return !book_.WritesPending(); }, SqliteConnection::kBusyTimeoutMs + 1000));
    EXPECT_TRUE(Rows(book_).empty());
    lock.Release();
    ASSERT_TRUE(Landed());
    EXPECT_EQ((std::vector<Row>{{"2026-03-04 12:00:00", "13900139000", "00:00:07"}}), Rows(book_));
}

TEST_F(BookWriterTest, EachCallKeepsItsOwnRowAndLength) {
    // A record a former session stored at 12:00:01, as after a clock put back.
    ASSERT_TRUE(book_.AddCallRecord("13500000000", 0, "", "", "2026-03-04 12:00:01", "00:09:09"));
    const struct {
        const char* phone;
        CTime when;
        const char* key;     // answered at once
        const char* stored;  // where the row lands
        const char* time;
    } calls[] = {
        {"13900000001", noon_, "2026-03-04 12:00:00", "2026-03-04 12:00:00", "00:00:01"},
        // The same second: the next one.
        {"13900000002", noon_, "2026-03-04 12:00:01", "2026-03-04 12:00:02", "00:00:02"},
        {"13900000003", noon_ + CTimeSpan(0, 0, 0, 1), "2026-03-04 12:00:02", "2026-03-04 12:00:03", "00:00:03"},
        // A clock put back by an hour starts again from its time.
        {"13900000004", noon_ - CTimeSpan(0, 1, 0, 0), "2026-03-04 11:00:00", "2026-03-04 11:00:00", "00:00:04"},
    };
    std::vector<CString> keys;
    for (const auto& c : calls) {
        SCOPED_TRACE(c.phone);
        keys.push_back(book_.QueueCallRecord(c.phone, 1, "", "", c.when));
        EXPECT_EQ(c.key, std::string(keys.back()));
    }
    // The lengths come after every row, as when calls overlap.
    for (size_t i = 0; i < keys.size(); ++i) book_.QueueCallRecordTime(keys[i], calls[i].time);
    ASSERT_TRUE(Landed());
    std::vector<Row> expected{{"2026-03-04 12:00:01", "13500000000", "00:09:09"}};
    for (const auto& c : calls) expected.push_back({c.stored, c.phone, c.time});
    std::sort(expected.begin(), expected.end(), [](const Row& a, const Row& b) { return a.calltime > b.calltime; });
    EXPECT_EQ(expected, Rows(book_));
}

TEST_F(BookWriterTest, WritesLandInTheFileTheyWereHandedOverFor) {
    TempDir other("bookwriter-other");
    const CString first = book_.path();
    book_.QueueCallRecord("13900000001", 1, "", "", noon_);
    book_.Open((other.path() + "next.db").c_str());
    book_.QueueCallRecord("13900000002", 1, "", "", noon_ + CTimeSpan(0, 0, 5, 0));
    ASSERT_TRUE(Landed());
    ContactDatabase earlier;
    earlier.UseFile(first);
    ASSERT_EQ(1u, Rows(earlier).size());
    EXPECT_EQ("13900000001", Rows(earlier)[0].phone);
    ASSERT_EQ(1u, Rows(book_).size());
    EXPECT_EQ("13900000002", Rows(book_)[0].phone);
}

TEST_F(BookWriterTest, TheEndDoesNotWaitForALockThatStays) {
    auto book = std::make_unique<ContactDatabase>();
    book->Open(book_.path());
    BookLock lock(book_.path());
    ASSERT_TRUE(lock.Held());
    book->QueueClearCallRecords();
    book->QueueClearSysMsgs();
    ASSERT_TRUE(book->WritesPending());
    const DWORD ending = ::GetTickCount();
    book.reset();
    EXPECT_LT(::GetTickCount() - ending, static_cast<DWORD>(SqliteConnection::kBusyTimeoutMs / 2));
}

// Between writes the writer holds no thread (an idle one is a megabyte of
// written memory under Wine, and a book may see no write for hours); a write
// handed over later starts one again and lands after the earlier ones.
TEST_F(BookWriterTest, HoldsNoThreadOnceItsWritesHaveLanded) {
    const int before = ThreadsOfThisProcess();
    ASSERT_GT(before, 0);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        CString phone, length;
        phone.Format("1390000000%d", round);
        length.Format("00:00:0%d", round);
        const CString key = book_.QueueCallRecord(phone, 1, "", "", noon_ + CTimeSpan(0, 0, round, 0));
        book_.QueueCallRecordTime(key, length);
        ASSERT_TRUE(Landed());
        EXPECT_TRUE(WaitUntil([&] { return ThreadsOfThisProcess() <= before; }, 30000))
            << ThreadsOfThisProcess() << " threads, " << before << " before the first write";
    }
    const std::vector<Row> rows = Rows(book_);
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ((Row{"2026-03-04 12:02:00", "13900000002", "00:00:02"}), rows[0]);
    EXPECT_EQ((Row{"2026-03-04 12:00:00", "13900000000", "00:00:00"}), rows[2]);
}
