#include "Kestrin.UI.Controls/KNTreeCtrl.h"

#include "Dravo.Drawing/DrawingHelpers.h"
#include "Kestrin.UI.Controls/IKNContactTreeOwner.h"
#include "Kestrin.UI.Controls/IKNGroupTreeOwner.h"
#include "Kestrin.UI.Controls/IKNHistoryTreeOwner.h"
#include "Kestrin.UI.Controls/IKNMemberPickerTreeOwner.h"
#include "skin/SkinInfo.h"

#include <afx/CDC.h>
#include <afx/CUiQueue.h>
#include <afx/CWndLife.h>

#include <algorithm>
#include <set>

namespace Kestrin {
namespace UI {
namespace Controls {

using Kestrin::Data::KNUser;
using Kestrin::Data::KNUserTeam;

const char* const KNTreeCtrl::kSecretaryName = "Vonari小秘书";
const char* const KNTreeCtrl::kOwnEntryName = "本机号码";

namespace {

const COLORREF kHighlight = 0xDFF0FF;
const COLORREF kGrey = 0xA6A6A6;
const COLORREF kBlack = 0;

void Text(CDC* dc, const CString& text, const CRect& rect, bool centred) {
    CRect r = rect;
    dc->DrawText(text, &r, DT_LEFT | DT_SINGLELINE | (centred ? DT_VCENTER : 0));
}

// A missing or unloadable image draws nothing.
void Picture(Gdiplus::Graphics& g, const std::unique_ptr<Gdiplus::Image>& image, int x, int y, int w, int h) {
    if (image && image->GetLastStatus() == Gdiplus::Ok && image->GetWidth() > 0) {
        g.DrawImage(image.get(), x, y, w, h);
    }
}

void Highlight(CDC* dc, const CRect& rect) { DrawGradientRect(dc, rect, kHighlight, kHighlight); }

bool IsUnreadCount(const CString& status) { return status != "0" && status != "-1"; }

// A member's "name(number)", in the conference window and the member
// picker alike, keeps off the row's left edge, as the windows' own texts
// keep off their frames.
CRect Inset(const CRect& row) { return CRect(row.left + 8, row.top, row.right, row.bottom); }

}  // namespace

BEGIN_MESSAGE_MAP(KNTreeCtrl, CTreeCtrl)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &KNTreeCtrl::OnPrintClient)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(KNTreeCtrl::kRepaintItem, &KNTreeCtrl::OnRepaintItem)
    ON_NOTIFY_REFLECT_EX(TVN_DELETEITEMA, &KNTreeCtrl::OnItemDeleted)
    ON_NOTIFY_REFLECT_EX(TVN_SELCHANGEDA, &KNTreeCtrl::OnSelectionChanged)
    ON_WM_KEYDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_VSCROLL()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETREDRAW, &KNTreeCtrl::OnSetRedraw)
    ON_MESSAGE(KNTreeCtrl::kFollowLines, &KNTreeCtrl::OnFollowLines)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

KNTreeCtrl::KNTreeCtrl() = default;

KNTreeCtrl::~KNTreeCtrl() {
    m_records.clear();
    RecountEntries();
    ReleaseIcons();
}

void KNTreeCtrl::CountEntry(const _KNTreeItemInfo& record, int change) {
    if (record.kind != 0 || !record.user) return;
    std::lock_guard<std::mutex> hold(m_numbersLock);
    m_counted += change;
    // An empty number is never found, but the entry is still counted.
    if (record.user->number.IsEmpty()) return;
    const std::string number = static_cast<const char*>(record.user->number);
    const int now = (m_numbers[number] += change);
    if (now <= 0) m_numbers.erase(number);
}

void KNTreeCtrl::RecountEntries() {
    std::unordered_map<std::string, int> numbers;
    size_t counted = 0;
    for (const auto& r : m_records) {
        if (r->kind != 0 || !r->user) continue;
        ++counted;
        if (!r->user->number.IsEmpty()) ++numbers[static_cast<const char*>(r->user->number)];
    }
    std::lock_guard<std::mutex> hold(m_numbersLock);
    m_numbers.swap(numbers);
    m_counted = counted;
}

void KNTreeCtrl::ReleaseIcons() {
    m_expandIcon.reset();
    m_collapseIcon.reset();
}

void KNTreeCtrl::SetPosition(const int& x, const int& y, const int& width, const int& height) {
    if (!ASSERT_WND_THREAD(this)) return;
    MoveWindow(x + 1, y, width, height, TRUE);
}

void KNTreeCtrl::ApplySkin(SkinInfo* skin) {
    if (skin == nullptr) return;
    if (!ASSERT_WND_THREAD(this)) return;
    m_pFont = &skin->UIFont;
    SetItemHeight(24);
    m_secondColor = 0xFFFFFF;
    ReleaseIcons();
    m_collapseIcon.reset(static_cast<HICON>(
        ::LoadImageA(nullptr, skin->TreeImagesCollapseIcon, IMAGE_ICON, 16, 16, LR_LOADFROMFILE)));
    m_expandIcon.reset(static_cast<HICON>(
        ::LoadImageA(nullptr, skin->TreeImagesExpandIcon, IMAGE_ICON, 16, 16, LR_LOADFROMFILE)));
    SetBkColor(0xFFFFFF);
}

_KNTreeItemInfo* KNTreeCtrl::Find(const CString& key, int kind) const {
    if (key.IsEmpty()) return nullptr;
    for (const auto& r : m_records) {
        if (kind == 0 && r->kind == 0 && r->user && !r->user->number.IsEmpty() && r->user->number == key) {
            return r.get();
        }
        if (kind == 1 && r->kind == 1 && r->team && !r->team->key.IsEmpty() && r->team->key == key) {
            return r.get();
        }
    }
    return nullptr;
}

_KNTreeItemInfo* KNTreeCtrl::RecordOf(HTREEITEM item) const {
    if (item == nullptr || GetSafeHwnd() == nullptr) return nullptr;
    // Compared with the records kept, so an item whose record a window
    // erased itself is no more than an item without a record.
    const auto data = GetItemData(item);
    for (const auto& r : m_records) {
        if (reinterpret_cast<DWORD_PTR>(r.get()) == data && r->item == item) {
            return r.get();
        }
    }
    return nullptr;
}

bool KNTreeCtrl::IsTeamItem(HTREEITEM item) const {
    const _KNTreeItemInfo* r = RecordOf(item);
    return r != nullptr && r->kind == 1;
}

bool KNTreeCtrl::IsSelected(HTREEITEM item) const {
    return item != nullptr && (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) != 0;
}

void KNTreeCtrl::KeepGroupsExpanded() {
    if (!OwnsGroupLook() || GetSafeHwnd() == nullptr) return;
    for (const auto& r : m_records) KeepGroupExpanded(*r);
}

void KNTreeCtrl::KeepGroupExpanded(const _KNTreeItemInfo& record) {
    if (!OwnsGroupLook() || GetSafeHwnd() == nullptr) return;
    if (record.kind == 1 && record.item != nullptr) {
        if (ItemHasChildren(record.item) && !(GetItemState(record.item, TVIS_EXPANDED) & TVIS_EXPANDED)) {
            Expand(record.item, TVE_EXPAND);
        }
        SetItemState(record.item, TVIS_SELECTED, TVIS_SELECTED);
    }
}

void KNTreeCtrl::AddTeam(const KNUserTeam& team) {
    if (!ASSERT_WND_THREAD(this)) return;
    HTREEITEM h = InsertItem(team.name, TVI_ROOT, TVI_LAST);
    if (h == nullptr) return;
    auto record = std::make_unique<_KNTreeItemInfo>();
    record->kind = 1;
    record->item = h;
    record->team = std::make_unique<KNUserTeam>(team);
    record->owner = this;
    SetItemData(h, reinterpret_cast<DWORD_PTR>(record.get()));
    m_records.push_back(std::move(record));
    KeepGroupsExpanded();
}

void KNTreeCtrl::AddUser(const CString& teamKey, const KNUser& user) { AddUser(teamKey, user, nullptr); }

void KNTreeCtrl::AddUser(const CString& teamKey, const KNUser& user, std::shared_ptr<const KNUser> look) {
    if (!ASSERT_WND_THREAD(this)) return;
    _KNTreeItemInfo* group = Find(teamKey, 1);
    if (group == nullptr || group->item == nullptr) return;
    auto record = std::make_unique<_KNTreeItemInfo>();
    record->kind = 0;
    record->user = std::make_unique<KNUser>();
    *record->user = user;
    record->user->teamKey = teamKey;
    record->owner = this;
    record->look = std::move(look);
    AppendEntry(*group, std::move(record), true);
}

void KNTreeCtrl::AppendEntry(_KNTreeItemInfo& group, std::unique_ptr<_KNTreeItemInfo> record, bool followLater) {
    if (m_onScreenOnly && !WantsItemFor(m_records.size())) {
        // Below the screen: the record alone, and the scroll bar later.
        CountEntry(*record, +1);
        m_records.push_back(std::move(record));
        if (followLater) FollowLinesLater();
        return;
    }
    // The item gets its data with the insert: the common control looks up
    // every item named in a later message in a list of all its items, so a
    // SetItemData on each new (last) item made a fill of n entries cost n * n.
    HTREEITEM h = InsertItem(TVIF_TEXT | TVIF_PARAM, record->user->displayName, 0, 0, 0, 0,
                             reinterpret_cast<LPARAM>(record.get()), group.item, TVI_LAST);
    if (h == nullptr) return;
    record->item = h;
    CountEntry(*record, +1);
    m_records.push_back(std::move(record));
    // The group shows its entries from the start: no paint changes it. Only
    // this group gained an entry; walking every record at each insert made a
    // fill of n entries cost n * n.
    KeepGroupExpanded(group);
}

void KNTreeCtrl::RemoveUser(const CString& number) {
    if (!ASSERT_WND_THREAD(this)) return;
    _KNTreeItemInfo* found = Find(number, 0);
    if (found == nullptr) return;
    auto it = std::find_if(m_records.begin(), m_records.end(), [&](const auto& r) { return r.get() == found; });
    std::unique_ptr<_KNTreeItemInfo> record = std::move(*it);
    m_records.erase(it);
    CountEntry(*record, -1);
    if (m_selected == record.get()) m_selected = nullptr;
    if (record->item != nullptr && GetSafeHwnd() != nullptr) {
        DeleteItem(record->item);
    }
    if (m_onScreenOnly) FollowLinesLater();
}

namespace {

// Takes the records of one kind out of the list, in list order.
std::vector<std::unique_ptr<_KNTreeItemInfo>> TakeKind(std::vector<std::unique_ptr<_KNTreeItemInfo>>& records,
                                                       int kind) {
    std::vector<std::unique_ptr<_KNTreeItemInfo>> taken;
    std::vector<std::unique_ptr<_KNTreeItemInfo>> kept;
    for (auto& r : records) {
        (kind < 0 || r->kind == kind ? taken : kept).push_back(std::move(r));
    }
    records.swap(kept);
    return taken;
}

}  // namespace

void KNTreeCtrl::RemoveAllUsers() {
    if (!ASSERT_WND_THREAD(this)) return;
    StopFilling();
    // Out of the list before their items go, so nothing finds them half gone.
    auto taken = TakeKind(m_records, 0);
    RecountEntries();
    ForgetSelectionUnlessKept();
    for (auto& r : taken) {
        if (r->item != nullptr && GetSafeHwnd() != nullptr) DeleteItem(r->item);
    }
    if (m_onScreenOnly) FollowLinesLater();
}

void KNTreeCtrl::RemoveAllTeams() {
    if (!ASSERT_WND_THREAD(this)) return;
    StopFilling();
    auto taken = TakeKind(m_records, 1);
    if (GetSafeHwnd() == nullptr) return;
    std::set<HTREEITEM> groups;
    std::set<std::string> keys;
    for (auto& r : taken) {
        if (r->item != nullptr) groups.insert(r->item);
        if (r->team) keys.insert(static_cast<const char*>(r->team->key));
    }
    // A group node takes its entries along: their records go first, so no
    // record is left with an item that no longer exists. An entry off the
    // screen has no item, only its group's key.
    std::vector<std::unique_ptr<_KNTreeItemInfo>> entries;
    std::vector<std::unique_ptr<_KNTreeItemInfo>> kept;
    for (auto& r : m_records) {
        const bool under = r->item != nullptr ? groups.count(GetParentItem(r->item)) != 0
                                              : r->kind == 0 && r->user &&
                                                    keys.count(static_cast<const char*>(r->user->teamKey)) != 0;
        (under ? entries : kept).push_back(std::move(r));
    }
    m_records.swap(kept);
    RecountEntries();
    ForgetSelectionUnlessKept();
    for (HTREEITEM g : groups) DeleteItem(g);
    if (m_onScreenOnly) FollowLinesLater();
}

void KNTreeCtrl::RemoveAll() {
    if (!ASSERT_WND_THREAD(this)) return;
    StopFilling();
    // No item may be left pointing at a freed record: the items go too. An
    // entry goes with its group node and is never deleted on its own after.
    auto taken = TakeKind(m_records, -1);
    std::unordered_map<std::string, int> numbers;
    {
        std::lock_guard<std::mutex> hold(m_numbersLock);
        numbers.swap(m_numbers);
        m_counted = 0;
    }
    m_selected = nullptr;
    m_top = 0;
    if (GetSafeHwnd() != nullptr) {
        std::set<HTREEITEM> groups;
        for (auto& r : taken) {
            if (r->kind == 1 && r->item != nullptr) groups.insert(r->item);
        }
        std::vector<HTREEITEM> loose;
        for (auto& r : taken) {
            if (r->kind != 1 && r->item != nullptr && groups.count(GetParentItem(r->item)) == 0) {
                loose.push_back(r->item);
            }
        }
        for (HTREEITEM h : loose) DeleteItem(h);
        for (HTREEITEM g : groups) DeleteItem(g);
    }
    // No item points at them any more: a long list's records are freed later.
    KeepForLater(std::move(taken), std::move(numbers));
    ReleaseIcons();
}

void KNTreeCtrl::RemoveAllChildren() {
    if (!ASSERT_WND_THREAD(this)) return;
    StopFilling();
    if (GetSafeHwnd() == nullptr) return;
    SetRedraw(FALSE);
    std::set<HTREEITEM> deleted;
    for (HTREEITEM top = GetRootItem(); top != nullptr; top = GetNextSiblingItem(top)) {
        HTREEITEM child = GetChildItem(top);
        while (child != nullptr) {
            HTREEITEM next = GetNextSiblingItem(child);
            deleted.insert(child);
            DeleteItem(child);
            child = next;
        }
    }
    // Their records go with them, and the entries off the screen too, before
    // the redraw gives the lines on screen items again.
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [&](const auto& r) { return r->item == nullptr || deleted.count(r->item) != 0; }),
                    m_records.end());
    RecountEntries();
    ForgetSelectionUnlessKept();
    SetRedraw(TRUE);
    if (m_onScreenOnly) FollowLinesLater();
}

