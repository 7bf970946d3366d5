#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"

#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageNineGrid.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/IGroupsRole.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNMemManagerDialog.h"
#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"
#include "Kestrin.UI.Dialogs/Shared/TitleButtons.h"
#include "core/KNConfClient.h"
#include "data/userPhone.h"
#include "skin/SkinManager.h"

#include <afx/CDataExchange.h>
#include <afx/CProbeWriter.h>
#include <afx/CWndLife.h>

#include <windowsx.h>

#include <algorithm>

namespace Kestrin {
namespace UI {
namespace Dialogs {

using Kestrin::Data::KNUser;

const char KNCallFriendGroupDialog::kOwnEntryName[] = "本机号码";

namespace {

const char kGroupKey[] = "0";
const char kAvatar[] = "./Skins/Default/UserHead_Big.gif";
const char kHangUpImage[] = "./Skins/Default/qunhuguaduan_up.png";
const char kCallImage[] = "./Skins/Default/qunhuhujiao_up.png";

void MakeFont(Dravo::Drawing::DRFont& font, int height, int weight) {
    font.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, FF_SWISS, "宋体");
}

bool Invites(const CString& status) { return status == "1" || status == "2"; }

}  // namespace

// What a close saves: the group's rows as they are to be stored.
struct KNCallFriendGroupDialog::SaveRequest {
    CString account;
    FriendGrop group;
    std::vector<std::unique_ptr<userPhone>> members;
    std::vector<CString> numbers;  // the member numbers, as compared on close
    unsigned generation = 0;       // of the load the rows came from
    unsigned accountRun = 0;       // of the account it was made in
    // A newer save of the group follows it after its account's logout.
    bool followed = false;
};

BEGIN_MESSAGE_MAP(KNCallFriendGroupDialog, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &KNCallFriendGroupDialog::OnPrintClient)
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_DESTROY()
    ON_NOTIFY(NM_CLICK, KNCallFriendGroupDialog::IDC_MEMBER_TREE, &KNCallFriendGroupDialog::OnMemberClick)
END_MESSAGE_MAP()

KNCallFriendGroupDialog::KNCallFriendGroupDialog(IGroupsRole& groups)
    : KNDialog(IDD, nullptr),
      m_groupsRole(groups) {
    MakeFont(m_captionFont, 20, FW_NORMAL);
    MakeFont(m_countFont, 13, FW_NORMAL);
    MakeFont(m_nameFont, 15, FW_BOLD);
}

KNCallFriendGroupDialog::~KNCallFriendGroupDialog() { m_startWorker.Stop(); }

void KNCallFriendGroupDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MEMBER_TREE, m_memberTree);
    DDX_Control(dx, IDC_BUSY, m_busyAnimation);
}

BOOL KNCallFriendGroupDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowSize(320, 500);
    CenterWindow();
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CreateButtons();
    LoadSkinImages();
    LayoutControls();
    return TRUE;
}

void KNCallFriendGroupDialog::CreateButtons() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    CreateTitleButtons(m_buttons[HideButton], m_buttons[CloseButton], skin, HideButton, CloseButton);
    m_buttons[PickerButton].Create(PickerButton, "", CRect(0, 0, 67, 20), "memadd_up.png", "memadd_move.png",
                                   "memadd_down.png");
    m_buttons[StartButton].Create(StartButton, "", CRect(0, 0, 317, 43), "qunhubohao_up.png",
                                  "qunhubohao_move.png", "qunhubohao_down.png");
    m_buttons[RemoveButton].Create(RemoveButton, "", CRect(0, 0, 67, 20), "memdel_up.png", "memdel_move.png",
                                   "memdel_down.png");
    m_buttons[EndButton].Create(EndButton, "", CRect(0, 0, 317, 43), "qunhujieshu_up.png", "qunhujieshu_move.png",
                                "qunhujieshu_down.png");
    for (auto& button : m_buttons) m_buttonCollection.Add(&button);
    HostControls(m_buttonCollection, this);
}

void KNCallFriendGroupDialog::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadGdiplusImage(skin->CallFriendGroupBackground, m_background);
    m_buttonCollection.ApplySkin(skin);
    if (m_memberTree.GetSafeHwnd() != nullptr) {
        m_memberTree.ApplySkin(skin);
        m_memberTree.m_style = Controls::KNTreeCtrl::ConferenceMembers;
    }
    m_statusLine.m_pFont = &skin->UIFont;
    m_caption.m_pFont = &m_captionFont;
}

void KNCallFriendGroupDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    const int L = client.left, T = client.top, R = client.right;
    const int W = client.Width(), H = client.Height();
    m_buttons[HideButton].MoveTo(R - 51, T);
    m_buttons[CloseButton].MoveTo(R - 26, T);
    // Inside the member strip, as far from its right end as the group name
    // is from its left.
    m_buttons[PickerButton].MoveTo(R - 149, T + 85);
    m_buttons[RemoveButton].MoveTo(R - 79, T + 85);
    m_buttons[StartButton].MoveTo(L + 1, H - 45);
    m_buttons[EndButton].MoveTo(L + 1, H - 45);
    m_buttons[EndButton].Hide();
    if (m_memberTree.GetSafeHwnd() != nullptr) m_memberTree.SetPosition(L + 5, T + 110, W - 10, H - 210);

    m_statusLine.m_text.Empty();
    m_statusLine.m_textColor = RGB(0, 0, 0);
    // Clear of the window's edges, as the group name is.
    m_statusLine.m_rect = CRect(10, H - 70, W - 10, H - 50);
    m_statusLine.m_state = Dravo::UI::DRControl::Hidden;
    m_caption.m_index = 1;
    m_caption.m_text = "群呼";
    m_caption.m_textColor = RGB(0, 0, 0);
    // Inside the title band (25 pixels high), clear of the title buttons.
    m_caption.m_rect = CRect(7, H - 498, W - 55, H - 476);
    m_panels.m_panels.clear();
    m_panels.Add(&m_statusLine);
    m_panels.Add(&m_caption);
    HostControls(m_panels);
    if (m_busyAnimation.GetSafeHwnd() != nullptr) m_busyAnimation.MoveWindow(140, 420, 75, 50, TRUE);
}

void KNCallFriendGroupDialog::OnSkinChanged() {
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->CallFriendGroupBackground, m_background);
    if (GetSafeHwnd() != nullptr) Invalidate();
}

// ---- rows ----------------------------------------------------------------------

std::vector<KNUser*> KNCallFriendGroupDialog::Rows() {
    std::vector<KNUser*> rows;
    if (m_memberTree.GetSafeHwnd() == nullptr) return rows;
    for (HTREEITEM top = m_memberTree.GetRootItem(); top != nullptr; top = m_memberTree.GetNextSiblingItem(top)) {
        for (HTREEITEM h = m_memberTree.GetChildItem(top); h != nullptr; h = m_memberTree.GetNextSiblingItem(h)) {
            Controls::_KNTreeItemInfo* record = m_memberTree.RecordOf(h);
            if (record != nullptr && record->kind == 0 && record->user) rows.push_back(record->user.get());
        }
    }
    return rows;
}

KNUser KNCallFriendGroupDialog::MemberRow(const CString& number, const CString& name, const CString& status) const {
    return KNUser(number, name, kAvatar, status, kHangUpImage, kCallImage, nullptr, 0, "", "", "", "", 1, "", "",
                  nullptr);
}

void KNCallFriendGroupDialog::ClearMemberTree() {
    if (m_memberTree.GetSafeHwnd() == nullptr || m_memberTree.GetCount() == 0) return;
    m_memberTree.SetRedraw(FALSE);
    m_memberTree.RemoveAllChildren();
    m_memberTree.RemoveAllTeams();
    m_memberTree.RemoveAllUsers();
    m_memberTree.SetRedraw(TRUE);
    m_memberTree.Invalidate();
}

void KNCallFriendGroupDialog::LoadGroup(const CString& groupName) {
    const FriendGrop* found = nullptr;
    const bool listEmpty = m_groupsRole.Groups().empty();
    if (!listEmpty) {
        for (const FriendGrop* group : m_groupsRole.Groups()) {
            if (group->group_name == groupName) {
                found = group;
                break;
            }
        }
    }
    LoadFound(found, listEmpty, groupName);
}

void KNCallFriendGroupDialog::LoadGroupById(const CString& groupId, const CString& groupName) {
    const FriendGrop* found = nullptr;
    const bool listEmpty = m_groupsRole.Groups().empty();
    if (!listEmpty && !groupId.IsEmpty()) {
        for (const FriendGrop* group : m_groupsRole.Groups()) {
            if (group->group_id == groupId) {
                found = group;
                break;
            }
        }
    }
    LoadFound(found, listEmpty, groupName);
}

bool KNCallFriendGroupDialog::IsShownGroup(const FriendGrop* group, const CString& groupName) const {
    if (group != nullptr) return !m_groupId.IsEmpty() && group->group_id == m_groupId;
    return m_groupId.IsEmpty() && !m_groupName.IsEmpty() && groupName == m_groupName;
}

std::vector<CString> KNCallFriendGroupDialog::MemberNumbers() {
    std::vector<CString> numbers;
    for (const KNUser* row : Rows()) {
        if (!IsOwnEntry(*row)) numbers.push_back(row->number);
    }
    return numbers;
}

bool KNCallFriendGroupDialog::HasUnsavedEdits() {
    return !m_groupId.IsEmpty() && (IsSavingGroup(m_groupId) || MemberNumbers() != m_loadedNumbers);
}

bool KNCallFriendGroupDialog::IsSaving() const {
    for (const auto& entry : m_saves) {
        if (!entry.second.unanswered.empty()) return true;
    }
    return false;
}

bool KNCallFriendGroupDialog::IsSavingGroup(const CString& groupId) const {
    const auto it = m_saves.find(groupId);
    return it != m_saves.end() && !it->second.unanswered.empty();
}

