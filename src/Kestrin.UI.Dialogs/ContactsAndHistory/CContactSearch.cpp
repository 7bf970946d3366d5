// The contact page's search while the user types, the click areas of the
// selected entry, its menu and the entry commands.
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/IContactsRole.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSysMsgDialog.h"
#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"
#include "core/PinyinConverter.h"
#include "data/KNUser.h"
#include "data/SysMsg.h"

#include <afx/AfxDoubleClick.h>

#include <algorithm>
#include <vector>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// The selected entry's icons, from the right edge of its row.
struct Area {
    int left, right;  // x strictly between right - left and right - right
    int top;          // y from the row's top + top to its bottom
};
const Area kCallArea{27, 8, 20};
const Area kFriendCallArea{57, 25, 23};

bool InArea(const Area& area, const CPoint& p, const CRect& row, int right) {
    return p.x > right - area.left && p.x < right - area.right && p.y >= row.top + area.top && p.y < row.bottom;
}

bool IsMouseInput(UINT message) {
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
}

}  // namespace

bool CContact::IsAsciiText(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        if (static_cast<unsigned char>(text[i]) & 0x80) return false;
    }
    return true;
}

int CContact::SearchModeOf(const CString& text) {
    if (text.SpanIncluding("0123456789") == text) return PhoneSearch;
    return IsAsciiText(text) ? PinyinSearch : NameSearch;
}

CString CContact::SearchPatternOf(const CString& text) {
    // Typed "%" and "_" stay LIKE wildcards; the text reaches SQL only bound.
    if (SearchModeOf(text) == PinyinSearch) return "%" + PinyinConverter().Convert(text) + "%";
    return "%" + text + "%";
}

BOOL CContact::PreTranslateMessage(MSG* msg) {
    if (IsMouseInput(msg->message) && msg->hwnd != nullptr) {
        // Where the message itself says the pointer was, on this page.
        CPoint at(static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam)));
        ::MapWindowPoints(msg->hwnd, GetSafeHwnd(), &at, 1);
        lastMousePoint = at;
    } else if (msg->message == WM_KEYUP && m_searchBox.GetSafeHwnd() != nullptr) {
        CString text;
        m_searchBox.GetWindowText(text);
        // Arrows, Shift and the like change no text: the list, its
        // selection and its scroll stay as they are.
        if (text != m_searchedText) {
            m_searchedText = text;
            searchTextEmpty = text.IsEmpty();
            FillSearchResults(SearchPatternOf(text), SearchModeOf(text));
        }
    }
    return KNDialog::PreTranslateMessage(msg);
}

void CContact::ForgetAccountsSearch() {
    if (m_searchBox.GetSafeHwnd() != nullptr) m_searchBox.SetWindowText("");
    m_searchedText.Empty();
    searchTextEmpty = true;
    rememberedName.Empty();
    rememberedNumber.Empty();
}

void CContact::FillSearchResults(CString pattern, int mode) {
    if (m_tree.GetSafeHwnd() == nullptr) return;
    ++m_searches;
    ListFound(pattern, mode, friendsOnly);
}

void CContact::ListFound(const CString& pattern, int mode, bool typedOnly) {
    // Matched in memory: the table is read again only after it has changed.
    RowsWanted wanted;
    wanted.search = mode == PinyinSearch || mode == PhoneSearch || mode == NameSearch;
    wanted.column = mode == PhoneSearch  ? ContactSearchCache::Phone
                    : mode == NameSearch ? ContactSearchCache::Name
                                         : ContactSearchCache::Pinyin;
    wanted.pattern = pattern;
    wanted.typedOnly = typedOnly;
    RowFeed rows;
    if (wanted.search) rows = ReadRows(wanted);
    ShowRows(wanted, std::move(rows), searchTextEmpty && !typedOnly, m_searchBox.GetWindowTextLength() == 0);
}

// ---- click areas

void CContact::OnTreeClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    // The tree tells before it moves its selection: the entry selected
    // before the click is the one whose icons are shown.
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (selected == nullptr || m_tree.ItemHasChildren(selected)) return;
    Controls::_KNTreeItemInfo* record = m_tree.RecordOf(selected);
    if (record == nullptr || record->kind != 0 || !record->user) return;
    // It shows in the row of the item before it.
    HTREEITEM shownIn = m_tree.GetPrevVisibleItem(selected);
    CRect row;
    if (shownIn == nullptr || !m_tree.GetItemRect(shownIn, &row, FALSE)) return;
    CRect client;
    m_tree.GetClientRect(&client);
    const CPoint at(lastMousePoint.x, lastMousePoint.y - kTreeTop);
    const bool secretary = record->user->displayName == kSecretaryName;
    const CString number = record->user->number;
    // Where the two areas meet the click is the call area's alone.
    if (InArea(kCallArea, at, row, client.right)) {
        if (secretary) {
            if (m_contactsRole.SystemMessagesWindow() != nullptr) {
                m_contactsRole.SystemMessagesWindow()->LoadMessages();
            }
            OpenSystemMessages(record, selected);
        } else {
            // The dial pad comes up under the pointer.
            AfxLastPressReplacesTarget();
            CallNumber(number, true);
        }
        return;
    }
    if (InArea(kFriendCallArea, at, row, client.right) && !secretary) {
        AfxLastPressReplacesTarget();
        CallNumber(number, false);
    }
}