BOOL KNTreeCtrl::OnItemDeleted(NMHDR* header, LRESULT* result) {
    *result = 0;
    // An item deleted by anyone (a window's DeleteItem, a group node taking
    // its entries along) takes its record with it.
    // Items moved along with the lines on screen leave their records.
    if (m_moving) return FALSE;
    const HTREEITEM gone = reinterpret_cast<NMTREEVIEWA*>(header)->itemOld.hItem;
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if ((*it)->item == gone) {
            std::unique_ptr<_KNTreeItemInfo> record = std::move(*it);
            m_records.erase(it);
            CountEntry(*record, -1);
            if (m_selected == record.get()) m_selected = nullptr;
            if (m_onScreenOnly) FollowLinesLater();
            break;
        }
    }
    return FALSE;
}

KNUser* KNTreeCtrl::FindUser(const CString& number) {
    // A pointer into the records would be freed under the other thread.
    if (!CUiQueue::RunsHere()) {
        ::OutputDebugStringA("KNTreeCtrl::FindUser called off the user-interface thread: use HasUser\n");
        return nullptr;
    }
    _KNTreeItemInfo* r = Find(number, 0);
    return r != nullptr ? r->user.get() : nullptr;
}

bool KNTreeCtrl::HasUser(const CString& number) const {
    if (CUiQueue::RunsHere()) return Find(number, 0) != nullptr;
    if (number.IsEmpty()) return false;
    std::lock_guard<std::mutex> hold(m_numbersLock);
    return m_numbers.count(static_cast<const char*>(number)) != 0;
}

