// The call-history page: its captions under a fixed clock, the lazy reload,
// clearing, calling back and adding a contact from a record.
#include "ContactsFixture.h"

#include "core/ContactDatabase.h"

namespace {

CTime LocalDay(int year, int month, int day, int hour = 12, int minute = 0) {
    FixedClock clock;
    clock.Set(year, month, day, hour, minute);
    return CTime(clock.now);
}

std::string Caption(const CString& text) { return Utf8(text); }

}  // namespace

TEST(RecordCaptions, TimesSayTodayOrYesterdayWithinOneMonthOnly) {
    struct Case {
        const char* calltime;
        int count;
        CTime today;
        const char* caption;
    };
    const Case cases[] = {
        {"2024-06-05 09:05", 3, LocalDay(2024, 6, 5), "        今天 09:05"},
        {"2024-06-05 09:05", 8, LocalDay(2024, 6, 5), "      今天 09:05"},
        {"2024-06-05 09:05:41", 3, LocalDay(2024, 6, 5), "        今天 09:05"},
        {"2024-06-04 23:59", 7, LocalDay(2024, 6, 5), "        昨天 23:59"},
        {"2024-06-04 23:59", 10, LocalDay(2024, 6, 5), "      昨天 23:59"},
        // The first of a month and of a year: last evening is no 昨天.
        {"2024-05-31 21:00", 3, LocalDay(2024, 6, 1), " 2024-05-31 21:00"},
        {"2023-12-31 21:00:05", 9, LocalDay(2024, 1, 1), "2023-12-31 21:00:05"},
        // The same day number a month earlier is no 今天.
        {"2024-05-05 09:05", 3, LocalDay(2024, 6, 5), " 2024-05-05 09:05"},
        {"2023-06-05 09:05", 3, LocalDay(2024, 6, 5), " 2023-06-05 09:05"},
        // An earlier incoming record keeps its seconds.
        {"2024-06-01 08:00:07", 3, LocalDay(2024, 6, 5), " 2024-06-01 08:00:07"},
        // Texts not in their form give no caption, and nothing read past them.
        {"", 3, LocalDay(2024, 6, 5), ""},
        {"2024-06-05", 3, LocalDay(2024, 6, 5), ""},
        {"2024-06-05 9:05", 3, LocalDay(2024, 6, 5), ""},
        {"2024/06/05 09:05", 3, LocalDay(2024, 6, 5), ""},
        {"2024-06-05 09:05:4", 3, LocalDay(2024, 6, 5), ""},
        {"abcd-ef-gh ij:kl", 3, LocalDay(2024, 6, 5), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.calltime) + " / " + std::to_string(c.count));
        EXPECT_EQ(Utf8(c.caption), Caption(KNHistoryDialog::FormatRecordTime(c.calltime, c.count, c.today)));
    }
}

TEST(RecordCaptions, DurationsSpellTheirUnitsWithTheirSpacing) {
    struct Case {
        const char* duration;
        int direction;
        int count;
        const char* caption;
    };
    const Case cases[] = {
        {"00:00:00", KNHistoryDialog::Outward, 3, "            未接通"},
        {"00:00:00", KNHistoryDialog::Outward, 8, "          未接通"},
        {"00:01:05", KNHistoryDialog::Outward, 3, "     呼出1分5秒"},
        {"00:00:42", KNHistoryDialog::Inward, 10, "     呼入42秒"},
        {"00:00:42", KNHistoryDialog::Inward, 3, "          呼入42秒"},
        {"01:00:07", KNHistoryDialog::Outward, 3, "          呼出1时7秒"},
        {"12:30:00", KNHistoryDialog::Inward, 3, "呼入12时30分"},
        {"00:10:00", KNHistoryDialog::Inward, 9, "   呼入10分"},
        {"00:02:30", KNHistoryDialog::NoDirection, 3, "     2分30秒"},  // a missed call: no word
        {"", KNHistoryDialog::Outward, 3, ""},                          // still running
        {"00:01", KNHistoryDialog::Outward, 3, ""},
        {"00:01:5x", KNHistoryDialog::Outward, 3, ""},
        {"000:01:05", KNHistoryDialog::Outward, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.duration) + " / " + std::to_string(c.count));
        EXPECT_EQ(Utf8(c.caption), Caption(KNHistoryDialog::FormatRecordDuration(c.duration, c.direction, c.count)));
    }
}

