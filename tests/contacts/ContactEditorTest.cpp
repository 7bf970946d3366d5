// The contact editor as a user meets it: opened from the contact list, the
// call history and the main window's group command, filled, saved by its
// button or Enter; refusals in the host's notice box; group saves read back
// from the account service's request log.
#include "ContactsFixture.h"

#include "core/ContactDatabase.h"

#include <algorithm>
#include <map>

namespace {

// The group endpoint's path on the account service. GroupRequests filters the service's request
// log by it.
const char kGroupPath[] = "/Application/vonari/confgroup.jsp";

using Stored = std::map<std::string, std::pair<std::string, int>>;

// The rows of the account's contact table: phone -> name (UTF-8) and type.
Stored StoredContacts(const char* account) {
    // Opens the account's database on a connection of its own, as another reader would.
    ContactDatabase db;
    db.Open(ContactsTest::DatabasePath(account).c_str());
    Stored rows;
    // Keyed by phone, so one entry per stored phone. Names are converted to UTF-8 for comparison.
    for (const auto& c : db.GetContacts()) rows[c->phone.GetString()] = {Utf8(c->name), c->type};
    return rows;
}

// Names of a table written here in GBK, in UTF-8 as the store is read.
Stored Utf8Rows(const Stored& gbk) {
    Stored out;
    // Expected names are written here in GBK. They pass through CString and Utf8 so they compare
    // with what StoredContacts reads.
    for (const auto& row : gbk) out[row.first] = {Utf8(CString(row.second.first.c_str())), row.second.second};
    return out;
}

// The group requests of one operation the service got, oldest first.
std::vector<Json::Value> GroupRequests(const char* operation) {
    std::vector<Json::Value> found;
    for (const Json::Value& r : Services().RequestsFor("account", kGroupPath)) {
        // Keeps only the first element of each matching request's context.
        if (r["body_json"]["oper_type"].asString() == operation) found.push_back(r["body_json"]["context"][0]);
    }
    return found;
}

class ContactEditorTest : public ContactsTest {
protected:
    // Seeds the book before the host is made and logged in, so the login reads the seeded
    // contacts.
    void LogInWith(const std::vector<userPhone>& contacts) {
        SeedContacts(kEmpty, contacts);
        MakeHost();
        ASSERT_TRUE(LogIn(kEmpty, kEmptyPassword));
        ClickTab(KNMainDialog::ContactTab);
    }
    void OpenAdd() {
        // Clicks the add button's centre, in the page's own coordinates.
        const CRect add = Inside(Page()).Button(CContact::AddButton).m_rect;
        ClickAt(Page()->GetSafeHwnd(), add.CenterPoint().x, add.CenterPoint().y);
        ASSERT_TRUE(Editor()->IsWindowVisible());
    }
    // Snapshot of the editor window: "text" is its title and "state" holds its fields.
    Json::Value Probe() { return Snapshot(Editor()->GetSafeHwnd()); }
};

}  // namespace

TEST_F(ContactEditorTest, AddRefusesWhatIsNoContactAndKeepsTheFields) {
    LogInWith({});
    struct Case {
        const wchar_t* name;
        const wchar_t* number;
        const char* notice;  // "" when the contact is stored
    };
    // Ten digits are accepted, while a 15-digit number is refused and a 14-digit one is stored.
    // "1a" with no name gets the number notice, so the number is checked before the name.
    const Case cases[] = {
        {L"张三", L"138a0013800", "您输入的号码有误！"},
        {L"", L"1a", "您输入的号码有误！"},  // the digits come first, the name after
        {L"张三", L"138张", "您输入的号码有误！"},
        {L"张三", L"123456789012345", "您输入的不是有效号码！"},
        {L"张三", L"", "请输入姓名和号码！"},
        {L"", L"13800138000", "请输入姓名和号码！"},
        {L"李四", L"12345678901234", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.name) + " / " + Utf8(c.number));
        OpenAdd();
        EXPECT_EQ(Utf8("添加联系人"), Probe()["text"].asString());
        FillEditor(c.name, c.number);
        ClickEditorButton(KNSearcherDialog::OkButton);
        // An empty notice means the contact should be stored.
        if (*c.notice != '\0') {
            EXPECT_TRUE(NoticeShown());
            EXPECT_EQ(Utf8(c.notice), NoticeText());
            EXPECT_TRUE(Editor()->IsWindowVisible());
            // After a refusal the editor stays open with both fields as typed.
            EXPECT_EQ(Utf8(c.name), Probe()["state"]["nameText"].asString());
            EXPECT_EQ(Utf8(c.number), Probe()["state"]["numberText"].asString());
            EXPECT_TRUE(StoredContacts(kEmpty).empty());
            HideNotice();
            // Cancels, so the next OpenAdd starts from a fresh editor.
            ClickEditorButton(KNSearcherDialog::CancelButton);
        } else {
            EXPECT_FALSE(NoticeShown());
            EXPECT_FALSE(Editor()->IsWindowVisible());
            // After a save the editor's name field is empty.
            EXPECT_EQ("", Probe()["state"]["nameText"].asString());
            const auto rows = StoredContacts(kEmpty);
            ASSERT_EQ(1u, rows.count("12345678901234"));
            EXPECT_EQ(Utf8("李四"), rows.at("12345678901234").first);
            EXPECT_EQ(0, rows.at("12345678901234").second);
            // The list is the secretary entry plus the one new contact.
            EXPECT_EQ(Utf8(Names{"Vonari小秘书", "李四"}), EntryNames(ContactTree()));
        }
    }
}

