// A group's member saves against an account service that holds its answers:
// the saves of two groups never take each other's place, a refused one is
// kept for its group, and a rename made while edits wait is the name they
// are saved under. A group's changes reach the service one after another,
// each once the one before it is answered.
#include "ConferenceFixture.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"

namespace {

using Kestrin::UI::Dialogs::KNSearcherDialog;

const char kFamilyId[] = "6f1c2a10-2b7e-11ef-8a01-080027a1b2c3";     // 家人: 李娜, 王芳
const char kColleaguesId[] = "6f1c2a11-2b7e-11ef-8a01-080027a1b2c3";  // 同事: 张伟, 杨磊, 赵敏
const char kZhang[] = "13900139000";
const char kYang[] = "15011112222";

class GroupSavesTest : public ConferenceReopenTest {
protected:
    // The group the service holds under that identifier.
    Json::Value ServiceGroup(const std::string& id) const {
        const Json::Value state = Services().GetJson(std::string("/state/account?number=") + kDemo);
        for (const Json::Value& g : state["groups"]) {
            if (g["group_id"].asString() == id) return g;
        }
        return Json::Value();
    }
    std::vector<std::string> ServiceMembers(const std::string& id) const {
        std::vector<std::string> phones;
        const Json::Value group = ServiceGroup(id);
        for (const Json::Value& m : group["member"]) phones.push_back(m["phone"].asString());
        return phones;
    }
    // The page's row of a group, by its identifier.
    std::string PageRow(const std::string& id) {
        for (const TreeRow& row : Rows(PageTree())) {
            if (row.number == id) return row.name;
        }
        return std::string();
    }
    void Open(const std::string& id) { Reopen(PageRow(id)); }
    // The members of these names clicked off, the others removed.
    void KeepOnly(const std::vector<const char*>& names) {
        for (const char* name : names) ASSERT_TRUE(ClickRow(MemberTree(), Utf8(name))) << name;
        ClickButton(Window(), KNCallFriendGroupDialog::RemoveButton);
    }
    void Close() { ClickButton(Window(), KNCallFriendGroupDialog::CloseButton); }
    // Renamed from the page's menu and the editor, as the user does it.
    void RenameFromPage(const std::string& id, const char* newName) {
        const std::string row = PageRow(id);
        ASSERT_TRUE(ClickRow(PageTree(), row)) << row;
        ChooseFromMenu(row, 2);
        KNSearcherDialog* editor = Main()->ContactEditor();
        ASSERT_TRUE(PumpUntil([editor] { return editor->IsWindowVisible() != FALSE; }));
        ::SetWindowTextA(Inside(editor).NameEdit().GetSafeHwnd(), newName);
        const CRect ok = editor->GetButton(KNSearcherDialog::OkButton).m_rect;
        ClickAt(editor->GetSafeHwnd(), ok.CenterPoint().x, ok.CenterPoint().y);
    }
    std::vector<std::string> ListedMembers(const std::string& id) {
        std::vector<std::string> phones;
        for (const auto* group : Main()->Groups()) {
            if (std::string(group->group_id) != id) continue;
            for (const auto* member : group->members) phones.push_back(member->phone.GetString());
        }
        return phones;
    }
    bool WaitForUpdates(size_t count) {
        return PumpUntil([&] { return GroupRequests("update").size() == count; }, 15000) &&
               PumpUntil([this] { return !Conference()->IsSaving(); }, 15000);
    }
};

TEST_F(GroupSavesTest, ASaveOfOneGroupNeverTakesTheOtherGroupsPlace) {
    struct Case {
        const char* name;
        bool refuseFirst;  // 家人's first save is refused; else it is taken and a second waits behind it
    };
    const Case cases[] = {{"the first save refused", true}, {"a second save behind the first", false}};
    LogInAs(kDemo, kDemoPassword);
    PressGroupTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Services().ResetState();
        Main()->GroupsChanged();
        ASSERT_TRUE(WaitForReload());
        size_t updates = GroupRequests("update").size();

        Open(kFamilyId);
        if (c.refuseFirst) {
            KeepOnly({});
            HoldNextGroupRefusal();
        } else {
            KeepOnly({"李娜"});
            HoldNextGroupAnswer();
        }
        Close();
        ASSERT_TRUE(PumpUntil([&] { return GroupRequests("update").size() == updates + 1; }, 15000));
        ++updates;
        if (!c.refuseFirst) {
            // Opened again while its save waits: the rows being saved, changed again.
            Open(kFamilyId);
            ASSERT_EQ((std::vector<std::string>{kDemo, kLi}), Numbers());
            KeepOnly({"李娜"});
            Close();
            ++updates;
        }
        // Another group changed and closed while 家人's save waits.
        Open(kColleaguesId);
        KeepOnly({"张伟", "杨磊"});
        Close();
        ++updates;
        ReleaseHeldAnswer();
        ASSERT_TRUE(WaitForUpdates(updates));
        ASSERT_TRUE(WaitForReload());
        EXPECT_EQ((std::vector<std::string>{kZhang, kYang}), ServiceMembers(kColleaguesId));
        if (c.refuseFirst) {
            // The refusal is told, and 家人's edits wait for its next close.
            ASSERT_TRUE(PumpUntil([this] { return NoticeShown(); }, 15000));
            EXPECT_EQ("保存失败", NoticeText());
            HideNotice();
            EXPECT_EQ((std::vector<std::string>{kLi, kWang}), ServiceMembers(kFamilyId));
            Open(kFamilyId);
            EXPECT_EQ(std::vector<std::string>{kDemo}, Numbers());
            Close();
            ASSERT_TRUE(WaitForUpdates(updates + 1));
        } else {
            EXPECT_FALSE(NoticeShown());
        }
        EXPECT_TRUE(ServiceMembers(kFamilyId).empty());
        ASSERT_TRUE(WaitForReload());
    }
}

