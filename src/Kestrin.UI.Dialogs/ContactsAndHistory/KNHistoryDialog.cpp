/*
 * Fills and runs the history page. LoadRecordsOnce is gated by the main window's history-loaded
 * flag; it empties the tree and calls FillRecords. FillRecords opens the current account's
 * database when the account has changed, reads the call records and adds one row per record under
 * a single group. Each row's time and duration captions come from static formatters that also take
 * the record count of the last fill that found records. The clear button empties the list and the
 * stored records; double-click and the context menu pass a record's number to the dial pad or the
 * contact editor.
 */
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNHistoryDialog.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/IContactsRole.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "data/KNUser.h"
#include "data/KNUserTeam.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CDataExchange.h>
#include <afx/CProbeWriter.h>


#include <cstdlib>
#include <cstring>

namespace Kestrin {
namespace UI {
namespace Dialogs {

using Kestrin::Data::KNUser;
using Kestrin::Data::KNUserTeam;

namespace {

// The one group every record is added under; LoadSkinImages creates it with this key and
// FillRecords adds to it.
const char kGroupKey[] = "0";

// The account whose database the page opened last: one for the process.
CString g_openedAccount;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits where the pattern has '9', the pattern's own character elsewhere.
bool Matches(const CString& text, const char* pattern) {
    // Each '9' in the pattern accepts any digit, so the pattern cannot demand a literal 9. A text
    // of any other length fails at once.
    const int n = static_cast<int>(std::strlen(pattern));
    if (text.GetLength() != n) return false;
    for (int i = 0; i < n; ++i) {
        if (pattern[i] == '9' ? !IsDigit(text[i]) : text[i] != pattern[i]) return false;
    }
    return true;
}

// Matches has already checked that these positions hold digits, so atoi reads a whole number here.
int Number(const CString& text, int from, int count) { return std::atoi(text.Mid(from, count)); }

// The CString constructor repeats the character n times.
CString Spaces(int n) { return CString(' ', n); }

}  // namespace

BEGIN_MESSAGE_MAP(KNHistoryDialog, KNHeaderPage)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_NOTIFY(NM_CLICK, KNHistoryDialog::IDC_TREE, &KNHistoryDialog::OnRecordClick)
    ON_NOTIFY(NM_DBLCLK, KNHistoryDialog::IDC_TREE, &KNHistoryDialog::OnRecordDblClk)
    ON_NOTIFY(NM_RCLICK, KNHistoryDialog::IDC_TREE, &KNHistoryDialog::OnRecordRClick)
    ON_COMMAND(KNHistoryDialog::ID_CALL, &KNHistoryDialog::OnCallRecord)
    ON_COMMAND(KNHistoryDialog::ID_ADD_CONTACT, &KNHistoryDialog::OnAddContact)
END_MESSAGE_MAP()

KNHistoryDialog::KNHistoryDialog(IContactsRole& contacts, CWnd* parent)
    : KNHeaderPage(IDD, parent), m_contactsRole(contacts) {}

KNHistoryDialog::~KNHistoryDialog() = default;

void KNHistoryDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // Binds m_tree to the dialog's tree control so that its calls reach a real window.
    DDX_Control(dx, IDC_TREE, m_tree);
}

void KNHistoryDialog::CreateControls() {
    m_clearButton.Create(ClearButton, "", CRect(0, 0, 97, 20), "clear_history_up.png", "clear_history_move.png",
                         "clear_history_down.png");
    m_buttonCollection.Add(&m_clearButton);
}

void KNHistoryDialog::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    const CString folder = skin->GetSkinDirectory();
    LoadPageSkin(skin);
    LoadGdiplusImage(folder + "\\no_record.png", m_noRecordImage);
    // This group node is the only one; ClearRecordTree removes its children and leaves the node
    // itself.
    m_tree.AddTeam(KNUserTeam(kGroupKey, "已选"));
    m_tree.ApplySkin(skin);
    m_tree.SetItemHeight(kRowHeight);
    m_tree.m_clicked = true;
    m_tree.m_style = Controls::KNTreeCtrl::CallRecords;
    m_callIcon = folder + "\\icon_call.ico";
    m_addIcon = folder + "\\icon_add.ico";
    m_menu.LoadMenu(IDR_HISTORY_MENU);
    m_menu.SetPageStyle(folder);
    m_menu.SetItemIcon(0, m_callIcon);
    m_menu.SetItemIcon(1, m_addIcon);
}

void KNHistoryDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    // Only the clear button follows the client rectangle. The tree gets a fixed 275 by 300
    // rectangle at (2, 25).
    m_clearButton.MoveTo(client.left + 175, client.top + 2);
    m_tree.MoveWindow(2, 25, 275, 300, TRUE);
}

// ---- painting and mouse

void KNHistoryDialog::DrawBackground(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    DrawBackgroundPicture(dc);
    // The list, when it shows, covers it.
    DrawImageStretched(dc, m_noRecordImage.get(), CRect(0, 30, client.Width(), 30 + 226));
    DrawHeader(dc);
}

