// The member picker: typed numbers, contacts from the account's database,
// one row per number, OK handing the chosen to the conference window in
// order, cancel.
#include "GroupsConfFixture.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "data/userPhone.h"

#include <functional>

namespace {

using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;
using Kestrin::UI::Dialogs::KNMemManagerDialog;

class MemberPickerTest : public GroupsConfTest {
protected:
    // An empty group in the conference window, the picker open from it, two
    // contacts in the account's database.
    void OpenPicker() {
        // The account's database starts empty.
        ::DeleteFileA((GetAppDirectory() + "local\\contact\\13600136000.db").GetString());
        LogInAs("13600136000", "222222");
        ASSERT_NE(nullptr, Main()->GetContactDatabase());
        Main()->GetContactDatabase()->AddContact(userPhone("孙丽", "13511112222"));
        Main()->GetContactDatabase()->AddContact(userPhone("周强", "13533334444"));
        PressGroupTab();
        ASSERT_TRUE(DoubleClickRow(PageTree(), Utf8("空组(1)")));
        ASSERT_TRUE(PumpUntil([this] { return Conference()->IsWindowVisible() != FALSE; }));
        PumpPending();
        ClickButton(Conference()->GetSafeHwnd(), KNCallFriendGroupDialog::PickerButton);
        ASSERT_TRUE(PumpUntil([this] { return Picker()->IsWindowVisible() != FALSE; }));
        PumpPending();
    }
    HWND Window() const { return Picker()->GetSafeHwnd(); }
    HWND Contacts() const { return ::GetDlgItem(Window(), 1084); }
    HWND Chosen() const { return ::GetDlgItem(Window(), 1085); }
    void Type(const char* number) {
        ::SetWindowTextA(::GetDlgItem(Window(), 1004), number);
        ClickButton(Window(), KNMemManagerDialog::TypedButton);
    }
    std::string Field() {
        char text[64] = {};
        ::GetWindowTextA(::GetDlgItem(Window(), 1004), text, sizeof text);
        return text;
    }
};

TEST_F(MemberPickerTest, TypedNumbersAreCheckedForCharactersThenLengthThenShortness) {
    OpenPicker();
    struct Case {
        const char* typed;
        const char* notice;  // empty: accepted
    };
    const Case cases[] = {
        {"", "号码不能为空！"},
        {"12", "号码不能为空！"},
        {"12a", "您输入的号码有误！"},
        {"1a345678901234567", "您输入的号码有误！"},
        {"123456789012345", "您输入的不是有效号码！"},
        {"123", ""},
        {"12345678901234", ""},
    };
    size_t chosen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(c.typed);
        if (*c.notice != '\0') {
            EXPECT_TRUE(NoticeShown());
            EXPECT_EQ(c.notice, NoticeText());
            EXPECT_EQ(c.typed, Field());
            HideNotice();
        } else {
            EXPECT_FALSE(NoticeShown());
            EXPECT_EQ("", Field());
            ++chosen;
        }
        ASSERT_EQ(chosen, Rows(Chosen()).size());
    }
    Shot(Window(), "member-picker");
}

TEST_F(MemberPickerTest, ContactsAreListedAndChosenOncePerNumber) {
    OpenPicker();
    const std::vector<std::string> contacts = Names(Contacts());
    ASSERT_EQ(2u, contacts.size());
    // In the order of their names' pinyin: sun before zhou.
    EXPECT_EQ(Utf8("孙丽"), contacts[0]);
    EXPECT_EQ(Utf8("周强"), contacts[1]);

    // A contact chosen by the button, then again by the button and by a double-click.
    ASSERT_TRUE(ClickRow(Contacts(), Utf8("周强")));
    ClickButton(Window(), KNMemManagerDialog::ChooseButton);
    ClickButton(Window(), KNMemManagerDialog::ChooseButton);
    ASSERT_TRUE(DoubleClickRow(Contacts(), Utf8("周强")));
    // A typed number that is a contact's comes with its name; another as 无姓名.
    Type("13511112222");
    Type("15900001111");
    // Typed again: nothing more, and the field keeps the number.
    Type("15900001111");
    EXPECT_EQ("15900001111", Field());
    std::vector<TreeRow> rows = Rows(Chosen());
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(Utf8("周强"), rows[0].name);
    EXPECT_EQ(Utf8("孙丽"), rows[1].name);
    EXPECT_EQ("0", rows[1].status);
    EXPECT_EQ(Utf8("无姓名"), rows[2].name);

    // The remove button takes the selected chosen row out.
    ASSERT_TRUE(ClickRow(Chosen(), Utf8("孙丽")));
    ClickButton(Window(), KNMemManagerDialog::UnchooseButton);
    rows = Rows(Chosen());
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("13533334444", rows[0].number);
    EXPECT_EQ("15900001111", rows[1].number);
}

