// The owner-painted tree: filling, clicks and double-clicks as a user makes
// them, the rows each entry is painted in, and the records' bookkeeping.
#include "ControlsTestSupport.h"

#include "Kestrin.UI.Controls/IKNContactTreeOwner.h"
#include "Kestrin.UI.Controls/IKNGroupTreeOwner.h"
#include "Kestrin.UI.Controls/IKNHistoryTreeOwner.h"
#include "Kestrin.UI.Controls/IKNMemberPickerTreeOwner.h"
#include "Kestrin.UI.Controls/KNTreeCtrl.h"
#include "skin/SkinManager.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

using Kestrin::Data::KNUser;
using Kestrin::Data::KNUserTeam;
using namespace Kestrin::UI::Controls;

namespace {

const int kRow = 30;
const COLORREF kRowColour = RGB(0, 200, 0);
const COLORREF kHighlight = RGB(0xFF, 0xF0, 0xDF);

// Pages of the main window, as far as the tree reaches them.
class HistoryPage : public CWnd, public IKNHistoryTreeOwner {
public:
    void DialFromTree(const CString& number) override { calls.push_back("dial " + std::string(number)); }
    std::vector<std::string> calls;
};

class ContactPage : public CWnd, public IKNContactTreeOwner {
public:
    void DialFromTree(const CString& number) override { calls.push_back("dial " + std::string(number)); }
    void OpenSystemMessages(_KNTreeItemInfo* info, HTREEITEM item) override {
        calls.push_back("messages " + std::string(info->user->number));
        opened = item;
    }
    std::vector<std::string> calls;
    HTREEITEM opened = nullptr;
};

class GroupPage : public CWnd, public IKNGroupTreeOwner {
public:
    void LoadConferenceGroup(const CString& name) override { calls.push_back("load " + std::string(name)); }
    bool IsConferenceWindowVisible() override { return visible; }
    void InvalidateConferenceWindow() override { calls.push_back("repaint"); }
    void ShowConferencePanel() override { calls.push_back("show"); }
    std::vector<std::string> calls;
    bool visible = false;
};

class PickerPage : public CWnd, public IKNMemberPickerTreeOwner {
public:
    void AddSelectedMember() override { calls.push_back("add"); }
    std::vector<std::string> calls;
};

KNUser Entry(const char* number, const char* name, const char* status = "", CWnd* owner = nullptr,
             int rowMode = 1) {
    KNUser u;
    u.number = number;
    u.displayName = name;
    u.statusText = status;
    u.owner = owner;
    u.rowMode = rowMode;
    return u;
}

class KNTreeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_SHOWSELALWAYS, CRect(10, 10, 310, 310), &host, 1087));
        tree.ApplySkin(Kestrin::UI::SkinManager::Instance()->GetSkinInfo());
        tree.SetItemHeight(kRow);
        tree.m_rowColor = kRowColour;
        PumpPending();
    }
    void Fill(int style, std::vector<KNUser> entries, bool singleHeight = false) {
        tree.m_style = style;
        tree.m_singleHeight = singleHeight;
        tree.AddTeam(KNUserTeam("0", "我的好友"));
        for (const KNUser& u : entries) tree.AddUser("0", u);
        PumpPending();
    }
    // A user's click in the row'th row of the list.
    void ClickRow(int row) { PostClick(tree.GetSafeHwnd(), 150, row * kRow + kRow / 2); }
    void DoubleClickRow(int row) { PostDoubleClick(tree.GetSafeHwnd(), 150, row * kRow + kRow / 2); }
    COLORREF Pixel(int x, int y) {
        WindowPicture shot(tree.GetSafeHwnd());
        return shot.PixelAt(x, y);
    }
    _KNTreeItemInfo* RecordNamed(const char* name) {
        for (auto& r : tree.m_records) {
            if (r->user && r->user->displayName == name) return r.get();
        }
        return nullptr;
    }
    // What the rows show, top to bottom, read from the probe.
    std::string Rows() {
        const std::string probe = ProbeOf(tree.GetSafeHwnd());
        const size_t at = probe.find("\"rows\":");
        return at == std::string::npos ? std::string() : probe.substr(at);
    }
    // Every record's item is alive and leads back to it.
    void ExpectNoDanglingItem() {
        for (auto& r : tree.m_records) {
            ASSERT_NE(r->item, nullptr);
            EXPECT_EQ(tree.RecordOf(r->item), r.get());
        }
    }

    TestHost host{420, 360};
    KNTreeCtrl tree;
};