void KNTreeCtrl::ResetOtherHeights(HTREEITEM keep) {
    // What the painters of these styles would otherwise do at every paint.
    if (m_style == CallGroups || m_style == ConferenceMembers) return;
    for (const auto& r : m_records) {
        if (r->kind == 0 && r->item != nullptr && r->item != keep && !IsSelected(r->item) &&
            GetItemIntegral(r->item) != 1) {
            SetItemIntegral(r->item, 1);
        }
    }
}

BOOL KNTreeCtrl::OnSelectionChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    // Items moved along with the lines on screen keep the selection as it was.
    if (m_moving) return FALSE;
    m_selected = RecordOf(reinterpret_cast<NMTREEVIEWA*>(header)->itemNew.hItem);
    ResetOtherHeights(reinterpret_cast<NMTREEVIEWA*>(header)->itemNew.hItem);
    // These styles paint an entry in the row above its own item, which the
    // tree does not repaint when the keyboard moves the selection.
    if (OwnsGroupLook()) Invalidate(FALSE);
    return FALSE;
}

// ---- painting ------------------------------------------------------------------

std::vector<KNTreeCtrl::Row> KNTreeCtrl::PlanRows() const {
    // Each entry shows in the row of the visible item before it (the group
    // node's row shows the first entry). Rows nothing shows in are plain.
    std::vector<Row> rows;
    CRect k;
    bool have = false;
    bool used = false;
    for (HTREEITEM h = GetFirstVisibleItem(); h != nullptr; h = GetNextVisibleItem(h)) {
        CRect own;
        GetItemRect(h, &own, FALSE);
        _KNTreeItemInfo* r = RecordOf(h);
        if (r == nullptr) {
            rows.push_back(Row{own, nullptr});
            continue;
        }
        if (r->kind == 1 || ItemHasChildren(h)) {
            if (have && !used) rows.push_back(Row{k, nullptr});
            k = own;
            have = true;
            used = false;
            continue;
        }
        // The first entry of a scrolled list has no row above in view.
        if (have) rows.push_back(Row{k, r});
        k = own;
        have = true;
        used = false;
    }
    if (have && !used) rows.push_back(Row{k, nullptr});
    return rows;
}

