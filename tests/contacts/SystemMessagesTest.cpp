// System messages from the account service: the poll, the store, the badge
// on the secretary entry, the window that shows them newest first with
// their links, the welcome text, clearing, and a change of account.
#include "ContactsFixture.h"
#include "../support/WindowPicture.h"

#include "core/ContactDatabase.h"
#include "core/ServiceSettings.h"
#include "core/SqliteConnection.h"

#include <richedit.h>

namespace {

const char kSysMsgPath[] = "/Application/vonari/sysmsg.jsp";

// `count` messages a former session stored, one a second from 2024-05-01
// 00:00:00 on, numbered from 0, in one transaction: a Chinese sentence, or
// `letters` letters with no break between, which the view lays out slowest.
void StoreMessages(const char* account, int count, int letters) {
    {
        ContactDatabase db;
        db.Open(ContactsTest::DatabasePath(account).c_str());
        ASSERT_TRUE(db.ClearSysMsgs());
    }
    std::string sql = "INSERT INTO [tb_SysMsg] ([time],[message]) VALUES ";
    for (int i = 0; i < count; ++i) {
        char row[64];
        std::snprintf(row, sizeof row, "%s('2024-05-01 %02d:%02d:%02d','No.%04d ", i == 0 ? "" : ",", i / 3600,
                      (i / 60) % 60, i % 60, i);
        sql += row;
        sql += letters > 0 ? std::string(static_cast<size_t>(letters), 'x')
                           : Utf8("本月话费优惠活动开始啦，详情请登录官网查看，祝您通话愉快。");
        sql += "')";
    }
    SqliteConnection db;
    ASSERT_TRUE(db.Open(ContactsTest::DatabasePath(account).c_str(), SQLITE_OPEN_READWRITE));
    ASSERT_TRUE(db.Exec(sql.c_str()));
}

std::vector<SysMsg> Stored(const char* account) {
    ContactDatabase db;
    db.Open(ContactsTest::DatabasePath(account).c_str());
    return db.GetSysMsgs();
}

class SystemMessagesTest : public ContactsTest {
protected:
    void LogInPolled(const char* account, const char* password) {
        if (host_ == nullptr) MakeHost(true);
        ASSERT_TRUE(LogIn(account, password));
        ClickTab(KNMainDialog::ContactTab);
    }
    bool SecretarySelected() {
        const Json::Value tree = Snapshot(ContactTree());
        for (const Json::Value& r : tree["state"]["records"]) {
            if (r["name"].asString() == Utf8("Vonari小秘书")) return r["selected"].asBool();
        }
        return false;
    }
    // The view's text with its line breaks as "\n".
    std::string ViewText() {
        std::string text = Snapshot(Messages()->GetSafeHwnd())["state"]["viewText"].asString();
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') {
                out += '\n';
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                out += text[i];
            }
        }
        return out;
    }
    // The secretary's open icon, as a user clicks it: select, then the icon.
    void ClickOpenIcon() {
        SelectRow(0);
        CRect client;
        ::GetClientRect(ContactTree(), &client);
        ClickTree(ContactTree(), client.right - 20, 30);
    }
    void ClickMessagesButton(int index) {
        const CRect r = Messages()->GetButton(index).m_rect;
        ClickAt(Messages()->GetSafeHwnd(), r.CenterPoint().x, r.CenterPoint().y);
        WaitForBookWrites();
    }
    // Whether the view shows that text as a link.
    bool IsLink(const std::string& utf8) {
        std::wstring wide(::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0),
                          L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0],
                              static_cast<int>(wide.size()));
        HWND view = Messages()->View().GetSafeHwnd();
        FINDTEXTEXW find{};
        find.chrg.cpMin = 0;
        find.chrg.cpMax = -1;
        find.lpstrText = wide.c_str();
        const LRESULT at = ::SendMessageW(view, EM_FINDTEXTEXW, FR_DOWN, reinterpret_cast<LPARAM>(&find));
        if (at < 0) return false;
        // Inside the text, where a link's format is its own.
        ::SendMessageW(view, EM_SETSEL, at + 1, at + static_cast<LPARAM>(wide.size()) - 1);
        CHARFORMAT2W format{};
        format.cbSize = sizeof format;
        format.dwMask = CFM_LINK;
        ::SendMessageW(view, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return (format.dwMask & CFM_LINK) && (format.dwEffects & CFE_LINK);
    }
    void ExpectBesideTheMainWindow() {
        CRect main, placed;
        Main()->GetWindowRect(&main);
        Messages()->GetWindowRect(&placed);
        RECT work{};
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        EXPECT_GE(placed.left, work.left);
        EXPECT_GE(placed.top, work.top);
        EXPECT_LE(placed.right, work.right);
        EXPECT_LE(placed.bottom, work.bottom);
        EXPECT_TRUE(placed.left == main.right || placed.right == main.left)
            << "main " << main.left << ".." << main.right << ", messages " << placed.left << ".." << placed.right;
    }
};

}  // namespace