TEST_F(KNTreeCtrlTest, EachEntryShowsInTheRowBeforeItAndNoRowIsLeftBlank) {
    Fill(KNTreeCtrl::Contacts, {Entry("1001", "甲"), Entry("1002", "乙"), Entry("1003", "丙")});
    // The group node's row shows 甲, 甲's row 乙, 乙's row 丙.
    const std::string rows = Rows();
    const size_t a = rows.find(Utf8("甲")), b = rows.find(Utf8("乙")), c = rows.find(Utf8("丙"));
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(rows.find("\"rect\":[0,0,"), std::string::npos);
    // 丙's own row, the last, is painted too (plain), not left blank.
    EXPECT_EQ(Pixel(5, 3 * kRow + 15), kRowColour);
    EXPECT_EQ(Pixel(5, 4 * kRow + 15), RGB(255, 255, 255));  // below the items

    // A click in the group node's row selects and highlights 甲.
    ClickRow(0);
    ASSERT_NE(RecordNamed("甲"), nullptr);
    EXPECT_EQ(tree.GetSelectedItem(), RecordNamed("甲")->item);
    EXPECT_EQ(Pixel(150, 5), kHighlight);
    EXPECT_EQ(Pixel(150, kRow + 5), kRowColour);
    EXPECT_TRUE(tree.m_clicked);
    EXPECT_EQ(tree.m_lastClick, CPoint(150, 15));
}

TEST_F(KNTreeCtrlTest, HeightsAndOpenGroupsAreSetByFillingAndClickingNotByPainting) {
    // Hidden: nothing paints, so whatever changes was done by the fill or
    // the click itself.
    tree.ShowWindow(SW_HIDE);
    Fill(KNTreeCtrl::Contacts, {Entry("1001", "甲"), Entry("1002", "乙")});
    HTREEITEM group = tree.GetRootItem();
    EXPECT_TRUE(tree.GetItemState(group, TVIS_EXPANDED) & TVIS_EXPANDED);
    ClickRow(0);
    EXPECT_EQ(tree.GetItemIntegral(RecordNamed("甲")->item), 2);
    ClickRow(1);
    EXPECT_EQ(tree.GetItemIntegral(RecordNamed("乙")->item), 2);
    EXPECT_EQ(tree.GetItemIntegral(RecordNamed("甲")->item), 1);
}

TEST_F(KNTreeCtrlTest, AClickedEntrysHeightFollowsStyleAndFlag) {
    struct Case {
        int style;
        bool singleHeight;
        int rowMode;
        int integral;
    };
    const Case cases[] = {
        {KNTreeCtrl::Contacts, false, 1, 2},    {KNTreeCtrl::Contacts, true, 1, 1},
        {KNTreeCtrl::CallRecords, false, 2, 3}, {KNTreeCtrl::CallGroups, false, 1, 1},
        {KNTreeCtrl::MemberPicker, false, 1, 1},
    };
    for (const Case& c : cases) {
        tree.RemoveAll();
        Fill(c.style, {Entry("1", "一", "", nullptr, c.rowMode), Entry("2", "二")}, c.singleHeight);
        ClickRow(0);
        EXPECT_EQ(tree.GetItemIntegral(RecordNamed("一")->item), c.integral) << c.style << c.singleHeight;
    }
}

TEST_F(KNTreeCtrlTest, ConferenceMembersToggleOnlyWhileNoConferenceRuns) {
    Fill(KNTreeCtrl::ConferenceMembers,
         {Entry("13800000000", "本机号码", "0"), Entry("1001", "张三", "0"), Entry("1002", "李四", "talking")});
    auto status = [&](const char* name) { return std::string(RecordNamed(name)->user->statusText); };
    ClickRow(1);  // shows 张三
    EXPECT_EQ(status("张三"), "1");
    EXPECT_EQ(Pixel(150, kRow + 10), kHighlight);
    ClickRow(1);
    EXPECT_EQ(status("张三"), "0");
    ClickRow(2);  // 李四: any other status becomes "0"
    EXPECT_EQ(status("李四"), "0");
    ClickRow(0);  // the own entry stays as it is
    EXPECT_EQ(status("本机号码"), "0");
    tree.m_conferenceRunning = true;
    ClickRow(1);
    EXPECT_EQ(status("张三"), "0");
}