TEST_F(MemberPickerTest, NamesKeepOffTheLeftEdgeOfTheirRowsInBothLists) {
    OpenPicker();
    // A chosen contact and a typed number; a selected row ("孙丽" in the
    // contacts) and plain ones alike.
    ASSERT_TRUE(ClickRow(Contacts(), Utf8("孙丽")));
    ClickButton(Window(), KNMemManagerDialog::ChooseButton);
    Type("15900001111");
    ASSERT_EQ(2u, Rows(Chosen()).size());
    const struct {
        const char* list;
        HWND tree;
    } lists[] = {{"contacts", Contacts()}, {"chosen", Chosen()}};
    for (const auto& l : lists) {
        const int leftmost = LeftmostTextInk(l.tree);
        // As the conference window's member rows keep theirs.
        EXPECT_GE(leftmost, 6) << l.list << ": a name starts " << leftmost << " px from the row's edge";
        EXPECT_LT(leftmost, 20) << l.list;
    }
    Shot(Window(), "member-picker-rows");
}

TEST_F(MemberPickerTest, OkHandsTheChosenToTheConferenceWindowInOrderAndCancelForgetsThem) {
    OpenPicker();
    Type("15900001111");
    ASSERT_TRUE(ClickRow(Contacts(), Utf8("孙丽")));
    ClickButton(Window(), KNMemManagerDialog::ChooseButton);
    ClickButton(Window(), KNMemManagerDialog::OkButton);
    EXPECT_FALSE(Picker()->IsWindowVisible());
    EXPECT_TRUE(Rows(Chosen()).empty());
    std::vector<TreeRow> members = Rows(MemberTree());
    ASSERT_EQ(3u, members.size());
    EXPECT_EQ("15900001111", members[1].number);
    EXPECT_EQ(Utf8("无姓名"), members[1].name);
    EXPECT_EQ("1", members[1].status);
    EXPECT_EQ("13511112222", members[2].number);
    EXPECT_EQ(Utf8("孙丽"), members[2].name);

    // The same name and number again is refused by the conference window.
    ClickButton(Conference()->GetSafeHwnd(), KNCallFriendGroupDialog::PickerButton);
    ASSERT_TRUE(PumpUntil([this] { return Picker()->IsWindowVisible() != FALSE; }));
    Type("15900001111");
    ClickButton(Window(), KNMemManagerDialog::OkButton);
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ("所选号码已添加！", NoticeText());
    HideNotice();
    EXPECT_EQ(3u, Rows(MemberTree()).size());

    // Cancel, and OK with nothing chosen, only hide it.
    for (int button : {KNMemManagerDialog::CancelButton, KNMemManagerDialog::OkButton}) {
        ClickButton(Conference()->GetSafeHwnd(), KNCallFriendGroupDialog::PickerButton);
        ASSERT_TRUE(PumpUntil([this] { return Picker()->IsWindowVisible() != FALSE; }));
        if (button == KNMemManagerDialog::CancelButton) Type("15911112222");
        ClickButton(Window(), button);
        EXPECT_FALSE(Picker()->IsWindowVisible());
        EXPECT_TRUE(Rows(Chosen()).empty());
        EXPECT_EQ(3u, Rows(MemberTree()).size());
    }
}