void KNTreeCtrl::PlainRow(CDC* dc, const CRect& rect) { DrawRectangle(dc, m_rowColor, m_rowColor, rect); }

void KNTreeCtrl::PaintEntry(CDC* dc, Gdiplus::Graphics& g, _KNTreeItemInfo& record, CRect k) {
    const KNUser& u = *record.user;
    const KNUser& p = PicturesOf(record);
    const bool selected = IsSelected(record.item);
    const int L = k.left, T = k.top, R = k.right, B = k.bottom;
    const CRect I(L + 1, T + 1, R - 1, B - 1);
    switch (m_style) {
    case Contacts: {
        const bool secretary = u.displayName == kSecretaryName;
        // Unread messages wait whichever row has the selection: the count
        // stays on the secretary's avatar until they are opened.
        auto unreadBadge = [&] {
            if (!secretary || !IsUnreadCount(u.statusText)) return;
            Picture(g, p.buttonImage1, I.left + 22, I.top, 16, 12);
            DrawTextAt(dc, u.statusText, I.left + 25, I.top, 0xFFFFFF);
        };
        if (selected && secretary) {
            Highlight(dc, k);
            dc->SetTextColor(kGrey);
            Text(dc, "下载手机客户端同步通讯录....", CRect(L + 40, T + 31, R, B), false);
            dc->SetTextColor(kBlack);
            Text(dc, u.displayName, CRect(I.left + 40, I.top - 13, I.right, I.bottom), true);
            Picture(g, p.avatarImage, L, T + 7, 36, 36);
            Picture(g, p.markImage, I.right - 30, I.top + 21, 28, 28);
            unreadBadge();
            return;
        }
        if (selected) {
            Highlight(dc, k);
            dc->SetTextColor(kGrey);
            Text(dc, u.caption1, CRect(L + 140, T + 27, R, B), false);
            dc->SetTextColor(kBlack);
            Text(dc, u.displayName, CRect(L + 40, T + 7, R, B), false);
            Text(dc, u.number, CRect(L + 40, T + 27, R, B), false);
            Text(dc, u.statusText, CRect(L + 140, T + 37, R, B), false);
            Picture(g, p.buttonImage1, R - 35, B - 35, 28, 28);
            m_callIconsDrawn[ChargedCallIcon] = CRect(R - 35, B - 35, R - 7, B - 7);
            if (u.kind == 1) {
                Picture(g, p.buttonImage3, R - 65, B - 35, 28, 28);
                m_callIconsDrawn[FreeCallIcon] = CRect(R - 65, B - 35, R - 37, B - 7);
            }
        } else {
            PlainRow(dc, k);
            dc->SetTextColor(kBlack);
            Text(dc, u.displayName, CRect(L + 40, T, R, B), true);
        }
        Picture(g, p.avatarImage, L, T + 7, 36, 36);
        if (u.kind == 1) Picture(g, p.markImage, L + 26, T + 33, 10, 10);
        unreadBadge();
        return;
    }
    case CallGroups:
        if (selected) Highlight(dc, k);
        else PlainRow(dc, k);
        dc->SetTextColor(kBlack);
        Text(dc, u.displayName, CRect(L + 30, T + 3, R, B), true);
        Picture(g, p.avatarImage, L, T + 3, 24, 24);
        return;
    case CallRecords:
        dc->SetTextColor(kBlack);
        if (selected) {
            Highlight(dc, k);
            Text(dc, u.displayName, CRect(L + 15, T + 5, R, B), false);
            Text(dc, u.caption1, CRect(L + 150, T + 5, R, B), false);
            dc->SetTextColor(kGrey);
            Text(dc, u.number, CRect(L + 15, T + 20, R, B), false);
            Text(dc, u.caption4, CRect(L + 150, T + 20, R, B), false);
        } else {
            PlainRow(dc, k);
            Text(dc, u.displayName, CRect(L + 15, T + 5, R, B), false);
            Text(dc, u.statusText, CRect(L + 240, T + 37, R, B), false);
            Text(dc, u.caption1, CRect(L + 150, T + 5, R, B), false);
            dc->SetTextColor(kGrey);
            Text(dc, u.number, CRect(L + 15, T + 20, R, B), false);
        }
        Picture(g, p.buttonImage1, R - 35, B - 35, 28, 28);
        Picture(g, p.avatarImage, L, T + 14, 9, 9);
        return;
    case ConferenceMembers: {
        const CRect action = ActionPictureRect(k);
        k.bottom -= 4;
        const CString& s = u.statusText;
        const bool own = u.displayName == kOwnEntryName;
        if (s == "1" || s == "2") {
            Highlight(dc, k);
        } else if (!m_conferenceRunning) {
            if (s == "0") PlainRow(dc, k);
        } else if (s == "talking" || s == "quit" || s == "ringing") {
            Highlight(dc, k);
        }
        dc->SetTextColor(kBlack);
        if (!u.displayName.IsEmpty()) Text(dc, u.displayName + "(" + u.number + ")", Inset(I), true);
        switch (ConferenceAction(u)) {
        case HangUpAction:
            Picture(g, p.buttonImage1, action.left, action.top, action.Width(), action.Height());
            break;
        case CallAction:
            Picture(g, p.buttonImage2, action.left, action.top, action.Width(), action.Height());
            break;
        case RingingText:
            Text(dc, own ? "振铃中" : "呼叫中", CRect(I.right - 45, I.top, I.right, I.bottom), true);
            break;
        default: break;
        }
        return;
    }
    case MemberPicker:
        k.bottom -= 4;
        if (selected) Highlight(dc, k);
        else PlainRow(dc, k);
        dc->SetTextColor(kBlack);
        if (!u.displayName.IsEmpty()) Text(dc, u.displayName + "(" + u.number + ")", Inset(I), true);
        return;
    default:
        return;
    }
}