TEST_F(KNTreeCtrlTest, ADoubleClickReachesOnlyAPageOfTheExpectedKind) {
    HistoryPage history;
    ContactPage contacts;
    GroupPage groups;
    PickerPage picker;
    struct Case {
        int style;
        CWnd* owner;
        const char* name;
        bool visible;
        std::vector<std::string> expected;
        std::vector<std::string>* calls;
    };
    const Case cases[] = {
        {KNTreeCtrl::CallRecords, &history, "甲", false, {"dial 1001"}, &history.calls},
        {KNTreeCtrl::Contacts, &contacts, "甲", false, {"dial 1001"}, &contacts.calls},
        {KNTreeCtrl::Contacts, &contacts, "Vonari小秘书", false, {"messages 1001"}, &contacts.calls},
        {KNTreeCtrl::CallGroups, &groups, "家人(3)", false, {"load 家人", "show"}, &groups.calls},
        {KNTreeCtrl::CallGroups, &groups, "同事", true, {"load 同事", "repaint"}, &groups.calls},
        {KNTreeCtrl::MemberPicker, &picker, "甲", false, {"add"}, &picker.calls},
        // Pages of another kind hear nothing.
        {KNTreeCtrl::Contacts, &history, "甲", false, {}, &history.calls},
        {KNTreeCtrl::CallRecords, &contacts, "甲", false, {}, &contacts.calls},
        {KNTreeCtrl::CallGroups, &picker, "家人(3)", false, {}, &picker.calls},
        {KNTreeCtrl::MemberPicker, &groups, "甲", false, {}, &groups.calls},
        {KNTreeCtrl::Contacts, nullptr, "甲", false, {}, &contacts.calls},
    };
    for (const Case& c : cases) {
        tree.RemoveAll();
        history.calls.clear();
        contacts.calls.clear();
        groups.calls.clear();
        picker.calls.clear();
        groups.visible = c.visible;
        Fill(c.style, {Entry("1001", c.name, "3", c.owner), Entry("1002", "乙", "", c.owner)});
        DoubleClickRow(0);
        EXPECT_EQ(*c.calls, c.expected) << c.style << " " << c.name;
        if (c.name == std::string("Vonari小秘书") && c.owner == &contacts) {
            EXPECT_EQ(contacts.opened, RecordNamed("Vonari小秘书")->item);
        }
        // The tree's own double-click never leaves the group closed.
        EXPECT_TRUE(tree.GetItemState(tree.GetRootItem(), TVIS_EXPANDED) & TVIS_EXPANDED);
    }
    // Below the items: nothing at all.
    contacts.calls.clear();
    DoubleClickRow(8);
    EXPECT_TRUE(contacts.calls.empty());
}

TEST_F(KNTreeCtrlTest, RemovingRecordsNeverLeavesAnItemOnAFreedOne) {
    Fill(KNTreeCtrl::Contacts, {Entry("1", "一"), Entry("2", "二"), Entry("3", "三")});
    tree.AddTeam(KNUserTeam("9", "陌生人"));
    tree.AddUser("9", Entry("4", "四"));
    ASSERT_EQ(tree.m_records.size(), 6u);
    ExpectNoDanglingItem();

    tree.RemoveUser("2");
    tree.RemoveUser("nobody");
    EXPECT_EQ(tree.m_records.size(), 5u);
    EXPECT_EQ(tree.GetCount(), 5u);
    ExpectNoDanglingItem();

    // Children go with their records; the group nodes stay.
    tree.RemoveAllChildren();
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(tree.m_records.size(), 2u);
    ExpectNoDanglingItem();
    tree.RemoveAllUsers();  // what the windows call next: nothing left to do
    EXPECT_EQ(tree.m_records.size(), 2u);

    // An item deleted by a window takes its record along.
    tree.AddUser("0", Entry("5", "五"));
    tree.DeleteItem(RecordNamed("五")->item);
    EXPECT_EQ(RecordNamed("五"), nullptr);
    ExpectNoDanglingItem();

    // A group node removed takes its entries' records too.
    tree.AddUser("9", Entry("6", "六"));
    tree.RemoveAllTeams();
    EXPECT_TRUE(tree.m_records.empty());
    EXPECT_EQ(tree.GetCount(), 0u);

    Fill(KNTreeCtrl::Contacts, {Entry("1", "一"), Entry("2", "二")});
    tree.RemoveAll();
    EXPECT_TRUE(tree.m_records.empty());
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.m_expandIcon, nullptr);
    // Painting and clicking the empty control does nothing.
    ClickRow(0);
    DoubleClickRow(0);
    EXPECT_EQ(Pixel(150, 15), RGB(255, 255, 255));
}