TEST_F(SystemMessagesTest, ThePollStoresTheMessagesAndBadgesTheSecretary) {
    LogInPolled(kRich, kRichPassword);
    // Two messages of the account and one for everyone.
    EXPECT_EQ(3, Main()->UnreadCount());
    EXPECT_EQ(3u, Main()->PendingSysMsgs().size());
    EXPECT_EQ(3u, Stored(kRich).size());
    const std::vector<TreeEntry> entries = Entries(ContactTree());
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(Utf8("Vonari小秘书"), entries[0].name);
    EXPECT_EQ("3", entries[0].status);
    // The poll selected the entry, so its badge shows.
    EXPECT_TRUE(SecretarySelected());
    // A refill of the list keeps the badge in view while the messages are
    // unread: a fill, and the refill of a synchronisation after the poll.
    Page()->FillContacts();
    EXPECT_EQ("3", Entries(ContactTree())[0].status);
    EXPECT_TRUE(SecretarySelected());
    const int syncs = Main()->SyncsFinished();
    const CRect sync = Inside(Page()).Button(CContact::SyncButton).m_rect;
    ClickAt(Page()->GetSafeHwnd(), sync.CenterPoint().x, sync.CenterPoint().y);
    ASSERT_TRUE(PumpUntil([&] { return Main()->SyncsFinished() > syncs; }, 20000));
    PumpPending();
    EXPECT_EQ("3", Entries(ContactTree())[0].status);
    EXPECT_TRUE(SecretarySelected());
    EXPECT_EQ(1, static_cast<int>(Services().RequestsFor("account", kSysMsgPath).size()));
}

namespace {

// Pixels of the badge's red in an area of the tree's own painting.
int RedPixels(HWND tree, const RECT& area) {
    const WindowPicture picture(tree, PRF_CLIENT);
    int red = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = picture.PixelAt(x, y);
            red += GetRValue(c) > 180 && GetGValue(c) < 110 && GetBValue(c) < 110;
        }
    }
    return red;
}

}  // namespace

TEST_F(SystemMessagesTest, TheUnreadBadgeStaysWhenAnotherEntryIsSelected) {
    LogInPolled(kRich, kRichPassword);
    ASSERT_GT(Entries(ContactTree()).size(), 1u);
    ASSERT_EQ("3", Entries(ContactTree())[0].status);
    // The badge over the secretary's avatar, in the first row: 16 x 12 at
    // (left + 23, top + 1).
    const RECT badge{20, 0, 42, 16};
    EXPECT_GT(RedPixels(ContactTree(), badge), 16 * 12 / 2) << "the poll's selection shows it";
    SelectRow(1);
    ASSERT_FALSE(SecretarySelected());
    EXPECT_GT(RedPixels(ContactTree(), badge), 16 * 12 / 2) << "a contact selected, the count is gone";
    SaveShotIfAsked(ContactTree(), "secretary-badge-unselected");
    // Read, the messages badge it no more.
    ClickOpenIcon();
    ASSERT_EQ("0", Entries(ContactTree())[0].status);
    SelectRow(1);
    EXPECT_EQ(0, RedPixels(ContactTree(), badge));
}