TEST_F(GroupSavesTest, EachGroupsSaveGoesOutAtOnceWhileAnothersAnswerIsHeld) {
    LogInAs(kDemo, kDemoPassword);
    PressGroupTab();
    const size_t updates = GroupRequests("update").size();
    Open(kFamilyId);
    KeepOnly({"李娜"});
    HoldNextGroupAnswer();
    Close();
    ASSERT_TRUE(PumpUntil([&] { return GroupRequests("update").size() == updates + 1; }, 15000));

    // 家人's answer is held: 同事's save goes out all the same, and is stored.
    Open(kColleaguesId);
    KeepOnly({"张伟"});
    Close();
    ASSERT_TRUE(PumpUntil([&] { return GroupRequests("update").size() == updates + 2; }, 15000))
        << "the second group's save waits for the first one's answer";
    ASSERT_TRUE(PumpUntil([this] { return ServiceMembers(kColleaguesId) == std::vector<std::string>{kZhang}; },
                          15000));
    EXPECT_TRUE(Conference()->IsSaving());

    // A logout now loses nothing the user saved: both saves reached the service.
    host_->Logout();
    PumpPending();
    ReleaseHeldAnswer();
    EXPECT_EQ(std::vector<std::string>{kLi}, ServiceMembers(kFamilyId));
    EXPECT_EQ(std::vector<std::string>{kZhang}, ServiceMembers(kColleaguesId));
}