TEST_F(KNTreeCtrlTest, ARecordAWindowErasedItselfIsNeverTouched) {
    Fill(KNTreeCtrl::Contacts, {Entry("1", "一"), Entry("2", "二"), Entry("3", "三")});
    // The windows walk and erase the records themselves.
    auto& records = tree.m_records;
    records.erase(std::find_if(records.begin(), records.end(),
                               [](const auto& r) { return r->user && r->user->displayName == "二"; }));
    EXPECT_EQ(Rows().find(Utf8("二")), std::string::npos);
    ClickRow(0);
    ClickRow(1);
    DoubleClickRow(1);
    Pixel(150, 45);
    EXPECT_EQ(tree.m_records.size(), 3u);
}

TEST_F(KNTreeCtrlTest, TheFindRuleIsExactAndIgnoresEmptyKeys) {
    Fill(KNTreeCtrl::Contacts, {Entry("A1", "大写"), Entry("", "无号码")});
    tree.AddUser("nope", Entry("x", "无组"));
    EXPECT_EQ(RecordNamed("无组"), nullptr);
    struct Case {
        const char* number;
        bool found;
    };
    for (const Case& c : {Case{"A1", true}, Case{"a1", false}, Case{"A", false}, Case{"", false}}) {
        EXPECT_EQ(tree.FindUser(c.number) != nullptr, c.found) << c.number;
        EXPECT_EQ(tree.IsUserAbsent(c.number), !c.found) << c.number;
        EXPECT_EQ(tree.LacksUser(c.number), !c.found) << c.number;
    }
    EXPECT_STREQ(tree.FindUser("A1")->teamKey, "0");
    EXPECT_TRUE(tree.IsTeamItem(tree.GetRootItem()));
    EXPECT_FALSE(tree.IsTeamItem(RecordNamed("大写")->item));
    EXPECT_EQ(tree.SendMessage(KNTreeCtrl::kRepaintItem, reinterpret_cast<WPARAM>(tree.GetRootItem())), 1);
}

TEST_F(KNTreeCtrlTest, ARefillFromAnotherThreadRunsOnTheWindowsThreadInOrder) {
    Fill(KNTreeCtrl::Contacts, {Entry("1", "一"), Entry("2", "二")});
#ifdef NDEBUG
    // Called there, it is refused: nothing done there, nothing carried over.
    std::thread stray([&] {
        tree.RemoveAllUsers();
        tree.AddUser("0", Entry("99", "联系人99"));
        tree.RemoveUser("1");
        tree.AddTeam(KNUserTeam("9", "别组"));
        tree.RemoveAll();
    });
    stray.join();
    ASSERT_TRUE(PumpQueued());
    EXPECT_EQ(tree.m_records.size(), 3u);
    EXPECT_NE(tree.FindUser("1"), nullptr);
#endif
    // Handed over as workers do, it runs here, in order.
    const CWndLife life(&tree);
    std::thread sync([&, life] {
        AfxRunOnUiThreadFor(life, [&] { tree.RemoveAllUsers(); });
        for (int i = 0; i < 40; ++i) {
            const std::string n = std::to_string(100 + i);
            AfxRunOnUiThreadFor(life, [&, n] { tree.AddUser("0", Entry(n.c_str(), ("联系人" + n).c_str())); });
        }
        AfxRunOnUiThreadFor(life, [&] { tree.RemoveUser("105"); });
    });
    sync.join();
    EXPECT_EQ(tree.m_records.size(), 3u);
    ASSERT_TRUE(PumpQueued());
    EXPECT_EQ(tree.m_records.size(), 40u);
    EXPECT_EQ(tree.FindUser("105"), nullptr);
    EXPECT_STREQ(tree.m_records[1]->user->number, "100");
    EXPECT_STREQ(tree.m_records.back()->user->number, "139");
    ExpectNoDanglingItem();
}

