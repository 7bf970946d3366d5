// The real host window with its main window, logged in to the stand-ins of
// the test run, and the ways a user reaches the contact list, the call
// history, the contact editor and the system-message window.
#pragma once

#include "MainWindowTestSupport.h"

#include "../support/GbkText.h"
#include "../support/CContactProbe.h"
#include "../support/KNMainDialogProbe.h"
#include "../support/KNSearcherDialogProbe.h"
#include "../support/RecordingShell.h"
#include "../support/StandIns.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNHistoryDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSysMsgDialog.h"
#include "host/CKestrinIMDlg.h"
#include "data/userPhone.h"

#include <afx/IClock.h>
#include <afx/IConnectivity.h>
#include <afx/IShellLauncher.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::KNHistoryDialog;
using Kestrin::UI::Dialogs::KNMainDialog;
using Kestrin::UI::Dialogs::KNSearcherDialog;
using Kestrin::UI::Dialogs::KNSysMsgDialog;

// The stand-ins of the CTest fixture, with the program's settings pointed
// at them.
StandIns& Services();

// The demo accounts of the stand-ins' fixture.
extern const char kRich[];      // 13800138000: 8 contacts, 3 messages
extern const char kRichPassword[];
extern const char kEmpty[];     // 13700137000: nothing of its own
extern const char kEmptyPassword[];
extern const char kSingle[];    // 13900139000: 1 contact
extern const char kSinglePassword[];

// A calendar the test sets; ticks go on as the system's.
class FixedClock : public IClock {
public:
    DWORD TickCount() override { return ::GetTickCount(); }
    __time64_t Now() override { return now; }
    // Local time of the day given.
    void Set(int year, int month, int day, int hour, int minute, int second = 0);
    __time64_t now = 0;
};

// One row of the contact tree as the probe shows it: an entry's kind,
// name, number, status and captions.
struct TreeEntry {
    int kind = 0;       // the entry's own kind (1: a subscriber)
    std::string name;
    std::string number;
    std::string status;
    std::string caption1;
    std::string caption4;
};

class ContactsTest : public testing::Test {
public:
    // The account's database file under the program folder, and contacts
    // written into it before a login (no download comes then).
    static std::string DatabasePath(const char* account);

protected:
    void SetUp() override;
    void TearDown() override;

    // The host and with it the main window; workers start at once after a
    // login, the poll only when the test asks for it.
    void MakeHost(bool poll = false);
    // A login through the host, waited for until the main window shows and
    // the login's synchronisation has refilled the list (and, with the poll
    // on, until its first reply, asked for after that refill, reached the
    // window).
    bool LogIn(const char* account, const char* password);
    void LogOut();
    // The host's window destroyed and the host freed, as at the test's end.
    void CloseHost();
    // Short waits for the account workers; the poll's first one too, or an
    // hour.
    void SetWorkerTiming(bool pollAtOnce);

    KNMainDialog* Main() const { return host_->GetMainWindow(); }
    CContact* Page() const { return Inside(Main()).ContactPage(); }
    KNHistoryDialog* History() const { return Inside(Main()).HistoryPage(); }
    KNSearcherDialog* Editor() const { return Main()->ContactEditor(); }
    KNSysMsgDialog* Messages() const { return Main()->SystemMessagesWindow(); }

    static void RemoveDatabase(const char* account);
    static void SeedContacts(const char* account, const std::vector<userPhone>& contacts);
    static void SeedRecords(const char* account,
                            const std::vector<std::vector<std::string>>& records);  // phone, type, name, area, calltime, time

    // A press on one of the main window's tabs.
    void ClickTab(int tab);
    // The entries of a tree in list order (the group node left out).
    std::vector<TreeEntry> Entries(HWND tree);
    std::vector<std::string> EntryNames(HWND tree);
    HWND ContactTree() const { return Inside(Page()).Tree().GetSafeHwnd(); }
    HWND HistoryTree() const { return History()->Tree().GetSafeHwnd(); }
    // A press and release at a point of a tree, as one click (the tree waits
    // for the release inside its press).
    void ClickTree(HWND tree, int x, int y);
    // A right click on the tree, then the menu's item `item` (counted from 0)
    // chosen by keys.
    void RightClickAndChoose(HWND tree, int x, int y, int item);
    // The entry of row `row` selected (row 0 shows the first entry).
    void SelectRow(int row);
    // Keys typed into the search box one by one, each released after its
    // character arrived; Chinese text is pasted, then a key released.
    void TypeSearch(const char* ascii);
    void PasteSearch(const wchar_t* text);
    void ReleaseKeyIn(HWND window, UINT vk);
    // A key pressed (its character handled) and then released.
    void PressKey(HWND window, UINT vk);
    // The editor's fields as a user fills them, and its buttons.
    void FillEditor(const wchar_t* name, const wchar_t* number);
    // A click on an editor button, then the book's answer to a save waited for.
    void ClickEditorButton(int index);
    // Every book write handed over so far has landed and its answer reached
    // the windows (they are written off the user-interface thread).
    void WaitForBookWrites();
    // The host's first notice box, and whether it shows now.
    std::string NoticeText();
    bool NoticeShown();
    void HideNotice();

    std::unique_ptr<CKestrinIMDlg> host_;
    RecordingShell shell_;
    FixedClock clock_;

private:
    std::unique_ptr<CScopedSeam<IShellLauncher>> shellSeam_;
    bool poll_ = false;
};

// The probe, the stand-ins and the logs speak UTF-8; the program's own texts
// and this file's literals are GBK. Tests compare in UTF-8.
using Names = std::vector<std::string>;
std::string Utf8(const wchar_t* text);
Names Utf8(const Names& gbk);
