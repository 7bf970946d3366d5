// The contact list page: its fill from the account's database, the category
// switch, the synchronisation button against the account service, the
// search while the user types, the click areas of the selected entry and
// the hostile texts a contact may carry.
#include "ContactsFixture.h"

#include "core/ContactDatabase.h"

#include <afx/HandleOwners.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>

namespace {

const char kDownloadPath[] = "/Application/contact/download.do";

// Contacts of several kinds, in an order the pinyin sort changes.
std::vector<userPhone> Mixed() {
    return {userPhone("张三", "13800138000", 1), userPhone("李四", "13912345678", 0),
            userPhone("阿明", "01088886666", 1), userPhone("Zhang Li", "15000001380", 0),
            userPhone("王小二", "13600001111", 0)};
}

class ContactListTest : public ContactsTest {
protected:
    void LogInWith(const std::vector<userPhone>& contacts, const char* account = kEmpty,
                   const char* password = kEmptyPassword) {
        if (!contacts.empty()) SeedContacts(account, contacts);
        MakeHost();
        ASSERT_TRUE(LogIn(account, password));
        ClickTab(KNMainDialog::ContactTab);
        ASSERT_TRUE(Page()->IsWindowVisible());
    }
    Json::Value PageProbe() { return Snapshot(Page()->GetSafeHwnd()); }
    // The category menu opened by its arrow button, an item chosen by keys.
    void ChooseCategory(int item) {
        const CRect arrow = Inside(Page()).Button(CContact::CategoryButton).m_rect;
        HWND page = Page()->GetSafeHwnd();
        QueueClick(page, POINT{arrow.CenterPoint().x, arrow.CenterPoint().y});
        for (int i = 0; i <= item; ++i) ::PostMessageA(page, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageA(page, WM_KEYDOWN, VK_RETURN, 0);
        PumpPending();
    }
    void ClickButton(int index) {
        const CRect r = Inside(Page()).Button(index).m_rect;
        ClickAt(Page()->GetSafeHwnd(), r.CenterPoint().x, r.CenterPoint().y);
    }
};

const Names kAllInPinyinOrder = {"Vonari小秘书", "阿明", "李四", "王小二", "Zhang Li", "张三"};

}  // namespace

TEST_F(ContactListTest, TheListFollowsPinyinWithTheSecretaryFirstInBothCategories) {
    LogInWith(Mixed());
    EXPECT_EQ(Utf8(kAllInPinyinOrder), EntryNames(ContactTree()));
    const std::vector<TreeEntry> entries = Entries(ContactTree());
    EXPECT_EQ("-1", entries[0].status);  // no unread message: no badge
    EXPECT_EQ("", entries[0].number);
    EXPECT_EQ("01088886666", entries[1].number);
    EXPECT_EQ(1, entries[1].kind);
    EXPECT_EQ(0, entries[2].kind);

    // Friends only, chosen twice: the second choice changes nothing.
    ChooseCategory(0);
    EXPECT_EQ(Utf8(Names{"Vonari小秘书", "阿明", "张三"}), EntryNames(ContactTree()));
    EXPECT_EQ(Utf8("Vonari好友"), PageProbe()["state"]["category"].asString());
    const int fills = PageProbe()["state"]["fills"].asInt();
    ChooseCategory(0);
    EXPECT_EQ(fills, PageProbe()["state"]["fills"].asInt());
    // All contacts refills each time.
    ChooseCategory(1);
    EXPECT_EQ(Utf8(kAllInPinyinOrder), EntryNames(ContactTree()));
    EXPECT_EQ(Utf8("全部好友"), PageProbe()["state"]["category"].asString());
    ChooseCategory(1);
    EXPECT_EQ(fills + 2, PageProbe()["state"]["fills"].asInt());
}

namespace {

// Pixels of an area of a window's own painting (WM_PRINTCLIENT) that are not white.
int PaintedPixels(HWND window, const RECT& area) {
    RECT client;
    ::GetClientRect(window, &client);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    int painted = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) painted += ::GetPixel(dc, x, y) != RGB(255, 255, 255);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return painted;
}

}  // namespace

TEST_F(ContactListTest, ContactEntriesShareThePagesPicturesInsteadOfCloningThem) {
    LogInWith(Mixed());
    auto looks = [&] {
        std::vector<const Kestrin::Data::KNUser*> found;
        for (const auto& r : Inside(Page()).Tree().m_records) {
            if (!r->user || r->user->displayName == CContact::kSecretaryName) continue;
            // The entry's copy holds its texts and no picture of its own.
            for (const auto* image : {&r->user->avatarImage, &r->user->buttonImage1, &r->user->buttonImage2,
                                      &r->user->buttonImage3, &r->user->markImage}) {
                EXPECT_FALSE(*image) << r->user->displayName;
            }
            found.push_back(r->look.get());
        }
        return found;
    };
    const std::vector<const Kestrin::Data::KNUser*> first = looks();
    ASSERT_EQ(first.size(), Mixed().size());
    ASSERT_NE(first[0], nullptr);
    EXPECT_EQ(std::count(first.begin(), first.end(), first[0]), static_cast<long>(first.size()));
    EXPECT_EQ(first[0]->avatarImage->GetLastStatus(), Gdiplus::Ok);
    // A search and a refill show the same loaded pictures again.
    TypeSearch("zh");
    const std::vector<const Kestrin::Data::KNUser*> found = looks();
    ASSERT_EQ(2u, found.size());  // Zhang Li, 张三
    EXPECT_EQ(found[0], first[0]);
    // The box emptied, the refill lists everyone.
    PressKey(Inside(Page()).SearchBox().GetSafeHwnd(), VK_BACK);
    PressKey(Inside(Page()).SearchBox().GetSafeHwnd(), VK_BACK);
    ChooseCategory(1);
    const std::vector<const Kestrin::Data::KNUser*> again = looks();
    ASSERT_EQ(again.size(), Mixed().size());
    EXPECT_EQ(again[0], first[0]);
    // The first contact's row (the second) paints that avatar: 36 x 36 at its left.
    const RECT avatar{0, CContact::kRowHeight + 7, 36, CContact::kRowHeight + 43};
    EXPECT_GT(PaintedPixels(ContactTree(), avatar), 36 * 36 / 4);
}