// Runs the work on another thread while this one, the user-interface thread,
// waits for it without pumping, as a window that joins its worker does. A
// worker that needed this thread meanwhile would never finish: after a
// generous bound the test fails and pumps, so the worker can end.
template <class T>
T AskedFromAnotherThread(std::function<T()> work) {
    std::packaged_task<T()> task(std::move(work));
    std::future<T> answer = task.get_future();
    std::thread worker(std::move(task));
    const bool prompt = answer.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(prompt) << "the other thread waited for the user-interface thread";
    if (!prompt) PumpUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 600000);
    worker.join();
    return answer.get();
}

TEST_F(KNTreeCtrlTest, AnotherThreadLearnsWhichNumbersAreThereWithoutWaitingOrAPointer) {
    Fill(KNTreeCtrl::Contacts, {Entry("1", "一"), Entry("2", "二"), Entry("3", "三"), Entry("", "无号码")});
    tree.RemoveUser("2");
    struct Case {
        const char* number;
        bool present;
    };
    const std::vector<Case> cases = {{"1", true}, {"2", false}, {"3", true}, {"", false}, {"4", false}};
    struct Answer {
        bool has, absent, lacks, pointer;
    };
    const std::vector<Answer> answers = AskedFromAnotherThread<std::vector<Answer>>([&] {
        std::vector<Answer> out;
        for (const Case& c : cases) {
            out.push_back({tree.HasUser(c.number), tree.IsUserAbsent(c.number), tree.LacksUser(c.number),
                           tree.FindUser(c.number) != nullptr});
        }
        return out;
    });
    ASSERT_EQ(answers.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(answers[i].has, cases[i].present) << cases[i].number;
        EXPECT_EQ(answers[i].absent, !cases[i].present) << cases[i].number;
        EXPECT_EQ(answers[i].lacks, !cases[i].present) << cases[i].number;
        EXPECT_FALSE(answers[i].pointer) << "a pointer into the records crossed threads: " << cases[i].number;
    }
    // The user-interface thread still gets the record itself.
    ASSERT_NE(tree.FindUser("1"), nullptr);
    EXPECT_EQ(tree.FindUser("1")->displayName, CString("一"));
}

TEST_F(KNTreeCtrlTest, AnotherThreadSeesWhatTheListHoldsAfterEachChange) {
    Fill(KNTreeCtrl::Contacts, {Entry("1", "一"), Entry("2", "二"), Entry("3", "三")});
    auto seen = [&](const char* number) {
        return AskedFromAnotherThread<bool>([&] { return tree.HasUser(number); });
    };
    // A change handed over from that thread counts once it ran here.
    const CWndLife life(&tree);
    EXPECT_FALSE(AskedFromAnotherThread<bool>([&] {
        AfxRunOnUiThreadFor(life, [&] { tree.AddUser("0", Entry("5", "五")); });
        return tree.HasUser("5");
    }));
    PumpPending();
    EXPECT_TRUE(seen("5"));
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::pair<const char*, bool>> after;
    };
    const Step steps[] = {
        {"a window deletes an item", [&] { tree.DeleteItem(RecordNamed("二")->item); }, {{"2", false}, {"1", true}}},
        {"a window erases a record and the list is painted",
         [&] {
             auto& records = tree.m_records;
             records.erase(std::find_if(records.begin(), records.end(),
                                        [](const auto& r) { return r->user && r->user->number == "3"; }));
             Pixel(5, 5);
         },
         {{"3", false}, {"1", true}}},
        {"the entries are refilled",
         [&] {
             tree.RemoveAllUsers();
             tree.AddUser("0", Entry("7", "七"));
         },
         {{"1", false}, {"5", false}, {"7", true}}},
        {"the children go", [&] { tree.RemoveAllChildren(); }, {{"7", false}}},
        {"an entry comes back and everything goes",
         [&] {
             tree.AddUser("0", Entry("8", "八"));
             tree.RemoveAll();
         },
         {{"8", false}}},
    };
    for (const Step& step : steps) {
        step.change();
        for (const auto& expected : step.after) {
            EXPECT_EQ(seen(expected.first), expected.second) << step.what << ": " << expected.first;
        }
    }
}

