// Calls placed from the contact list: the selected entry's two icons and its
// menu switch to the dial tab and call the entry's number by their route,
// through the SIP server stand-in.
#include "CallingFixture.h"

#include "../support/CContactProbe.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"

namespace {

using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::CKeyBoard;
using Kestrin::UI::Dialogs::KNMainDialog;

class ContactCalls : public CallingTest {
protected:
    void SetUp() override {
        CallingTest::SetUp();
        StartLoggedIn();
        // The account's contacts come down from the service at login.
        ASSERT_TRUE(WaitFor([this] { return Main()->SyncsFinished() > 0; })) << "no contact download";
        PumpPending();
    }
    CContact* Page() const { return Inside(Main()).ContactPage(); }
    HWND Tree() const { return Inside(Page()).Tree().GetSafeHwnd(); }

    // The list's entries (the secretary first) as name and number.
    std::vector<std::pair<std::string, std::string>> Entries() {
        std::vector<std::pair<std::string, std::string>> entries;
        const Json::Value snapshot = Snapshot(Tree());
        for (const Json::Value& r : snapshot["state"]["records"]) {
            if (r["kind"].asInt() == 0) entries.emplace_back(r["name"].asString(), r["number"].asString());
        }
        return entries;
    }
    void ClickContactTab() { ClickAt(Main()->GetSafeHwnd(), 5 + 55 * KNMainDialog::ContactTab + 26, 109); }
    void ClickTree(int x, int y) { PostClick(Tree(), x, y); }
    // A right click on the row, then the menu's item chosen by the keys.
    void ChooseFromMenu(int x, int y, int item) {
        const LPARAM at = MAKELPARAM(x, y);
        ::PostMessageA(Tree(), WM_MOUSEMOVE, 0, at);
        ::PostMessageA(Tree(), WM_RBUTTONDOWN, MK_RBUTTON, at);
        ::PostMessageA(Tree(), WM_RBUTTONUP, 0, at);
        // They wait in the queue for the menu's own loop.
        for (int i = 0; i <= item; ++i) ::PostMessageA(Page()->GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageA(Page()->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0);
        PumpPending();
    }
};

TEST_F(ContactCalls, AnEntrysIconsAndMenuCallItsNumberByTheirRoute) {
    const std::vector<std::pair<std::string, std::string>> entries = Entries();
    ASSERT_GE(entries.size(), 3u) << "the secretary and the account's contacts";
    CRect client;
    ::GetClientRect(Tree(), &client);
    struct Case {
        const char* what;
        int row;
        int menuItem;  // -1: a click at x in the selected row
        int x;
        const char* prefix;
    };
    const Case cases[] = {
        {"the call icon", 1, -1, client.right - 20, "93"},
        {"the friend-call icon", 2, -1, client.right - 45, "92"},
        {"the menu's friend call", 1, 1, 60, "92"},
        {"the menu's direct call", 2, 0, 60, "93"},
    };
    size_t invites = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = entries[c.row].first;
        const std::string number = entries[c.row].second;
        QueueOutcome("busy", number, 0);
        ClickContactTab();
        ASSERT_EQ(KNMainDialog::ContactTab, Main()->GetSelectedTab());
        // The entry selected by a click on its name, then its icon or menu.
        ClickTree(60, c.row * CContact::kRowHeight + 10);
        if (c.menuItem < 0) ClickTree(c.x, c.row * CContact::kRowHeight + 30);
        else ChooseFromMenu(c.x, c.row * CContact::kRowHeight + 10, c.menuItem);

        ASSERT_TRUE(WaitSipLog("invite", ++invites)) << "no call reached the SIP server";
        EXPECT_EQ(c.prefix + number, SipLog("invite").back()["dialled"].asString());
        EXPECT_EQ(KNMainDialog::DialTab, Main()->GetSelectedTab());
        EXPECT_TRUE(::IsWindowVisible(PadHwnd()));
        EXPECT_EQ(number, NumberText());
        EXPECT_EQ(name, Panel("nameLine"));
        EXPECT_TRUE(WaitState(u8"拨号失败，请重试！")) << State();
        const std::vector<HistoryRow> rows = Rows();
        ASSERT_EQ(invites, rows.size());
        EXPECT_EQ(number, rows[0].phone);
        EXPECT_EQ(name, rows[0].name);
        EXPECT_EQ(1, rows[0].type);
        EXPECT_EQ(invites, SipLog("invite").size()) << "one call per action";
    }
}

}  // namespace
