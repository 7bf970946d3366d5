// Two changes of one group, the second made while the first is still on its
// way to a slow account service: the service takes them in the order the
// subscriber made them, each carrying what the ones before it changed, so
// neither undoes the other; with 更改账号 between them or before the first
// one lands, too. A change the service refuses is told, and the ones after
// it carry what the service holds.
#include "ConferenceFixture.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "core/ServiceSettings.h"

#include <string>
#include <vector>

namespace {

using Kestrin::UI::Dialogs::KNSearcherDialog;

const char kFamilyId[] = "6f1c2a10-2b7e-11ef-8a01-080027a1b2c3";  // 家人: 李娜, 王芳
const char kNext[] = "13900139000";
const char kNextPassword[] = "654321";
const char kGroupPath[] = "/Application/vonari/confgroup.jsp";

// The account service's time-out for the windows made meanwhile.
class RequestTimeout {
public:
    explicit RequestTimeout(int ms) : before_(ServiceSettings::Get()) {
        ServiceSettings shorter = before_;
        shorter.accountRequestTimeoutMs = ms;
        ServiceSettings::Set(shorter);
    }
    ~RequestTimeout() { ServiceSettings::Set(before_); }
    RequestTimeout(const RequestTimeout&) = delete;
    RequestTimeout& operator=(const RequestTimeout&) = delete;

private:
    ServiceSettings before_;
};

class GroupChangeOrderTest : public ConferenceReopenTest {
protected:
    enum class Change { Rename, RenameAgain, RenameBack, RemoveWang, Delete };
    enum class Between { Nothing, NextAccountBeforeItLands, SameAccountAgainBeforeTheSecond };

    // The service's 家人 of the demo account; null when it has none.
    static Json::Value ServiceFamily() {
        const Json::Value state = Services().GetJson(std::string("/state/account?number=") + kDemo);
        for (const Json::Value& g : state["groups"]) {
            if (g["group_id"].asString() == kFamilyId) return g;
        }
        return Json::Value();
    }
    static std::vector<std::string> Phones(const Json::Value& group) {
        std::vector<std::string> phones;
        for (const Json::Value& m : group["member"]) phones.push_back(m["phone"].asString());
        return phones;
    }
    std::string PageRow(const std::string& id) {
        for (const TreeRow& row : Rows(PageTree())) {
            if (row.number == id) return row.name;
        }
        return std::string();
    }
    // The demo account's next group request waits on its way to the service
    // until the faults are cleared; then it is taken, or refused.
    void HoldNextOnTheWay(bool refuse) {
        ASSERT_TRUE(Services().AddFault(Utf8(std::string(R"({"party":"account","path":")") + kGroupPath +
                                             R"(","account":")" + kDemo +
                                             R"(","times":1,"delay":300,"on_the_way":true,)" +
                                             (refuse ? R"("mode":"failure_text","text":"改名失败"})"
                                                     : R"("mode":"delay"})"))));
    }
    size_t Held() const {
        size_t held = 0;
        for (const Json::Value& r : Services().LogRecords("account", "held")) {
            if (r["path"].asString() == kGroupPath &&
                r["body_json"]["context"][0]["user_number"].asString() == kDemo) {
                ++held;
            }
        }
        return held;
    }
    // Each change as the subscriber makes it: the page's menu, the editor,
    // the conference window's rows and its close.
    void Make(Change change) {
        switch (change) {
        case Change::Rename:
        case Change::RenameAgain:
        case Change::RenameBack: {
            const std::string row = PageRow(kFamilyId);
            ASSERT_TRUE(ClickRow(PageTree(), row)) << row;
            ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(row, 2));
            KNSearcherDialog* editor = Main()->ContactEditor();
            ASSERT_TRUE(PumpUntil([editor] { return editor->IsWindowVisible() != FALSE; }));
            ::SetWindowTextA(Inside(editor).NameEdit().GetSafeHwnd(), change == Change::Rename        ? "亲人"
                                                                      : change == Change::RenameAgain ? "家里人"
                                                                                                      : "家人");
            const CRect ok = editor->GetButton(KNSearcherDialog::OkButton).m_rect;
            ClickAt(editor->GetSafeHwnd(), ok.CenterPoint().x, ok.CenterPoint().y);
            ASSERT_TRUE(PumpUntil([editor] { return editor->IsWindowVisible() == FALSE; }));
            break;
        }
        case Change::RemoveWang:
            ASSERT_NO_FATAL_FAILURE(Reopen(PageRow(kFamilyId)));
            // 李娜 clicked off: 王芳 alone is removed.
            ASSERT_TRUE(ClickRow(MemberTree(), Utf8("李娜")));
            ClickButton(Window(), KNCallFriendGroupDialog::RemoveButton);
            ASSERT_TRUE(PumpUntil([this] { return Numbers() == std::vector<std::string>{kDemo, kLi}; }));
            ClickButton(Window(), KNCallFriendGroupDialog::CloseButton);
            ASSERT_TRUE(PumpUntil([this] { return Conference()->IsWindowVisible() == FALSE; }));
            ASSERT_TRUE(Conference()->IsSaving());
            break;
        case Change::Delete: {
            const std::string row = PageRow(kFamilyId);
            ASSERT_TRUE(ClickRow(PageTree(), row)) << row;
            ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(row, 1));
            break;
        }
        }
    }
    bool Answered() {
        return !Main()->IsGroupChangeRunning() && Main()->UnansweredGroupChangesOfEarlierAccounts() == 0 &&
               !Conference()->IsSaving() && Conference()->UnansweredSavesOfEarlierAccounts() == 0;
    }
};