void KNHistoryDialog::OnLButtonDblClk(UINT flags, CPoint point) {
    // A quick second click on a button is a click.
    if (m_buttonCollection.HitTest(point) != nullptr) {
        OnLButtonDown(flags, point);
        return;
    }
    // Handed on as it came, in the page's coordinates.
    if (m_tree.GetSafeHwnd() != nullptr) m_tree.SendMessage(WM_LBUTTONDBLCLK, flags, MAKELPARAM(point.x, point.y));
}

void KNHistoryDialog::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
    // Windows sends owner-drawn menu items with id 0, so those go to the menu; the base handler
    // runs for every id.
    if (id == 0) m_menu.MeasureItem(mis);
    CDialog::OnMeasureItem(id, mis);
}

void KNHistoryDialog::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    if (id == 0) m_menu.DrawItem(dis);
    CDialog::OnDrawItem(id, dis);
}

void KNHistoryDialog::OnButtonClick(int index) {
    if (index != ClearButton) return;
    // No question asked: the list, the stored records and the SIP library's
    // own call log go.
    ClearRecordTree();
    // The database clear is only queued, and only when a database exists. The call-log clear and
    // the hiding of the tree run either way.
    if (m_contactsRole.GetContactDatabase() != nullptr) m_contactsRole.GetContactDatabase()->QueueClearCallRecords();
    m_contactsRole.ClearCallLogs();
    m_tree.ShowWindow(SW_HIDE);
}

// ---- the records

void KNHistoryDialog::LoadRecordsOnce() {
    if (m_contactsRole.IsHistoryLoaded()) return;
    // The flag is set before reading, so later calls do nothing until something clears it again,
    // as OnAddContact and the contact editor do.
    m_contactsRole.SetHistoryLoaded(true);
    ClearRecordTree();
    FillRecords();
    // True when the records were read while database writes were still queued, so the list may
    // lack them.
    m_readBeforeWrites =
        m_contactsRole.GetContactDatabase() != nullptr && m_contactsRole.GetContactDatabase()->WritesPending();
}

void KNHistoryDialog::ClearRecordTree() {
    if (m_tree.GetSafeHwnd() == nullptr) return;
    // The group node and its record stay.
    if (m_tree.GetCount() > 0) m_tree.RemoveAllChildren();
}

void KNHistoryDialog::FillRecords() {
    if (m_contactsRole.GetContactDatabase() == nullptr) return;
    // Counts only the fills that reached a database.
    ++m_loads;
    // The database of the account logged in now, by the text the main window
    // holds.
    const CString account = m_contactsRole.Account();
    // An empty account keeps whatever database is open. g_openedAccount is shared by the process,
    // so a second page would also skip reopening the file.
    if (!account.IsEmpty() && account != g_openedAccount) {
        m_contactsRole.GetContactDatabase()->Open(GetAppDirectory() + "local\\contact\\" + account + ".db");
        g_openedAccount = account;
    }
    CallRecordList records = m_contactsRole.GetContactDatabase()->GetCallRecords();
    // With no records, m_recordCount keeps the value of the last fill that found records.
    if (records.empty()) {
        m_tree.ShowWindow(SW_HIDE);
        return;
    }
    m_tree.ShowWindow(SW_SHOW);
    // Set before the loop because the formatters read it for every row.
    m_recordCount = static_cast<int>(records.size());
    // Redraw stays off while rows are added, then the tree is repainted once.
    m_tree.SetRedraw(FALSE);
    for (const auto& record : records) {
        const char* icon = "";
        int direction = NoDirection;
        switch (record->calltype) {
        case Incoming:
            icon = "./Skins/Default/InCall.png";
            direction = Inward;
            break;
        case Outgoing:
            icon = "./Skins/Default/OutCall.png";
            direction = Outward;
            break;
        // A missed call gets its own icon but no direction, so its duration caption has no 呼入 or
        // 呼出. A type not listed here gets an empty icon and no direction.
        case Missed:
            icon = "./Skins/Default/MissCall.png";
            break;
        default:
            break;
        }
        const CString duration = FormatRecordDuration(record->time, direction);
        const CString when = FormatRecordTime(record->calltime);
        m_tree.AddUser(kGroupKey, KNUser(record->phone, record->name, icon, record->area, "", "", nullptr, 0, when,
                                         duration, "", "", 0, "", "", this));
    }
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate(TRUE);
}

CString KNHistoryDialog::FormatRecordTime(const CString& calltime) const {
    // Uses the count from the last fill and the current clock.
    return FormatRecordTime(calltime, m_recordCount, CTime::GetCurrentTime());
}

CString KNHistoryDialog::FormatRecordDuration(const CString& duration, int direction) const {
    return FormatRecordDuration(duration, direction, m_recordCount);
}

