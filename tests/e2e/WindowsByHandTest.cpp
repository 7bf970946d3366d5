// Windows other than the dial pad under a real hand: quick clicks on the
// conference window's member rows.
#include "CallStory.h"

#include "Kestrin.UI.Dialogs/KNCallFriendGroupDialog.h"

#include <map>

namespace {

using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;

const char kLi[] = "13612345678";    // 李娜
const char kWang[] = "13798765432";  // 王芳
const int kGroupPageTree = 1094;

bool HasChildId(const Json::Value& snapshot, int id) {
    for (const Json::Value& child : snapshot["children"]) {
        if (child["id"].asInt() == id || HasChildId(child, id)) return true;
    }
    return false;
}

class WindowsByHand : public CallStory {
protected:
    // The row of the tree that shows the name, on the screen; false when none does.
    static bool RowOf(HWND tree, const std::string& name, POINT* at) {
        Json::Value row;
        if (!WaitUntil([&] {
                const Json::Value snapshot = Probe(tree);
                for (const Json::Value& r : snapshot["state"]["rows"]) {
                    if (r["shows"].asString() == Utf8(name)) row = r;
                }
                return row.isObject();
            })) {
            return false;
        }
        *at = OnScreen(tree, row["rect"]);
        return true;
    }
    // Number -> status text of a tree's entries.
    static std::map<std::string, std::string> States(HWND tree) {
        std::map<std::string, std::string> states;
        const Json::Value snapshot = Probe(tree);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0) states[r["number"].asString()] = r["status"].asString();
        }
        return states;
    }
    // The conference window with the group 家人, opened by hand from the
    // call-group page; its member tree, or null.
    HWND OpenFamilyGroup(const ProgramRun& run, HWND main) {
        if (!ClickCaptioned(main, "tab", "群呼")) {
            ADD_FAILURE() << "no tab 群呼";
            return nullptr;
        }
        HWND pageTree = nullptr;
        if (!WaitUntil([&] {
                return (pageTree = FoundIn(Probe(main), [](const Json::Value& w) {
                            return w["id"].asInt() == kGroupPageTree && w["visible"].asBool();
                        })) != nullptr;
            })) {
            ADD_FAILURE() << "no call-group page";
            return nullptr;
        }
        POINT row{};
        if (!RowOf(pageTree, "家人(3)", &row) || !ClickOn(pageTree, row, true)) {
            ADD_FAILURE() << "no row of the group 家人";
            return nullptr;
        }
        HWND window = nullptr;
        if (!WaitUntil([&] {
                return (window = WindowWhere(run, [](const Json::Value& w) {
                            return HasChildId(w, KNCallFriendGroupDialog::IDC_MEMBER_TREE);
                        })) != nullptr;
            }) ||
            !OnScreenWhole(window)) {
            return nullptr;
        }
        return ::GetDlgItem(window, KNCallFriendGroupDialog::IDC_MEMBER_TREE);
    }
};

TEST_F(WindowsByHand, QuickClicksOnAConferenceMemberRowAreEveryOneAClick) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    HWND members = OpenFamilyGroup(*run, main);
    ASSERT_NE(nullptr, members) << "no conference window for 家人";
    const std::map<std::string, std::string> loaded{{kDemo, "1"}, {kLi, "1"}, {kWang, "1"}};
    ASSERT_TRUE(WaitUntil([&] { return States(members) == loaded; }));
    ShootIfAsked("conference-rows-before", ::GetParent(members));

    // Each step ends with one click on 王芳's row, so once her row has
    // changed, the clicks on 李娜's row before it have been handled too.
    struct Step {
        int clicksOnLi;
        const char* li;
        const char* wang;
    };
    const Step steps[] = {{2, "1", "0"}, {3, "0", "1"}, {4, "0", "0"}, {1, "1", "1"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.clicksOnLi << " quick clicks on 李娜");
        POINT li{}, wang{};
        ASSERT_TRUE(RowOf(members, "李娜", &li));
        ASSERT_TRUE(RowOf(members, "王芳", &wang));
        for (int left = s.clicksOnLi; left > 0; left -= 2) {
            ASSERT_TRUE(left >= 2 ? hand_.DoubleClick(li) : hand_.Click(li));
        }
        ASSERT_TRUE(hand_.Click(wang));
        std::map<std::string, std::string> shown;
        ASSERT_TRUE(WaitUntil([&] { return (shown = States(members))[kWang] == s.wang; })) << shown[kWang];
        EXPECT_EQ(s.li, shown[kLi]);
        EXPECT_EQ("1", shown[kDemo]);
    }
    ShootIfAsked("conference-rows-after", ::GetParent(members));
    EXPECT_EQ(0, run->Close());
}

}  // namespace
