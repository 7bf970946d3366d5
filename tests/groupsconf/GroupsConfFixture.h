// The real host and main window, logged in against the stand-ins of the test
// run, and what the tests of the call-group page, the conference window and
// the member picker need to drive them and read them back.
#pragma once

#include "../mainwindow/MainWindowTestSupport.h"
#include "../support/GbkText.h"
#include "../support/KNMainDialogProbe.h"
#include "../support/KNSearcherDialogProbe.h"
#include "../support/StandIns.h"

#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNMemManagerDialog.h"
#include "host/CKestrinIMDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The stand-ins of the CTest fixture, with the program's settings pointed at them.
StandIns& Services();

// One entry row of a tree, as the probe shows it.
struct TreeRow {
    std::string name;    // UTF-8
    std::string number;  // for a group row: its identifier
    std::string status;
};

class GroupsConfTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The host, a login through it, the main window shown; and the login's
    // group reload answered, unless the test holds that answer.
    void LogInAs(const char* account, const char* password, bool waitForGroups = true);
    // A login through the host made already, waited for until the main
    // window shows; with `groups`, also until its group list has come.
    bool LogIn(const char* account, const char* password, bool groups);
    // 更改账号 from the settings menu, and "确定" in the host's box.
    void ChangeAccount();
    Kestrin::UI::Dialogs::KNMainDialog* Main() const { return host_->GetMainWindow(); }
    Kestrin::UI::Dialogs::KNGroupCallDialog* Page() const { return Inside(Main()).GroupPage(); }
    Kestrin::UI::Dialogs::KNCallFriendGroupDialog* Conference() const {
        return Main()->ConferenceWindow();
    }
    Kestrin::UI::Dialogs::KNMemManagerDialog* Picker() const { return Main()->MemberPicker(); }
    HWND PageTree() const { return ::GetDlgItem(Page()->GetSafeHwnd(), 1094); }
    HWND MemberTree() const { return ::GetDlgItem(Conference()->GetSafeHwnd(), 1091); }

    // A press on the group-call tab, then the wait for the reload it starts.
    void PressGroupTab();
    bool WaitForReload();
    // A group add, rename or delete answered and its effect shown.
    bool WaitForGroupChange();

    // The entry rows of a tree, top to bottom, through the probe.
    static std::vector<TreeRow> Rows(HWND tree);
    static std::vector<std::string> Names(HWND tree);
    // A click (press and release) in the row that shows the entry of that
    // name (UTF-8); false when no row shows it.
    static bool ClickRow(HWND tree, const std::string& name, int xFromRight = -1);
    static bool DoubleClickRow(HWND tree, const std::string& name);
    static bool RightClickRow(HWND tree, const std::string& name);
    // A click on a windowless button of a window, by the probe's rectangle.
    static void ClickButton(HWND window, int index);
    // Chooses the page's context menu item `position` (0 new, 1 delete,
    // 2 rename) on the row, by keys, as a user would.
    void ChooseFromMenu(const std::string& row, int position);

    // The group requests of this test, of one operation ("query", "add", ...).
    std::vector<Json::Value> GroupRequests(const std::string& operation) const;
    // The conference requests of this test that reached the stand-in, of one
    // type ("CONF_START", ...).
    std::vector<Json::Value> ConferenceRequests(const std::string& typeName) const;
    // The group identifiers the service holds for an account.
    std::vector<std::string> GroupIdsOnService(const std::string& account) const;
    // Connections made to the conference stand-in during this test.
    size_t ConferenceConnects() const;

    // A picture of a window for people to look at (VONARI_SHOT_DIR), raised
    // above the main window first: a window a test shows is not activated.
    static void Shot(HWND window, const char* name);
    // The leftmost column of a tree's own painting that has the dark ink of
    // a text in it; the client width when none has.
    static int LeftmostTextInk(HWND tree);

    // The host's first notice box: shown, and its first line (GBK).
    bool NoticeShown() const;
    std::string NoticeText() const;
    void HideNotice();

    // The statuses of the conference window's rows, by number.
    std::string StatusOf(const std::string& number) const;
    bool WaitForStatus(const std::string& number, const std::string& status, DWORD ms = 10000);

    std::unique_ptr<CKestrinIMDlg> host_;

private:
    int LastSeq(const std::string& party) const;
    int accountMark_ = 0;
    int conferenceMark_ = 0;
};