void KNTreeCtrl::PaintGeneral(CDC* dc, Gdiplus::Graphics& g) {
    for (HTREEITEM h = GetFirstVisibleItem(); h != nullptr; h = GetNextVisibleItem(h)) {
        _KNTreeItemInfo* r = RecordOf(h);
        CRect r0;
        GetItemRect(h, &r0, FALSE);
        const CRect i0(r0.left + 1, r0.top + 1, r0.right - 1, r0.bottom - 1);
        if (r == nullptr) {
            PlainRow(dc, r0);
            continue;
        }
        const bool group = r->kind == 1 || ItemHasChildren(h);
        const bool selected = IsSelected(h);
        if (group) {
            if (r->team && !r->team->name.IsEmpty()) {
                Text(dc, r->team->name, CRect(i0.left + 15, i0.top, i0.right, i0.bottom), true);
            }
            HICON mark;
            if (ItemHasChildren(h)) {
                mark = (GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED) ? m_collapseIcon.get() : m_expandIcon.get();
            } else if (selected) {
                mark = m_groupClicks % 2 == 0 ? m_collapseIcon.get() : m_expandIcon.get();
            } else {
                mark = m_expandIcon.get();
            }
            DrawIconAt(mark, dc, i0.left, i0.top + 3, 16, 16);
            continue;
        }
        if (!r->user) continue;
        const KNUser& u = *r->user;
        const KNUser& p = PicturesOf(*r);
        if (u.displayName == kSecretaryName) {
            DrawRectangle(dc, m_rowColor, m_rowColor, r0);
            Text(dc, u.displayName, CRect(i0.left + 30, i0.top, i0.right, i0.bottom), true);
            if (IsUnreadCount(u.statusText)) {
                Picture(g, p.buttonImage1, i0.left + 30, i0.top, 16, 12);
                DrawTextAt(dc, u.statusText, i0.left + 32, i0.top, 0xFFFFFF);
            }
        } else if (selected) {
            DrawGradientRect(dc, i0, kHighlight, kHighlight);
            Text(dc, u.displayName, CRect(i0.left + 30, i0.top + 10, i0.right, i0.bottom), false);
            Text(dc, u.number, CRect(i0.left + 30, i0.top + 30, i0.right, i0.bottom), false);
            Text(dc, u.statusText, CRect(i0.left + 140, i0.top + 30, i0.right, i0.bottom), false);
        } else {
            DrawRectangle(dc, m_rowColor, m_rowColor, r0);
            Text(dc, u.displayName, CRect(i0.left + 30, i0.top, i0.right, i0.bottom), true);
        }
        if (u.shakeAvatar) {
            Picture(g, p.avatarImage, r->phase ? i0.left : i0.left + 2, r->phase ? i0.top : i0.top - 1, 23, 23);
            r->phase = !r->phase;
        } else if (u.kind == 0) {
            Picture(g, p.avatarImage, i0.left, i0.top, 23, 23);
        } else {
            Picture(g, p.buttonImage2, i0.left + 4, i0.top + 7, 9, 9);
        }
    }
}

