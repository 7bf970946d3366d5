#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"

#include "Dravo.Drawing/DrawImageStretched.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/IContactsRole.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "data/KNUser.h"
#include "data/KNUserTeam.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CDataExchange.h>
#include <afx/CProbeWriter.h>
#include <afx/HandleOwners.h>

#include <algorithm>
#include <cstring>

namespace Kestrin {
namespace UI {
namespace Dialogs {

using Kestrin::Data::KNUser;
using Kestrin::Data::KNUserTeam;

const char* const CContact::kSecretaryName = "Vonari小秘书";
const char* const CContact::kDeleteFailedText = "联系人删除失败，请重试！";
const char* const CContact::kSyncDoneText = "同步通讯录成功！";
const char* const CContact::kSyncFailedText = "同步通讯录失败，请稍候再试！";

namespace {

const char kGroupKey[] = "0";
const char kGroupName[] = "已选";

}  // namespace

BEGIN_MESSAGE_MAP(CContact, KNHeaderPage)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_NOTIFY(NM_CLICK, CContact::IDC_TREE, &CContact::OnTreeClick)
    ON_NOTIFY(NM_RCLICK, CContact::IDC_TREE, &CContact::OnTreeRightClick)
    ON_NOTIFY(NM_DBLCLK, CContact::IDC_TREE, &CContact::OnTreeDblClk)
    ON_COMMAND(CContact::ID_ALL_CONTACTS, &CContact::OnAllContactsCommand)
    ON_COMMAND(CContact::ID_FRIENDS_ONLY, &CContact::OnFriendsOnlyCommand)
    ON_COMMAND(CContact::ID_CALL, &CContact::OnCallCommand)
    ON_COMMAND(CContact::ID_FRIEND_CALL, &CContact::OnFriendCallCommand)
    ON_COMMAND(CContact::ID_ADD, &CContact::OnAddCommand)
    ON_COMMAND(CContact::ID_DELETE, &CContact::OnDeleteCommand)
    ON_COMMAND(CContact::ID_EDIT, &CContact::OnEditCommand)
END_MESSAGE_MAP()

CContact::CContact(IContactsRole& contacts, CWnd* parent) : KNHeaderPage(IDD, parent), m_contactsRole(contacts) {}

CContact::~CContact() = default;

void CContact::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TREE, m_tree);
    DDX_Control(dx, IDC_SEARCH, m_searchBox);
    DDX_Control(dx, IDC_BUSY, m_busyAnimation);
}

void CContact::CreateControls() {
    m_buttons[AddButton].Create(AddButton, "", CRect(0, 0, 78, 20), "friend_add_up.png", "friend_add_move.png",
                                "friend_add_down.png");
    m_buttons[CategoryButton].Create(CategoryButton, "", CRect(0, 0, 13, 20), "friend_select_up.png",
                                     "friend_select_move.png", "friend_select_down.png");
    m_buttons[SearchButton].Create(SearchButton, "", CRect(0, 0, 33, 30), "search_mirror_up.png",
                                   "search_mirror_move.png", "search_mirror_down.png");
    m_buttons[SyncButton].Create(SyncButton, "", CRect(0, 0, 80, 20), "contact_up.png", "contact_move.png",
                                 "contact_down.png");
    for (Controls::KNButton& button : m_buttons) m_buttonCollection.Add(&button);

    const afx::WindowDC screen(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    m_labelFont.CreateFont(-10 * dpi / 72, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    m_searchFont.CreateFont(-12 * dpi / 72, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    const char* const texts[2] = {"全部好友", "Vonari好友"};
    // Both labels as wide as the wider text, so "Vonari好友" is never cut
    // (its letters take more room in some faces than the fixed width gave).
    int textWidth = kLabelMinWidth;
    {
        afx::ScopedSelect font(screen, m_labelFont.GetSafeHandle());
        for (const char* text : texts) {
            SIZE size{};
            ::GetTextExtentPoint32A(screen, text, static_cast<int>(strlen(text)), &size);
            textWidth = std::max<int>(textWidth, size.cx + kLabelSlack);
        }
    }
    for (int i = 0; i < 2; ++i) {
        m_labels[i].m_index = i;
        m_labels[i].m_text = texts[i];
        m_labels[i].m_rect = CRect(kLabelLeft, 5, kLabelLeft + textWidth, 25);
        m_labels[i].m_textColor = RGB(0, 0, 0);
        m_labels[i].m_pFont = &m_labelFont;
    }
    m_labels[1].m_state = Dravo::UI::DRControl::Hidden;
    m_searchBox.SetFont(&m_searchFont);
}

void CContact::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    const CString folder = skin->GetSkinDirectory();
    LoadPageSkin(skin);
    LoadGdiplusImage(folder + "\\search.png", m_searchImage);
    // The tree has its group before the first fill.
    m_tree.AddTeam(KNUserTeam(kGroupKey, kGroupName));
    m_tree.ApplySkin(skin);
    m_tree.SetItemHeight(kRowHeight);
    m_tree.m_style = Controls::KNTreeCtrl::Contacts;
    m_tree.m_singleHeight = true;
    // The icons say what the dial pad's keys of the same colour say.
    m_tree.SetCallIconTips("直拨电话", "免费通话");
    // A book may hold 100,000 contacts: the tree makes items for the rows on
    // screen only.
    m_tree.HoldOnlyLinesOnScreen();
    const char* const icons[5] = {"\\icon_call.ico", "\\icon_friendcall.ico", "\\icon_add.ico", "\\icon_delete.ico",
                                  "\\icon_edit.ico"};
    for (int i = 0; i < 5; ++i) m_menuIcons[i] = folder + icons[i];
    m_categoryMenu.LoadMenu(IDR_CONTACT_CATEGORY_MENU);
    m_entryMenu.LoadMenu(IDR_CONTACT_ENTRY_MENU);
    m_categoryMenu.SetPageStyle(folder);
    m_entryMenu.SetPageStyle(folder);
    for (int i = 0; i < 5; ++i) m_entryMenu.SetItemIcon(i, m_menuIcons[i]);
}

void CContact::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    const struct {
        int x, y;
    } places[ButtonCount] = {{195, 2}, {55, 2}, {242, 25}, {110, 2}};
    for (int i = 0; i < ButtonCount; ++i) m_buttons[i].MoveTo(client.left + places[i].x, client.top + places[i].y);
    // The category arrow just after the labels' text, not over it.
    const int arrowLeft = std::max<int>(places[CategoryButton].x, m_labels[0].m_rect.right);
    m_buttons[CategoryButton].MoveTo(client.left + arrowLeft, client.top + places[CategoryButton].y);
    m_tree.MoveWindow(0, kTreeTop, 275, 300, TRUE);
    m_busyAnimation.MoveWindow(110, 1, 75, 30, TRUE);
    m_searchBox.MoveWindow(10, 30, 235, 19, TRUE);
}

// ---- painting and mouse

void CContact::DrawBackground(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    DrawBackgroundPicture(dc);
    DrawImageStretched(dc, m_searchImage.get(), CRect(0, 25, client.Width() - 33, 55));
    DrawHeader(dc);
    m_labels[0].Draw(dc);
    m_labels[1].Draw(dc);
}

// The tree acts on double clicks itself.
void CContact::OnLButtonDblClk(UINT flags, CPoint point) {
    // Only a quick second click on a button counts, as a click.
    if (m_buttonCollection.HitTest(point) != nullptr) OnLButtonDown(flags, point);
}

void CContact::OnTreeDblClk(NMHDR* header, LRESULT* result) { *result = 0; }

void CContact::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
    if (id == 0) {
        m_categoryMenu.MeasureItem(mis);
        m_entryMenu.MeasureItem(mis);
    }
    CDialog::OnMeasureItem(id, mis);
}

void CContact::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
    if (id == 0) {
        m_categoryMenu.DrawItem(dis);
        m_entryMenu.DrawItem(dis);
    }
    CDialog::OnDrawItem(id, dis);
}

