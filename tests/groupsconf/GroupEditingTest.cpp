// Creating and renaming call groups as a user does: the page opens the
// contact editor in its group mode, a name is typed or pasted and saved by
// "确定" or Enter, the account service gets the request and the page's rows
// show what it then holds. Refusals and failed requests change nothing.
#include "GroupsConfFixture.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "core/KNAccountRequests.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Kestrin::UI::Dialogs::KNSearcherDialog;

const char kTester[] = "13600136000";
const char kTesterPassword[] = "222222";
const char kGroupPath[] = "/Application/vonari/confgroup.jsp";

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class GroupEditingTest : public GroupsConfTest {
protected:
    KNSearcherDialog* Editor() const { return Main()->ContactEditor(); }
    HWND NameEdit() const { return Inside(Editor()).NameEdit().GetSafeHwnd(); }

    void OpenForNewGroup() {
        ClickButton(Page()->GetSafeHwnd(), 0);
        ASSERT_TRUE(PumpUntil([this] { return Editor()->IsWindowVisible() != FALSE; })) << "no editor";
    }

    void OpenForRename(const char* row) {
        ASSERT_TRUE(ClickRow(PageTree(), Utf8(row))) << row;
        ChooseFromMenu(Utf8(row), 2);
        ASSERT_TRUE(PumpUntil([this] { return Editor()->IsWindowVisible() != FALSE; })) << "no editor";
        ASSERT_TRUE(Editor()->IsRenameMode());
    }

    // The name field's text replaced as a user does it: all of it selected,
    // then the new text pasted from the clipboard (Ctrl+V), or deleted.
    void EnterName(const char* gbk) {
        HWND edit = NameEdit();
        ::SetFocus(edit);
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
        if (*gbk == '\0') {
            PostKey(edit, VK_DELETE);
            PumpPending();
            return;
        }
        const int wide = ::MultiByteToWideChar(936, 0, gbk, -1, nullptr, 0);
        HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(wide) * sizeof(wchar_t));
        ASSERT_NE(nullptr, memory);
        ::MultiByteToWideChar(936, 0, gbk, -1, static_cast<wchar_t*>(::GlobalLock(memory)), wide);
        ::GlobalUnlock(memory);
        ASSERT_TRUE(::OpenClipboard(edit));
        ::EmptyClipboard();
        ::SetClipboardData(CF_UNICODETEXT, memory);
        ::CloseClipboard();
        ::PostMessageA(edit, WM_CHAR, 0x16, 1);
        PumpPending();
        ASSERT_EQ(std::string(gbk), std::string(Editor()->GetNameText()));
    }

    // "确定", or Enter in the name field.
    void Save(bool byEnter) {
        if (byEnter) {
            PostKey(NameEdit(), VK_RETURN);
            PumpPending();
        } else {
            const CRect r = Editor()->GetButton(KNSearcherDialog::OkButton).m_rect;
            ClickAt(Editor()->GetSafeHwnd(), r.CenterPoint().x, r.CenterPoint().y);
        }
        // The service's answer comes back through the worker.
        ASSERT_TRUE(WaitForGroupChange());
    }

    void Cancel() {
        const CRect r = Editor()->GetButton(KNSearcherDialog::CancelButton).m_rect;
        ClickAt(Editor()->GetSafeHwnd(), r.CenterPoint().x, r.CenterPoint().y);
        ASSERT_FALSE(Editor()->IsWindowVisible());
    }

    // A picture of the main window with the editor above it, for people to
    // look at (VONARI_SHOT_DIR).
    void ShotWithEditor(const char* name) {
        const char* dir = std::getenv("VONARI_SHOT_DIR");
        if (dir == nullptr || *dir == '\0') return;
        const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
        ::SetWindowPos(Main()->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, keep);
        ::SetWindowPos(Editor()->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, keep);
        ::RedrawWindow(Editor()->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        SaveShotIfAsked(Main()->GetSafeHwnd(), name);
    }

    bool WaitForRow(const char* row) {
        return PumpUntil([&] { return Contains(Names(PageTree()), Utf8(row)); }, 20000) && WaitForReload();
    }

    // The group the service holds under that identifier; null when none.
    Json::Value GroupOnService(const std::string& id) const {
        const Json::Value state = Services().GetJson(std::string("/state/account?number=") + kTester);
        for (const Json::Value& g : state["groups"]) {
            if (g["group_id"].asString() == id) return g;
        }
        return Json::Value();
    }

    // The service's groups as (identifier, name) texts, in its order.
    std::vector<std::string> ServiceGroups() const {
        std::vector<std::string> out;
        const Json::Value state = Services().GetJson(std::string("/state/account?number=") + kTester);
        for (const Json::Value& g : state["groups"]) {
            out.push_back(g["group_id"].asString() + "=" + g["group_name"].asString());
        }
        return out;
    }
};