TEST_F(MemberPickerTest, ANumberAlreadyListedUnderAnyNameIsNotAddedAgain) {
    OpenPicker();
    ASSERT_TRUE(ClickRow(Contacts(), Utf8("孙丽")));
    ClickButton(Window(), KNMemManagerDialog::ChooseButton);
    ClickButton(Window(), KNMemManagerDialog::OkButton);
    ASSERT_EQ(2u, Rows(MemberTree()).size());
    // The contact renamed since: the same number under another name.
    ASSERT_TRUE(Main()->GetContactDatabase()->UpdateContact(userPhone("孙小丽", "13511112222")));
    struct Case {
        const char* name;
        std::function<void()> choose;
    };
    const Case cases[] = {
        {"the number under the contact's new name", [this] {
             ASSERT_TRUE(ClickRow(Contacts(), Utf8("孙小丽")));
             ClickButton(Window(), KNMemManagerDialog::ChooseButton);
         }},
        {"the own number typed", [this] { Type("13600136000"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickButton(Conference()->GetSafeHwnd(), KNCallFriendGroupDialog::PickerButton);
        ASSERT_TRUE(PumpUntil([this] { return Picker()->IsWindowVisible() != FALSE; }));
        c.choose();
        ClickButton(Window(), KNMemManagerDialog::OkButton);
        EXPECT_TRUE(NoticeShown());
        EXPECT_EQ("所选号码已添加！", NoticeText());
        HideNotice();
        const std::vector<TreeRow> members = Rows(MemberTree());
        ASSERT_EQ(2u, members.size());
        EXPECT_EQ("13600136000", members[0].number);
        EXPECT_EQ("13511112222", members[1].number);
        EXPECT_EQ(Utf8("孙丽"), members[1].name);
    }
}

// The picker goes with the conference window that opened it: closed, or
// given another group, the window takes what was chosen along; only put
// away, or given its own group again, it leaves it for the next 添加成员.
TEST_F(MemberPickerTest, WhatWasChosenGoesWithTheConferenceWindowThatOpenedIt) {
    OpenPicker();
    const auto openGroup = [this](const char* row) {
        PressGroupTab();
        ASSERT_TRUE(DoubleClickRow(PageTree(), Utf8(row)));
        ASSERT_TRUE(PumpUntil([this] { return Conference()->IsWindowVisible() != FALSE; }));
        PumpPending();
    };
    struct Way {
        const char* name;
        std::function<void()> go;
        bool pickerStays;
        bool keepsTheChoice;
    };
    const Way ways[] = {
        {"closed", [this] { ClickButton(Conference()->GetSafeHwnd(), KNCallFriendGroupDialog::CloseButton); }, false,
         false},
        {"put away", [this] { ClickButton(Conference()->GetSafeHwnd(), KNCallFriendGroupDialog::HideButton); }, false,
         true},
        {"its group opened again", [&] { openGroup("空组(1)"); }, true, true},
        {"another group opened in it", [&] { openGroup("同名组(2)"); }, false, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // 空组 in view, its picker open with one number chosen.
        ASSERT_NO_FATAL_FAILURE(openGroup("空组(1)"));
        ClickButton(Conference()->GetSafeHwnd(), KNCallFriendGroupDialog::PickerButton);
        ASSERT_TRUE(PumpUntil([this] { return Picker()->IsWindowVisible() != FALSE; }));
        if (Rows(Chosen()).empty()) Type("15900001111");
        ASSERT_EQ(1u, Rows(Chosen()).size());

        ASSERT_NO_FATAL_FAILURE(way.go());
        PumpPending();
        EXPECT_EQ(way.pickerStays, Picker()->IsWindowVisible() != FALSE);
        EXPECT_EQ(way.keepsTheChoice ? 1u : 0u, Rows(Chosen()).size());
        for (const TreeRow& row : Rows(MemberTree())) EXPECT_NE("15900001111", row.number) << "it joined a group";
    }
}

}  // namespace
