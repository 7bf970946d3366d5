// The commands of the main window that no visible control sends (its hidden
// trees' menus): notices, the contact editor's modes, config.ini, and the
// deletion of a call group on the account service.
#include "HostedMainWindow.h"

#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "core/ConfigFile.h"

namespace {

using Kestrin::UI::Dialogs::KNMainDialog;

const char kGroupPath[] = "/Application/vonari/confgroup.jsp";

size_t GroupRequests(const char* operation) {
    size_t n = 0;
    for (const Json::Value& r : Services().RequestsFor("account", kGroupPath)) {
        n += r["body_json"]["oper_type"].asString() == operation;
    }
    return n;
}

std::string ConfigValue(const char* key) {
    char buffer[kConfigValueBufferSize] = {};
    return ReadConfigValueScrambled("state_config", key, buffer, "config.ini").GetString();
}

TEST_F(HostedMainWindowTest, HiddenTreeCommandsNoticeAndOpenTheEditorInTheirModes) {
    MakeHost();
    Main()->ShowWindow(SW_SHOW);
    auto* editor = Main()->ContactEditor();
    const struct {
        UINT command;
        const char* notice;  // null: none
        const char* title;   // the editor's, null: stays hidden
        bool group;
    } cases[] = {
        {32801, "同步通讯录成功！", nullptr, false},
        {32812, "设置成功！", nullptr, false},
        {32814, "设置成功！", nullptr, false},
        {32779, nullptr, "添加联系人", false},
        {32822, nullptr, "创建组群", true},
        // Renaming needs a selected group.
        {32823, nullptr, nullptr, false},
        {32781, nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        host_->GetNoticeBox()->ShowWindow(SW_HIDE);
        editor->ShowWindow(SW_HIDE);
        editor->SetWindowText("");
        editor->SetModes(editor->IsAddMode(), !c.group, editor->IsRenameMode());
        Main()->SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(c.notice != nullptr, host_->GetNoticeBox()->IsWindowVisible()) << c.command;
        if (c.notice != nullptr) {
            EXPECT_EQ(c.notice, std::string(host_->GetNoticeBox()->GetLine(0))) << c.command;
        }
        EXPECT_EQ(c.title != nullptr, editor->IsWindowVisible()) << c.command;
        if (c.title == nullptr) continue;
        CString title;
        editor->GetWindowText(title);
        EXPECT_EQ(c.title, std::string(title)) << c.command;
        EXPECT_EQ(c.group, editor->IsGroupMode()) << c.command;
        EXPECT_FALSE(editor->IsRenameMode()) << c.command;
    }
    // 32812 makes the close button ask again; 32814 ends the automatic login.
    EXPECT_TRUE(Inside(Main()).AskAgain());
    EXPECT_EQ("0", ConfigValue("AutoLogin"));
}

// Selects the group row whose text starts with the name (in the program's
// own code page) and deletes it as the tree's menu would.
void DeleteGroupRow(KNMainDialog* main, const std::string& name) {
    for (const auto& record : Inside(main).GroupTree().m_records) {
        if (record->kind != 0 || record->user == nullptr) continue;
        const std::string row = record->user->displayName.GetString();
        if (row.compare(0, name.size() + 1, name + "(") != 0) continue;
        Inside(main).GroupTree().SelectItem(record->item);
        main->SendMessage(WM_COMMAND, 32824);
        // The service's answer comes back through the window's worker.
        EXPECT_TRUE(PumpUntil([&] { return !main->IsGroupChangeRunning(); }, 40000));
        return;
    }
    ADD_FAILURE() << "no row for " << name;
}

std::vector<std::string> GroupNames(const Json::Value& probe) {
    std::vector<std::string> names;
    for (const Json::Value& g : probe["state"]["groups"]) names.push_back(g["name"].asString());
    return names;
}

TEST_F(HostedMainWindowTest, DeletingACallGroupReachesTheServiceButTheDefaultsStay) {
    MakeHost();
    // An account without groups gets the two defaults; its next login lists
    // them as the service keeps them.
    ASSERT_TRUE(LogIn("13700137000", "111111"));
    host_->Logout();
    ASSERT_TRUE(LogIn("13700137000", "111111"));
    ASSERT_EQ((std::vector<std::string>{u8"我的家人", u8"我的朋友"}), GroupNames(ProbeMain()));

    const size_t deletes = GroupRequests("delete");
    DeleteGroupRow(Main(), "我的家人");
    EXPECT_EQ("默认分组不能删除", std::string(host_->GetNoticeBox()->GetLine(0)));
    EXPECT_EQ(deletes, GroupRequests("delete"));
    EXPECT_EQ(2u, GroupNames(ProbeMain()).size());

    // Another account's own group goes from the service, the list and the tree.
    host_->Logout();
    ASSERT_TRUE(LogIn("13800138000", "123456"));
    ASSERT_EQ((std::vector<std::string>{u8"家人", u8"同事"}), GroupNames(ProbeMain()));
    DeleteGroupRow(Main(), "同事");
    EXPECT_EQ(deletes + 1, GroupRequests("delete"));
    const Json::Value seen = ProbeMain();
    EXPECT_EQ((std::vector<std::string>{u8"家人"}), GroupNames(seen));
    EXPECT_EQ(1u, seen["state"]["groupTreeRows"].size());
    // The service no longer lists it.
    ASSERT_TRUE(Main()->StartGroupReload());
    ASSERT_TRUE(PumpUntil([&] { return !Main()->IsGroupReloadRunning(); }, 20000));
    EXPECT_EQ((std::vector<std::string>{u8"家人"}), GroupNames(ProbeMain()));
}

}  // namespace