void CContact::OnButtonClick(int index) {
    switch (index) {
    case AddButton:
        ShowAddContactWindow();
        break;
    case CategoryButton:
        ShowCategoryMenu();
        break;
    case SyncButton: {
        if (!syncRunning) {
            syncRunning = true;
            // False when a synchronisation (the login's) already runs: its
            // end refills the list and clears the mark all the same.
            m_contactsRole.StartPageSync();
        }
        if (!m_busyAnimation.Load(MAKEINTRESOURCEA(IDR_SYNC_GIF), "gif")) break;
        m_busyAnimation.ShowWindow(SW_SHOW);
        m_busyAnimation.Draw();
        m_buttons[SyncButton].Hide();
        RepaintSyncArea();
        break;
    }
    default:
        break;
    }
}

void CContact::RepaintSyncArea() {
    InvalidateRect(CRect(110, 1, 190, 31), FALSE);
    if (m_busyAnimation.GetSafeHwnd() != nullptr) m_busyAnimation.Invalidate();
}

// ---- the list

CString CContact::SecretaryStatus() const {
    // The badge stays while messages are unread: every refill keeps it.
    const int unread = m_contactsRole.UnreadCount();
    if (unread <= 0) return "-1";
    CString text;
    text.Format("%d", unread);
    return text;
}

