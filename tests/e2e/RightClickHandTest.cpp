// Right-clicks on the lists that offer a menu, by hand: the menu acts on the
// row under the pointer, whichever row was picked before, and a right-click
// on no row offers no menu.
#include "CallStory.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/KNCallInComeDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"

namespace {

using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::KNCallInComeDialog;
using Kestrin::UI::Dialogs::KNSearcherDialog;

const int kHistoryTree = 1090;
const int kGroupTree = 1094;

class RightClickHand : public CallStory {
protected:
    // The display name of the tree's selected entry; empty when none is.
    static std::string Selected(HWND tree) {
        const Json::Value snapshot = Probe(tree);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0 && r["selected"].asBool()) return r["name"].asString();
        }
        return std::string();
    }
    static bool Lists(HWND tree, const std::string& name) {
        const Json::Value snapshot = Probe(tree);
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0 && r["name"].asString() == Utf8(name)) return true;
        }
        return false;
    }
    static HWND OpenMenu(const ProgramRun& run) {
        return ShownTopWindow(run, [](HWND h) {
            char cls[32] = {};
            ::GetClassNameA(h, cls, sizeof cls);
            return std::string(cls) == "#32768";
        });
    }
    static HWND Editor(const ProgramRun& run) {
        return WindowWhere(run, [](const Json::Value& w) { return w["state"].isMember("oldGroupName"); });
    }
    // A contact's call declined by the incoming-call window's button: a row
    // of the call history.
    bool DeclineCallFrom(const ProgramRun& run, const char* caller, size_t rowsAfter) {
        CallFrom(caller);
        HWND incoming = nullptr;
        return WaitUntil([&] { return (incoming = IncomingWindow(run)) != nullptr; }) &&
               ClickIndexed(incoming, "button", KNCallInComeDialog::DeclineButton) &&
               WaitUntil([&] { return StoredCalls().size() == rowsAfter; });
    }
};

TEST_F(RightClickHand, TheMenuActsOnTheRowUnderThePointerAndNoRowOffersNone) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    ASSERT_TRUE(WaitUntil([&] { return StoredContactCount() == 8; })) << "the contacts were not synced";
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));
    // Two rows for the history page, the newest first.
    ASSERT_TRUE(DeclineCallFrom(*run, "13900139000", 1)) << "张伟's call";
    ASSERT_TRUE(DeclineCallFrom(*run, "13612345678", 2)) << "李娜's call";

    struct TreeCase {
        const char* tab;
        const char* pageMember;  // a member of the page's probe state
        int tree;
        const char* picked;   // the row clicked first
        const char* pointed;  // the row right-clicked then
        int menuItems;
        int fromBottom;           // the command chosen
        const char* editorField;  // what the contact editor then shows; null: the row goes
        const char* editorText;
        bool noRowBelow;  // the list leaves room below its rows
    };
    const TreeCase cases[] = {
        {"通讯录", "callRequests", CContact::IDC_TREE, "李娜", "刘洋", 5, 0, "nameText", "刘洋", false},
        {"通讯录", "callRequests", CContact::IDC_TREE, "陈静", "王芳", 5, 1, nullptr, nullptr, false},
        {"历史", "treeShown", kHistoryTree, "李娜", "张伟", 2, 0, "numberText", "13900139000", true},
        {"群呼", "refreshPending", kGroupTree, "家人(3)", "同事(4)", 3, 0, "oldGroupName", "同事", true},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(Utf8(c.tab) + ": " + Utf8(c.picked) + " picked, " + Utf8(c.pointed) + " right-clicked");
        ASSERT_TRUE(ClickCaptioned(main, "tab", c.tab));
        const char* member = c.pageMember;
        HWND page = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            page = ChildWhere(main, [member](const Json::Value& s) { return s.isMember(member); });
            return page != nullptr && ::IsWindowVisible(page);
        }));
        HWND tree = ::GetDlgItem(page, c.tree);
        ASSERT_NE(nullptr, tree);
        // The tab's press reloads the groups: their rows are rebuilt once more.
        ASSERT_TRUE(WaitUntil([&] {
            const Json::Value state = Probe(main)["state"];
            return !state["groupReloadRunning"].asBool() && !state["loginGroupReloadRunning"].asBool() &&
                   !Probe(page)["state"]["refreshPending"].asBool();
        }));
        POINT picked{}, pointed{};
        ASSERT_TRUE(RowOf(tree, c.picked, &picked));
        ASSERT_TRUE(ClickOn(tree, picked));
        ASSERT_TRUE(WaitUntil([&] { return Selected(tree) == Utf8(c.picked); })) << Selected(tree);

        ASSERT_TRUE(RowOf(tree, c.pointed, &pointed));
        ASSERT_TRUE(hand_.RightClick(pointed));
        ASSERT_TRUE(PickMenuItem(*run, c.menuItems, c.fromBottom)) << "no menu";
        if (c.editorField != nullptr) {
            HWND editor = nullptr;
            std::string shown;
            EXPECT_TRUE(WaitUntil([&] {
                editor = Editor(*run);
                shown = editor != nullptr ? Probe(editor)["state"][c.editorField].asString() : std::string();
                return shown == Utf8(c.editorText);
            })) << "the editor shows " << c.editorField << " \"" << shown << "\"";
            ASSERT_NE(nullptr, editor);
            EXPECT_EQ(Utf8(c.pointed), Selected(tree));
            ASSERT_TRUE(ClickIndexed(editor, "button", KNSearcherDialog::CancelButton));
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(editor); }));
        } else {
            EXPECT_TRUE(WaitUntil([&] { return !Lists(tree, c.pointed); })) << "the row right-clicked stays";
            EXPECT_TRUE(Lists(tree, c.picked)) << "the row picked before is gone";
            EXPECT_EQ(7u, StoredContactCount());
        }

        if (!c.noRowBelow) continue;
        // Below the rows: no menu. Then a key for the list; it moves the
        // selection only when no menu took it.
        const Json::Value rows = Probe(tree)["state"]["rows"];
        LONG bottom = 0;
        for (const Json::Value& r : rows) {
            if (!r["shows"].asString().empty()) bottom = std::max<LONG>(bottom, r["rect"][3].asInt());
        }
        RECT client{};
        ::GetClientRect(tree, &client);
        ASSERT_GT(client.bottom - bottom, 20) << "no room below the rows";
        POINT below{client.right / 2, (bottom + client.bottom) / 2};
        ::ClientToScreen(tree, &below);
        ASSERT_TRUE(hand_.RightClick(below));
        ASSERT_TRUE(hand_.Key("Up"));
        EXPECT_TRUE(WaitUntil([&] { return Selected(tree) != Utf8(c.pointed); }))
            << "the key did not reach the list: a menu is open";
        EXPECT_EQ(nullptr, OpenMenu(*run));
        if (OpenMenu(*run) != nullptr) {
            hand_.Key("Escape");
            WaitUntil([&] { return OpenMenu(*run) == nullptr; });
        }
    }
    ShootIfAsked("right-clicks", main);
    EXPECT_EQ(0, run->Close());
}

}  // namespace