TEST_F(ContactEditorTest, ChangesByTheMenuKeepTheMarkOrRefuseATakenNumber) {
    LogInWith({userPhone("张三", "13800138000", 1), userPhone("李四", "13900139000", 0)});
    struct Case {
        const char* what;
        int row;  // 1 李四, 2 张三 (pinyin order)
        const wchar_t* name;
        const wchar_t* number;
        const char* notice;
        Stored stored;  // names in GBK, as written here
    };
    // The cases run in order on one book, each from the state the previous one left. The third
    // expects exactly the second's rows.
    const Case cases[] = {
        {"the name alone: the row stays, so does its subscriber mark", 2, L"张三丰", L"13800138000", "",
         {{"13800138000", {"张三丰", 1}}, {"13900139000", {"李四", 0}}}},
        {"a new number takes the row's place", 1, L"李四", L"13700137000", "",
         {{"13800138000", {"张三丰", 1}}, {"13700137000", {"李四", 0}}}},
        {"another contact's number changes nothing", 1, L"李四", L"13800138000", "该号码已存在！",
         {{"13800138000", {"张三丰", 1}}, {"13700137000", {"李四", 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectRow(c.row);
        // y = row * kRowHeight + 10 lands inside the chosen row. Menu item 4 opens the editor for
        // it.
        RightClickAndChoose(ContactTree(), 60, c.row * CContact::kRowHeight + 10, 4);
        ASSERT_TRUE(Editor()->IsWindowVisible());
        EXPECT_EQ(Utf8("编辑联系人"), Probe()["text"].asString());
        // The editor opened for a change is not in add mode.
        EXPECT_FALSE(Probe()["state"]["addMode"].asBool());
        const std::string shownName = Probe()["state"]["nameText"].asString();
        // The page remembers the name the editor shows.
        EXPECT_EQ(Snapshot(Page()->GetSafeHwnd())["state"]["rememberedName"].asString(), shownName);
        FillEditor(c.name, c.number);
        ClickEditorButton(KNSearcherDialog::OkButton);
        if (*c.notice != '\0') {
            EXPECT_EQ(Utf8(c.notice), NoticeText());
            EXPECT_TRUE(Editor()->IsWindowVisible());
            HideNotice();
            // Closes the editor with its close button after the refusal.
            ClickEditorButton(KNSearcherDialog::CloseButton);
        } else {
            EXPECT_FALSE(NoticeShown());
            EXPECT_FALSE(Editor()->IsWindowVisible());
        }
        EXPECT_EQ(Utf8Rows(c.stored), StoredContacts(kEmpty));
        // The list shows what is stored.
        std::vector<std::string> names = EntryNames(ContactTree());
        // Three entries: the secretary plus two contacts. A changed number replaces its row rather
        // than adding one.
        EXPECT_EQ(3u, names.size());
    }
}

TEST_F(ContactEditorTest, AddingAStoredNumberIsRefusedAndTheContactStays) {
    LogInWith({userPhone("张三", "13800138000", 1)});
    OpenAdd();
    FillEditor(L"冒名", L"13800138000");
    ClickEditorButton(KNSearcherDialog::OkButton);
    EXPECT_EQ(Utf8("该号码已存在！"), NoticeText());
    EXPECT_TRUE(Editor()->IsWindowVisible());
    const auto rows = StoredContacts(kEmpty);
    ASSERT_EQ(1u, rows.size());
    // The stored row keeps its name and its type 1.
    EXPECT_EQ(std::make_pair(Utf8("张三"), 1), rows.at("13800138000"));
}

TEST_F(ContactEditorTest, TheMenuDeletesWithoutAsking) {
    LogInWith({userPhone("张三", "13800138000", 1), userPhone("李四", "13900139000", 0)});
    SelectRow(2);
    // Menu item 3 on row 2 deletes that contact with no question asked.
    RightClickAndChoose(ContactTree(), 60, 2 * CContact::kRowHeight + 10, 3);
    // The book answers on the page's writer.
    ASSERT_TRUE(PumpUntil([&] { return !Page()->IsDeleting(); }, 20000));
    PumpPending();
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(Utf8(Names{"Vonari小秘书", "李四"}), EntryNames(ContactTree()));
    // The deleted phone is gone from the stored book, not only from the list.
    EXPECT_EQ(0u, StoredContacts(kEmpty).count("13800138000"));
    // The secretary entry has no menu: nothing to delete there.
    SelectRow(0);
    RightClickAndChoose(ContactTree(), 60, 10, 3);
    // Still two entries after the click on the secretary's row.
    EXPECT_EQ(2u, EntryNames(ContactTree()).size());
}

TEST_F(ContactEditorTest, EnterSavesAndEscapeDoesNothing) {
    LogInWith({});
    OpenAdd();
    FillEditor(L"王五", L"13512345678");
    // Escape in the number box must neither close the editor nor store anything.
    PostKey(Inside(Editor()).NumberEdit().GetSafeHwnd(), VK_ESCAPE);
    PumpPending();
    EXPECT_TRUE(Editor()->IsWindowVisible());
    EXPECT_EQ(Utf8("王五"), Probe()["state"]["nameText"].asString());
    EXPECT_TRUE(StoredContacts(kEmpty).empty());
    PostKey(Inside(Editor()).NumberEdit().GetSafeHwnd(), VK_RETURN);
    PumpPending();
    // The stored book is read only after WaitForBookWrites returns.
    WaitForBookWrites();
    EXPECT_FALSE(Editor()->IsWindowVisible());
    EXPECT_EQ(1u, StoredContacts(kEmpty).count("13512345678"));
}

TEST_F(ContactEditorTest, AnEditorSaveMakesTheHistoryReadItsRecordsAgain) {
    LogInWith({});
    ClickTab(KNMainDialog::HistoryTab);
    EXPECT_TRUE(Main()->IsHistoryLoaded());
    ClickTab(KNMainDialog::ContactTab);
    OpenAdd();
    FillEditor(L"赵六", L"13612345678");
    ClickEditorButton(KNSearcherDialog::OkButton);
    // A save through the editor clears the loaded flag of the history.
    EXPECT_FALSE(Main()->IsHistoryLoaded());
}

// ---- call groups

TEST_F(ContactEditorTest, NewGroupsAreCheckedThenSentToTheService) {
    LogInWith({});
    struct Case {
        const wchar_t* name;
        const char* notice;
        bool sent;
        bool keptOpen;
    };
    // In GBK each of these characters takes two bytes. Ten of them (20 bytes) are sent, while
    // eleven (22) or ten plus a digit (21) are refused, so 20 bytes is the longest name accepted
    // here.
    const Case cases[] = {
        {L"", "请输入群组名称！", false, true},
        {L"一二三四五六七八九十甲", "您输入的群组名称过长", false, true},  // 22 bytes
        {L"一二三四五六七八九十1", "您输入的群组名称过长", false, true},   // 21 bytes
        {L"一二三四五六七八九十", "", true, false},                       // 20 bytes
        {L"我的家人", "群组已存在", false, true},
    };
    // The account's groups as the login's reload left them.
    auto* family = new Kestrin::UI::Dialogs::FriendGrop{"我的家人", "private", CString(kEmpty) + "1", "", {}};
    // A group named like the last case, with id kEmpty + "1", so that case meets a taken name.
    Inside(Main()).GroupList().Add(family);
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.name));
        const size_t before = GroupRequests("add").size();
        ::PostMessageA(Main()->GetSafeHwnd(), WM_COMMAND, 32822, 0);
        // Dispatches the posted command, which opens the editor in group mode.
        PumpPending();
        ASSERT_TRUE(Editor()->IsWindowVisible());
        EXPECT_TRUE(Probe()["state"]["groupMode"].asBool());
        // In group mode the number box is hidden, so only the name is filled.
        EXPECT_FALSE(::IsWindowVisible(Inside(Editor()).NumberEdit().GetSafeHwnd()));
        FillEditor(c.name, L"");
        ClickEditorButton(KNSearcherDialog::OkButton);
        // The service's answer comes back through the main window's worker.
        ASSERT_TRUE(PumpUntil([this] { return !Main()->IsGroupChangeRunning(); }, 40000));
        // IsWindowVisible returns a BOOL, so it is compared with FALSE to get a bool.
        EXPECT_EQ(c.keptOpen, Editor()->IsWindowVisible() != FALSE);
        if (*c.notice != '\0') {
            EXPECT_EQ(Utf8(c.notice), NoticeText());
            HideNotice();
        } else {
            EXPECT_FALSE(NoticeShown());
        }
        const std::vector<Json::Value> adds = GroupRequests("add");
        // A sent case adds exactly one "add" request, and a refused one adds none.
        ASSERT_EQ(before + (c.sent ? 1 : 0), adds.size());
        if (c.sent) {
            EXPECT_EQ(Utf8(c.name), adds.back()["group_name"].asString());
            EXPECT_EQ("private", adds.back()["group_type"].asString());
            // The new group's id is 36 characters long.
            EXPECT_EQ(36u, adds.back()["group_id"].asString().size());
            EXPECT_EQ(kEmpty, adds.back()["user_number"].asString());
            EXPECT_TRUE(adds.back()["member"].empty());
        }
        // Closes an editor left open by a refusal, so the next case opens it anew.
        if (Editor()->IsWindowVisible()) ClickEditorButton(KNSearcherDialog::CancelButton);
        // Whatever the page's reload did to the list, the family stays known.
        if (std::find(Main()->Groups().begin(), Main()->Groups().end(), family) == Main()->Groups().end()) {
            // Re-adds the family group when the list no longer holds that pointer.
            family = new Kestrin::UI::Dialogs::FriendGrop{"我的家人", "private", CString(kEmpty) + "1", "", {}};
            Inside(Main()).GroupList().Add(family);
        }
    }
}

TEST_F(ContactEditorTest, ARenameGoesByTheGroupsIdentifier) {
    LogInWith({});
    using Kestrin::UI::Dialogs::FriendGrop;
    // Two groups of one name and a default group, as the service listed them.
    auto make = [](const char* name, const char* id, std::vector<userPhone*> members) {
        // Every group made here shares one type and creation time.
        return new FriendGrop{name, "private", id, "2024-06-01 10:00:00", std::move(members)};
    };
    struct Case {
        const char* what;
        const char* oldName;
        const char* oldId;
        const wchar_t* newName;
        const char* sentId;  // "" when nothing is sent
    };
    // Two groups share one name, and only "g-two" may be renamed. The default group's id is the
    // account number plus "1" (137001370001), and it sends nothing. Typing the same name again
    // also sends nothing.
    const Case cases[] = {
        {"one of two same-named groups", "同事", "g-two", L"老同事", "g-two"},
        {"a default group keeps its name", "我的家人", "13700137000" "1", L"家", ""},
        {"the same name again", "同事", "g-one", L"同事", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The three groups are added again at the start of each case.
        Inside(Main()).GroupList().Add(make("同事", "g-one", {new userPhone("甲", "13611111111")}));
        Inside(Main()).GroupList().Add(
            make("同事", "g-two", {new userPhone("乙", "13622222222"), new userPhone("丙", "13633333333")}));
        Inside(Main()).GroupList().Add(make("我的家人", "137001370001", {}));
        const size_t before = GroupRequests("update").size();
        KNSearcherDialog* editor = Editor();
        // As the call-group page opens it for the selected group.
        editor->EnterGroupMode(true);
        editor->SetGroupToRename(c.oldName, c.oldId);
        editor->SetNameText(c.oldName);
        editor->SetWindowText("修改群组名称");
        editor->ShowBeside(Inside(Main()).GroupPage());
        PumpPending();
        FillEditor(c.newName, L"");
        ClickEditorButton(KNSearcherDialog::OkButton);
        ASSERT_TRUE(PumpUntil([this] { return !Main()->IsGroupChangeRunning(); }, 40000));
        // The editor closes in every case, whether or not anything was sent.
        EXPECT_FALSE(Editor()->IsWindowVisible());
        const std::vector<Json::Value> updates = GroupRequests("update");
        if (*c.sentId == '\0') {
            EXPECT_EQ(before, updates.size());
        } else {
            ASSERT_EQ(before + 1, updates.size());
            const Json::Value& sent = updates.back();
            EXPECT_EQ(c.sentId, sent["group_id"].asString());
            EXPECT_EQ(Utf8(c.newName), sent["group_name"].asString());
            // The members sent are g-two's two members, in their listed order.
            ASSERT_EQ(2u, sent["member"].size());
            EXPECT_EQ("13622222222", sent["member"][0]["phone"].asString());
            EXPECT_EQ(Utf8("丙"), sent["member"][1]["name"].asString());
        }
        // Waits for the group reload to end before the next case adds groups. The result is not
        // checked.
        PumpUntil([&] { return !Main()->IsGroupReloadRunning(); });
    }
}