TEST_F(KNTreeCtrlTest, TheGeneralPainterMarksChildlessGroupsByTheClickCount) {
    TempDir dir("tree");
    ASSERT_TRUE(WriteWholeFile(dir.file("expand.ico"), SolidIconFile(16, RGB(255, 0, 0))));
    ASSERT_TRUE(WriteWholeFile(dir.file("collapse.ico"), SolidIconFile(16, RGB(0, 0, 255))));
    Kestrin::UI::SkinInfo skin;
    skin.TreeImagesExpandIcon = dir.file("expand.ico").c_str();
    skin.TreeImagesCollapseIcon = dir.file("collapse.ico").c_str();
    tree.ApplySkin(&skin);
    tree.SetItemHeight(kRow);
    EXPECT_EQ(tree.GetItemHeight(), kRow);
    tree.m_style = 9;
    tree.AddTeam(KNUserTeam("a", "甲组"));
    tree.AddTeam(KNUserTeam("b", "乙组"));
    PumpPending();
    EXPECT_EQ(Pixel(8, kRow + 10), RGB(255, 0, 0));  // not selected: expand
    ClickRow(0);  // the row shows 乙组 after 甲组
    EXPECT_EQ(tree.m_groupClicks, 2);
    EXPECT_EQ(Pixel(8, kRow + 10), RGB(0, 0, 255));  // selected, even count: collapse
    EXPECT_EQ(Pixel(8, 10), RGB(255, 0, 0));
}

}  // namespace

namespace {

// Counts the messages that name an item other than the group node: the
// common control finds each item so named by a walk over all its items.
class ItemCountingTree : public KNTreeCtrl {
public:
    HTREEITEM group = nullptr;
    int namedEntries = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        HTREEITEM named = nullptr;
        switch (message) {
        case TVM_SETITEMA:
        case TVM_SETITEMW:
        case TVM_GETITEMA:
        case TVM_GETITEMW:
            named = reinterpret_cast<TVITEMA*>(lParam)->hItem;
            break;
        case TVM_GETITEMSTATE:
            named = reinterpret_cast<HTREEITEM>(wParam);
            break;
        case TVM_EXPAND:
        case TVM_SELECTITEM:
        case TVM_ENSUREVISIBLE:
            named = reinterpret_cast<HTREEITEM>(lParam);
            break;
        default:
            break;
        }
        if (named != nullptr && named != group) ++namedEntries;
        return KNTreeCtrl::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST(KNTreeCtrlFill, AddingAnEntryNamesNoItemButItsGroup) {
    TestHost host{420, 360};
    ItemCountingTree tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | TVS_SHOWSELALWAYS, CRect(10, 10, 310, 310), &host, 1087));
    tree.SetItemHeight(kRow);
    for (int style : {int(KNTreeCtrl::Contacts), int(KNTreeCtrl::CallRecords), 9}) {
        tree.RemoveAll();
        tree.m_style = style;
        tree.AddTeam(KNUserTeam("0", "已选"));
        tree.group = tree.GetRootItem();
        tree.namedEntries = 0;
        for (int i = 0; i < 50; ++i) tree.AddUser("0", Entry(std::to_string(1000 + i).c_str(), "张三"));
        EXPECT_EQ(tree.namedEntries, 0) << "style " << style;
        // Each item still leads to its own record.
        ASSERT_EQ(tree.m_records.size(), 51u);
        for (auto& r : tree.m_records) EXPECT_EQ(tree.RecordOf(r->item), r.get());
    }
}

// ---- a long list's tree: items for the lines on screen only ----------------