void CContact::CallNumber(const CString& number, bool charged) {
    ++m_callRequests;
    m_lastCallCharged = charged;
    m_contactsRole.ShowNumberOnDialPad(number);
    // The dial pad places the call with the number in its box.
    m_contactsRole.CallFromDialPad(charged);
}

void CContact::DialFromTree(const CString& number) {
    m_contactsRole.ShowNumberOnDialPad(number);
}

// ---- the entry menu

Controls::_KNTreeItemInfo* CContact::SelectedContact() const {
    // Also when the list was scrolled away from it.
    Controls::_KNTreeItemInfo* record = m_tree.SelectedRecord();
    if (record == nullptr || record->kind != 0 || !record->user) return nullptr;
    if (record->user->displayName == kSecretaryName) return nullptr;
    return record;
}

void CContact::OnTreeRightClick(NMHDR* header, LRESULT* result) {
    // The tree has selected the entry under the pointer before it told us.
    if (SelectedContact() == nullptr) return;
    CPoint at;
    ::GetCursorPos(&at);
    if (CMenu* menu = m_entryMenu.GetSubMenu(0)) menu->TrackPopupMenu(0, at.x, at.y, this);
    *result = 0;
}

void CContact::OnCallCommand() {
    if (Controls::_KNTreeItemInfo* record = SelectedContact()) CallNumber(record->user->number, true);
}

void CContact::OnFriendCallCommand() {
    if (Controls::_KNTreeItemInfo* record = SelectedContact()) CallNumber(record->user->number, false);
}

void CContact::OnAddCommand() {
    if (m_tree.SelectedRecord() != nullptr) ShowAddContactWindow();
}

void CContact::OnDeleteCommand() { DeleteSelectedContact(); }

void CContact::OnEditCommand() { EditSelectedContact(); }

void CContact::DeleteSelectedContact() {
    Controls::_KNTreeItemInfo* record = SelectedContact();
    if (record == nullptr || m_contactsRole.GetContactDatabase() == nullptr) return;
    const CString path = m_contactsRole.GetContactDatabase()->path();
    const CString number = record->user->number;
    // Another program or thread may hold the book's lock for seconds: the
    // delete waits for it on the page's writer, and the page goes on.
    m_bookWriter.Post([this, path, number](HANDLE) -> UiWorker::Effect {
        // The file of the account whose list asked, whoever logs in meanwhile.
        ContactDatabase book;
        book.UseFile(path);
        const bool deleted = book.DeleteContact(number);
        return [this, path, number, deleted] { OnContactDeleted(path, number, deleted); };
    });
}

void CContact::OnContactDeleted(const CString& path, const CString& number, bool deleted) {
    // Another account logged in meanwhile: its list is not the one asked.
    if (m_contactsRole.GetContactDatabase() == nullptr ||
        m_contactsRole.GetContactDatabase()->path() != path) {
        return;
    }
    // A contact the book still holds keeps its row: the next refill would
    // bring it back anyway.
    if (!deleted) {
        m_contactsRole.ShowHostNotice(kDeleteFailedText);
        return;
    }
    // The list may have been filled again meanwhile: the row is found anew.
    for (const auto& record : m_tree.m_records) {
        if (record->kind == 0 && record->user && record->user->number == number &&
            record->user->displayName != kSecretaryName) {
            m_tree.RemoveRecord(record.get());
            --m_contactCount;
            return;
        }
    }
}

void CContact::EditSelectedContact() {
    Controls::_KNTreeItemInfo* record = SelectedContact();
    if (record == nullptr || m_contactsRole.ContactEditor() == nullptr) return;
    KNSearcherDialog* editor = m_contactsRole.ContactEditor();
    editor->EnterEditContactMode();
    editor->SetNameText(record->user->displayName);
    editor->SetNumberText(record->user->number);
    rememberedName = record->user->displayName;
    rememberedNumber = record->user->number;
    editor->SetWindowText("编辑联系人");
    editor->ShowBeside(this);
}

// ---- the system messages

void CContact::OpenSystemMessages(Controls::_KNTreeItemInfo* info, HTREEITEM item) {
    m_contactsRole.MarkMessagesRead();
    if (info != nullptr && info->user) info->user->statusText = "0";
    CRect row;
    if (item != nullptr && m_tree.GetItemRect(item, &row, FALSE)) m_tree.InvalidateRect(&row, TRUE);
    KNSysMsgDialog* window = m_contactsRole.SystemMessagesWindow();
    if (window == nullptr || window->GetSafeHwnd() == nullptr) return;
    window->ShowOnOpening(m_contactsRole.TakePendingSysMsgs());
    ShowPopupAt(*window, MainWindowHandle(), SystemMessagePlace());
}

HWND CContact::MainWindowHandle() const {
    CWnd* main = m_contactsRole.Window();
    return main != nullptr && main->GetSafeHwnd() != nullptr ? main->GetSafeHwnd() : GetSafeHwnd();
}

CRect CContact::SystemMessagePlace() {
    // Beside the main window on the side with room, its bottom level with
    // the list's; where neither side has room it goes over the main window,
    // in front of it.
    CRect page;
    GetClientRect(&page);
    ClientToScreen(&page);
    CRect owner = page;
    ::GetWindowRect(MainWindowHandle(), &owner);
    const CRect work = WorkAreaOf(MainWindowHandle());
    const int w = KNSysMsgDialog::kWidth, h = KNSysMsgDialog::kHeight;
    int x = owner.right;
    if (x + w > work.right && owner.left - w >= work.left) x = owner.left - w;
    return CRect(CPoint(x, page.bottom - h), CSize(w, h));
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