TEST_F(GroupSavesTest, ARenameCarriesTheMembersLastSavedNotThoseOfTheLastReload) {
    struct Case {
        const char* name;
        const char* groupId;
        const char* kept;
        const char* keptNumber;
        bool holdSave;  // else the save is answered while a reload of the page waits
        const char* newName;
    };
    const Case cases[] = {{"a member save held", kFamilyId, "李娜", kLi, true, "亲人"},
                          {"a reload held after the save", kColleaguesId, "张伟", kZhang, false, "老同事"}};
    LogInAs(kDemo, kDemoPassword);
    PressGroupTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string row = PageRow(c.groupId);
        ASSERT_FALSE(row.empty());
        Open(c.groupId);
        KeepOnly({c.kept});
        HoldNextGroupAnswer();
        if (!c.holdSave) {
            // The held answer is the page reload's; the save is answered.
            Main()->GroupsChanged();
            ASSERT_TRUE(PumpUntil([this] { return Main()->IsGroupReloadRunning(); }, 15000));
        }
        const size_t updates = GroupRequests("update").size();
        Close();
        ASSERT_TRUE(PumpUntil([&] { return GroupRequests("update").size() == updates + 1; }, 15000));
        if (!c.holdSave) {
            ASSERT_TRUE(PumpUntil([this] { return !Conference()->IsSaving(); }, 15000));
            ASSERT_TRUE(Main()->IsGroupReloadRunning());
        }
        ASSERT_EQ(std::vector<std::string>{c.keptNumber}, ServiceMembers(c.groupId));

        // Renamed from the page, as the user does it, before the held answer comes;
        // its row counts the members kept by now.
        const std::string kept = PageRow(c.groupId);
        ASSERT_TRUE(ClickRow(PageTree(), kept));
        ChooseFromMenu(kept, 2);
        KNSearcherDialog* editor = Main()->ContactEditor();
        ASSERT_TRUE(PumpUntil([editor] { return editor->IsWindowVisible() != FALSE; }));
        ::SetWindowTextA(Inside(editor).NameEdit().GetSafeHwnd(), c.newName);
        const CRect ok = editor->GetButton(KNSearcherDialog::OkButton).m_rect;
        ClickAt(editor->GetSafeHwnd(), ok.CenterPoint().x, ok.CenterPoint().y);
        if (c.holdSave) {
            // The rename waits for the save's answer, and goes out after it:
            // the last update the service takes is the rename.
            ASSERT_TRUE(PumpUntil([editor] { return editor->IsWindowVisible() == FALSE; }));
            ASSERT_TRUE(Main()->IsGroupChangeRunning());
            ReleaseHeldAnswer();
        }
        ASSERT_TRUE(PumpUntil([&] { return GroupRequests("update").size() == updates + 2; }, 15000));
        const Json::Value sent = GroupRequests("update").back()["body_json"]["context"][0];
        EXPECT_EQ(Utf8(c.newName), sent["group_name"].asString());
        ASSERT_EQ(1u, sent["member"].size());
        EXPECT_EQ(c.keptNumber, sent["member"][0]["phone"].asString());

        ReleaseHeldAnswer();
        ASSERT_TRUE(WaitForGroupChange());
        ASSERT_TRUE(PumpUntil([this] { return !Conference()->IsSaving(); }, 15000));
        ASSERT_TRUE(WaitForReload());
        EXPECT_EQ(std::vector<std::string>{c.keptNumber}, ServiceMembers(c.groupId));
        EXPECT_EQ(Utf8(c.newName), ServiceGroup(c.groupId)["group_name"].asString());
    }
}

TEST_F(GroupSavesTest, MembersSavedAfterARenameGoOutUnderTheNewName) {
    struct Case {
        const char* groupId;
        bool hideAndReopen;  // else the window stays open through the rename
        const char* newName;
    };
    const Case cases[] = {{kFamilyId, true, "亲人"}, {kColleaguesId, false, "老同事"}};
    LogInAs(kDemo, kDemoPassword);
    PressGroupTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName);
        Open(c.groupId);
        KeepOnly({});
        if (c.hideAndReopen) ClickButton(Window(), KNCallFriendGroupDialog::HideButton);

        // Renamed from the page, as the user does it.
        const std::string row = PageRow(c.groupId);
        ASSERT_TRUE(ClickRow(PageTree(), row));
        ChooseFromMenu(row, 2);
        KNSearcherDialog* editor = Main()->ContactEditor();
        ASSERT_TRUE(PumpUntil([editor] { return editor->IsWindowVisible() != FALSE; }));
        ::SetWindowTextA(Inside(editor).NameEdit().GetSafeHwnd(), c.newName);
        const CRect ok = editor->GetButton(KNSearcherDialog::OkButton).m_rect;
        ClickAt(editor->GetSafeHwnd(), ok.CenterPoint().x, ok.CenterPoint().y);
        ASSERT_TRUE(WaitForGroupChange());
        ASSERT_TRUE(WaitForReload());
        ASSERT_EQ(Utf8(c.newName), ServiceGroup(c.groupId)["group_name"].asString());

        if (c.hideAndReopen) {
            Open(c.groupId);
            EXPECT_EQ(std::vector<std::string>{kDemo}, Numbers());
            EXPECT_EQ(c.newName, std::string(Conference()->GetGroupName()));
        }
        const size_t updates = GroupRequests("update").size();
        Close();
        ASSERT_TRUE(WaitForUpdates(updates + 1));
        const Json::Value context = GroupRequests("update").back()["body_json"]["context"][0];
        EXPECT_EQ(c.groupId, context["group_id"].asString());
        EXPECT_EQ(Utf8(c.newName), context["group_name"].asString());
        EXPECT_EQ(0u, context["member"].size());
        EXPECT_EQ(Utf8(c.newName), ServiceGroup(c.groupId)["group_name"].asString());
        ASSERT_TRUE(WaitForReload());
    }
}

