// A contact found by its pinyin and called from its entry: the far end
// answers, hears two keys and hangs up; the call is rated, and the history
// page shows it with its length and the number's home.
#include "CallStory.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include <commctrl.h>

#include <regex>

namespace {

using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNMainDialog;

const char kFriend[] = "13900139000";  // 张伟 among the demo account's contacts

POINT InTree(HWND tree, int x, int y) {
    POINT at{x, y};
    ::ClientToScreen(tree, &at);
    return at;
}

class ContactCall : public CallStory {
protected:
    // The contact entries a tree shows, as the probe names them.
    static std::vector<Json::Value> Entries(HWND tree) {
        std::vector<Json::Value> entries;
        const Json::Value snapshot = Probe(tree);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0) entries.push_back(r);
        }
        return entries;
    }
    // The text of the run's tip window shown now; empty when none shows.
    static std::string ShownTip(const ProgramRun& run) {
        std::string text;
        ShownTopWindow(run, [&](HWND h) {
            char name[32] = {};
            ::GetClassNameA(h, name, sizeof name);
            if (std::string(name) != TOOLTIPS_CLASSA) return false;
            char buffer[128] = {};
            DWORD_PTR copied = 0;
            if (!::SendMessageTimeoutA(h, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_BLOCK,
                                       5000, &copied) ||
                copied == 0) {
                return false;
            }
            text = buffer;
            return true;
        });
        return text;
    }
};

TEST_F(ContactCall, TheSelectedEntrysCallIconsSayWhichCallTheyPlace) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(ClickCaptioned(main, "tab", "通讯录"));
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        page = ChildWhere(main, [](const Json::Value& s) { return s.isMember("callRequests"); });
        return page != nullptr && Probe(page)["state"]["contacts"].asInt() == 8;
    })) << "the synced contacts are not listed";
    HWND tree = ::GetDlgItem(page, CContact::IDC_TREE);
    ASSERT_TRUE(TypeInto(::GetDlgItem(page, CContact::IDC_SEARCH), "zhangw"));
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<Json::Value> e = Entries(tree);
        return e.size() == 1 && e[0]["name"].asString() == Utf8("张伟");
    }));
    // 张伟 uses the service too: his entry shows both icons once picked.
    ASSERT_TRUE(hand_.Click(InTree(tree, 60, 10)));
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<Json::Value> e = Entries(tree);
        return e.size() == 1 && e[0]["selected"].asBool();
    })) << "the click did not select the entry";
    RECT client{};
    ::GetClientRect(tree, &client);
    // The icons' middles, in the entry's 50-pixel row at the top; the tip
    // goes when the pointer leaves them for the name.
    const struct {
        const char* icon;
        int x;
        int y;
        const char* tip;
    } rests[] = {
        {"the blue icon", client.right - 21, 29, "直拨电话"},
        {"the green icon", client.right - 51, 29, "免费通话"},
        {"the name", 60, 25, ""},
    };
    for (const auto& rest : rests) {
        SCOPED_TRACE(rest.icon);
        ASSERT_TRUE(hand_.MoveTo(InTree(tree, rest.x, rest.y)));
        std::string shown;
        EXPECT_TRUE(WaitUntil([&] { return (shown = ShownTip(*run)) == rest.tip; }))
            << "the tip shows \"" << Utf8(shown.c_str()) << "\"";
    }
    EXPECT_EQ(0, Probe(page)["state"]["callRequests"].asInt()) << "resting on an icon placed a call";
    EXPECT_EQ(0, run->Close());
}