TEST_F(SystemMessagesTest, OpeningShowsThemNewestFirstWithTheirLinksAndClearsTheBadge) {
    LogInPolled(kRich, kRichPassword);
    ClickOpenIcon();
    ASSERT_TRUE(Messages()->IsWindowVisible());
    EXPECT_EQ(0, Main()->UnreadCount());
    EXPECT_EQ("0", Entries(ContactTree())[0].status);
    EXPECT_TRUE(Main()->PendingSysMsgs().empty());
    const std::string text = ViewText();
    const size_t newest = text.find(Utf8("2024-06-04 08:30:00\n  您本月已获赠10分钟免费通话。"));
    const size_t middle = text.find(Utf8("2024-06-03 10:00:00\n  欢迎使用Vonari！"));
    const size_t oldest = text.find(Utf8("2024-06-01 12:00:00\n  每日签到送话费，详情请见 \n"));
    ASSERT_NE(std::string::npos, newest) << text;
    ASSERT_NE(std::string::npos, middle) << text;
    ASSERT_NE(std::string::npos, oldest) << text;
    EXPECT_LT(newest, middle);
    EXPECT_LT(middle, oldest);
    // The address from "http" to "html" is a link, the rest runs on after it.
    EXPECT_NE(std::string::npos, text.find(Utf8("http://localhost:8090/vonari/qitagongn-174.html 欢迎参加。\n")));
    EXPECT_TRUE(IsLink("http://localhost:8090/vonari/qitagongn-174.html"));
    EXPECT_FALSE(Snapshot(Messages()->GetSafeHwnd())["state"]["welcomeShown"].asBool());
    // Where the window stands: beside the main window, whole on the screen.
    CRect placed;
    Messages()->GetWindowRect(&placed);
    ExpectBesideTheMainWindow();
    EXPECT_EQ(508, placed.Width());
    EXPECT_EQ(433, placed.Height());
    SaveShotIfAsked(Messages()->GetSafeHwnd(), "system-messages");
    // Opening again without new messages changes nothing.
    ClickMessagesButton(KNSysMsgDialog::HideButton);
    EXPECT_FALSE(Messages()->IsWindowVisible());
    ClickTab(KNMainDialog::ContactTab);
    ClickOpenIcon();
    EXPECT_TRUE(Messages()->IsWindowVisible());
    EXPECT_EQ(text, ViewText());
}

TEST_F(SystemMessagesTest, WithoutMessagesTheWelcomeShowsAndClearingWaitsForRealOnes) {
    ASSERT_TRUE(Services().AddFault(R"({"party":"account","path":"/Application/vonari/sysmsg.jsp","mode":"not_json"})"));
    LogInPolled(kEmpty, kEmptyPassword);
    EXPECT_EQ(0, Main()->UnreadCount());
    EXPECT_EQ("0", Entries(ContactTree())[0].status);  // the poll wrote its count
    ClickOpenIcon();
    ASSERT_TRUE(Messages()->IsWindowVisible());
    const std::string welcome = ViewText();
    EXPECT_EQ(0u, welcome.find(Utf8("感谢使用Vonari\n下载手机客户端，同步通讯录，可以下载通讯录到电脑客户端，随时随地打电话\n"
                                    "微信公众账号：VonariPhone\nVonari官网：")))
        << welcome;
    // The addresses are the service's settings: here, pages of the web
    // site stand-in.
    const ServiceSettings& service = ServiceSettings::Get();
    const std::string site = service.siteAddress.GetString();
    ASSERT_FALSE(site.empty());
    for (const CString& address :
         {service.siteAddress, service.forumAddress, service.sinaWeiboAddress, service.tencentWeiboAddress}) {
        EXPECT_TRUE(IsLink(address.GetString())) << address.GetString();
    }
    EXPECT_NE(std::string::npos, welcome.find(Utf8("腾讯微博：") + site + "weibo/tencent/\n"));
    // The clear button leaves the welcome text alone.
    ClickMessagesButton(KNSysMsgDialog::ClearButton);
    EXPECT_EQ(welcome, ViewText());

    // A real message arrives at the next poll.
    ASSERT_TRUE(Services().ClearFaults());
    ASSERT_EQ(200, Services().Post("/state/messages", Utf8(R"({"number":"13700137000","messages":[
        {"publish_time":"2024-07-01 09:00:00","msg_body":"新消息"}]})")));
    Inside(Main()).AccountWorkers()->Stop();
    ASSERT_TRUE(Inside(Main()).AccountWorkers()->StartSysMsgPoll());
    ASSERT_TRUE(PumpUntil([&] { return Main()->UnreadCount() == 2; }, 20000));  // with the broadcast one
    ClickOpenIcon();
    EXPECT_NE(std::string::npos, ViewText().find(Utf8("  新消息\n")));
    ClickMessagesButton(KNSysMsgDialog::ClearButton);
    EXPECT_EQ("", ViewText());
    EXPECT_TRUE(Stored(kEmpty).empty());
    // The next opening without new messages greets again.
    ClickMessagesButton(KNSysMsgDialog::HideButton);
    ClickTab(KNMainDialog::ContactTab);
    ClickOpenIcon();
    EXPECT_EQ(welcome, ViewText());
}