namespace {

class HistoryPageTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        clock_.Set(2024, 6, 5, 12, 0);
        clockSeam_ = std::make_unique<CScopedSeam<IClock>>(&clock_);
    }
    void TearDown() override {
        ContactsTest::TearDown();
        clockSeam_.reset();
    }
    void LogInWithRecords(const std::vector<std::vector<std::string>>& records) {
        SeedRecords(kEmpty, records);
        MakeHost();
        ASSERT_TRUE(LogIn(kEmpty, kEmptyPassword));
        ClickTab(KNMainDialog::HistoryTab);
    }
    Json::Value PageProbe() { return Snapshot(History()->GetSafeHwnd()); }
    void ClickClear() {
        const CRect r = History()->GetClearButton().m_rect;
        ClickAt(History()->GetSafeHwnd(), r.CenterPoint().x, r.CenterPoint().y);
        WaitForBookWrites();
    }
    // Rows are 37 high; row k shows the k-th record.
    void SelectRecord(int k) { ClickTree(HistoryTree(), 40, k * KNHistoryDialog::kRowHeight + 10); }

    std::unique_ptr<CScopedSeam<IClock>> clockSeam_;
};

const std::vector<std::vector<std::string>> kRecords = {
    {"13800138000", "1", "张三", "北京", "2024-06-05 09:05:00", "00:01:05"},
    {"13912345678", "0", "", "上海", "2024-06-04 20:00:12", "00:00:42"},
    {"01088886666", "2", "阿明", "", "2024-05-31 08:00:01", "00:00:00"},
    {"13600001111", "1", "王小二", "", "2024-06-05 11:00:00", ""},  // the call still runs
};

}  // namespace

TEST_F(HistoryPageTest, RecordsShowNewestFirstWithTheirCaptions) {
    LogInWithRecords(kRecords);
    const std::vector<TreeEntry> rows = Entries(HistoryTree());
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ(Utf8("王小二"), rows[0].name);
    EXPECT_EQ(Utf8("        今天 11:00"), rows[0].caption1);
    EXPECT_EQ("", rows[0].caption4);
    EXPECT_EQ("13800138000", rows[1].number);
    EXPECT_EQ(Utf8("        今天 09:05"), rows[1].caption1);
    EXPECT_EQ(Utf8("     呼出1分5秒"), rows[1].caption4);
    EXPECT_EQ(Utf8("上海"), rows[2].status);  // the area rides along unseen
    EXPECT_EQ(Utf8("        昨天 20:00"), rows[2].caption1);
    EXPECT_EQ(Utf8("          呼入42秒"), rows[2].caption4);
    EXPECT_EQ(" 2024-05-31 08:00:01", rows[3].caption1);
    EXPECT_EQ(Utf8("            未接通"), rows[3].caption4);
    EXPECT_EQ(4, PageProbe()["state"]["records"].asInt());
    EXPECT_TRUE(PageProbe()["state"]["treeShown"].asBool());
    SaveShotIfAsked(Main()->GetSafeHwnd(), "history-page");
}

TEST_F(HistoryPageTest, TheListIsReadAgainOnlyAfterTheFlagWasCleared) {
    LogInWithRecords(kRecords);
    const int loads = PageProbe()["state"]["loads"].asInt();
    SeedRecords(kEmpty, {{"13500000000", "1", "", "", "2024-06-05 11:30:00", "00:00:03"}});
    ClickTab(KNMainDialog::DialTab);
    ClickTab(KNMainDialog::HistoryTab);
    EXPECT_EQ(loads, PageProbe()["state"]["loads"].asInt());
    EXPECT_EQ(4u, Entries(HistoryTree()).size());
    // A call's end (or a logout, or a contact edit) clears it.
    Main()->SetHistoryLoaded(false);
    ClickTab(KNMainDialog::DialTab);
    ClickTab(KNMainDialog::HistoryTab);
    EXPECT_EQ(loads + 1, PageProbe()["state"]["loads"].asInt());
    EXPECT_EQ("13500000000", Entries(HistoryTree())[0].number);
}