namespace {

// What a user sees of a tree and what its owner learns: the entries the rows
// show top to bottom, the selected entry, the scroll bar, the page's calls.
struct Seen {
    std::vector<std::string> rows;
    std::string selected;
    int firstLine = 0;
    int position = 0, range = 0, page = 0;
    bool bar = false;
    std::vector<std::string> calls;
    bool operator==(const Seen& o) const {
        return rows == o.rows && selected == o.selected && firstLine == o.firstLine && position == o.position &&
               range == o.range && page == o.page && bar == o.bar && calls == o.calls;
    }
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    out << "rows [";
    for (const std::string& r : s.rows) out << r << " ";
    out << "] selected " << s.selected << ", first line " << s.firstLine << ", bar " << s.bar << " " << s.position
        << "/" << s.range << " page " << s.page << ", calls [";
    for (const std::string& c : s.calls) out << c << " ";
    return out << "]";
}

Seen SeenOf(KNTreeCtrl& tree, const ContactPage& page) {
    Seen seen;
    const std::string probe = ProbeOf(tree.GetSafeHwnd());
    // The rows on screen: the whole tree lists those below it too.
    CRect client;
    tree.GetClientRect(&client);
    for (size_t at = probe.find("\"rect\":[", probe.find("\"rows\":")); at != std::string::npos;
         at = probe.find("\"rect\":[", at + 1)) {
        int l = 0, t = 0, r = 0, b = 0;
        std::sscanf(probe.c_str() + at + 8, "%d,%d,%d,%d", &l, &t, &r, &b);
        const size_t shows = probe.find("\"shows\":\"", at) + 9;
        if (t < client.bottom) seen.rows.push_back(probe.substr(shows, probe.find('"', shows) - shows));
    }
    _KNTreeItemInfo* selected = tree.SelectedRecord();
    seen.selected = selected == nullptr ? "" : selected->user ? std::string(selected->user->number) : "group";
    seen.firstLine = tree.FirstLineInView();
    seen.bar = (tree.GetStyle() & WS_VSCROLL) != 0;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (seen.bar && ::GetScrollInfo(tree.GetSafeHwnd(), SB_VERT, &info)) {
        seen.position = info.nPos;
        seen.range = info.nMax;
        seen.page = static_cast<int>(info.nPage);
    }
    seen.calls = page.calls;
    return seen;
}

}  // namespace

TEST_F(KNTreeCtrlTest, ALongListHoldsItemsForTheLinesOnScreenAndAnswersAsTheWholeTree) {
    // The same 40 entries in a tree that holds them all and in one that
    // holds the lines on screen; a user's every move must give the same.
    TestHost otherHost{420, 360};
    KNTreeCtrl whole;
    ASSERT_TRUE(whole.Create(WS_CHILD | WS_VISIBLE | TVS_SHOWSELALWAYS, CRect(10, 10, 310, 310), &otherHost, 1087));
    whole.ApplySkin(Kestrin::UI::SkinManager::Instance()->GetSkinInfo());
    whole.m_rowColor = kRowColour;
    ContactPage wholePage, linesPage;
    KNTreeCtrl* trees[2] = {&whole, &tree};
    ContactPage* pages[2] = {&wholePage, &linesPage};
    tree.HoldOnlyLinesOnScreen();
    for (int t = 0; t < 2; ++t) {
        trees[t]->SetItemHeight(kRow);
        trees[t]->m_style = KNTreeCtrl::Contacts;
        trees[t]->m_singleHeight = true;
        trees[t]->AddTeam(KNUserTeam("0", "已选"));
        for (int i = 0; i < 40; ++i) {
            trees[t]->AddUser("0", Entry(std::to_string(1000 + i).c_str(), ("n" + std::to_string(i)).c_str(), "",
                                         pages[t]));
        }
    }
    PumpPending();
    // Ten rows on screen: the group node, the ten lines and the one below.
    EXPECT_LE(tree.GetCount(), 12u);
    EXPECT_EQ(tree.m_records.size(), 41u);

    auto wheel = [](HWND h, int notches) {
        ::PostMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA * notches), MAKELPARAM(100, 100));
        PumpPending();
    };
    auto bar = [](HWND h, int code) {
        ::PostMessageA(h, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
        PumpPending();
    };
    struct Step {
        const char* what;
        std::function<void(HWND)> act;
    };
    const Step steps[] = {
        {"Down with nothing selected", [](HWND h) { PostKey(h, VK_DOWN); }},
        {"a click in the fourth row", [](HWND h) { PostClick(h, 150, 3 * kRow + kRow / 2); PumpPending(); }},
        {"Down twelve times",
         [](HWND h) {
             for (int i = 0; i < 12; ++i) PostKey(h, VK_DOWN);
         }},
        {"Up", [](HWND h) { PostKey(h, VK_UP); }},
        {"a click in the last row", [](HWND h) { PostClick(h, 150, 9 * kRow + kRow / 2); PumpPending(); }},
        {"the wheel down two notches", [&](HWND h) { wheel(h, 2); }},
        {"the wheel up one notch", [&](HWND h) { wheel(h, -1); }},
        {"the bar a line down", [&](HWND h) { bar(h, SB_LINEDOWN); }},
        {"the bar a page down", [&](HWND h) { bar(h, SB_PAGEDOWN); }},
        {"a double click in the third row",
         [](HWND h) { PostDoubleClick(h, 150, 2 * kRow + kRow / 2); PumpPending(); }},
        {"the bar to the bottom", [&](HWND h) { bar(h, SB_BOTTOM); }},
        {"a click in the first row", [](HWND h) { PostClick(h, 150, kRow / 2); PumpPending(); }},
        {"End", [](HWND h) { PostKey(h, VK_END); }},
        {"the bar a page up", [&](HWND h) { bar(h, SB_PAGEUP); }},
        {"Home", [](HWND h) { PostKey(h, VK_HOME); }},
        {"Down", [](HWND h) { PostKey(h, VK_DOWN); }},
        {"Page Down twice", [](HWND h) { PostKey(h, VK_NEXT); PostKey(h, VK_NEXT); }},
        {"Page Up", [](HWND h) { PostKey(h, VK_PRIOR); }},
        {"Page Down to the end", [](HWND h) { for (int i = 0; i < 4; ++i) PostKey(h, VK_NEXT); }},
        {"Page Up from the end", [](HWND h) { PostKey(h, VK_PRIOR); }},
    };
    EXPECT_EQ(SeenOf(whole, wholePage), SeenOf(tree, linesPage)) << "filled";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (int t = 0; t < 2; ++t) step.act(trees[t]->GetSafeHwnd());
        EXPECT_EQ(SeenOf(whole, wholePage), SeenOf(tree, linesPage));
        EXPECT_LE(tree.GetCount(), 12u);
    }
    // The pixels too.
    WindowPicture a(whole.GetSafeHwnd()), b(tree.GetSafeHwnd());
    for (int y = 5; y < 300; y += 10) {
        for (int x = 5; x < 280; x += 25) EXPECT_EQ(a.PixelAt(x, y), b.PixelAt(x, y)) << x << "," << y;
    }
}