TEST_F(ContactListTest, ARefillKeepsTheChosenCategory) {
    LogInWith(Mixed());
    ChooseCategory(0);
    const Names friends = {"Vonari小秘书", "阿明", "张三"};
    ASSERT_EQ(Utf8(friends), EntryNames(ContactTree()));
    // A contact added through the editor refills the list.
    const CRect add = Inside(Page()).Button(CContact::AddButton).m_rect;
    ClickAt(Page()->GetSafeHwnd(), add.CenterPoint().x, add.CenterPoint().y);
    ASSERT_TRUE(Editor()->IsWindowVisible());
    FillEditor(L"新来的", L"13911112222");
    ClickEditorButton(KNSearcherDialog::OkButton);
    ASSERT_FALSE(Editor()->IsWindowVisible());
    EXPECT_EQ(Utf8("Vonari好友"), PageProbe()["state"]["category"].asString());
    EXPECT_EQ(Utf8(friends), EntryNames(ContactTree()));
    // All contacts, chosen after it, lists the new one too.
    ChooseCategory(1);
    EXPECT_EQ(7u, EntryNames(ContactTree()).size());
}

TEST_F(ContactListTest, AnEmptyDatabaseShowsTheSecretaryAloneAndOffersTheButton) {
    // The service has nothing for this account either.
    LogInWith({});
    EXPECT_EQ(Utf8(Names{"Vonari小秘书"}), EntryNames(ContactTree()));
    ChooseCategory(0);
    EXPECT_EQ(Utf8(Names{"Vonari小秘书"}), EntryNames(ContactTree()));
    EXPECT_TRUE(PageProbe()["state"]["syncButtonShown"].asBool());
    // The magnifier beside the search box does nothing.
    const int searches = PageProbe()["state"]["searches"].asInt();
    ClickButton(CContact::SearchButton);
    EXPECT_EQ(searches, PageProbe()["state"]["searches"].asInt());
    EXPECT_FALSE(Editor()->IsWindowVisible());
}

TEST_F(ContactListTest, TheSyncButtonStartsOneDownloadAndTheRefillKeepsTheBadge) {
    LogInWith({});
    // The service learns of two contacts after the login's own synchronisation.
    ASSERT_EQ(200, Services().Post("/state/contacts", Utf8(R"({"number":"13700137000","contacts":[
        {"name":"新朋友","number":"13512345678","isvnuser":1},{"name":"老同学","number":"13512345679"}]})")));
    // An unread message that a refill must not wipe.
    Main()->SetUnreadCount(2);
    const size_t before = Services().RequestsFor("account", kDownloadPath).size();
    const int syncs = Main()->SyncsFinished();
    // The service holds its reply until the test lets it go: the
    // synchronisation runs until then.
    ASSERT_TRUE(Services().Delay("account", kDownloadPath, 600));
    // The button is gone from the first press: a second press finds only the
    // animation.
    ClickButton(CContact::SyncButton);
    EXPECT_TRUE(PageProbe()["state"]["syncRunning"].asBool());
    EXPECT_FALSE(PageProbe()["state"]["syncButtonShown"].asBool());
    ClickButton(CContact::SyncButton);
    // However the button is reached again while the animation runs.
    Page()->OnButtonClick(CContact::SyncButton);
    ASSERT_TRUE(Services().ClearFaults());
    ASSERT_TRUE(PumpUntil([&] { return Main()->SyncsFinished() > syncs; }, 20000));
    PumpPending();
    EXPECT_EQ(before + 1, Services().RequestsFor("account", kDownloadPath).size());
    EXPECT_FALSE(PageProbe()["state"]["syncRunning"].asBool());
    EXPECT_TRUE(PageProbe()["state"]["syncButtonShown"].asBool());
    const std::vector<TreeEntry> entries = Entries(ContactTree());
    ASSERT_EQ(3u, entries.size());
    EXPECT_EQ("2", entries[0].status);
    EXPECT_EQ(Utf8("老同学"), entries[1].name);
    EXPECT_EQ(Utf8("新朋友"), entries[2].name);
    EXPECT_EQ(1, entries[2].kind);
}

TEST_F(ContactListTest, TheSyncButtonAddsWhatTheBookDoesNotHoldAndChangesNothingElse) {
    // The button shows for a book empty at the account's first paint; the
    // book is filled after it, as a first download would have.
    LogInWith({});
    ASSERT_TRUE(PageProbe()["state"]["syncButtonShown"].asBool());
    SeedContacts(kEmpty, Mixed());
    ASSERT_EQ(200, Services().Post("/state/contacts", Utf8(R"({"number":"13700137000","contacts":[
        {"name":"改了名","number":"13800138000","isvnuser":0},{"name":"新朋友","number":"13512345678","isvnuser":1}]})")));
    const size_t before = Services().RequestsFor("account", kDownloadPath).size();
    const int syncs = Main()->SyncsFinished();
    ClickButton(CContact::SyncButton);
    ASSERT_TRUE(PumpUntil([&] { return Main()->SyncsFinished() > syncs; }, 20000));
    PumpPending();
    EXPECT_EQ(before + 1, Services().RequestsFor("account", kDownloadPath).size());
    ContactDatabase db;
    db.Open(DatabasePath(kEmpty).c_str());
    std::map<std::string, std::string> stored;
    for (const auto& c : db.GetContacts()) stored[c->phone.GetString()] = Utf8(c->name);
    EXPECT_EQ(6u, stored.size());
    EXPECT_EQ(Utf8("张三"), stored["13800138000"]);
    EXPECT_EQ(Utf8("新朋友"), stored["13512345678"]);
    EXPECT_EQ(7u, EntryNames(ContactTree()).size());
}