KNUser CContact::SecretaryEntry() const {
    return KNUser("", kSecretaryName, "./Skins/Default/SysMsgHead.png", SecretaryStatus(),
                  "./Skins/Default/SysMsgTips.png", "", nullptr, 0, "", "", "", "", 1, "",
                  "./Skins/Default/view_down.png", const_cast<CContact*>(this));
}

KNUser CContact::ContactEntry(const userPhone& row) const {
    return KNUser(row.phone, row.name, "./Skins/Default/friend_head.png", "", "./Skins/Default/call_down.png", "",
                  nullptr, row.type, row.area, "", "", "", 1, "./Skins/Default/friend_call_down.png",
                  "./Skins/Default/vona_friend.png", const_cast<CContact*>(this));
}

void CContact::SetContactTexts(KNUser& entry, const userPhone& row) {
    entry.number = row.phone;
    entry.displayName = row.name;
    entry.kind = row.type;
    entry.caption1 = row.area;
}

void CContact::ClearContactTree() {
    if (m_tree.GetSafeHwnd() == nullptr) return;
    // Records first: the items then go without a search for each one's record.
    m_tree.RemoveAll();
    m_tree.DeleteAllItems();
}

void CContact::StartFill(bool withSecretary) {
    m_tree.AddTeam(KNUserTeam(kGroupKey, kGroupName));
    m_tree.SetItemHeight(kRowHeight);
    m_tree.m_style = Controls::KNTreeCtrl::Contacts;
    m_tree.m_singleHeight = true;
    if (withSecretary) {
        m_tree.AddUser(kGroupKey, SecretaryEntry());
        // The badge shows on the selected entry only: unread messages keep
        // it in view through every refill, as the poll left it.
        if (m_contactsRole.UnreadCount() > 0) {
            if (Controls::_KNTreeItemInfo* secretary = SecretaryRecord()) m_tree.SelectRecord(secretary);
        }
    }
}

std::shared_ptr<CContact::RowFeed> CContact::AddContactEntries(RowFeed rows) {
    if (rows.size() == 0) return nullptr;
    // The pictures' paths are fixed: loading them at every search would cost
    // more than a narrowing search itself, and cloning them for each entry
    // most of a long list's fill. The entries share one loaded set.
    if (!m_entryLook) m_entryLook = std::make_shared<const KNUser>(ContactEntry(rows.At(0)));
    // The tree asks for the entries as it adds them: the first ones now, the
    // rest in slices while the window goes on answering. The rows are this
    // fill's own, so a later change of the table reaches the list only with
    // the next fill.
    auto feed = std::make_shared<RowFeed>(std::move(rows));
    m_tree.AddUsersInSlices(
        kGroupKey,
        [this, feed](KNUser& entry) {
            if (feed->next >= feed->size()) {
                return feed->complete ? Controls::KNTreeCtrl::Next::End : Controls::KNTreeCtrl::Next::Later;
            }
            // The texts alone: the tree's entry then holds no picture.
            entry.owner = this;
            entry.rowMode = 1;
            SetContactTexts(entry, feed->At(feed->next++));
            return Controls::KNTreeCtrl::Next::Added;
        },
        m_entryLook, kEntriesAtOnce);
    return feed;
}

void CContact::FillContacts() {
    if (m_tree.GetSafeHwnd() == nullptr) return;
    // A refill (after the editor, a synchronisation, a login) keeps the
    // category the label shows.
    if (friendsOnly) {
        FillFriends();
        return;
    }
    ++m_fills;
    ListContacts(false);
}

void CContact::FillFriends() {
    if (m_tree.GetSafeHwnd() == nullptr) return;
    ++m_fills;
    ListContacts(true);
}