TEST_F(GroupChangeOrderTest, ChangesOfAGroupReachTheServiceInTheOrderTheyWereMade) {
    struct Case {
        const char* name;
        Change first;  // held on its way
        bool refused;  // the first one is refused when it lands
        Change second;
        Between between;
        const char* nameAfter;  // null: the group is gone
        std::vector<std::string> membersAfter;
        const char* rowAfter;  // the group's row once the account reloads, if still logged in
    };
    const Case cases[] = {
        {"a member removed while the rename is on its way", Change::Rename, false, Change::RemoveWang,
         Between::Nothing, "亲人", {kLi}, "亲人(2)"},
        {"and 更改账号 before the rename lands", Change::Rename, false, Change::RemoveWang,
         Between::NextAccountBeforeItLands, "亲人", {kLi}, nullptr},
        {"a member removed after 更改账号 back to the account", Change::Rename, false, Change::RemoveWang,
         Between::SameAccountAgainBeforeTheSecond, "亲人", {kLi}, "亲人(2)"},
        {"a member removed while a refused rename is on its way", Change::Rename, true, Change::RemoveWang,
         Between::Nothing, "家人", {kLi}, "家人(2)"},
        {"a rename while the member save is on its way", Change::RemoveWang, false, Change::Rename,
         Between::Nothing, "亲人", {kLi}, "亲人(2)"},
        {"a second rename while the first is on its way", Change::Rename, false, Change::RenameAgain,
         Between::Nothing, "家里人", {kLi, kWang}, "家里人(3)"},
        {"a rename back to the name the row still shows while the first is on its way", Change::Rename, false,
         Change::RenameBack, Between::Nothing, "家人", {kLi, kWang}, "家人(3)"},
        {"a delete while the rename is on its way", Change::Rename, false, Change::Delete, Between::Nothing,
         nullptr, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogInAs(kDemo, kDemoPassword);
        PressGroupTab();
        const size_t held = Held();
        ASSERT_NO_FATAL_FAILURE(HoldNextOnTheWay(c.refused));
        ASSERT_NO_FATAL_FAILURE(Make(c.first));
        ASSERT_TRUE(PumpUntil([&] { return Held() == held + 1; }, 15000)) << "the first change was not sent";
        if (c.between == Between::SameAccountAgainBeforeTheSecond) {
            ASSERT_NO_FATAL_FAILURE(ChangeAccount());
            ASSERT_TRUE(LogIn(kDemo, kDemoPassword, true));
            PressGroupTab();
        }
        ASSERT_NO_FATAL_FAILURE(Make(c.second));
        // The page reloads meanwhile: a query asked after the second change,
        // answered while the first one is still held.
        Main()->GroupsChanged();
        ASSERT_TRUE(WaitForReload());
        if (c.between == Between::NextAccountBeforeItLands) {
            ASSERT_NO_FATAL_FAILURE(ChangeAccount());
            ASSERT_TRUE(LogIn(kNext, kNextPassword, true));
        }
        ASSERT_TRUE(Services().ClearFaults("account"));
        ASSERT_TRUE(PumpUntil([this] { return Answered(); }, 30000)) << "a change was never answered";

        const Json::Value family = ServiceFamily();
        if (c.nameAfter == nullptr) {
            EXPECT_TRUE(family.isNull()) << "the group is still there";
        } else {
            ASSERT_TRUE(family.isObject()) << "the group is gone";
            EXPECT_EQ(Utf8(c.nameAfter), family["group_name"].asString());
            EXPECT_EQ(c.membersAfter, Phones(family));
        }
        if (c.refused) {
            ASSERT_TRUE(PumpUntil([this] { return NoticeShown(); }, 15000));
            EXPECT_EQ("改名失败", NoticeText());
            HideNotice();
        }
        if (c.between != Between::NextAccountBeforeItLands) {
            // The list holds what the service took as soon as it is answered,
            // whatever reload is on its way; the page shows it after the next.
            for (const auto* group : Main()->Groups()) {
                if (std::string(group->group_id) != kFamilyId) continue;
                ASSERT_NE(nullptr, c.nameAfter) << "the list keeps the deleted group";
                EXPECT_EQ(c.nameAfter, std::string(group->group_name));
                EXPECT_EQ(c.membersAfter.size(), group->members.size());
            }
            ASSERT_TRUE(WaitForReload());
            Main()->GroupsChanged();
            ASSERT_TRUE(WaitForReload());
            EXPECT_EQ(c.rowAfter != nullptr ? Utf8(c.rowAfter) : std::string(), PageRow(kFamilyId));
        }
        TearDown();
        SetUp();
    }
}

// The member save between two renames reaches the service, but its answer
// is lost: the second rename carries the members saved, and the page shows
// the group as the service holds it. With 更改账号 before the answers come,
// neither account hears of it, and the account finds the group so on its
// return.
TEST_F(GroupChangeOrderTest, AMemberSaveWhoseAnswerWasLostIsNotUndoneByTheNextRename) {
    struct Case {
        const char* name;
        const char* lost;  // how the member save's answer is lost
        bool changeAccount;
    };
    const Case cases[] = {
        {"the connection dropped", R"("mode":"close","process":true)", false},
        {"a reply that is not JSON", R"("mode":"not_json","process":true)", false},
        {"a reply past the time-out", R"("mode":"delay","delay":120)", false},
        {"the connection dropped, 更改账号 between", R"("mode":"close","process":true)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Short enough to wait for, long enough for the steps the first
        // rename is held through.
        const RequestTimeout timeout(15000);
        LogInAs(kDemo, kDemoPassword);
        PressGroupTab();
        const size_t held = Held();
        ASSERT_NO_FATAL_FAILURE(HoldNextOnTheWay(false));
        ASSERT_NO_FATAL_FAILURE(Make(Change::Rename));
        ASSERT_TRUE(PumpUntil([&] { return Held() == held + 1; }, 15000)) << "the first rename was not sent";
        ASSERT_NO_FATAL_FAILURE(Make(Change::RemoveWang));
        ASSERT_NO_FATAL_FAILURE(Make(Change::RenameAgain));
        // The next update after the first rename is the member save.
        ASSERT_TRUE(Services().AddFault(std::string(R"({"party":"account","path":")") + kGroupPath +
                                        R"(","account":")" + kDemo + R"(","operation":"update","times":1,)" +
                                        c.lost + "}"));
        if (c.changeAccount) {
            ASSERT_NO_FATAL_FAILURE(ChangeAccount());
            ASSERT_TRUE(LogIn(kNext, kNextPassword, true));
        }
        ASSERT_EQ(200, Services().Post("/faults/release", "{}"));
        ASSERT_TRUE(PumpUntil([this] { return Answered(); }, 60000)) << "a change was never answered";

        const Json::Value family = ServiceFamily();
        ASSERT_TRUE(family.isObject()) << "the group is gone";
        EXPECT_EQ(Utf8("家里人"), family["group_name"].asString());
        EXPECT_EQ(std::vector<std::string>{kLi}, Phones(family)) << "the removed member came back";
        if (c.changeAccount) {
            EXPECT_FALSE(NoticeShown()) << NoticeText();
            ASSERT_NO_FATAL_FAILURE(ChangeAccount());
            ASSERT_TRUE(LogIn(kDemo, kDemoPassword, true));
            PressGroupTab();
        } else {
            ASSERT_TRUE(PumpUntil([this] { return NoticeShown(); }, 15000));
            EXPECT_EQ("网络不可用", NoticeText());
            HideNotice();
            ASSERT_TRUE(WaitForReload());
        }
        EXPECT_EQ(Utf8("家里人(2)"), PageRow(kFamilyId));
        Services().ClearFaults();
        TearDown();
        SetUp();
    }
}

}  // namespace