void KNTreeCtrl::Paint(CDC* dc) {
    // A window may have erased records itself: the numbers follow.
    size_t entries = 0;
    for (const auto& r : m_records) entries += r->kind == 0 && r->user ? 1 : 0;
    bool drifted;
    {
        std::lock_guard<std::mutex> hold(m_numbersLock);
        drifted = entries != m_counted;
    }
    if (drifted) RecountEntries();
    CFont* oldFont = m_pFont != nullptr ? dc->SelectObject(m_pFont) : nullptr;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(kBlack);
    {
        Gdiplus::Graphics g(dc->GetSafeHdc());
        g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        for (CRect& drawn : m_callIconsDrawn) drawn.SetRectEmpty();
        if (OwnsGroupLook()) {
            for (const Row& row : PlanRows()) {
                if (row.record != nullptr && row.record->user) {
                    PaintEntry(dc, g, *row.record, row.rect);
                } else {
                    PlainRow(dc, row.rect);
                }
            }
        } else {
            PaintGeneral(dc, g);
        }
    }
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    if (oldFont != nullptr) dc->SelectObject(oldFont);
    PlaceCallIconTips();
}

void KNTreeCtrl::OnPaint() {
    CPaintDC dc(this);
    Paint(&dc);
}

LRESULT KNTreeCtrl::OnPrintClient(WPARAM wParam, LPARAM) {
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, GetBkColor() == static_cast<COLORREF>(-1) ? ::GetSysColor(COLOR_WINDOW) : GetBkColor());
    Paint(dc);
    return 0;
}