void CContact::ListContacts(bool typedOnly) {
    // A refill keeps the search the box holds: the list must never show more
    // than the box asks for.
    CString text;
    if (m_searchBox.GetSafeHwnd() != nullptr) m_searchBox.GetWindowText(text);
    m_searchedText = text;
    searchTextEmpty = text.IsEmpty();
    if (!text.IsEmpty()) {
        ListFound(SearchPatternOf(text), SearchModeOf(text), typedOnly);
        return;
    }
    RowsWanted wanted;
    wanted.typedOnly = typedOnly;
    ShowRows(wanted, ReadRows(wanted), true, true);
}

void CContact::RefillContactsAfterSync(bool succeeded) {
    const bool asked = syncRunning;
    FillContacts();
    ResetSync();
    m_tree.Invalidate(TRUE);
    // A failure left the list as it was: without a word it would pass for a success.
    if (asked) m_contactsRole.ShowHostNotice(succeeded ? kSyncDoneText : kSyncFailedText);
}

void CContact::ResetSync() {
    if (m_busyAnimation.GetSafeHwnd() != nullptr) {
        m_busyAnimation.StopAnimation();
        m_busyAnimation.ShowWindow(SW_HIDE);
    }
    m_buttons[SyncButton].Show();
    RepaintSyncArea();
    syncRunning = false;
}

void CContact::ShowSyncButton(bool show) {
    // While a synchronisation runs its animation stands in the button's place.
    if (show && !syncRunning) m_buttons[SyncButton].Show();
    else if (!show) m_buttons[SyncButton].Hide();
    if (GetSafeHwnd() != nullptr) RepaintSyncArea();
}

Controls::_KNTreeItemInfo* CContact::SecretaryRecord() const {
    // Also when the list is scrolled: the entry need not be in view.
    for (const auto& record : m_tree.m_records) {
        if (record->kind == 0 && record->user && record->user->displayName == kSecretaryName) return record.get();
    }
    return nullptr;
}

void CContact::ShowUnreadCount(int count) {
    if (m_tree.GetSafeHwnd() == nullptr) return;
    if (Controls::_KNTreeItemInfo* record = SecretaryRecord()) {
        record->user->statusText.Format("%d", count);
        m_tree.SelectRecord(record);
        m_tree.Invalidate(TRUE);
    }
}

void CContact::ShowAddContactWindow() {
    if (m_contactsRole.ContactEditor() == nullptr) return;
    KNSearcherDialog* editor = m_contactsRole.ContactEditor();
    editor->EnterAddContactMode();
    editor->SetWindowText("添加联系人");
    editor->ShowBeside(this);
}

void CContact::ShowCategoryMenu() {
    CPoint at;
    ::GetCursorPos(&at);
    if (CMenu* menu = m_categoryMenu.GetSubMenu(0)) menu->TrackPopupMenu(0, at.x, at.y, this);
}

void CContact::ShowAllContacts() {
    m_labels[0].Show();
    m_labels[1].m_state = Dravo::UI::DRControl::Hidden;
    InvalidateRect(&m_labels[0].m_rect, FALSE);
    friendsOnly = false;
    ClearContactTree();
    FillContacts();
}

void CContact::ShowFriendsOnly() {
    m_labels[1].Show();
    m_labels[0].m_state = Dravo::UI::DRControl::Hidden;
    InvalidateRect(&m_labels[1].m_rect, FALSE);
    if (friendsOnly) return;
    ClearContactTree();
    FillFriends();
    m_tree.Invalidate(TRUE);
    friendsOnly = true;
}

void CContact::OnAllContactsCommand() { ShowAllContacts(); }

void CContact::OnFriendsOnlyCommand() { ShowFriendsOnly(); }

void CContact::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("contacts", m_contactCount);
    writer.Add("fills", m_fills);
    writer.Add("searches", m_searches);
    writer.Add("callRequests", m_callRequests);
    writer.Add("lastCallRoute", m_callRequests == 0 ? "" : (m_lastCallCharged ? "charged" : "free"));
    writer.Add("deleting", IsDeleting());
    writer.Add("syncRunning", syncRunning);
    writer.Add("syncButtonShown", IsSyncButtonShown());
    writer.Add("friendsOnly", friendsOnly);
    writer.Add("searchTextEmpty", searchTextEmpty);
    writer.Add("rememberedName", rememberedName);
    writer.Add("rememberedNumber", rememberedNumber);
    writer.Add("category", m_labels[1].IsHidden() ? m_labels[0].m_text : m_labels[1].m_text);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