CString KNHistoryDialog::FormatRecordTime(const CString& calltime, int recordCount, const CTime& today) {
    // The forms the dial pad and the incoming-call window write.
    if (!Matches(calltime, "9999-99-99 99:99") && !Matches(calltime, "9999-99-99 99:99:99")) return CString();
    // More than seven records selects the narrower padding.
    const bool many = recordCount > 7;
    const int year = Number(calltime, 0, 4);
    const int month = Number(calltime, 5, 2);
    const int day = Number(calltime, 8, 2);
    // Takes six characters from the space before the clock, for example " 14:30"; any seconds are
    // dropped.
    const CString clock = calltime.Mid(10, 6);
    // For a call made today at 14:30, with 5 records, this gives eight spaces, then 今天, then "
    // 14:30". 昨天 is shown only when both days fall in the same year and month.
    if (year == today.GetYear() && month == today.GetMonth()) {
        // Within one month only: on the first, last evening is no 昨天.
        if (day == today.GetDay()) return Spaces(many ? 6 : 8) + "今天" + clock;
        if (today.GetDay() - day == 1) return Spaces(many ? 6 : 8) + "昨天" + clock;
    }
    // Older calls show the whole text, with one leading space when there are seven records or
    // fewer.
    return many ? calltime : " " + calltime;
}

CString KNHistoryDialog::FormatRecordDuration(const CString& duration, int direction, int recordCount) {
    if (!Matches(duration, "99:99:99")) return CString();
    const bool many = recordCount > 7;
    // A zero duration reads 未接通 whatever the direction.
    if (duration == "00:00:00") return Spaces(many ? 10 : 12) + "未接通";
    const struct {
        int at;
        const char* unit;
    } parts[3] = {{0, "时"}, {3, "分"}, {6, "秒"}};
    CString caption;
    int spacing = 0;
    // Each pair of digits is printed with a leading zero dropped, and a pair of zeros is skipped.
    // Example: "01:05:30" inward gives 呼入1时5分30秒 with no padding. "00:00:45" sets spacing to 2 and
    // gives 45秒 after 12 spaces, or after 10 when there are more than seven records.
    for (int i = 0; i < 3; ++i) {
        const char first = duration[parts[i].at];
        const char second = duration[parts[i].at + 1];
        if (first != '0') {
            caption += duration.Mid(parts[i].at, 2) + parts[i].unit;
        } else if (second != '0') {
            caption += CString(second) + parts[i].unit;
        } else if (i < 2) {
            // Zero hours, then zero minutes: each pushes the caption right.
            spacing = i + 1;
        }
    }
    if (direction == Inward) caption = "呼入" + caption;
    if (direction == Outward) caption = "呼出" + caption;
    // spacing holds the later of the hour and minute fields that were zero, so "01:00:10" is also
    // padded as if two fields were zero.
    if (spacing == 2) return Spaces(many ? 5 : 10) + caption;
    if (spacing == 1) return Spaces(many ? 3 : 5) + caption;
    return caption;
}

// ---- actions

Controls::_KNTreeItemInfo* KNHistoryDialog::SelectedRecord() const {
    if (m_tree.GetSafeHwnd() == nullptr) return nullptr;
    Controls::_KNTreeItemInfo* record = m_tree.RecordOf(m_tree.GetSelectedItem());
    // Only an item whose info has kind 0 and a user counts; the group node and empty selections
    // give null.
    return record != nullptr && record->kind == 0 && record->user ? record : nullptr;
}

void KNHistoryDialog::DialFromTree(const CString& number) {
    // Also reached from the tree through the IKNHistoryTreeOwner interface.
    m_contactsRole.ShowNumberOnDialPad(number);
}

// A single click is only marked as handled.
void KNHistoryDialog::OnRecordClick(NMHDR* header, LRESULT* result) { *result = 0; }

void KNHistoryDialog::OnRecordDblClk(NMHDR* header, LRESULT* result) {
    // A double-click does the same as the menu's call command.
    OnCallRecord();
    *result = 0;
}

void KNHistoryDialog::OnCallRecord() {
    // The number goes into the dial pad's box; no call is placed.
    if (Controls::_KNTreeItemInfo* record = SelectedRecord()) DialFromTree(record->user->number);
}

void KNHistoryDialog::OnRecordRClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    // The tree has selected the record under the pointer before it told us.
    if (SelectedRecord() == nullptr) return;
    CPoint at;
    ::GetCursorPos(&at);
    // The notification carries no point, so the menu opens at the cursor. Its commands come back
    // through ID_CALL and ID_ADD_CONTACT.
    if (CMenu* menu = m_menu.GetSubMenu(0)) menu->TrackPopupMenu(0, at.x, at.y, this);
}

void KNHistoryDialog::OnAddContact() {
    Controls::_KNTreeItemInfo* record = SelectedRecord();
    if (record == nullptr || m_contactsRole.ContactEditor() == nullptr) return;
    KNSearcherDialog* editor = m_contactsRole.ContactEditor();
    // The page reads the records again at its next showing, so names saved in the editor appear.
    m_contactsRole.SetHistoryLoaded(false);
    // The editor opens in add mode with an empty name and the record's number, under its own
    // title, beside this page.
    editor->EnterAddContactMode(record->user->number);
    editor->SetWindowText("添加联系人");
    editor->ShowBeside(this);
}

void KNHistoryDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("records", m_recordCount);
    writer.Add("loads", m_loads);
    // The tree's visibility counts only when its window exists.
    writer.Add("treeShown", m_tree.GetSafeHwnd() != nullptr && m_tree.IsWindowVisible() != FALSE);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