TEST_F(HistoryPageTest, ClearingEmptiesTheListAndTheStoreWithoutAsking) {
    LogInWithRecords(kRecords);
    ClickClear();
    EXPECT_FALSE(NoticeShown());
    EXPECT_FALSE(PageProbe()["state"]["treeShown"].asBool());
    EXPECT_TRUE(Entries(HistoryTree()).empty());
    ContactDatabase db;
    db.Open(DatabasePath(kEmpty).c_str());
    EXPECT_TRUE(db.GetCallRecords().empty());
    // Back to the tab with the flag still set: no rebuild, still hidden, and
    // the count of the last fill that found records stays.
    ClickTab(KNMainDialog::DialTab);
    ClickTab(KNMainDialog::HistoryTab);
    EXPECT_FALSE(PageProbe()["state"]["treeShown"].asBool());
    EXPECT_EQ(4, PageProbe()["state"]["records"].asInt());
    Main()->SetHistoryLoaded(false);
    ClickTab(KNMainDialog::DialTab);
    ClickTab(KNMainDialog::HistoryTab);
    EXPECT_FALSE(PageProbe()["state"]["treeShown"].asBool());
    EXPECT_EQ(4, PageProbe()["state"]["records"].asInt());
}

TEST_F(HistoryPageTest, ARecordCallsBackIntoTheNumberBoxOrBecomesAContact) {
    LogInWithRecords(kRecords);
    // A double click puts the number into the dial pad; no call is placed.
    ::PostMessageA(HistoryTree(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 1 * KNHistoryDialog::kRowHeight + 10));
    PumpPending();
    EXPECT_EQ(KNMainDialog::DialTab, Main()->GetSelectedTab());
    EXPECT_EQ(std::string("13800138000"), Inside(Main()).DialPad()->GetNumberText().GetString());

    // The menu's "呼叫" acts on the selected record.
    ClickTab(KNMainDialog::HistoryTab);
    SelectRecord(2);
    RightClickAndChoose(HistoryTree(), 40, 2 * KNHistoryDialog::kRowHeight + 10, 0);
    EXPECT_EQ(KNMainDialog::DialTab, Main()->GetSelectedTab());
    EXPECT_EQ(std::string("13912345678"), Inside(Main()).DialPad()->GetNumberText().GetString());

    // "新增联系人" opens the editor in add mode with the number.
    ClickTab(KNMainDialog::HistoryTab);
    SelectRecord(3);
    RightClickAndChoose(HistoryTree(), 40, 3 * KNHistoryDialog::kRowHeight + 10, 1);
    ASSERT_TRUE(Editor()->IsWindowVisible());
    const Json::Value editor = Snapshot(Editor()->GetSafeHwnd());
    EXPECT_EQ(Utf8("添加联系人"), editor["text"].asString());
    EXPECT_TRUE(editor["state"]["addMode"].asBool());
    EXPECT_FALSE(editor["state"]["groupMode"].asBool());
    EXPECT_EQ("01088886666", editor["state"]["numberText"].asString());
    EXPECT_FALSE(Main()->IsHistoryLoaded());
    // The editor sits beside the page.
    CRect page, placed;
    History()->GetClientRect(&page);
    History()->ClientToScreen(&page);
    Editor()->GetWindowRect(&placed);
    EXPECT_EQ(page.left - 5, placed.left);
    EXPECT_EQ(page.bottom - 250, placed.top);
    EXPECT_EQ(300, placed.Width());
}

TEST_F(HistoryPageTest, NoRecordsHideTheListAndARightClickWithoutSelectionShowsNoMenu) {
    LogInWithRecords({});
    EXPECT_FALSE(PageProbe()["state"]["treeShown"].asBool());
    EXPECT_EQ(0, PageProbe()["state"]["records"].asInt());
    SaveShotIfAsked(Main()->GetSafeHwnd(), "history-page-empty");
    // Nothing selected: the keys meant for a menu reach no command.
    RightClickAndChoose(HistoryTree(), 40, 10, 1);
    EXPECT_FALSE(Editor()->IsWindowVisible());
}