TEST_F(SystemMessagesTest, TwoMessagesOfOneSecondAreBothKeptAndShown) {
    ASSERT_EQ(200, Services().Post("/state/messages", Utf8(R"({"number":"13700137000","messages":[
        {"publish_time":"2024-07-01 09:00:00","msg_body":"第一条"},
        {"publish_time":"2024-07-01 09:00:00","msg_body":"第二条"}]})")));
    LogInPolled(kEmpty, kEmptyPassword);
    EXPECT_EQ(3, Main()->UnreadCount());
    const std::vector<SysMsg> stored = Stored(kEmpty);
    ASSERT_EQ(3u, stored.size());
    // The stored ones join the pending ones only where time and text differ.
    ClickOpenIcon();
    const std::string text = ViewText();
    const size_t first = text.find(Utf8("  第一条"));
    const size_t second = text.find(Utf8("  第二条"));
    ASSERT_NE(std::string::npos, first) << text;
    ASSERT_NE(std::string::npos, second) << text;
    EXPECT_EQ(text.rfind(Utf8("  第一条")), first);  // each once
    EXPECT_EQ(text.rfind(Utf8("  第二条")), second);
}

TEST_F(SystemMessagesTest, ADoubleClickOpensWithoutTheStoredMessages) {
    // Messages a former session stored.
    {
        ContactDatabase db;
        db.Open(DatabasePath(kEmpty).c_str());
        db.AddSysMsg("旧消息", "2024-01-01 10:00:00");
    }
    ASSERT_TRUE(Services().AddFault(R"({"party":"account","path":"/Application/vonari/sysmsg.jsp","mode":"empty"})"));
    LogInPolled(kEmpty, kEmptyPassword);
    ::PostMessageA(ContactTree(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 10));
    PumpPending();
    ASSERT_TRUE(Messages()->IsWindowVisible());
    EXPECT_FALSE(Messages()->AreMessagesLoaded());
    EXPECT_EQ(std::string::npos, ViewText().find(Utf8("旧消息")));
    // The open icon loads them.
    ClickMessagesButton(KNSysMsgDialog::HideButton);
    ClickTab(KNMainDialog::ContactTab);
    ClickOpenIcon();
    EXPECT_NE(std::string::npos, ViewText().find(Utf8("  旧消息")));
}

TEST_F(SystemMessagesTest, AnotherAccountSeesNoneOfTheFirstOnesMessages) {
    LogInPolled(kRich, kRichPassword);
    ASSERT_EQ(3, Main()->UnreadCount());
    ClickOpenIcon();
    ASSERT_NE(std::string::npos, ViewText().find(Utf8("欢迎使用Vonari！")));
    LogOut();
    EXPECT_FALSE(Messages()->IsWindowVisible());
    EXPECT_EQ(0, Main()->UnreadCount());
    EXPECT_EQ("", ViewText());

    // The second account's own message, and nothing of the first's.
    ASSERT_EQ(200, Services().Post("/state/messages", Utf8(R"({"number":"13900139000","messages":[
        {"publish_time":"2024-07-02 10:00:00","msg_body":"你好"}]})")));
    ASSERT_TRUE(LogIn(kSingle, kSinglePassword));
    ClickTab(KNMainDialog::ContactTab);
    EXPECT_EQ(2, Main()->UnreadCount());  // with the broadcast one
    ClickOpenIcon();
    const std::string text = ViewText();
    EXPECT_NE(std::string::npos, text.find(Utf8("  你好")));
    EXPECT_EQ(std::string::npos, text.find(Utf8("欢迎使用Vonari！")));
    EXPECT_EQ(std::string::npos, text.find(Utf8("您本月已获赠")));
    EXPECT_TRUE(Stored(kSingle).size() == 2u);
    EXPECT_EQ(3u, Stored(kRich).size());
}