TEST_F(GroupSavesTest, AMemberSaveSentWhileARenameWaitsGoesOutUnderTheNewName) {
    struct Case {
        const char* groupId;
        const char* kept;
        const char* keptNumber;
        const char* newName;
    };
    const Case cases[] = {{kFamilyId, "李娜", kLi, "亲人"}, {kColleaguesId, "张伟", kZhang, "老同事"}};
    LogInAs(kDemo, kDemoPassword);
    PressGroupTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName);
        Open(c.groupId);
        KeepOnly({c.kept});
        // The rename's answer is held while the members are saved.
        const size_t updates = GroupRequests("update").size();
        HoldNextGroupAnswer();
        ASSERT_NO_FATAL_FAILURE(RenameFromPage(c.groupId, c.newName));
        ASSERT_TRUE(PumpUntil([&] { return GroupRequests("update").size() == updates + 1; }, 15000));
        ASSERT_TRUE(Main()->IsGroupChangeRunning());
        Close();
        // The member save waits for the rename's answer, and goes out after
        // it: the last update the service takes is the save.
        ASSERT_TRUE(PumpUntil([this] { return Conference()->IsWindowVisible() == FALSE; }));
        ASSERT_TRUE(Conference()->IsSaving());
        ReleaseHeldAnswer();
        ASSERT_TRUE(PumpUntil([&] { return GroupRequests("update").size() == updates + 2; }, 15000));
        const Json::Value sent = GroupRequests("update").back()["body_json"]["context"][0];
        EXPECT_EQ(Utf8(c.newName), sent["group_name"].asString());
        ASSERT_EQ(1u, sent["member"].size());
        EXPECT_EQ(c.keptNumber, sent["member"][0]["phone"].asString());

        ReleaseHeldAnswer();
        ASSERT_TRUE(WaitForGroupChange());
        ASSERT_TRUE(PumpUntil([this] { return !Conference()->IsSaving(); }, 15000));
        ASSERT_TRUE(WaitForReload());
        EXPECT_EQ(Utf8(c.newName), ServiceGroup(c.groupId)["group_name"].asString());
        EXPECT_EQ(std::vector<std::string>{c.keptNumber}, ServiceMembers(c.groupId));
        EXPECT_EQ(Utf8(c.newName) + "(2)", PageRow(c.groupId));
    }
}