// ---- mouse ---------------------------------------------------------------------

void KNTreeCtrl::OnLButtonDown(UINT flags, CPoint point) {
    // A selected line below the screen scrolls into view, once the click has
    // done with the items it holds.
    const ShowsSelectionAtEnd showSelection(*this);
    CTreeCtrl::OnLButtonDown(flags, point);
    m_clicked = true;
    HTREEITEM hit = HitTest(point);
    if (hit == nullptr) return;
    m_lastClick = point;
    // The row clicked shows the item after the one hit.
    HTREEITEM target = GetNextVisibleItem(hit);
    if (target == nullptr) return;
    SelectItem(target);
    _KNTreeItemInfo* r = RecordOf(target);
    if (m_style == ConferenceMembers) {
        if (r != nullptr && r->user && r->user->displayName != kOwnEntryName) {
            if (!m_conferenceRunning) {
                r->user->statusText = r->user->statusText == "0" ? "1" : "0";
            }
            Invalidate();
        }
        return;
    }
    if (IsTeamItem(target)) {
        if (OwnsGroupLook()) {
            KeepGroupsExpanded();  // these styles never show a group closed
        } else if (GetItemState(target, TVIS_EXPANDED) & TVIS_EXPANDED) {
            Expand(target, TVE_COLLAPSE);
            SetItemState(target, 0x0001, 0x0001);
        } else {
            Expand(target, TVE_EXPAND);
            SetItemState(target, TVIS_SELECTED, TVIS_SELECTED);
        }
        if (!ItemHasChildren(target)) ++m_groupClicks;
        SetItemHeight(static_cast<SHORT>(m_style == Contacts ? 50 : 24));
        SetRedraw(TRUE);
        return;
    }
    if (r != nullptr && r->user) ShowEntryClicked(target, *r);
}