const KNCallFriendGroupDialog::SaveRequest* KNCallFriendGroupDialog::UnsavedRows(const CString& groupId) const {
    const auto it = m_saves.find(groupId);
    if (it == m_saves.end()) return nullptr;
    // The newest of them is what the user made of the group last.
    if (!it->second.unanswered.empty()) return it->second.unanswered.back().get();
    return it->second.failed.get();
}

void KNCallFriendGroupDialog::SetGroupNodeName(const CString& name) {
    for (const auto& record : m_memberTree.m_records) {
        if (record->kind == 1 && record->team) record->team->name = name;
    }
}

void KNCallFriendGroupDialog::LoadFound(const FriendGrop* group, bool listEmpty, const CString& groupName) {
    const bool shown = IsShownGroup(group, groupName);
    if (running) {
        // The running conference's rows are its members' live states: the
        // window comes back as it is, and no other group takes its place.
        if (!shown) ShowStatus("正在群呼通话，无法打开其他组群！", 5);
        Invalidate(FALSE);
        return;
    }
    if (shown && (HasUnsavedEdits() || m_startWorker.Busy())) {
        // The rows are what the user made of the group, what is being saved,
        // or what a start still connecting is for: the list of the last query
        // is older than all of them. A rename since is the group's name now.
        if (group != nullptr) {
            m_groupName = group->group_name;
            m_groupType = group->group_type;
            SetGroupNodeName(m_groupName);
        }
        Invalidate(FALSE);
        return;
    }
    // What was chosen in the picker was for the group shown before.
    if (!shown) TakePickerAlong(false);
    ++m_loadGeneration;
    // Nothing of the group shown before may be saved under this one.
    m_groupId.Empty();
    m_groupName.Empty();
    m_groupType.Empty();
    m_loadedNumbers.clear();
    ClearMemberTree();
    if (m_memberTree.GetSafeHwnd() == nullptr || (!listEmpty && group == nullptr)) {
        // Deleted or renamed since the page's rows were made.
        if (!listEmpty && group == nullptr) ShowStatus("该组群不存在", 5);
        Invalidate(FALSE);
        return;
    }
    const CString account = m_groupsRole.Account();
    m_groupName = group != nullptr ? group->group_name : groupName;
    m_memberTree.AddTeam(Kestrin::Data::KNUserTeam(kGroupKey, m_groupName));
    m_memberTree.SetItemHeight(37);
    m_memberTree.m_style = Controls::KNTreeCtrl::ConferenceMembers;
    m_memberTree.SetRedraw(FALSE);
    m_memberTree.AddUser(kGroupKey, MemberRow(account, kOwnEntryName, "1"));
    if (group != nullptr) {
        m_groupId = group->group_id;
        m_groupType = group->group_type;
        // As the service holds it: a number listed twice is saved once at
        // the next close.
        for (const userPhone* member : group->members) {
            if (member != nullptr) m_loadedNumbers.push_back(member->phone);
        }
        // A save of this group the service has not taken yet shows its own
        // rows: they are the user's last word, and the next close sends them
        // unless the save under way takes them first.
        TakeBackRowsOfLoggedOutSave(account, m_groupId);
        const auto saves = m_saves.find(m_groupId);
        if (saves != m_saves.end()) {
            for (const auto& save : saves->second.unanswered) save->generation = m_loadGeneration;
        }
        const SaveRequest* unsaved = UnsavedRows(m_groupId);
        const std::vector<userPhone*>& members = unsaved != nullptr ? unsaved->group.members : group->members;
        std::vector<CString> listed{account};
        for (const userPhone* member : members) {
            if (member == nullptr) continue;
            // One row per number, whatever names it carries.
            if (std::find(listed.begin(), listed.end(), member->phone) != listed.end()) continue;
            listed.push_back(member->phone);
            m_memberTree.AddUser(kGroupKey, MemberRow(member->phone, member->name, "1"));
        }
    }
    m_memberTree.SetRedraw(TRUE);
    m_memberTree.Invalidate();
    Invalidate(FALSE);
    // Rows of a save the service has not taken: the page counts them too.
    if (HasUnsavedEdits()) TellMemberCount();
}

void KNCallFriendGroupDialog::AddMember(const CString& name, const CString& number) {
    // A number is one row, under whichever name it came first: the start
    // list and the saved group carry it once.
    for (const KNUser* row : Rows()) {
        if (row->number == number) {
            m_groupsRole.ShowHostNotice("所选号码已添加！");
            return;
        }
    }
    // A member added during a call is invited from its action area.
    m_memberTree.AddUser(kGroupKey, MemberRow(number, name, running ? "2" : "1"));
    Invalidate(FALSE);
    TellMemberCount();
}

bool KNCallFriendGroupDialog::UnsavedMemberCount(CString* groupId, int* members) {
    if (m_groupId.IsEmpty() || !HasUnsavedEdits()) return false;
    // The rows of a close whose save the service did not take, or may not
    // have: the page shows what the service holds, until the window shows
    // these rows again.
    const SaveRequest* unsaved = UnsavedRows(m_groupId);
    if (!IsSavingGroup(m_groupId) && unsaved != nullptr && unsaved->numbers == MemberNumbers() &&
        (GetSafeHwnd() == nullptr || !IsWindowVisible())) {
        return false;
    }
    *groupId = m_groupId;
    *members = static_cast<int>(MemberNumbers().size());
    return true;
}