TEST_F(ContactListTest, ServiceFaultsDuringASyncLeaveTheListAndBringTheButtonBack) {
    LogInWith({});
    const char* const faults[] = {
        R"({"party":"account","path":"/Application/contact/download.do","mode":"not_json"})",
        R"({"party":"account","path":"/Application/contact/download.do","mode":"empty"})",
        R"({"party":"account","path":"/Application/contact/download.do","mode":"http500"})",
        R"({"party":"account","path":"/Application/contact/download.do","mode":"close"})",
        R"({"party":"account","path":"/Application/contact/download.do","mode":"cut"})",
    };
    ASSERT_EQ(200, Services().Post("/state/contacts",
                                   Utf8(R"({"number":"13700137000","contacts":[{"name":"甲","number":"13512345678"}]})")));
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        ASSERT_TRUE(Services().ClearFaults());
        ASSERT_TRUE(Services().AddFault(fault));
        const int syncs = Main()->SyncsFinished();
        ClickButton(CContact::SyncButton);
        ASSERT_TRUE(PumpUntil([&] { return Main()->SyncsFinished() > syncs; }, 20000));
        PumpPending();
        EXPECT_EQ(Utf8(Names{"Vonari小秘书"}), EntryNames(ContactTree()));
        EXPECT_TRUE(PageProbe()["state"]["syncButtonShown"].asBool());
        EXPECT_FALSE(PageProbe()["state"]["syncRunning"].asBool());
    }
}

TEST_F(ContactListTest, ALogoutDuringASyncBringsTheButtonBack) {
    LogInWith({});
    ASSERT_TRUE(Services().Delay("account", kDownloadPath, 600));
    ClickButton(CContact::SyncButton);
    ASSERT_TRUE(PageProbe()["state"]["syncRunning"].asBool());
    LogOut();
    EXPECT_FALSE(PageProbe()["state"]["syncRunning"].asBool());
    EXPECT_TRUE(PageProbe()["state"]["syncButtonShown"].asBool());
}