void KNTreeCtrl::ShowEntryClicked(HTREEITEM item, const _KNTreeItemInfo& record) {
    ResetOtherHeights(item);
    if (m_style != CallGroups && m_style != MemberPicker) {
        SetItemIntegral(item, m_singleHeight ? record.user->rowMode : record.user->rowMode + 1);
    }
    SetRedraw(TRUE);
}

void KNTreeCtrl::OnRButtonDown(UINT flags, CPoint point) {
    const ShowsSelectionAtEnd showSelection(*this);
    // The owners' menus act on the selection, so the entry of the row under
    // the pointer becomes it first, as a left click makes it (the row shows
    // the item after the one hit). A row with no entry offers nothing to act
    // on: the owner does not hear of that right-click.
    HTREEITEM hit = HitTest(point);
    HTREEITEM target = hit != nullptr ? GetNextVisibleItem(hit) : nullptr;
    _KNTreeItemInfo* r = target != nullptr ? RecordOf(target) : nullptr;
    if (r == nullptr || r->kind != 0 || !r->user) {
        SetFocus();
        return;
    }
    SelectItem(target);
    if (m_style != ConferenceMembers) ShowEntryClicked(target, *r);
    // The common control's own handling tells the owner (NM_RCLICK).
    CTreeCtrl::OnRButtonDown(flags, point);
}

void KNTreeCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
    const ShowsSelectionAtEnd showSelection(*this);
    if (m_style == ConferenceMembers) {
        // Member rows count clicks: the second of two quick clicks toggles
        // again (and reaches the conference window's click) like the first.
        SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
        return;
    }
    HTREEITEM hit = HitTest(point);
    if (hit == nullptr) return;
    HTREEITEM target = GetNextVisibleItem(hit);
    if (target == nullptr) {
        CTreeCtrl::OnLButtonDblClk(flags, point);
        return;
    }
    SelectItem(target);
    _KNTreeItemInfo* r = RecordOf(target);
    if (r != nullptr && r->kind == 0 && r->user) {
        // The page is reached only when it is of the kind the style expects.
        CWnd* page = r->user->owner;
        const CString number = r->user->number;
        const CString name = r->user->displayName;
        switch (m_style) {
        case CallRecords:
            if (auto* o = dynamic_cast<IKNHistoryTreeOwner*>(page)) o->DialFromTree(number);
            break;
        case Contacts:
            if (auto* o = dynamic_cast<IKNContactTreeOwner*>(page)) {
                if (name == kSecretaryName) o->OpenSystemMessages(r, target);
                else o->DialFromTree(number);
            }
            break;
        case CallGroups:
            if (auto* o = dynamic_cast<IKNGroupTreeOwner*>(page)) {
                const int bracket = name.Find('(');
                o->LoadConferenceGroup(bracket >= 0 ? name.Left(bracket) : name);
                if (o->IsConferenceWindowVisible()) o->InvalidateConferenceWindow();
                else o->ShowConferencePanel();
            }
            break;
        case MemberPicker:
            if (auto* o = dynamic_cast<IKNMemberPickerTreeOwner*>(page)) o->AddSelectedMember();
            break;
        default:
            break;
        }
    }
    CTreeCtrl::OnLButtonDblClk(flags, point);
    // The tree's own double-click opens or closes the item hit.
    KeepGroupsExpanded();
}

LRESULT KNTreeCtrl::OnRepaintItem(WPARAM wParam, LPARAM) {
    CRect r;
    if (GetItemRect(reinterpret_cast<HTREEITEM>(wParam), &r, FALSE)) {
        InvalidateRect(&r, TRUE);
    }
    return 1;
}

CRect KNTreeCtrl::ActionPictureRect(const CRect& row) {
    // The band is the row less its bottom 4 pixels; a picture one pixel
    // lower hung out of it.
    const int bandBottom = row.bottom - 4;
    return CRect(row.right - 45, bandBottom - 26, row.right - 3, bandBottom);
}

KNTreeCtrl::MemberAction KNTreeCtrl::ConferenceAction(const Kestrin::Data::KNUser& u) const {
    if (!m_conferenceRunning) return NoAction;
    const CString& s = u.statusText;
    const bool own = u.displayName == kOwnEntryName;
    if (s == "talking") return own ? NoAction : HangUpAction;
    if (s == "quit") return CallAction;
    if (s == "ringing") return RingingText;
    // A deselected member ("0") shows nothing: a click on it calls nobody.
    if (s == "2" && !own && m_idleCallIcon) return CallAction;
    return NoAction;
}

}  // namespace Controls
}  // namespace UI
}  // namespace Kestrin