void KNCallFriendGroupDialog::TellMemberCount() {
    if (m_groupId.IsEmpty()) return;
    m_groupsRole.GroupMembersShown(m_groupId, static_cast<int>(MemberNumbers().size()));
}

// ---- buttons -------------------------------------------------------------------

void KNCallFriendGroupDialog::OnButtonClick(int index) {
    switch (index) {
    case HideButton:
        ShowWindow(SW_HIDE);
        TakePickerAlong(true);
        break;
    case CloseButton:
        CloseWindow();
        break;
    case PickerButton:
        OpenPicker();
        break;
    case StartButton:
        StartConference();
        break;
    case RemoveButton:
        RemoveSelectedMembers();
        break;
    case EndButton:
        ResetConference();
        break;
    default:
        break;
    }
}

void KNCallFriendGroupDialog::BringBack() {
    if (GetSafeHwnd() == nullptr) return;
    HWND main = m_groupsRole.Window() != nullptr ? m_groupsRole.Window()->GetSafeHwnd() : nullptr;
    ShowPopupInFront(*this, main);
}

void KNCallFriendGroupDialog::EndAccount() {
    AbandonStart();
    // The saves made are the subscriber's word: they stay on the account's
    // queue and go out in order under the account they were made in (each
    // request carries the number). Their answers reach nothing of the next
    // account.
    for (auto& entry : m_saves) {
        const auto& unanswered = entry.second.unanswered;
        m_earlierAccountsSaves += static_cast<int>(unanswered.size());
        for (size_t i = 0; i + 1 < unanswered.size(); ++i) unanswered[i]->followed = true;
    }
    ++m_accountRun;
    // Nothing of the group may be saved under the next account's number.
    m_saves.clear();
    m_invitedNumbers.clear();
    ++m_loadGeneration;
    m_groupId.Empty();
    m_groupName.Empty();
    m_groupType.Empty();
    m_loadedNumbers.clear();
    m_conferenceList.clear();
    ClearMemberTree();
    if (GetSafeHwnd() == nullptr) return;
    KillTimer(StatusTimer);
    m_statusLine.m_state = Dravo::UI::DRControl::Hidden;
    ShowWindow(SW_HIDE);
}

