// The notice of a group change whose answer was lost on its way back, told
// late and by itself: over the main window it takes the keys, Enter closes
// it and the keys go back to the control that had them; while the subscriber
// fills in the rename box it neither covers the box nor takes its keys, and
// comes once the box is done.
#include "GroupsConfFixture.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"

#include <string>

namespace {

using Kestrin::UI::Dialogs::KNSearcherDialog;

const char kAccount[] = "13800138000";
const char kPassword[] = "123456";
const char kFamilyId[] = "6f1c2a10-2b7e-11ef-8a01-080027a1b2c3";  // 家人
const char kGroupPath[] = "/Application/vonari/confgroup.jsp";

std::string Describe(HWND window) {
    if (window == nullptr) return "nothing";
    char cls[64] = {}, title[64] = {};
    ::GetClassNameA(window, cls, sizeof cls);
    ::GetWindowTextA(window, title, sizeof title);
    return std::string(cls) + " \"" + title + "\"";
}

class GroupAnswerNoticeTest : public GroupsConfTest {
protected:
    KNSearcherDialog* Editor() const { return Main()->ContactEditor(); }
    HWND NameEdit() const { return Inside(Editor()).NameEdit().GetSafeHwnd(); }
    HWND Box() const { return host_->GetNoticeBox()->GetSafeHwnd(); }

    std::string FamilyRow() {
        for (const TreeRow& row : Rows(PageTree())) {
            if (row.number == kFamilyId) return row.name;
        }
        return std::string();
    }
    std::string FamilyOnService() const {
        const Json::Value state = Services().GetJson(std::string("/state/account?number=") + kAccount);
        for (const Json::Value& g : state["groups"]) {
            if (g["group_id"].asString() == kFamilyId) return g["group_name"].asString();
        }
        return std::string();
    }
    size_t Held() const {
        size_t held = 0;
        for (const Json::Value& r : Services().LogRecords("account", "held")) {
            if (r["path"].asString() == kGroupPath) ++held;
        }
        return held;
    }
    // Where the keyboard's keys go now: the focused window of this thread.
    static void PressEnter() {
        PostKey(::GetFocus(), VK_RETURN);
        PumpPending();
    }

    // 重命名组群 from the row's menu: the rename box, in front.
    void OpenRenameBox() {
        const std::string row = FamilyRow();
        ASSERT_TRUE(ClickRow(PageTree(), row)) << row;
        ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(row, 2));
        ASSERT_TRUE(PumpUntil([this] { return Editor()->IsWindowVisible() != FALSE; })) << "no rename box";
        ASSERT_TRUE(Editor()->IsRenameMode());
    }
    void TypeName(const char* gbk) {
        ::SetFocus(NameEdit());
        ::SetWindowTextA(NameEdit(), gbk);
        PumpPending();
    }
};

// The answer of a rename is lost on its way back (the connection closes
// without one) while the subscriber works in the main window, or in the
// rename box opened again meanwhile.
TEST_F(GroupAnswerNoticeTest, ALostAnswersNoticeTakesTheKeysOnlyWhereItSwallowsNoWork) {
    struct Case {
        const char* name;
        bool renameBoxOpen;
    };
    const Case cases[] = {{"the main window in front", false}, {"the rename box open", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogInAs(kAccount, kPassword);
        PressGroupTab();
        HWND main = Main()->GetSafeHwnd();
        ::SetForegroundWindow(main);
        ASSERT_TRUE(PumpUntil([main] { return ::GetForegroundWindow() == main; })) << Describe(::GetForegroundWindow());

        // The rename waits on its way to the service, and its answer is lost.
        const size_t held = Held();
        ASSERT_TRUE(Services().AddFault(std::string(R"({"party":"account","path":")") + kGroupPath +
                                        R"(","account":")" + kAccount +
                                        R"(","operation":"update","times":1,"delay":300,"on_the_way":true,"mode":"close"})"));
        ASSERT_NO_FATAL_FAILURE(OpenRenameBox());
        TypeName("亲人");
        const CRect ok = Editor()->GetButton(KNSearcherDialog::OkButton).m_rect;
        ClickAt(Editor()->GetSafeHwnd(), ok.CenterPoint().x, ok.CenterPoint().y);
        ASSERT_TRUE(PumpUntil([this] { return Editor()->IsWindowVisible() == FALSE; }));
        ASSERT_TRUE(PumpUntil([&] { return Held() == held + 1; }, 15000)) << "the rename was not sent";

        // The subscriber's keys: in the page's list, or in the rename box
        // opened again with a second name typed.
        HWND keys = PageTree();
        ::SetForegroundWindow(main);
        ::SetFocus(keys);
        if (c.renameBoxOpen) {
            ASSERT_NO_FATAL_FAILURE(OpenRenameBox());
            TypeName("家里人");
            keys = NameEdit();
        }
        ASSERT_EQ(keys, ::GetFocus()) << Describe(::GetFocus());

        ASSERT_EQ(200, Services().Post("/faults/release", "{}"));
        ASSERT_TRUE(WaitForGroupChange()) << "the rename was never answered";
        PumpPending();

        if (c.renameBoxOpen) {
            // A click on 确定 reaches the box's 确定, and the keys stay in
            // the name typed.
            CRect place;
            Editor()->GetWindowRect(&place);
            const CRect okNow = Editor()->GetButton(KNSearcherDialog::OkButton).m_rect;
            const POINT onScreen{place.left + okNow.CenterPoint().x, place.top + okNow.CenterPoint().y};
            EXPECT_EQ(Editor()->GetSafeHwnd(), ::GetAncestor(::WindowFromPoint(onScreen), GA_ROOT))
                << "a click on 确定 lands on " << Describe(::WindowFromPoint(onScreen));
            EXPECT_EQ(NameEdit(), ::GetFocus()) << "the keys went to " << Describe(::GetFocus());
            if (NoticeShown()) {
                CRect notice;
                ::GetWindowRect(Box(), &notice);
                EXPECT_FALSE(CRect().IntersectRect(&notice, &place)) << "the notice covers the rename box";
            }
            // Enter there saves the name typed, whatever the notice did.
            if (::GetFocus() != NameEdit()) ::SetFocus(NameEdit());
            PressEnter();
            ASSERT_TRUE(PumpUntil([this] { return Editor()->IsWindowVisible() == FALSE; })) << "not saved";
            ASSERT_TRUE(WaitForGroupChange());
            EXPECT_EQ(Utf8("家里人"), FamilyOnService()) << "the rename typed was not sent";
            keys = PageTree();
        }

        // Told over the main window, with the keys: Enter closes it.
        ASSERT_TRUE(PumpUntil([this] { return NoticeShown(); }, 15000)) << "no notice";
        EXPECT_EQ("网络不可用", NoticeText());
        EXPECT_TRUE(PumpUntil([this] { return ::GetForegroundWindow() == Box(); }, 5000))
            << "the notice did not take the keys: " << Describe(::GetForegroundWindow()) << " has them";
        PressEnter();
        EXPECT_FALSE(NoticeShown()) << "Enter did not close it; the keys went to " << Describe(::GetFocus());
        if (NoticeShown()) HideNotice();
        // And the keys are back where they were.
        EXPECT_EQ(main, ::GetForegroundWindow()) << Describe(::GetForegroundWindow());
        EXPECT_EQ(keys, ::GetFocus()) << Describe(::GetFocus());
        TearDown();
        SetUp();
    }
}

}  // namespace