// Bytes the process's heaps hand out at this moment.
size_t HeapBytesInUse() {
    std::vector<HANDLE> heaps(::GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(::GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    size_t used = 0;
    for (HANDLE heap : heaps) {
        if (!::HeapLock(heap)) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (::HeapWalk(heap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) used += entry.cbData;
        }
        ::HeapUnlock(heap);
    }
    return used;
}

TEST_F(ContactListTest, SyncsOfTheSameBookHoldNoMoreMemoryEachTime) {
    LogInWith({});
    const int kSynced = 20000;
    std::string body = R"({"number":"13700137000","contacts":[)";
    for (int i = 0; i < kSynced; ++i) {
        char contact[96];
        std::snprintf(contact, sizeof contact, R"(%s{"name":"contact %05d","number":"1351%07d","isvnuser":%d})",
                      i == 0 ? "" : ",", i, i, i % 2);
        body += contact;
    }
    body += "]}";
    ASSERT_EQ(200, Services().Post("/state/contacts", body));
    const auto sync = [this] {
        const int syncs = Main()->SyncsFinished();
        ClickButton(CContact::SyncButton);
        ASSERT_TRUE(PumpUntil([&] { return Main()->SyncsFinished() > syncs; }, 60000));
        // The list shows the first rows at once and adds the rest in slices:
        // measured before the last slice, the heap still holds the fill's work.
        ASSERT_TRUE(PumpUntil([&] { return !Page()->IsReadingRows() && !Inside(Page()).Tree().IsFilling(); }, 60000));
        PumpPending();
    };
    // The first stores the book, the second finds it stored: from then on
    // each press downloads the same book and changes nothing.
    sync();
    sync();
    ASSERT_EQ(kSynced, Page()->ContactCount());
    const size_t before = HeapBytesInUse();
    const int kPresses = 3;
    for (int i = 0; i < kPresses; ++i) sync();
    const size_t after = HeapBytesInUse();
    std::printf("[ measure  ] %d presses of a book of %d: heap from %zu to %zu bytes\n", kPresses, kSynced, before,
                after);
    // One book's contacts held weigh about 3.5 MB; the rest moves by well
    // under one.
    EXPECT_LT(after, before + 2 * 1024 * 1024) << "from " << before << " to " << after << " bytes after " << kPresses
                                          << " presses";
    EXPECT_EQ(kSynced, Page()->ContactCount());
}

// ---- search

TEST_F(ContactListTest, TheSearchFollowsEveryKeyRelease) {
    LogInWith(Mixed());
    struct Case {
        const char* typed;          // ASCII typed key by key
        const wchar_t* pasted;      // or Chinese pasted
        bool friendsOnly;
        Names shown;  // GBK, as written here
    };
    const Case cases[] = {
        {"138", nullptr, false, {"Zhang Li", "张三"}},  // numbers that hold 138
        {"zhang", nullptr, false, {"Zhang Li", "张三"}},
        {"ZHA", nullptr, false, {"Zhang Li", "张三"}},  // the pinyin key is lower case
        {"ngsa", nullptr, false, {"张三"}},              // a part of the spelling
        {"zh_ng l", nullptr, false, {"Zhang Li"}},       // "_" stands for one character
        {"a%x", nullptr, false, {"王小二"}},             // "%" for any run: wangxiaoer
        {"%", nullptr, false, {"阿明", "李四", "王小二", "Zhang Li", "张三"}},
        {nullptr, L"小", false, {"王小二"}},
        {"", nullptr, false, kAllInPinyinOrder},          // emptied: everything again
        {"", nullptr, true, {"阿明", "张三"}},            // friends: no secretary
        {"138", nullptr, true, {"张三"}},
        {"xyz", nullptr, false, {}},                      // no match: nothing at all
        {nullptr, L"赵", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed != nullptr ? c.typed : Utf8(c.pasted));
        if (c.friendsOnly != Inside(Page()).FriendsOnly()) Inside(Page()).FriendsOnly() = c.friendsOnly;
        ::SetWindowTextA(Inside(Page()).SearchBox().GetSafeHwnd(), "");
        if (c.pasted != nullptr) {
            PasteSearch(c.pasted);
        } else if (*c.typed == '\0') {
            TypeSearch("1");
            PressKey(Inside(Page()).SearchBox().GetSafeHwnd(), VK_BACK);
        } else {
            TypeSearch(c.typed);
        }
        EXPECT_EQ(Utf8(c.shown), EntryNames(ContactTree()));
        // A list with no match holds no group node either.
        if (c.shown.empty()) {
            EXPECT_EQ(0, static_cast<int>(Inside(Page()).Tree().GetCount()));
        }
    }
}

TEST_F(ContactListTest, ARefillKeepsTheSearchTheBoxHolds) {
    LogInWith(Mixed());
    ASSERT_EQ(200, Services().Post("/state/contacts", Utf8(R"({"number":"13700137000","contacts":[
        {"name":"钱七","number":"13811112222","isvnuser":1}]})")));
    TypeSearch("138");
    ASSERT_EQ(Utf8(Names{"Zhang Li", "张三"}), EntryNames(ContactTree()));
    const struct {
        const char* what;
        std::function<void()> refill;
        Names shown;
    } cases[] = {
        {"a synchronisation's refill",
         [this] {
             const int syncs = Main()->SyncsFinished();
             ClickButton(CContact::SyncButton);
             ASSERT_TRUE(PumpUntil([&] { return Main()->SyncsFinished() > syncs; }, 20000));
             PumpPending();
         },
         {"钱七", "Zhang Li", "张三"}},
        {"a contact added in the editor",
         [this] {
             const CRect add = Inside(Page()).Button(CContact::AddButton).m_rect;
             ClickAt(Page()->GetSafeHwnd(), add.CenterPoint().x, add.CenterPoint().y);
             ASSERT_TRUE(Editor()->IsWindowVisible());
             FillEditor(L"新来的", L"13811113333");
             ClickEditorButton(KNSearcherDialog::OkButton);
             ASSERT_FALSE(Editor()->IsWindowVisible());
         },
         {"钱七", "新来的", "Zhang Li", "张三"}},
        {"subscribers only chosen", [this] { ChooseCategory(0); }, {"钱七", "张三"}},
        {"all contacts chosen", [this] { ChooseCategory(1); }, {"钱七", "新来的", "Zhang Li", "张三"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.refill();
        EXPECT_EQ(Utf8(c.shown), EntryNames(ContactTree()));
        CString box;
        Inside(Page()).SearchBox().GetWindowText(box);
        EXPECT_EQ("138", std::string(box.GetString()));
    }
    // Emptied, the box lists every contact again.
    PressKey(Inside(Page()).SearchBox().GetSafeHwnd(), VK_END);
    for (int i = 0; i < 3; ++i) PressKey(Inside(Page()).SearchBox().GetSafeHwnd(), VK_BACK);
    EXPECT_EQ(8u, EntryNames(ContactTree()).size());
}

TEST_F(ContactListTest, AnEmptyBoxWithNoContactsKeepsTheSecretaryAndAnArrowKeyLeavesTheList) {
    LogInWith({});
    for (bool friends : {false, true}) {
        Inside(Page()).FriendsOnly() = friends;
        TypeSearch("1");
        EXPECT_TRUE(EntryNames(ContactTree()).empty());
        PressKey(Inside(Page()).SearchBox().GetSafeHwnd(), VK_BACK);
        EXPECT_EQ(Utf8(Names{"Vonari小秘书"}), EntryNames(ContactTree()));
    }
    Inside(Page()).FriendsOnly() = false;
    SeedContacts(kEmpty, {userPhone("李四", "13912345678", 0)});
    const int searches = Snapshot(Page()->GetSafeHwnd())["state"]["searches"].asInt();
    ::SetFocus(ContactTree());
    // Keys that change no text search nothing: arrows walk the list as it is.
    for (UINT key : {VK_DOWN, VK_UP, VK_SHIFT, VK_CONTROL}) {
        ReleaseKeyIn(ContactTree(), key);
        ReleaseKeyIn(Inside(Page()).SearchBox().GetSafeHwnd(), key);
    }
    EXPECT_EQ(searches, Snapshot(Page()->GetSafeHwnd())["state"]["searches"].asInt());
    EXPECT_EQ(Utf8(Names{"Vonari小秘书"}), EntryNames(ContactTree()));
    // A changed text searches again, and finds what was stored meanwhile.
    TypeSearch("1");
    PressKey(Inside(Page()).SearchBox().GetSafeHwnd(), VK_BACK);
    EXPECT_EQ(Utf8(Names{"Vonari小秘书", "李四"}), EntryNames(ContactTree()));
}

// ---- the selected entry's icons

TEST_F(ContactListTest, TheIconsOfTheSelectedEntryCallOrOpenTheMessages) {
    LogInWith(Mixed());
    CRect client;
    ::GetClientRect(ContactTree(), &client);
    const int right = client.right;
    struct Case {
        const char* what;
        int row;     // the entry selected first
        int x;       // then a click in its row at x, 30 below the row's top
        int calls;   // calls asked for by the page afterwards, in all
        const char* route;
        const char* dialled;
        int tab;     // the main window's tab afterwards
    };
    const Case cases[] = {
        {"the call icon", 1, right - 20, 1, "charged", "01088886666", KNMainDialog::DialTab},
        {"the friend-call icon", 2, right - 45, 2, "free", "13912345678", KNMainDialog::DialTab},
        {"where both meet: the call icon alone", 4, right - 26, 3, "charged", "15000001380", KNMainDialog::DialTab},
        {"left of both: nothing", 4, right - 80, 3, "charged", "15000001380", KNMainDialog::ContactTab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickTab(KNMainDialog::ContactTab);
        SelectRow(c.row);
        ClickTree(ContactTree(), c.x, c.row * CContact::kRowHeight + 30);
        const Json::Value page = Snapshot(Page()->GetSafeHwnd());
        EXPECT_EQ(c.calls, page["state"]["callRequests"].asInt());
        EXPECT_EQ(c.route, page["state"]["lastCallRoute"].asString());
        EXPECT_EQ(c.tab, Main()->GetSelectedTab());
        EXPECT_EQ(c.dialled, std::string(Inside(Main()).DialPad()->GetNumberText().GetString()));
    }
    // The secretary's open icon loads the stored messages and opens the window.
    ClickTab(KNMainDialog::ContactTab);
    SelectRow(0);
    ClickTree(ContactTree(), right - 20, 30);
    EXPECT_TRUE(Messages()->IsWindowVisible());
    EXPECT_TRUE(Messages()->AreMessagesLoaded());
    EXPECT_EQ(3, Snapshot(Page()->GetSafeHwnd())["state"]["callRequests"].asInt());
}

TEST_F(ContactListTest, ADoubleClickPutsTheNumberIntoTheDialPadWithoutACall) {
    LogInWith(Mixed());
    ::PostMessageA(ContactTree(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 1 * CContact::kRowHeight + 10));
    PumpPending();
    EXPECT_EQ(KNMainDialog::DialTab, Main()->GetSelectedTab());
    EXPECT_EQ(std::string("01088886666"), Inside(Main()).DialPad()->GetNumberText().GetString());
    EXPECT_EQ(0, Snapshot(Page()->GetSafeHwnd())["state"]["callRequests"].asInt());
}

// ---- a long book

// A book of `count` contacts zz00000, zz00001, ... numbered 1990000000 + i.
void SeedLongBook(const std::string& path, int count) {
    ContactDatabase db;
    db.Open(path.c_str());
    ContactList book;
    for (int i = 0; i < count; ++i) {
        char name[16], phone[16];
        std::snprintf(name, sizeof name, "zz%05d", i);
        std::snprintf(phone, sizeof phone, "1990%07d", i);
        book.push_back(std::make_unique<userPhone>(name, phone, 0));
    }
    ASSERT_TRUE(db.AddContacts(book));
}

TEST_F(ContactListTest, ABookOf10000GetsItemsForTheScreenOnlyAndEndReachesItsLastEntry) {
    SeedLongBook(DatabasePath(kEmpty), 10000);
    LogInWith(Mixed());
    ASSERT_EQ(10005, Page()->ContactCount());
    // The last entries come in slices after the first screenful.
    ASSERT_TRUE(PumpUntil([&] { return !Inside(Page()).Tree().IsFilling(); }, 30000));
    // The group node, the six rows and the line below: not 10,007 items.
    EXPECT_LE(Inside(Page()).Tree().GetCount(), 8u);
    EXPECT_EQ(10007u, Inside(Page()).Tree().m_records.size());

    // End walks to the last entry, which then shows in a row on screen, and
    // a double click on that row puts its number into the dial pad.
    ::SetFocus(ContactTree());
    PressKey(ContactTree(), VK_END);
    Json::Value row;
    const Json::Value snapshot = Snapshot(ContactTree());
    for (const Json::Value& r : snapshot["state"]["rows"]) {
        if (r["shows"].asString() == "zz09999") row = r;
    }
    ASSERT_TRUE(row.isObject()) << "the last entry is not in view";
    const int y = (row["rect"][1].asInt() + row["rect"][3].asInt()) / 2;
    EXPECT_GT(y, 0);
    EXPECT_LT(y, 300);
    ::PostMessageA(ContactTree(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, y));
    PumpPending();
    EXPECT_EQ(std::string("19900009999"), Inside(Main()).DialPad()->GetNumberText().GetString());
    EXPECT_LE(Inside(Page()).Tree().GetCount(), 8u);
}

TEST_F(ContactListTest, ASearchTypedWhileALongBookFillsListsOnlyWhatItFound) {
    SeedLongBook(DatabasePath(kEmpty), 100000);
    LogInWith({});
    ASSERT_EQ(100000, Page()->ContactCount());
    ASSERT_TRUE(Inside(Page()).Tree().IsFilling()) << "the fill ended before the search";
    // Each key starts a search that stops the fill before it; "z" lists the
    // whole book again.
    TypeSearch("zz0999");
    ASSERT_TRUE(PumpUntil([&] { return !Inside(Page()).Tree().IsFilling(); }, 30000));
    PumpPending();
    Names found;
    for (int i = 0; i < 10; ++i) found.push_back("zz0999" + std::to_string(i));
    EXPECT_EQ(found, EntryNames(ContactTree()));
    EXPECT_EQ(11u, Inside(Page()).Tree().m_records.size());
    EXPECT_EQ(10, Page()->ContactCount());
}

TEST_F(ContactListTest, ALogoutWhileALongBookFillsLeavesTheNextAccountOnlyItsOwnList) {
    SeedLongBook(DatabasePath(kEmpty), 100000);
    LogInWith({});
    ASSERT_TRUE(Inside(Page()).Tree().IsFilling()) << "the fill ended before the logout";
    LogOut();
    // The hidden page's list is finished as a fill in one piece would have
    // left it; the next account's login fills it anew.
    ASSERT_TRUE(PumpUntil([&] { return !Inside(Page()).Tree().IsFilling(); }, 30000));
    EXPECT_EQ(100002u, Inside(Page()).Tree().m_records.size());
    SeedContacts(kSingle, {userPhone("李四", "13912345678", 0)});
    ASSERT_TRUE(LogIn(kSingle, kSinglePassword));
    ASSERT_TRUE(PumpUntil([&] { return !Inside(Page()).Tree().IsFilling(); }, 30000));
    ClickTab(KNMainDialog::ContactTab);
    EXPECT_EQ(Page()->ContactCount() + 2, static_cast<int>(Inside(Page()).Tree().m_records.size()));
    EXPECT_LT(Page()->ContactCount(), 10);
    EXPECT_FALSE(Inside(Page()).Tree().HasUser("19900000000"));
}

// ---- a long book read on the page's worker

// Holds the page's first read of the contact table at one of its steps
// (before the rows are read, or after, before they are handed over) until
// the test opens it or the page stops the read. Later reads pass.
class RowsGate {
public:
    using Step = CContact::ReadStep;
    std::function<void(Step, HANDLE)> Hold(Step at = Step::After) {
        const std::shared_ptr<State> s = state_;
        return [s, at](Step step, HANDLE abortEvent) {
            if (step != at || s->calls++ > 0) return;
            ::SetEvent(s->reached);
            const HANDLE events[2] = {s->open, abortEvent};
            if (::WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) s->aborted = true;
        };
    }
    bool Reached() const { return ::WaitForSingleObject(state_->reached, 0) == WAIT_OBJECT_0; }
    void Open() { ::SetEvent(state_->open); }
    bool Aborted() const { return state_->aborted; }

private:
    struct State {
        HANDLE reached = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HANDLE open = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        std::atomic<int> calls{0};
        std::atomic<bool> aborted{false};
        ~State() {
            ::CloseHandle(reached);
            ::CloseHandle(open);
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class LongBookReadTest : public ContactListTest {
protected:
    static constexpr int kBook = 10000;
    // A login at a book of kBook contacts whose first read the gate holds.
    void LogInHeld(RowsGate::Step at = RowsGate::Step::After) {
        SeedLongBook(DatabasePath(kEmpty), kBook);
        MakeHost();
        Page()->SetRowsReadGate(gate_.Hold(at));
        ASSERT_TRUE(LogIn(kEmpty, kEmptyPassword));
        ClickTab(KNMainDialog::ContactTab);
        ASSERT_TRUE(PumpUntil([&] { return gate_.Reached(); }, 30000));
        PumpPending();
        ASSERT_TRUE(Page()->IsReadingRows());
    }
    void PumpUntilWhole() {
        ASSERT_TRUE(PumpUntil([&] { return !Page()->IsReadingRows() && !Inside(Page()).Tree().IsFilling(); }, 30000));
        PumpPending();
    }
    // What the rows on screen show, top down.
    Names OnScreen() {
        Names shown;
        const Json::Value snapshot = Snapshot(ContactTree());
        for (const Json::Value& r : snapshot["state"]["rows"]) shown.push_back(r["shows"].asString());
        return shown;
    }
    // The first `count` of them.
    Names FirstOnScreen(size_t count) {
        Names shown = OnScreen();
        if (shown.size() > count) shown.resize(count);
        return shown;
    }
    // How many records the tree held when a closure posted now ran.
    size_t RecordsWhenAPostedClosureRuns() {
        size_t seen = 0;
        bool ran = false;
        EXPECT_TRUE(AfxRunOnUiThread([&] {
            seen = Inside(Page()).Tree().m_records.size();
            ran = true;
        }));
        EXPECT_TRUE(PumpUntil([&] { return ran; }));
        return seen;
    }
    static Names Book(int from, int count) {
        Names names;
        char name[16];
        for (int i = from; i < from + count; ++i) {
            std::snprintf(name, sizeof name, "zz%05d", i);
            names.push_back(name);
        }
        return names;
    }
    RowsGate gate_;
};

TEST_F(LongBookReadTest, TheFirstFillShowsItsFirstScreenAndAnswersWhileTheTableIsRead) {
    LogInHeld();
    // The whole book is counted and its first entries are on screen, while
    // the rest waits for the rows.
    EXPECT_EQ(kBook, Page()->ContactCount());
    EXPECT_TRUE(Inside(Page()).Tree().IsFilling());
    Names first = {CContact::kSecretaryName};
    for (const std::string& name : Book(0, 5)) first.push_back(name);
    EXPECT_EQ(Utf8(first), FirstOnScreen(first.size()));
    // The window answers: posted messages are handled, and no entry comes
    // until the rows do.
    const size_t held = RecordsWhenAPostedClosureRuns();
    EXPECT_LT(held, static_cast<size_t>(kBook) + 2);
    EXPECT_EQ(held, RecordsWhenAPostedClosureRuns());

    // With the rows the list goes on below what it shows, and ends whole.
    gate_.Open();
    PumpUntilWhole();
    EXPECT_EQ(kBook, Page()->ContactCount());
    ASSERT_EQ(static_cast<size_t>(kBook) + 2, Inside(Page()).Tree().m_records.size());
    const Names all = EntryNames(ContactTree());
    EXPECT_EQ(Book(0, kBook), Names(all.begin() + 1, all.end()));
    EXPECT_EQ(Utf8(first), FirstOnScreen(first.size()));
}

TEST_F(LongBookReadTest, ASearchWhileTheTableIsReadFindsWhatItFindsAfter) {
    LogInHeld();
    TypeSearch("zz0999");
    PumpPending();
    EXPECT_EQ(Book(9990, 10), EntryNames(ContactTree()));
    EXPECT_EQ(10, Page()->ContactCount());
    // The emptied box lists the whole book again, its first screenful at once.
    Inside(Page()).SearchBox().SetWindowText("");
    ReleaseKeyIn(Inside(Page()).SearchBox().GetSafeHwnd(), VK_BACK);
    PumpPending();
    EXPECT_EQ(kBook, Page()->ContactCount());
    EXPECT_EQ(Utf8(Names{CContact::kSecretaryName, "zz00000"}), FirstOnScreen(2));
    EXPECT_TRUE(Page()->IsReadingRows());

    gate_.Open();
    PumpUntilWhole();
    EXPECT_EQ(static_cast<size_t>(kBook) + 2, Inside(Page()).Tree().m_records.size());
    EXPECT_EQ(kBook, Page()->ContactCount());
    // The same search from the rows read answers the same.
    TypeSearch("zz0999");
    PumpUntilWhole();
    EXPECT_EQ(Book(9990, 10), EntryNames(ContactTree()));
    EXPECT_EQ(10, Page()->ContactCount());
}

TEST_F(LongBookReadTest, ALoginOfAnotherAccountDuringTheReadDropsItsRows) {
    LogInHeld();
    LogOut();
    SeedContacts(kSingle, {userPhone("李四", "13912345678", 0)});
    ASSERT_TRUE(LogIn(kSingle, kSinglePassword));
    // The new account's fill stopped the read of the old book.
    EXPECT_TRUE(gate_.Aborted());
    PumpUntilWhole();
    ClickTab(KNMainDialog::ContactTab);
    EXPECT_EQ(Page()->ContactCount() + 2, static_cast<int>(Inside(Page()).Tree().m_records.size()));
    EXPECT_LT(Page()->ContactCount(), 10);
    EXPECT_FALSE(Inside(Page()).Tree().HasUser("19900000000"));
}

TEST_F(LongBookReadTest, TheWindowsEndDuringTheReadStopsItAndDropsItsRows) {
    LogInHeld();
    // Its rows would land on a page without its window.
    Page()->DestroyWindow();
    gate_.Open();
    PumpPending();
    CloseHost();
    PumpPending();
    // A page freed while the read is held stops it.
    RowsGate second;
    MakeHost();
    Page()->SetRowsReadGate(second.Hold());
    ASSERT_TRUE(LogIn(kEmpty, kEmptyPassword));
    ASSERT_TRUE(PumpUntil([&] { return second.Reached(); }, 30000));
    CloseHost();
    EXPECT_TRUE(second.Aborted());
    PumpPending();
}

TEST_F(LongBookReadTest, AWriteBeforeTheReadMakesTheListAnewFromTheRowsRead) {
    LogInHeld(RowsGate::Step::Before);
    EXPECT_EQ(Utf8(Names{CContact::kSecretaryName, "zz00000"}), FirstOnScreen(2));
    // Written after the first entries were shown, before the rows are read.
    {
        ContactDatabase db;
        db.Open(DatabasePath(kEmpty).c_str());
        ASSERT_TRUE(db.AddContact(userPhone("aa", "13500000000", 0)));
    }
    gate_.Open();
    PumpUntilWhole();
    EXPECT_EQ(kBook + 1, Page()->ContactCount());
    ASSERT_EQ(static_cast<size_t>(kBook) + 3, Inside(Page()).Tree().m_records.size());
    const Names all = EntryNames(ContactTree());
    EXPECT_EQ("aa", all[1]);
    EXPECT_EQ(Book(0, kBook), Names(all.begin() + 2, all.end()));
    EXPECT_EQ(Utf8(Names{CContact::kSecretaryName, "aa", "zz00000"}), FirstOnScreen(3));
}

TEST_F(LongBookReadTest, AWriteAfterTheReadMakesTheNextFillReadAgain) {
    LogInHeld();
    // Written after the rows were read, before they are handed over.
    {
        ContactDatabase db;
        db.Open(DatabasePath(kEmpty).c_str());
        ASSERT_TRUE(db.AddContact(userPhone("aa", "13500000000", 0)));
    }
    gate_.Open();
    PumpUntilWhole();
    EXPECT_EQ(kBook, Page()->ContactCount());
    EXPECT_FALSE(Inside(Page()).Tree().HasUser("13500000000"));
    Page()->FillContacts();
    PumpUntilWhole();
    EXPECT_EQ(kBook + 1, Page()->ContactCount());
    const Names all = EntryNames(ContactTree());
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ("aa", all[1]);
}

// ---- hostile texts

TEST_F(ContactListTest, HostileNamesAreStoredListedAndFoundByTheirOwnText) {
    LogInWith({});
    // Quotes, a backslash, LIKE's wildcards, and GBK characters whose trail
    // byte is "\" (乗) or "_" (乢).
    struct Case {
        const wchar_t* name;
        const wchar_t* number;
    };
    const Case cases[] = {
        {L"O'Brien \"Bob\"", L"13500000001"}, {L"back\\slash", L"13500000002"}, {L"百分%号", L"13500000003"},
        {L"下划_线", L"13500000004"},          {L"乗客", L"13500000005"},         {L"乢字", L"13500000006"},
        {L"'); DROP TABLE tb_Contact;--", L"13500000007"},
    };
    for (const Case& c : cases) {
        const CRect add = Inside(Page()).Button(CContact::AddButton).m_rect;
        ClickAt(Page()->GetSafeHwnd(), add.CenterPoint().x, add.CenterPoint().y);
        FillEditor(c.name, c.number);
        ClickEditorButton(KNSearcherDialog::OkButton);
        ASSERT_FALSE(NoticeShown()) << NoticeText();
    }
    ContactDatabase db;
    db.Open(DatabasePath(kEmpty).c_str());
    ASSERT_EQ(7u, db.GetContacts().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.name));
        // Stored and listed as typed.
        const std::vector<std::string> all = EntryNames(ContactTree());
        EXPECT_NE(all.end(), std::find(all.begin(), all.end(), Utf8(c.name)));
        // Found by its own text, typed or pasted.
        ::SetWindowTextA(Inside(Page()).SearchBox().GetSafeHwnd(), "");
        PasteSearch(c.name);
        const std::vector<std::string> found = EntryNames(ContactTree());
        EXPECT_NE(found.end(), std::find(found.begin(), found.end(), Utf8(c.name)));
        ::SetWindowTextA(Inside(Page()).SearchBox().GetSafeHwnd(), "");
        ReleaseKeyIn(Inside(Page()).SearchBox().GetSafeHwnd(), VK_BACK);
    }
    // No wildcard hides in a GBK trail byte: each finds itself alone.
    PasteSearch(L"乢客");
    EXPECT_TRUE(EntryNames(ContactTree()).empty());
    ::SetWindowTextA(Inside(Page()).SearchBox().GetSafeHwnd(), "");
    PasteSearch(L"乗");
    EXPECT_EQ(Utf8(Names{"乗客"}), EntryNames(ContactTree()));
}

namespace {

// Near-black: the labels' text, and no part of the header strip behind it.
bool Ink(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100; }

// What a window shows on the screen once it has painted, read back from its
// surface.
class ShownPicture {
public:
    explicit ShownPicture(HWND window) : screen_(nullptr), dc_(screen_) {
        ::UpdateWindow(window);
        CRect client;
        ::GetClientRect(window, &client);
        bitmap_.reset(::CreateCompatibleBitmap(screen_, client.Width(), client.Height()));
        select_ = std::make_unique<afx::ScopedSelect>(dc_, bitmap_);
        const afx::WindowDC shown(window);
        ::BitBlt(dc_, 0, 0, client.Width(), client.Height(), shown, 0, 0, SRCCOPY);
    }
    COLORREF PixelAt(int x, int y) const { return ::GetPixel(dc_, x, y); }
    HDC Dc() const { return dc_; }

private:
    afx::WindowDC screen_;
    afx::MemoryDC dc_;
    afx::GdiObject<HBITMAP> bitmap_;
    std::unique_ptr<afx::ScopedSelect> select_;
};

// The box of the ink in an area of a DC, leaving out one rectangle; empty
// when there is none.
CRect InkBox(HDC dc, const CRect& area, const CRect& leftOut = CRect()) {
    int left = area.right, top = area.bottom, right = area.left, bottom = area.top;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (leftOut.PtInRect(CPoint(x, y)) || !Ink(::GetPixel(dc, x, y))) continue;
            left = (std::min)(left, x);
            right = (std::max)(right, x + 1);
            top = (std::min)(top, y);
            bottom = (std::max)(bottom, y + 1);
        }
    }
    return right > left ? CRect(left, top, right, bottom) : CRect();
}

// The ink of a text written on one line, on white, with nothing in its way.
CRect WholeTextInk(HFONT font, const CString& text) {
    const afx::WindowDC screen(nullptr);
    const afx::MemoryDC dc(screen);
    const CRect area(0, 0, 400, 60);
    const afx::GdiObject<HBITMAP> bitmap(::CreateCompatibleBitmap(screen, area.Width(), area.Height()));
    const afx::ScopedSelect selectBitmap(dc, bitmap);
    const afx::ScopedSelect selectFont(dc, font);
    ::PatBlt(dc, 0, 0, area.Width(), area.Height(), WHITENESS);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    CRect box = area;
    ::DrawTextA(dc, text, text.GetLength(), &box, DT_SINGLELINE | DT_NOPREFIX);
    return InkBox(dc, area);
}

}  // namespace

// Each category label shows its whole text on one line, and the arrow that
// opens the category menu stands after it, before the synchronise button:
// read from what the page shows.
TEST_F(ContactListTest, BothCategoryLabelsShowWholeBeforeTheirArrow) {
    LogInWith(Mixed());
    for (int item : {0, 1}) {
        ChooseCategory(item);  // 0: Vonari好友, 1: 全部好友
        const int shown = item == 0 ? 1 : 0;
        const Kestrin::UI::Controls::KNTextPanel& label = Inside(Page()).Label(shown);
        SCOPED_TRACE(Utf8(label.m_text));
        EXPECT_EQ(Utf8(label.m_text), PageProbe()["state"]["category"].asString());
        const CRect arrow = Inside(Page()).Button(CContact::CategoryButton).m_rect;
        const CRect sync = Inside(Page()).Button(CContact::SyncButton).m_rect;
        EXPECT_LE(arrow.right, sync.left);

        // The labels' row from the page's left to the synchronise button, the
        // arrow's own dark picture left out: ink to its right is the text
        // running on under it.
        const ShownPicture picture(Page()->GetSafeHwnd());
        const CRect header(0, 0, sync.left, label.m_rect.bottom);
        const CRect ink = InkBox(picture.Dc(), header, arrow);
        ASSERT_FALSE(ink.IsRectEmpty()) << "no text drawn";
        EXPECT_LE(ink.right, arrow.left) << "the text runs on under the arrow";
        // All of it: as wide and as high as the text alone on one line (a
        // pixel either way for the smoothing of its edges on another ground).
        const CRect whole = WholeTextInk(Inside(Page()).LabelFont(), label.m_text);
        EXPECT_NEAR(whole.Width(), ink.Width(), 1) << "cut or broken over lines";
        EXPECT_NEAR(whole.Height(), ink.Height(), 1) << "cut or broken over lines";
        EXPECT_GE(ink.left, label.m_rect.left);
    }
}