void KNCallFriendGroupDialog::OpenPicker() {
    KNMemManagerDialog* picker = m_groupsRole.MemberPicker();
    if (picker == nullptr || picker->GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    picker->ReloadContacts();
    ShowPopupAt(*picker, GetSafeHwnd(), CRect(CPoint(client.left - 70, client.bottom - 356), CSize(428, 365)));
}

void KNCallFriendGroupDialog::TakePickerAlong(bool keepChoice) {
    KNMemManagerDialog* picker = m_groupsRole.MemberPickerIfMade();
    if (picker == nullptr || picker->GetSafeHwnd() == nullptr) return;
    if (keepChoice) {
        picker->PutAway();
    } else {
        picker->Dismiss();
    }
}

void KNCallFriendGroupDialog::StartConference() {
    // The press before is still connecting, and the busy picture says so.
    if (m_startWorker.Busy()) return;
    if (m_groupsRole.IsInCall()) {
        ShowStatus("正在通话，不能发起会议！", 5);
        return;
    }
    std::vector<CString> list{m_groupsRole.Account()};
    for (const KNUser* row : Rows()) {
        // A member number from the service that cannot be rung is left out:
        // the others are still called, and no comma inside it rings more.
        if (!IsOwnEntry(*row) && Invites(row->statusText) && KNConfClient::IsMemberNumber(row->number)) {
            list.push_back(row->number);
        }
    }
    m_conferenceList = list;
    if (list.size() < 2) {
        ShowStatus("未选中群呼成员！", 5);
        return;
    }
    // What the start request cannot carry is never sent.
    int tail = -1;
    bool numberTooLong = false;
    for (const CString& number : list) {
        tail += number.GetLength() + 1;
        numberTooLong = numberTooLong || number.GetLength() > kMaxNumberLength;
    }
    if (tail > kMaxStartTail || numberTooLong) {
        ShowStatus("群呼成员的数量超过限制", 5);
        return;
    }
    KNConfClient* client = m_groupsRole.ConferenceClient();
    if (client == nullptr) {
        ShowStatus("发起群呼失败", 5);
        return;
    }
    // The previous connection ends now, as a new connect always ended it;
    // its receive thread stops at its stop event.
    client->CloseThreadHandle();
    // The connect may wait on the network for the whole time-out: a worker
    // makes it, and the window shows that it is busy meanwhile.
    ShowBusyAnimation();
    const CString account = m_groupsRole.Account();
    const unsigned loadGeneration = m_loadGeneration;
    m_startWorker.Post([this, list, account, loadGeneration](HANDLE abortEvent) -> UiWorker::Effect {
        int error = 0;
        KNConfClient::Opened conn = KNConfClient::Open(abortEvent, &error, m_lookups);
        return [this, conn, list, account, loadGeneration] { OnConnected(conn, list, account, loadGeneration); };
    });
}

void KNCallFriendGroupDialog::OnConnected(KNConfClient::Opened conn, const std::vector<CString>& list,
                                          const CString& account, unsigned loadGeneration) {
    // Logged out, or another group loaded, since the press: nothing goes out,
    // and the connection closes with its last owner.
    if (m_groupsRole.Account() != account || loadGeneration != m_loadGeneration) {
        HideBusyAnimation();
        return;
    }
    // A call taken while the connection was made refuses the start as a
    // press during the call would have.
    if (m_groupsRole.IsInCall()) {
        HideBusyAnimation();
        ShowStatus("正在通话，不能发起会议！", 5);
        return;
    }
    // The start is sent here: the receive thread it starts hands the
    // service's answers to this window only after this.
    KNConfClient* client = m_groupsRole.ConferenceClient();
    if (client == nullptr || client->Adopt(std::move(conn)) != KNConfClient::kConnected ||
        client->Start(list) != KNConfClient::kSent) {
        HideBusyAnimation();
        ShowStatus("发起群呼失败", 5);
        return;
    }
    m_invitedNumbers.clear();
    ShowConferenceRunning();
    SetTimer(StartTimer, 10000, nullptr);
}

void KNCallFriendGroupDialog::AbandonStart() {
    if (!m_startWorker.Busy()) return;
    m_startWorker.Stop();
    HideBusyAnimation();
}

void KNCallFriendGroupDialog::ShowConferenceRunning() {
    m_buttons[StartButton].Hide();
    m_buttons[EndButton].Show();
    running = true;
    m_memberTree.m_conferenceRunning = true;
    m_memberTree.m_idleCallIcon = true;
    if (m_memberTree.GetSafeHwnd() != nullptr) m_memberTree.Invalidate();
    RepaintButtons();
}

void KNCallFriendGroupDialog::ShowBusyAnimation() {
    if (m_busyAnimation.GetSafeHwnd() == nullptr) return;
    m_busyAnimation.ShowWindow(SW_SHOW);
    if (m_busyAnimation.Load(MAKEINTRESOURCEA(IDR_CONFERENCE_GIF), "gif")) m_busyAnimation.Draw();
}

void KNCallFriendGroupDialog::HideBusyAnimation() {
    if (m_busyAnimation.GetSafeHwnd() == nullptr) return;
    m_busyAnimation.StopAnimation();
    m_busyAnimation.ShowWindow(SW_HIDE);
    m_busyAnimation.Invalidate();
}

void KNCallFriendGroupDialog::RepaintButtons() {
    if (GetSafeHwnd() == nullptr) return;
    // Both buttons share the bar at the bottom.
    CRect client;
    GetClientRect(&client);
    InvalidateRect(CRect(client.left, client.bottom - 45, client.right, client.bottom), FALSE);
}

void KNCallFriendGroupDialog::ResetConference() {
    HideBusyAnimation();
    m_buttons[StartButton].Show();
    m_buttons[EndButton].Hide();
    running = false;
    ownLegAnswered = false;
    m_memberTree.m_conferenceRunning = false;
    m_memberTree.m_idleCallIcon = false;
    if (GetSafeHwnd() != nullptr) KillTimer(StartTimer);
    if (m_groupsRole.ConferenceClient() != nullptr) m_groupsRole.ConferenceClient()->Stop();
    const std::vector<CString> list = m_conferenceList;
    for (const CString& number : list) SetMemberStatus(number, -1);
    // Members added or invited while it ran are not in the start list: they
    // go back to "1" as well, so that no row keeps a state of the call that
    // ended and the next start calls them. A member deselected before the
    // start, and never called, stays deselected.
    const std::vector<CString> invited = std::move(m_invitedNumbers);
    m_invitedNumbers.clear();
    for (KNUser* row : Rows()) {
        if (IsOwnEntry(*row)) continue;
        const bool called = std::find(invited.begin(), invited.end(), row->number) != invited.end();
        if (called || (row->statusText != "0" && row->statusText != "1")) row->statusText = "1";
    }
    if (m_memberTree.GetSafeHwnd() != nullptr) m_memberTree.Invalidate();
    RepaintButtons();
}

void KNCallFriendGroupDialog::RemoveSelectedMembers() {
    if (running) {
        ShowStatus("正在通话，不能删除成员！", 5);
        return;
    }
    std::vector<HTREEITEM> gone;
    for (const auto& record : m_memberTree.m_records) {
        if (record->kind == 0 && record->user && !IsOwnEntry(*record->user) && Invites(record->user->statusText)) {
            gone.push_back(record->item);
        }
    }
    // Each item takes its record along.
    for (HTREEITEM item : gone) m_memberTree.DeleteItem(item);
    m_memberTree.Invalidate();
    Invalidate(FALSE);
    if (!gone.empty()) TellMemberCount();
}

// ---- close and save --------------------------------------------------------------

void KNCallFriendGroupDialog::CloseWindow() {
    if (running) {
        ShowStatus("正在群呼通话，无法关闭！", 5);
        return;
    }
    // A start still connecting goes with the window, and so does the picker
    // with what was chosen for this group.
    AbandonStart();
    ShowWindow(SW_HIDE);
    TakePickerAlong(false);
    // Only a group the window loaded, and that the service knows by its
    // identifier, is saved.
    if (m_groupId.IsEmpty()) return;
    const std::vector<CString> numbers = MemberNumbers();
    const auto saves = m_saves.find(m_groupId);
    if (saves != m_saves.end() && !saves->second.unanswered.empty()) {
        // The saves on their way may still fail: the rows as they are now go
        // out after them, whatever they answer, unless the newest carries them.
        if (numbers != saves->second.unanswered.back()->numbers) StartSave(numbers);
        return;
    }
    if (numbers != m_loadedNumbers) {
        StartSave(numbers);
        return;
    }
    // The rows are what the service holds: a save it refused before has
    // nothing left to send.
    if (saves != m_saves.end()) m_saves.erase(saves);
}

void KNCallFriendGroupDialog::StartSave(const std::vector<CString>& numbers) {
    // The members are taken here, as the window shows them; the queue sends
    // them once the changes of the group before them are answered, under
    // the name those leave.
    auto request = std::make_shared<SaveRequest>();
    request->account = m_groupsRole.Account();
    request->group.group_name = m_groupName;
    request->group.group_type = m_groupType;
    request->group.group_id = m_groupId;
    for (const KNUser* row : Rows()) {
        if (IsOwnEntry(*row)) continue;
        request->members.push_back(std::make_unique<userPhone>(row->displayName, row->number));
        request->group.members.push_back(request->members.back().get());
    }
    request->numbers = numbers;
    request->generation = m_loadGeneration;
    request->accountRun = m_accountRun;
    // The user-interface thread never waits for a save: the window hides
    // at once, and the answer comes back here.
    const bool queued = m_groupsRole.SaveGroupMembers(
        request->group, [this, request](bool saved, const CString& refusal) { OnSaveDone(request, saved, refusal); });
    if (!queued) return;
    GroupSaves& saves = m_saves[m_groupId];
    saves.unanswered.push_back(request);
    saves.failed.reset();
    Invalidate(FALSE);
}

void KNCallFriendGroupDialog::OnSaveDone(std::shared_ptr<SaveRequest> request, bool saved, const CString& refusal) {
    if (request->accountRun != m_accountRun) {
        OnEarlierAccountsSaveDone(request, saved);
        return;
    }
    const CString groupId = request->group.group_id;
    const auto found = m_saves.find(groupId);
    if (found == m_saves.end()) return;
    GroupSaves& saves = found->second;
    saves.unanswered.erase(std::remove(saves.unanswered.begin(), saves.unanswered.end(), request),
                           saves.unanswered.end());
    // A newer save of the group follows on the queue: it carries the rows
    // the user made last, whatever this one answered.
    const bool followed = !saves.unanswered.empty();
    if (!saved) {
        // Still unsaved: the group opened again shows these rows, and its
        // next close sends them.
        if (!followed) {
            saves.failed = request;
            m_groupsRole.ShowAnswerNotice(refusal.IsEmpty() ? CString("网络不可用") : refusal);
        }
    } else if (groupId == m_groupId && request->generation == m_loadGeneration) {
        // Only the load the save was made from takes its answer: another
        // group, or a newer load, compares with its own list.
        m_loadedNumbers = request->numbers;
    }
    if (followed) return;
    if (!saves.failed) m_saves.erase(found);
    // Taken or not, the page shows the group as the service holds it now.
    m_groupsRole.GroupsChanged();
}

void KNCallFriendGroupDialog::OnEarlierAccountsSaveDone(const std::shared_ptr<SaveRequest>& request, bool saved) {
    // Nothing on screen is the account's any more. Rows the service did not
    // take wait for the account's return, unless a newer save of the group
    // went out after them.
    --m_earlierAccountsSaves;
    auto& groups = m_rowsOfLoggedOutSaves[request->account];
    if (saved) {
        groups.erase(request->group.group_id);
    } else if (!request->followed) {
        groups[request->group.group_id] = request;
    }
    if (groups.empty()) m_rowsOfLoggedOutSaves.erase(request->account);
}

void KNCallFriendGroupDialog::TakeBackRowsOfLoggedOutSave(const CString& account, const CString& groupId) {
    const auto groups = m_rowsOfLoggedOutSaves.find(account);
    if (groups == m_rowsOfLoggedOutSaves.end()) return;
    const auto rows = groups->second.find(groupId);
    if (rows == groups->second.end()) return;
    // A save made since is newer than those rows.
    if (m_saves.find(groupId) == m_saves.end()) {
        rows->second->accountRun = m_accountRun;
        m_saves[groupId].failed = rows->second;
    }
    groups->second.erase(rows);
    if (groups->second.empty()) m_rowsOfLoggedOutSaves.erase(groups);
}

// ---- what the conference client reports -----------------------------------------

void KNCallFriendGroupDialog::ShowStatus(CString text, int seconds) {
    if (GetSafeHwnd() == nullptr || !ASSERT_WND_THREAD(this)) return;
    m_statusLine.m_text = text;
    m_statusLine.Show();
    Invalidate(FALSE);
    SetTimer(StatusTimer, static_cast<UINT>(seconds) * 1000u, nullptr);
}

void KNCallFriendGroupDialog::OnConferenceEnded() {
    if (!ASSERT_WND_THREAD(this)) return;
    HWND hwnd = GetSafeHwnd();
    running = false;
    if (hwnd != nullptr) KillTimer(StartTimer);
    if (m_groupsRole.ConferenceClient() != nullptr) m_groupsRole.ConferenceClient()->Stop();
    // The own number comes first: the window is reset before the members
    // go back to "1".
    const CString account = m_groupsRole.Account();
    const std::vector<CString> list = m_conferenceList;
    for (const CString& number : list) SetMemberStatus(number, number == account ? 2 : -1);
}

void KNCallFriendGroupDialog::SetMemberStatus(const char* number, int code) {
    if (!ASSERT_WND_THREAD(this)) return;
    const CString wanted = number != nullptr ? number : "";
    KNUser* found = nullptr;
    for (KNUser* row : Rows()) {
        if (row->number == wanted) {
            found = row;
            break;
        }
    }
    if (found != nullptr) {
        const CString account = m_groupsRole.Account();
        if (found->number != account) {
            switch (code) {
            case -1: found->statusText = "1"; break;
            case 0: found->statusText = "0"; break;
            case 1: found->statusText = "talking"; break;
            case 2: found->statusText = "quit"; break;
            case 3: found->statusText = "ringing"; break;
            default: break;
            }
        } else {
            HideBusyAnimation();
            switch (code) {
            case -1:
                found->statusText = "1";
                ownLegAnswered = false;
                break;
            case 1:
                found->statusText = "talking";
                ownLegAnswered = true;
                break;
            case 3:
                found->statusText = "ringing";
                ownLegAnswered = true;
                break;
            case 2:
            case 8:
                ResetConference();
                break;
            default:
                break;
            }
        }
    }
    if (m_memberTree.GetSafeHwnd() != nullptr) m_memberTree.Invalidate(FALSE);
}

// ---- the member tree's click --------------------------------------------------------

BOOL KNCallFriendGroupDialog::PreTranslateMessage(MSG* msg) {
    // The member picker stands over this window and hides at its buttons:
    // the rest of that double-click presses nothing here.
    if (Controls::EndsDoubleClickBegunElsewhere(*msg, GetSafeHwnd())) return TRUE;
    // The tree takes a double-click as a second press.
    if ((msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONDBLCLK) && msg->hwnd == m_memberTree.GetSafeHwnd() && msg->hwnd != nullptr) {
        m_pressPoint = CPoint(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
        m_pressSeen = true;
        m_pressFinishesDoubleClick = Controls::FinishesDoubleClick(*msg);
    }
    return KNDialog::PreTranslateMessage(msg);
}

void KNCallFriendGroupDialog::OnMemberClick(NMHDR*, LRESULT* result) {
    *result = 0;
    // The tree tells of the click before it takes the press itself: the row
    // is the one under this press (each row shows in the item above it).
    const CPoint point = m_pressSeen ? m_pressPoint : m_memberTree.m_lastClick;
    const bool repeat = m_pressSeen && m_pressFinishesDoubleClick && m_rowActed;
    m_pressSeen = false;
    m_pressFinishesDoubleClick = false;
    m_rowActed = false;
    // The double-click's first press sent the request; the row may still
    // show the same picture, or already another.
    if (repeat) return;
    const HTREEITEM hit = m_memberTree.HitTest(point);
    const HTREEITEM target = hit != nullptr ? m_memberTree.GetNextVisibleItem(hit) : nullptr;
    Controls::_KNTreeItemInfo* record = target != nullptr ? m_memberTree.RecordOf(target) : nullptr;
    if (record == nullptr || record->kind != 0 || !record->user || m_memberTree.ItemHasChildren(target)) return;
    if (!running) return;
    CRect shown;
    if (!m_memberTree.GetItemRect(hit, &shown, FALSE)) return;
    const CRect action = Controls::KNTreeCtrl::ActionPictureRect(shown);
    if (!action.PtInRect(point)) return;
    KNUser& row = *record->user;
    // The own phone is the conference's own leg: 结束群呼 ends it.
    if (IsOwnEntry(row)) return;
    // What the row shows there is what the click does: a start-list member
    // the service has not reported yet shows nothing, and is being called.
    KNConfClient* client = m_groupsRole.ConferenceClient();
    if (client == nullptr) return;
    const CString number = row.number;
    switch (m_memberTree.ConferenceAction(row)) {
    case Controls::KNTreeCtrl::HangUpAction:
        client->DelMember(number);
        m_rowActed = true;
        break;
    case Controls::KNTreeCtrl::CallAction:
        client->AddMember(number);
        m_rowActed = true;
        // Called outside the start list: the end resets it with the others.
        if (std::find(m_invitedNumbers.begin(), m_invitedNumbers.end(), number) == m_invitedNumbers.end()) {
            m_invitedNumbers.push_back(number);
        }
        break;
    default:
        break;
    }
}

// ---- timers, painting, mouse --------------------------------------------------------

void KNCallFriendGroupDialog::OnTimer(UINT_PTR id) {
    if (id == StartTimer) {
        if (!ownLegAnswered) {
            ResetConference();
            KillTimer(StartTimer);
            ShowStatus("发起群呼超时，请稍候再试", 3);
        }
        return;
    }
    if (id == StatusTimer) {
        m_statusLine.m_state = Dravo::UI::DRControl::Hidden;
        InvalidateRect(&m_statusLine.m_rect, FALSE);
        KillTimer(StatusTimer);
        return;
    }
    CDialog::OnTimer(id);
}

void KNCallFriendGroupDialog::DrawMemberHeader(CDC* dc, const CRect& client) {
    const int W = client.Width();
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    DrawRectangle(dc, 0xCACACA, 0xEEEEEE, CRect(1, 79, W - 2, 109));
    CFont* old = dc->SelectObject(&m_nameFont);
    CRect name(10, 55, W - 2, 109);
    dc->DrawText(m_groupName, &name, DT_WORDBREAK);
    dc->SelectObject(&m_countFont);
    const int items = m_memberTree.GetSafeHwnd() != nullptr ? static_cast<int>(m_memberTree.GetCount()) : 0;
    CString count;
    // No group shown, no count: the status line says why.
    if (items > 0) count.Format("组群成员(%d)", items - 1);
    CRect line(10, 90, W - 2, 109);
    dc->DrawText(count, &line, DT_WORDBREAK);
    dc->SelectObject(old);
}

void KNCallFriendGroupDialog::OnPaint() {
    CPaintDC paint(this);
    PaintInto(&paint);
    SetRoundRegion();
}

LRESULT KNCallFriendGroupDialog::OnPrintClient(WPARAM wParam, LPARAM) {
    PaintInto(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    return 0;
}

void KNCallFriendGroupDialog::PaintInto(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    CKMemDC memory(dc, &client);
    memory.FillSolidRect(&client, RGB(255, 255, 255));
    DrawImageNineGrid(memory.GetSafeHdc(), m_background.get(), 10, 300, 25, 135,
                      CRect(0, 0, client.Width() - 1, client.Height() - 1));
    DrawMemberHeader(&memory, client);
    m_buttonCollection.DrawAll(&memory);
    m_panels.DrawAll(&memory);
}

void KNCallFriendGroupDialog::OnLButtonDown(UINT flags, CPoint point) {
    if (m_buttonCollection.HitTest(point) == nullptr) {
        m_buttonPress.Forget();
    } else if (!m_buttonPress.Acts(this, 0)) {
        // Whatever button is there now, the double-click was one click.
        return;
    }
    if (!m_buttonCollection.OnLButtonDown(point)) KNDialog::OnLButtonDown(flags, point);
}

void KNCallFriendGroupDialog::OnLButtonUp(UINT flags, CPoint point) {
    // A press let go off its button clicked nothing: a quick press after it
    // is a click of its own.
    const Controls::KNButton* pressed = m_buttonCollection.m_pressedButton;
    if (pressed != nullptr && m_buttonCollection.HitTest(point) != pressed) m_buttonPress.Forget();
    m_buttonCollection.OnLButtonUp(point);
    KNDialog::OnLButtonUp(flags, point);
}

void KNCallFriendGroupDialog::OnMouseMove(UINT flags, CPoint point) {
    if (!m_buttonCollection.OnMouseMove(point)) KNDialog::OnMouseMove(flags, point);
}

void KNCallFriendGroupDialog::OnDestroy() {
    m_busyAnimation.StopAnimation();
    CDialog::OnDestroy();
}

void KNCallFriendGroupDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("running", running.load());
    writer.Add("ownLegAnswered", ownLegAnswered);
    writer.Add("saving", IsSaving());
    writer.Add("earlierAccountsSaves", m_earlierAccountsSaves);
    writer.Add("starting", m_startWorker.Busy());
    writer.Add("groupName", m_groupName);
    writer.Add("groupId", m_groupId);
    writer.Add("groupType", m_groupType);
    writer.Add("memberCountShown", m_memberTree.GetSafeHwnd() != nullptr && m_memberTree.GetCount() > 0);
    writer.BeginArray("conferenceList");
    for (const CString& number : m_conferenceList) writer.Value(number.GetString());
    writer.EndArray();
    writer.BeginArray("loadedNumbers");
    for (const CString& number : m_loadedNumbers) writer.Value(number.GetString());
    writer.EndArray();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