TEST_F(GroupEditingTest, ANewGroupTypedInTheEditorIsMadeOnTheServiceAndShowsItsRow) {
    LogInAs(kTester, kTesterPassword);
    PressGroupTab();
    struct Case {
        const char* name;
        bool byEnter;
        const char* notice;  // null: saved
        const char* row;
    };
    const Case cases[] = {
        {"", false, "请输入群组名称！", nullptr},
        {"新组", false, nullptr, "新组(1)"},
        // Twenty bytes, the most a name may have, in letters and in characters.
        {"abcdefghijklmnopqrst", true, nullptr, "abcdefghijklmnopqrst(1)"},
        {"甲乙丙丁戊己庚辛壬癸", false, nullptr, "甲乙丙丁戊己庚辛壬癸(1)"},
        // One byte more: the last character lies across the limit.
        {"abcdefghijklmnopqrs中", false, "您输入的群组名称过长", nullptr},
        {"甲乙丙丁戊己庚辛壬癸子", true, "您输入的群组名称过长", nullptr},
        // The name of a group the account has.
        {"空组", false, "群组已存在", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> rowsBefore = Names(PageTree());
        const std::vector<std::string> groupsBefore = ServiceGroups();
        const size_t addsBefore = GroupRequests("add").size();
        OpenForNewGroup();
        EnterName(c.name);
        if (c.row != nullptr && std::string(c.name) == "新组") ShotWithEditor("group-editor-create");
        Save(c.byEnter);
        if (c.notice != nullptr) {
            EXPECT_TRUE(NoticeShown());
            EXPECT_EQ(c.notice, NoticeText());
            EXPECT_EQ(addsBefore, GroupRequests("add").size());
            EXPECT_EQ(groupsBefore, ServiceGroups());
            EXPECT_TRUE(WaitForReload());
            EXPECT_EQ(rowsBefore, Names(PageTree()));
            // A name refused before the request stays for mending, also
            // one the account has already.
            EXPECT_TRUE(Editor()->IsWindowVisible());
            EXPECT_EQ(std::string(c.name), std::string(Editor()->GetNameText()));
            HideNotice();
            Cancel();
            continue;
        }
        EXPECT_FALSE(Editor()->IsWindowVisible());
        EXPECT_EQ("", std::string(Editor()->GetNameText()));
        ASSERT_TRUE(WaitForRow(c.row));
        const std::vector<Json::Value> adds = GroupRequests("add");
        ASSERT_EQ(addsBefore + 1, adds.size());
        const Json::Value& sent = adds.back()["body_json"]["context"][0];
        EXPECT_EQ(Utf8(c.name), sent["group_name"].asString());
        EXPECT_EQ("private", sent["group_type"].asString());
        EXPECT_EQ(kTester, sent["user_number"].asString());
        EXPECT_EQ(0u, sent["member"].size());
        const std::string id = sent["group_id"].asString();
        EXPECT_EQ(36u, id.size());
        EXPECT_EQ(Utf8(c.name), GroupOnService(id)["group_name"].asString());
        // The new row is the new group's, at the end as the service lists it.
        const std::vector<TreeRow> rows = Rows(PageTree());
        ASSERT_EQ(rowsBefore.size() + 1, rows.size());
        EXPECT_EQ(Utf8(c.row), rows.back().name);
        EXPECT_EQ(id, rows.back().number);
        EXPECT_FALSE(NoticeShown());
    }
    SaveShotIfAsked(Main()->GetSafeHwnd(), "group-page-after-create");
}

TEST_F(GroupEditingTest, ARenameSendsTheGroupsIdentifierAndMembersAndTheRowShowsTheNewName) {
    LogInAs(kTester, kTesterPassword);
    PressGroupTab();
    struct Case {
        const char* row;
        const char* id;
        const char* newName;
        bool byEnter;
        const char* newRow;
        std::vector<std::string> phones;
    };
    const Case cases[] = {
        // One of two groups of one name: the other keeps it.
        {"同名组(3)", "same-name-b", "老同事", false, "老同事(3)", {"13533334444", "13612345678"}},
        // A name shown shortened, renamed to twenty bytes.
        {"一二三四五六七八九十...(4)", "eleven", "甲乙丙丁戊己庚辛壬癸", true, "甲乙丙丁戊己庚辛壬癸(4)",
         {"13511112222", "13533334444", "13612345678"}},
        {"老同学(高中)(2)", "bracket", "abc", false, "abc(2)", {"13798765432"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Json::Value stored = GroupOnService(c.id);
        ASSERT_TRUE(stored.isObject());
        const size_t updatesBefore = GroupRequests("update").size();
        OpenForRename(c.row);
        if (std::string(c.id) == "eleven") ShotWithEditor("group-editor-rename");
        EnterName(c.newName);
        Save(c.byEnter);
        EXPECT_FALSE(Editor()->IsWindowVisible());
        ASSERT_TRUE(WaitForRow(c.newRow));
        EXPECT_FALSE(Contains(Names(PageTree()), Utf8(c.row)));
        const std::vector<Json::Value> updates = GroupRequests("update");
        ASSERT_EQ(updatesBefore + 1, updates.size());
        const Json::Value& sent = updates.back()["body_json"]["context"][0];
        EXPECT_EQ(c.id, sent["group_id"].asString());
        EXPECT_EQ(Utf8(c.newName), sent["group_name"].asString());
        EXPECT_EQ(stored["group_type"].asString(), sent["group_type"].asString());
        std::vector<std::string> phones;
        for (const Json::Value& m : sent["member"]) phones.push_back(m["phone"].asString());
        EXPECT_EQ(c.phones, phones);
        const Json::Value now = GroupOnService(c.id);
        EXPECT_EQ(Utf8(c.newName), now["group_name"].asString());
        EXPECT_EQ(stored["member"], now["member"]);
        for (const TreeRow& row : Rows(PageTree())) {
            if (row.name == Utf8(c.newRow)) {
                EXPECT_EQ(c.id, row.number);
            }
        }
    }
    EXPECT_TRUE(Contains(Names(PageTree()), Utf8("同名组(2)")));
    EXPECT_FALSE(NoticeShown());
}

// Each opening of the rename box hands the keys to the name with all of it
// selected, ready to be typed over, whatever the caret did the time before.
TEST_F(GroupEditingTest, TheRenameBoxOffersTheWholeNameToTypeOverAtEveryOpening) {
    LogInAs(kTester, kTesterPassword);
    PressGroupTab();
    const char* const rows[] = {"空组(1)", "老同学(高中)(2)", "空组(1)"};
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE("opening " + std::to_string(i + 1) + ", " + Utf8(rows[i]));
        OpenForRename(rows[i]);
        EXPECT_EQ(NameEdit(), ::GetFocus()) << "the keys are not in the name";
        DWORD start = 0, end = 0;
        // In characters, as the wide forms count them.
        ::SendMessageW(NameEdit(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        wchar_t text[64] = {};
        const DWORD length = static_cast<DWORD>(::GetWindowTextW(NameEdit(), text, 64));
        EXPECT_GT(length, 0u);
        EXPECT_EQ(0u, start) << "selected " << start << ".." << end << " of " << length;
        EXPECT_EQ(length, end) << "selected " << start << ".." << end << " of " << length;
        // The caret left at the end, and the box closed without a change.
        PostKey(NameEdit(), VK_END);
        PumpPending();
        Cancel();
    }
    EXPECT_TRUE(GroupRequests("update").empty());
}

TEST_F(GroupEditingTest, ARenameToTheSameOrAnOverlongNameSendsNothing) {
    LogInAs(kTester, kTesterPassword);
    PressGroupTab();
    const std::vector<std::string> rows = Names(PageTree());
    // The same name, as the editor was opened with it: it hides, nothing sent.
    OpenForRename("空组(1)");
    EXPECT_EQ("空组", std::string(Editor()->GetNameText()));
    Save(false);
    EXPECT_FALSE(Editor()->IsWindowVisible());
    EXPECT_FALSE(NoticeShown());
    // A name one byte too long, its last character across the limit.
    OpenForRename("空组(1)");
    EnterName("abcdefghijklmnopqrs中");
    Save(true);
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ("您输入的群组名称过长", NoticeText());
    EXPECT_TRUE(Editor()->IsWindowVisible());
    EXPECT_TRUE(GroupRequests("update").empty());
    EXPECT_EQ(Utf8("空组"), GroupOnService("empty")["group_name"].asString());
    EXPECT_TRUE(WaitForReload());
    EXPECT_EQ(rows, Names(PageTree()));
}

TEST_F(GroupEditingTest, ARefusedOrFailedCreateOrRenameChangesNothingAndSaysWhy) {
    LogInAs(kTester, kTesterPassword);
    PressGroupTab();
    const std::vector<std::string> rows = Names(PageTree());
    const std::vector<std::string> groups = ServiceGroups();
    const std::string failure =
        Utf8("{\"party\":\"account\",\"path\":\"/Application/vonari/confgroup.jsp\",\"times\":1,"
             "\"mode\":\"failure_text\",\"text\":\"组群数量已达上限\"}");
    auto fault = [](const char* mode) {
        return std::string("{\"party\":\"account\",\"path\":\"") + kGroupPath + "\",\"times\":1,\"mode\":\"" + mode +
               "\"}";
    };
    struct Case {
        bool rename;
        std::string fault;
        const char* notice;
    };
    const Case cases[] = {
        {false, failure, "组群数量已达上限"}, {false, fault("close"), "网络不可用"},
        {false, fault("http500"), "网络不可用"}, {true, failure, "组群数量已达上限"},
        {true, fault("close"), "网络不可用"},   {true, fault("not_json"), "网络不可用"},
    };
    const size_t hiddenRows = Inside(Main()).GroupTree().m_records.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rename ? "rename " : "create ") + c.fault);
        ASSERT_TRUE(Services().AddFault(c.fault));
        if (c.rename) {
            OpenForRename("空组(1)");
        } else {
            OpenForNewGroup();
        }
        EnterName("新名字");
        Save(false);
        EXPECT_TRUE(NoticeShown());
        EXPECT_EQ(c.notice, NoticeText());
        EXPECT_EQ(groups, ServiceGroups());
        EXPECT_TRUE(WaitForReload());
        EXPECT_EQ(rows, Names(PageTree()));
        EXPECT_EQ(6u, Main()->Groups().size());
        EXPECT_EQ(hiddenRows, Inside(Main()).GroupTree().m_records.size());
        HideNotice();
    }
    // Deleted by another client of the account meanwhile: the service's own
    // refusal, and the row stays until the next refresh.
    KNAccountRequests other(Main()->AccountClient(), kTester);
    ASSERT_TRUE(other.DeleteGroup("empty"));
    OpenForRename("空组(1)");
    EnterName("新名字");
    Save(true);
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ("群组不存在", NoticeText());
    EXPECT_TRUE(GroupOnService("empty").isNull());
    EXPECT_TRUE(Contains(Names(PageTree()), Utf8("空组(1)")));
}

// A group created a second time while the first creation has not reached
// the page's list: on its way to the service, answered late, or answered
// with the reload after it still to come. The name is taken already, and
// the service holds one group of it.
TEST_F(GroupEditingTest, ANameOnItsWayToTheServiceIsTakenForASecondCreation) {
    LogInAs(kTester, kTesterPassword);
    PressGroupTab();
    struct Case {
        const char* name;
        const char* held;  // what waits while the second creation is made
        bool answered;     // the first creation, by then
    };
    const Case cases[] = {
        {"甲组", R"("operation":"add","mode":"delay","delay":300,"on_the_way":true)", false},
        {"乙组", R"("operation":"add","mode":"delay","delay":300)", false},
        {"丙组", R"("operation":"query","mode":"delay","delay":300)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        const size_t adds = GroupRequests("add").size();
        ASSERT_TRUE(Services().AddFault(std::string(R"({"party":"account","path":")") + kGroupPath +
                                        R"(","times":1,)" + c.held + "}"));
        for (int creation = 0; creation < 2; ++creation) {
            OpenForNewGroup();
            EnterName(c.name);
            const CRect ok = Editor()->GetButton(KNSearcherDialog::OkButton).m_rect;
            ClickAt(Editor()->GetSafeHwnd(), ok.CenterPoint().x, ok.CenterPoint().y);
            if (creation == 0 && c.answered) {
                ASSERT_TRUE(WaitForGroupChange());
                ASSERT_TRUE(PumpUntil([this] { return Main()->IsGroupReloadRunning(); }));
            }
        }
        EXPECT_TRUE(NoticeShown());
        EXPECT_EQ("群组已存在", NoticeText());
        EXPECT_TRUE(Editor()->IsWindowVisible());
        HideNotice();
        Cancel();
        ASSERT_TRUE(Services().ClearFaults("account"));
        ASSERT_TRUE(WaitForGroupChange());
        ASSERT_TRUE(WaitForRow((std::string(c.name) + "(1)").c_str()));
        EXPECT_EQ(adds + 1, GroupRequests("add").size());
        size_t named = 0;
        for (const std::string& group : ServiceGroups()) {
            if (group.substr(group.find('=') + 1) == Utf8(c.name)) ++named;
        }
        EXPECT_EQ(1u, named);
        const std::vector<std::string> rows = Names(PageTree());
        EXPECT_EQ(1, std::count(rows.begin(), rows.end(), Utf8(std::string(c.name) + "(1)")));
    }
}

}  // namespace