TEST_F(KNTreeCtrlTest, ALongListsFillMakesItemsForTheScreenOnlyAndRemovesItsRecordsAsAWholeTree) {
    tree.HoldOnlyLinesOnScreen();
    ContactPage page;
    tree.m_style = KNTreeCtrl::Contacts;
    tree.SetRedraw(FALSE);
    tree.AddTeam(KNUserTeam("0", "已选"));
    for (int i = 0; i < 10000; ++i) tree.AddUser("0", Entry(std::to_string(100000 + i).c_str(), "张三", "", &page));
    tree.SetRedraw(TRUE);
    PumpPending();
    EXPECT_LE(tree.GetCount(), 12u);
    EXPECT_EQ(tree.m_records.size(), 10001u);
    // Another thread still finds an entry far below the screen.
    EXPECT_TRUE(std::async(std::launch::async, [&] { return tree.HasUser("109999"); }).get());
    // A selected entry far below is scrolled to and keeps its item there.
    _KNTreeItemInfo* deep = tree.m_records[9000].get();
    tree.SelectRecord(deep);
    ASSERT_NE(deep->item, nullptr);
    EXPECT_EQ(tree.GetSelectedItem(), deep->item);
    EXPECT_EQ(tree.RecordOf(deep->item), deep);
    EXPECT_LE(tree.GetCount(), 12u);
    // Removed off the screen or on it, the records and items stay paired.
    tree.RemoveRecord(tree.m_records[20].get());
    tree.RemoveRecord(deep);
    tree.RemoveUser("109998");
    PumpPending();
    EXPECT_EQ(tree.m_records.size(), 9998u);
    for (auto& r : tree.m_records) {
        if (r->item != nullptr) {
            EXPECT_EQ(tree.RecordOf(r->item), r.get());
        }
    }
    EXPECT_GE(tree.GetCount(), 11u);
    tree.RemoveAll();
    tree.DeleteAllItems();
    EXPECT_TRUE(tree.m_records.empty());
    EXPECT_EQ(tree.GetCount(), 0u);
}