TEST_F(SystemMessagesTest, TheWindowOpensOnTheScreenBesideTheMainWindowWhereverThatStands) {
    LogInPolled(kRich, kRichPassword);
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    CRect main;
    Main()->GetWindowRect(&main);
    const struct {
        const char* name;
        int left;
    } cases[] = {{"at the left edge", work.left}, {"at the right edge", work.right - main.Width()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Main()->SetWindowPos(nullptr, c.left, work.top + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        PumpPending();
        ClickTab(KNMainDialog::ContactTab);
        ClickOpenIcon();
        ASSERT_TRUE(Messages()->IsWindowVisible());
        ExpectBesideTheMainWindow();
        SaveShotIfAsked(::GetDesktopWindow(), c.left == work.left ? "system-messages-left" : "system-messages-right");
        ClickMessagesButton(KNSysMsgDialog::HideButton);
    }
}

TEST_F(SystemMessagesTest, AVeryLongMessageIsStoredAndShownCutWithAMark) {
    const std::string huge(3 * 1024 * 1024, 'x');
    const std::string body = "{\"number\":\"13700137000\",\"messages\":[{\"publish_time\":"
                             "\"2024-07-01 09:00:00\",\"msg_body\":\"" + huge + "\"}]}";
    ASSERT_EQ(200, Services().Post("/state/messages", body));
    LogInPolled(kEmpty, kEmptyPassword);
    bool found = false;
    for (const SysMsg& m : Stored(kEmpty)) {
        if (m.message[0] != 'x') continue;
        found = true;
        EXPECT_LE(m.message.GetLength(), SysMsg::kMaxStoredBytes + 64);
        EXPECT_NE(-1, m.message.Find("已截断"));
    }
    EXPECT_TRUE(found);
    ClickOpenIcon();
    ASSERT_TRUE(Messages()->IsWindowVisible());
    const std::string text = ViewText();
    EXPECT_LT(text.size(), static_cast<size_t>(SysMsg::kMaxShownBytes + 4096));
    EXPECT_NE(std::string::npos, text.find(Utf8("……（消息过长，未全部显示）")));
}

TEST_F(SystemMessagesTest, ManyStoredMessagesOpenAtOnceWithTheNewestUpToTheShownTotal) {
    ASSERT_TRUE(Services().AddFault(R"({"party":"account","path":"/Application/vonari/sysmsg.jsp","mode":"empty"})"));
    const struct {
        int stored;
        int letters;  // 0: a sentence of 27 Chinese characters
        bool allShown;
    } cases[] = {{80, 0, true}, {1000, 0, false}, {80, 4000, false}, {1000, 4000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " of " << c.letters);
        StoreMessages(kEmpty, c.stored, c.letters);
        LogInPolled(kEmpty, kEmptyPassword);
        SelectRow(0);
        CRect client;
        ::GetClientRect(ContactTree(), &client);
        const DWORD clicked = ::GetTickCount();
        ClickTree(ContactTree(), client.right - 20, 30);
        const DWORD opened = ::GetTickCount() - clicked;
        ASSERT_TRUE(Messages()->IsWindowVisible());
        std::printf("[ measure  ] %d stored messages (%s) open in %lu ms\n", c.stored,
                    c.letters > 0 ? "4,000 letters" : "a sentence", static_cast<unsigned long>(opened));
        // The shown total lays out in about a second, well within this also on
        // a loaded machine; all of 80 unbroken messages took over ten.
        EXPECT_LT(opened, 8000u);
        const std::string text = ViewText();
        char newest[32];
        std::snprintf(newest, sizeof newest, "No.%04d ", c.stored - 1);
        EXPECT_EQ(text.find("No."), text.find(newest)) << "the newest is not the first shown";
        // As UTF-8, where a Chinese character takes three bytes, not two.
        EXPECT_LE(text.size(), static_cast<size_t>(KNSysMsgDialog::kMaxShownTotalBytes) * 2);
        if (c.allShown) {
            EXPECT_EQ(c.stored, Messages()->ShownMessageCount());
        } else {
            EXPECT_LT(Messages()->ShownMessageCount(), c.stored);
            EXPECT_EQ(std::string::npos, text.find("No.0000 ")) << "the oldest is shown";
        }
        // What is stored stays stored.
        EXPECT_EQ(static_cast<size_t>(c.stored), Stored(kEmpty).size());
        LogOut();
    }
}