// The page's reload asked, and its answer held, before a save of the group
// is answered: the answer, older than the save, brings back nothing the save
// changed, and the page keeps showing what was saved.
TEST_F(GroupSavesTest, AReloadAskedBeforeASaveAndAnsweredAfterItKeepsWhatWasSaved) {
    struct Case {
        const char* name;
        const char* groupId;
        bool rename;  // else the members are saved
        std::string row;
    };
    const Case cases[] = {{"members saved", kFamilyId, false, Utf8("家人(2)")},
                          {"renamed", kColleaguesId, true, Utf8("老同事(4)")}};
    LogInAs(kDemo, kDemoPassword);
    PressGroupTab();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A rename keeps the members; the save keeps 李娜 alone.
        const std::vector<std::string> members =
            c.rename ? ListedMembers(c.groupId) : std::vector<std::string>{kLi};
        if (!c.rename) {
            Open(c.groupId);
            KeepOnly({"李娜"});
        }
        const size_t queries = GroupRequests("query").size();
        HoldNextGroupAnswer();
        Main()->GroupsChanged();
        ASSERT_TRUE(PumpUntil([&] { return GroupRequests("query").size() == queries + 1; }, 15000));
        ASSERT_TRUE(Main()->IsGroupReloadRunning());
        if (c.rename) {
            ASSERT_NO_FATAL_FAILURE(RenameFromPage(c.groupId, "老同事"));
            ASSERT_TRUE(WaitForGroupChange());
        } else {
            const size_t updates = GroupRequests("update").size();
            Close();
            ASSERT_TRUE(PumpUntil([&] { return GroupRequests("update").size() == updates + 1; }, 15000));
            ASSERT_TRUE(PumpUntil([this] { return !Conference()->IsSaving(); }, 15000));
            ASSERT_EQ(members, ListedMembers(c.groupId));
        }
        ASSERT_TRUE(Main()->IsGroupReloadRunning());

        // The held answer comes; the reload the change asked for afterwards
        // is held in its turn, so what the page shows now is the old answer's.
        ReleaseHeldAnswer();
        HoldNextGroupAnswer();
        ASSERT_TRUE(PumpUntil([&] { return GroupRequests("query").size() == queries + 2; }, 15000))
            << "no reload followed the held one";
        EXPECT_EQ(c.row, PageRow(c.groupId));
        EXPECT_EQ(members, ListedMembers(c.groupId));
        if (!c.rename) {
            Open(c.groupId);
            EXPECT_EQ((std::vector<std::string>{kDemo, kLi}), Numbers());
            ClickButton(Window(), KNCallFriendGroupDialog::HideButton);
        }
        ReleaseHeldAnswer();
        ASSERT_TRUE(WaitForReload());
        EXPECT_EQ(c.row, PageRow(c.groupId));
    }
}

}  // namespace

namespace {

// A save whose answer is a refusal, or is lost on its way back, whether the
// service took the members or not: the notice says so, and the page shows
// the group as the service holds it, not the rows the window sent.
TEST_F(GroupSavesTest, AfterASaveNotAnsweredAsTakenThePageShowsWhatTheServiceHolds) {
    struct Case {
        const char* name;
        const char* fault;  // the save's answer
        const char* notice;
        std::vector<std::string> membersAfter;  // on the service
        const char* rowAfter;
    };
    const Case cases[] = {
        {"refused", R"("mode":"failure_text","text":"保存失败")", "保存失败", {kLi, kWang}, "家人(3)"},
        {"not taken, the connection dropped", R"("mode":"close")", "网络不可用", {kLi, kWang}, "家人(3)"},
        {"not taken, cut short", R"("mode":"cut")", "网络不可用", {kLi, kWang}, "家人(3)"},
        {"not taken, a reply that is not JSON", R"("mode":"not_json")", "网络不可用", {kLi, kWang}, "家人(3)"},
        {"not taken, an empty reply", R"("mode":"empty")", "网络不可用", {kLi, kWang}, "家人(3)"},
        {"not taken, a server error", R"("mode":"http500")", "网络不可用", {kLi, kWang}, "家人(3)"},
        {"taken, the connection dropped", R"("mode":"close","process":true)", "网络不可用", {kLi}, "家人(2)"},
        {"taken, a reply that is not JSON", R"("mode":"not_json","process":true)", "网络不可用", {kLi}, "家人(2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogInAs(kDemo, kDemoPassword);
        PressGroupTab();
        ASSERT_TRUE(Services().AddFault(Utf8(std::string(R"({"party":"account","path":"/Application/vonari/confgroup.jsp",)") +
                                             R"("operation":"update","times":1,)" + c.fault + "}")));
        // 王芳 removed, closed: the save goes out.
        Open(kFamilyId);
        KeepOnly({"李娜"});
        ASSERT_TRUE(PumpUntil([this] { return Numbers() == std::vector<std::string>{kDemo, kLi}; }));
        Close();
        ASSERT_TRUE(WaitForUpdates(1));
        ASSERT_TRUE(PumpUntil([this] { return NoticeShown(); }, 15000));
        EXPECT_EQ(c.notice, NoticeText());
        HideNotice();
        ASSERT_TRUE(WaitForReload());
        EXPECT_EQ(c.membersAfter, ServiceMembers(kFamilyId));
        EXPECT_EQ(Utf8(c.rowAfter), PageRow(kFamilyId));
        TearDown();
        SetUp();
    }
}

}  // namespace