TEST_F(ContactCall, APinyinSearchCallsTheContactAndTheRatedCallLandsInTheHistory) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(ClickCaptioned(main, "tab", "通讯录"));
    HWND page = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        page = ChildWhere(main, [](const Json::Value& s) { return s.isMember("callRequests"); });
        return page != nullptr && Probe(page)["state"]["contacts"].asInt() == 8;
    })) << "the synced contacts are not listed";
    HWND tree = ::GetDlgItem(page, CContact::IDC_TREE);
    HWND search = ::GetDlgItem(page, CContact::IDC_SEARCH);
    ASSERT_NE(nullptr, tree);
    ASSERT_NE(nullptr, search);

    // Part of the name's spelling finds the one contact.
    ASSERT_TRUE(TypeInto(search, "zhangw"));
    std::vector<Json::Value> shown;
    ASSERT_TRUE(WaitUntil([&] {
        shown = Entries(tree);
        return shown.size() == 1 && shown[0]["name"].asString() == Utf8("张伟");
    })) << "the search did not narrow the list to 张伟 (" << shown.size() << " entries)";
    EXPECT_EQ(kFriend, shown[0]["number"].asString());

    // The entry is picked on its name, then its call icon is clicked.
    ASSERT_TRUE(hand_.Click(InTree(tree, 60, 10)));
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<Json::Value> e = Entries(tree);
        return e.size() == 1 && e[0]["selected"].asBool();
    })) << "the click did not select the entry";
    RECT client{};
    ::GetClientRect(tree, &client);
    ASSERT_TRUE(hand_.Click(InTree(tree, client.right - 20, 30)));
    ASSERT_TRUE(WaitUntil([&] { return Probe(page)["state"]["callRequests"].asInt() == 1; }))
        << "the call icon asked for no call";
    EXPECT_EQ("charged", Probe(page)["state"]["lastCallRoute"].asString());
    HWND pad = DialPad(main);
    ASSERT_NE(nullptr, pad);
    const Json::Value afterIcon = Probe(main)["state"];
    EXPECT_EQ(KNMainDialog::DialTab, afterIcon["selectedTab"].asInt()) << "the dial pad is not in front";
    EXPECT_EQ(kFriend, Probe(pad)["state"]["numberText"].asString());
    EXPECT_TRUE(afterIcon["inCall"].asBool()) << "the call icon placed no call";

    ASSERT_TRUE(WaitSipLog("invite", 1));
    EXPECT_EQ(std::string("93") + kFriend, SipLog("invite")[0]["dialled"].asString());
    EXPECT_EQ(Utf8("张伟"), PadLine(pad, "nameLine"));
    ASSERT_TRUE(WaitPadState(pad, "通话中...")) << PadLine(pad, "stateLine");

    // Two keys during the call reach the far end.
    ASSERT_TRUE(ClickPadKey(pad, CKeyBoard::Key5));
    ASSERT_TRUE(ClickPadKey(pad, CKeyBoard::Key8));
    ASSERT_TRUE(WaitUntil([&] { return SipLog("dtmf").size() >= 2; })) << "the keys did not reach the far end";
    EXPECT_EQ("5", SipLog("dtmf")[0]["digit"].asString());
    EXPECT_EQ("8", SipLog("dtmf")[1]["digit"].asString());
    // The far end hears them while the call's clock runs.
    ASSERT_TRUE(WaitUntil([&] { return PadLine(pad, "durationLine") >= "00:00:01"; }));

    const std::string id = CallWith(kFriend);
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(200, services_->Post("/sip/hangup", "{\"id\":\"" + id + "\"}"));
    ASSERT_TRUE(WaitPadState(pad, "通话结束！")) << PadLine(pad, "stateLine");
    ASSERT_TRUE(WaitSipLog("call_end", 1));
    const Json::Value end = SipLog("call_end")[0];
    EXPECT_EQ("58", end["digits"].asString());
    EXPECT_EQ("hung_up_by_far_end", end["how"].asString());

    // The rating offered after the call goes to the service.
    ASSERT_TRUE(ClickPadKey(pad, CKeyBoard::RatingGood));
    std::vector<Json::Value> reports;
    ASSERT_TRUE(WaitUntil([&] {
        reports = services_->RequestsFor("account", "/Application/vonari/cq.jsp");
        return !reports.empty();
    })) << "no rating reached the account service";
    const Json::Value report = reports[0]["body_json"];
    EXPECT_EQ(3, report["quality"].asInt());
    EXPECT_EQ(kDemo, report["clgnum"].asString());
    EXPECT_EQ(kFriend, report["cldnum"].asString());
    EXPECT_EQ(1, report["calltype"].asInt());
    EXPECT_GE(report["duration"].asInt(), 1);

    // The history page shows the call with its length and the number's home.
    ASSERT_TRUE(ClickCaptioned(main, "tab", "历史"));
    HWND history = nullptr;
    HWND list = nullptr;
    std::vector<Json::Value> rows;
    ASSERT_TRUE(WaitUntil([&] {
        history = ChildWhere(main, [](const Json::Value& s) { return s.isMember("treeShown"); });
        if (history == nullptr) return false;
        list = ChildWhere(history, [](const Json::Value& s) { return s["records"].isArray(); });
        rows = list != nullptr ? Entries(list) : std::vector<Json::Value>();
        return rows.size() == 1;
    })) << "the history page lists " << rows.size() << " calls";
    // The row shows its length once picked.
    ASSERT_TRUE(hand_.Click(InTree(list, 40, 10)));
    ASSERT_TRUE(WaitUntil([&] {
        rows = Entries(list);
        return rows.size() == 1 && rows[0]["selected"].asBool();
    })) << "the click did not pick the call";
    EXPECT_EQ(kFriend, rows[0]["number"].asString());
    EXPECT_EQ(Utf8("张伟"), rows[0]["name"].asString());
    const std::string length = rows[0]["caption4"].asString();
    EXPECT_TRUE(std::regex_search(length, std::regex(Utf8("呼出") + "([0-9]+" + Utf8("分") + ")?[0-9]+" + Utf8("秒"))))
        << length;
    const std::vector<userPhoneRecord> stored = StoredCalls();
    ASSERT_EQ(1u, stored.size());
    EXPECT_NE("00:00:00", std::string(stored[0].time.GetString()));
    EXPECT_FALSE(stored[0].area.IsEmpty()) << "no home location stored";
    EXPECT_EQ(Utf8(stored[0].area.GetString()), rows[0]["status"].asString());
    ShootIfAsked("history-after-call", main);
    EXPECT_EQ(0, run->Close());
}

}  // namespace
