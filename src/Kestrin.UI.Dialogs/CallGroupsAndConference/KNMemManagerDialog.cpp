/*
 * Runs a picker with a contact tree filled from the contact database reached through IGroupsRole,
 * a tree of chosen entries, and a field for typing a number. The buttons made in CreateButtons all
 * lead to OnButtonClick. The arrow buttons move entries between the trees, 添加 checks the typed
 * number and adds it, and OK copies every chosen entry into the conference window before clearing
 * the chosen tree and hiding. OnInitDialog must call ApplySkin before LayoutControls, because
 * ApplySkin creates m_tabBar and LayoutControls uses it without a null check.
 */
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNMemManagerDialog.h"

#include "Dravo.Drawing/DrawImageStretched.h"
#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/IGroupsRole.h"
#include "Kestrin.UI.Dialogs/Shared/TitleButtons.h"
#include "core/ContactDatabase.h"
#include "skin/SkinManager.h"

#include <afx/AfxDoubleClick.h>
#include <afx/CDataExchange.h>
#include <afx/CProbeWriter.h>

#include <vector>

namespace Kestrin {
namespace UI {
namespace Dialogs {

using Kestrin::Data::KNUser;

namespace {

// Team key shared by both trees: every AddUser below passes it, so all entries sit under the
// single team each tree gets in ApplySkin.
const char kGroupKey[] = "0";

// An empty string returns true because the loop never runs, so empty input passes here and is
// caught by the length checks in AddTypedNumber. For "12a" it returns false at i = 2.
bool AllDigits(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

// Each mouse message goes to the tab bar first, then on to KNRoundFrameDialog.
BEGIN_MESSAGE_MAP(KNMemManagerDialog, KNRoundFrameDialog)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

KNMemManagerDialog::KNMemManagerDialog(IGroupsRole& groups, CWnd* parent)
    : KNRoundFrameDialog(IDD, parent), m_groupsRole(groups) {
}

KNMemManagerDialog::~KNMemManagerDialog() = default;

void KNMemManagerDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // After these bindings the three members have window handles, which the GetSafeHwnd guards
    // elsewhere test for.
    DDX_Control(dx, IDC_CONTACT_LIST, m_contactList);
    DDX_Control(dx, IDC_CHOSEN_LIST, m_chosenList);
    DDX_Control(dx, IDC_NUMBER_FIELD, m_numberField);
}

BOOL KNMemManagerDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Keeps the picker above other windows without moving, resizing or activating it.
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowSize(428, 365);
    m_labelFont.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, FF_SWISS, "宋体");
    m_numberFont.CreateFont(17, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, FF_SWISS, "Arial");
    // Buttons must exist before ApplySkin skins m_buttonCollection and LayoutControls moves them.
    CreateButtons();
    m_label.m_text = "已选联系人:";
    m_label.m_textColor = RGB(0, 0, 0);
    m_label.m_rect = CRect(228, 38, 388, 71);
    m_label.m_pFont = &m_labelFont;
    // The panel collection stores the label's address; the label is a member, so the pointer stays
    // valid as long as the dialog does.
    m_panels.Add(&m_label);
    HostControls(m_panels);
    if (m_numberField.GetSafeHwnd() != nullptr) m_numberField.SetFont(&m_numberFont);
    // Creates m_tabBar, which LayoutControls on the next line needs.
    ApplySkin();
    LayoutControls();
    return TRUE;
}

void KNMemManagerDialog::CreateButtons() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    // Makes the 55x22 text buttons with the normal window-button images; the enum index doubles as
    // the button's id.
    auto normal = [&](Button index, const char* caption) {
        m_buttons[index].Create(index, caption, CRect(0, 0, 55, 22), skin->WndBtnNormalDefaultImage,
                                skin->WndBtnNormalOverImage, skin->WndBtnNormalDownImage);
    };
    CreateTitleButtons(m_buttons[HideButton], m_buttons[CloseButton], skin, HideButton, CloseButton);
    normal(OkButton, "确定");
    normal(CancelButton, "取消");
    normal(TypedButton, "添加");
    m_buttons[ChooseButton].Create(ChooseButton, "", CRect(0, 0, 30, 32), skin->MemWndAddBtnDefaultImage,
                                   skin->MemWndAddBtnOverImage, skin->MemWndAddBtnDownImage);
    m_buttons[UnchooseButton].Create(UnchooseButton, "", CRect(0, 0, 30, 32), skin->MemWndDelBtnDefaultImage,
                                     skin->MemWndDelBtnOverImage, skin->MemWndDelBtnDownImage);
    // Pointers into the fixed-size array stay valid, and every button, including the two title
    // buttons, is drawn and hit-tested through the collection.
    for (auto& button : m_buttons) m_buttonCollection.Add(&button);
    // 添加 empties the field and the remove arrow takes the selected row:
    // a double-click on either is one click.
    m_buttonCollection.m_oneClickPerDoubleClick = true;
}

void KNMemManagerDialog::ApplySkin() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadGdiplusImage(skin->MemWndBackground, m_background);
    for (Controls::KNTreeCtrl* list : {&m_contactList, &m_chosenList}) {
        if (list->GetSafeHwnd() == nullptr) continue;
        list->ApplySkin(skin);
        list->SetItemHeight(27);
    }
    if (m_contactList.GetSafeHwnd() != nullptr) {
        // Both trees get the same key, so entries in either tree are found under one team.
        m_contactList.AddTeam(Kestrin::Data::KNUserTeam(kGroupKey, "常用联系人"));
        m_contactList.m_style = Controls::KNTreeCtrl::MemberPicker;
    }
    if (m_chosenList.GetSafeHwnd() != nullptr) {
        m_chosenList.AddTeam(Kestrin::Data::KNUserTeam(kGroupKey, "已选"));
        m_chosenList.m_style = Controls::KNTreeCtrl::MemberPicker;
    }
    // Any earlier tab bar is replaced, so the raw m_pOwner back-pointer belongs to the current
    // one.
    m_tabBar = std::make_unique<Controls::KNTabCtrl>();
    m_tabBar->m_pOwner = this;
    m_tabBar->ApplySkin(skin);
    m_tabBar->LayoutItems(180, 300);
    m_tabBar->AddItem(1, "联系人", "", "", &m_contactList);
    m_buttonCollection.ApplySkin(skin);
}

void KNMemManagerDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    // Title and bottom buttons are placed from the client's top-right corner. For example, if the
    // client's right edge is 428, Hide lands at x 377 and Close at 404.
    const int T = client.top, R = client.right;
    m_buttons[HideButton].MoveTo(R - 51, T);
    m_buttons[CloseButton].MoveTo(R - 24, T);
    m_buttons[OkButton].MoveTo(R - 200, 333);
    m_buttons[CancelButton].MoveTo(R - 100, 333);
    m_buttons[TypedButton].MoveTo(R - 285, 333);
    m_buttons[ChooseButton].MoveTo(R - 230, 152);
    m_buttons[UnchooseButton].MoveTo(R - 230, 184);
    m_tabBar->SetRect(CRect(5, 20, 5 + 53, 20 + 38));
    m_tabBar->LayoutItems(193, 320);
    // Index 0 is the contacts tab, the only item ApplySkin adds.
    m_tabBar->SelectItem(0);
    if (m_numberField.GetSafeHwnd() != nullptr) m_numberField.MoveWindow(5, 334, 136, 18, TRUE);
    if (m_chosenList.GetSafeHwnd() != nullptr) m_chosenList.MoveWindow(228, 52, 194, 270, TRUE);
}

void KNMemManagerDialog::OnSkinChanged() {
    // Only the background is reloaded on a skin change; the buttons and trees keep the images they
    // were given.
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->MemWndBackground, m_background);
    if (GetSafeHwnd() != nullptr) Invalidate();
}

// ---- the lists -----------------------------------------------------------------

void KNMemManagerDialog::ReloadContacts() {
    if (m_contactList.GetSafeHwnd() == nullptr) return;
    // Clearing first keeps repeated reloads from duplicating rows; an empty tree skips the removal
    // calls.
    if (m_contactList.GetCount() > 0) {
        m_contactList.RemoveAllChildren();
        m_contactList.RemoveAllUsers();
    }
    // With no database the tree is left cleared, not holding stale contacts.
    if (m_groupsRole.GetContactDatabase() == nullptr) return;
    for (const auto& contact : m_groupsRole.GetContactDatabase()->GetContacts()) {
        m_contactList.AddUser(kGroupKey, KNUser(contact->phone, contact->name, "./Skins/Default/friend_head.png", "",
                                                "", "", nullptr, 0, contact->area, "", "", "", 0, "", "", this));
    }
}

void KNMemManagerDialog::AddSelectedMember() {
    if (m_contactList.GetSafeHwnd() == nullptr) return;
    Controls::_KNTreeItemInfo* record = m_contactList.RecordOf(m_contactList.GetSelectedItem());
    // Only records of kind 0 that carry a user are taken; with nothing selected, or any other
    // record selected, nothing happens.
    if (record == nullptr || record->kind != 0 || !record->user) return;
    // LacksUser checks by number, so choosing the same contact twice adds it once.
    if (m_chosenList.LacksUser(record->user->number)) m_chosenList.AddUser(kGroupKey, *record->user);
    Invalidate(FALSE);
}

void KNMemManagerDialog::RemoveChosen() {
    if (m_chosenList.GetSafeHwnd() == nullptr) return;
    Controls::_KNTreeItemInfo* record = m_chosenList.RecordOf(m_chosenList.GetSelectedItem());
    if (record == nullptr || record->kind != 0 || !record->user) return;
    m_chosenList.RemoveUser(CString(record->user->number));
}

void KNMemManagerDialog::Notice(const CString& text) {
    m_groupsRole.ShowHostNotice(text);
}

void KNMemManagerDialog::AddTypedNumber() {
    CString number;
    if (m_numberField.GetSafeHwnd() != nullptr) m_numberField.GetWindowText(number);
    // The checks run in this order. "12a" gets the first notice, 15 digits the second, and "" or
    // "12" the third; only 3 to 14 digits go on.
    if (!AllDigits(number)) {
        Notice("您输入的号码有误！");
        return;
    }
    if (number.GetLength() > 14) {
        Notice("您输入的不是有效号码！");
        return;
    }
    if (number.GetLength() < 3) {
        Notice("号码不能为空！");
        return;
    }
    // A number already chosen is neither added nor reported, and the field keeps its text.
    if (m_chosenList.LacksUser(number)) {
        CString name = "无姓名";
        if (m_groupsRole.GetContactDatabase() != nullptr) {
            const ContactList found = m_groupsRole.GetContactDatabase()->FindContactsByPhone(number);
            // The first contact with that phone number names the entry; otherwise the placeholder
            // name stays.
            if (!found.empty()) name = found.front()->name;
        }
        m_chosenList.AddUser(kGroupKey, KNUser(number, name, "./Skins/Default/UserHead_Big.gif", "0",
                                               "./Skins/Default/qunhuguaduan_up.png",
                                               "./Skins/Default/qunhuhujiao_up.png", nullptr, 0, "", "", "", "", 0,
                                               "", "", nullptr));
        // The field is emptied only after a successful add.
        m_numberField.SetWindowText("");
    }
    Invalidate(FALSE);
}

void KNMemManagerDialog::ClearChosen() {
    if (m_chosenList.GetSafeHwnd() != nullptr && m_chosenList.GetCount() > 0) m_chosenList.RemoveAllChildren();
}

void KNMemManagerDialog::Confirm() {
    // If this is null, the chosen entries are still cleared and the window still hides, so they
    // are dropped.
    KNCallFriendGroupDialog* conference = m_groupsRole.ConferenceWindow();
    // Display order: the items under the group node, top to bottom.
    std::vector<std::pair<CString, CString>> chosen;
    if (m_chosenList.GetSafeHwnd() != nullptr) {
        // Walks each top-level item and its direct children only, keeping user records in tree
        // order.
        for (HTREEITEM top = m_chosenList.GetRootItem(); top != nullptr; top = m_chosenList.GetNextSiblingItem(top)) {
            for (HTREEITEM h = m_chosenList.GetChildItem(top); h != nullptr; h = m_chosenList.GetNextSiblingItem(h)) {
                Controls::_KNTreeItemInfo* record = m_chosenList.RecordOf(h);
                if (record != nullptr && record->kind == 0 && record->user) {
                    chosen.emplace_back(record->user->displayName, record->user->number);
                }
            }
        }
    }
    if (conference != nullptr) {
        // Entries go to the conference in display order; whether it rejects repeats is up to
        // AddMember.
        for (const auto& entry : chosen) conference->AddMember(entry.first, entry.second);
        if (conference->MemberTree().GetSafeHwnd() != nullptr) conference->MemberTree().Invalidate();
    }
    // Clearing after the handoff means the next opening starts with an empty chosen tree.
    ClearChosen();
    ShowWindow(SW_HIDE);
}

void KNMemManagerDialog::Cancel() {
    ClearChosen();
    // Unlike Confirm, this hides only when the window exists, so it is safe to call before
    // creation, as EndAccount may.
    if (GetSafeHwnd() != nullptr) ShowWindow(SW_HIDE);
}

void KNMemManagerDialog::PutAway() {
    // Hides without ClearChosen, so the chosen entries remain for the next opening.
    if (GetSafeHwnd() != nullptr && IsWindowVisible()) ShowWindow(SW_HIDE);
}

void KNMemManagerDialog::EndAccount() {
    // Empties the typed number too, which Cancel alone leaves in place.
    if (m_numberField.GetSafeHwnd() != nullptr) m_numberField.SetWindowText("");
    Cancel();
}

void KNMemManagerDialog::OnButtonClick(int index) {
    // These hide the picker: what was under it takes the rest of a
    // double-click on them.
    if (index == HideButton || index == CloseButton || index == CancelButton || index == OkButton) {
        // Called before the switch, and only for the buttons that hide the picker.
        AfxLastPressReplacesTarget();
    }
    switch (index) {
    case HideButton:
        // Hide keeps the chosen entries, while Close and Cancel below forget them.
        ShowWindow(SW_HIDE);
        break;
    case CloseButton:
    case CancelButton:
        Cancel();
        break;
    case OkButton:
        Confirm();
        break;
    case TypedButton:
        AddTypedNumber();
        break;
    case ChooseButton:
        AddSelectedMember();
        break;
    case UnchooseButton:
        RemoveChosen();
        break;
    default:
        break;
    }
}

// ---- painting and mouse --------------------------------------------------------

void KNMemManagerDialog::DrawBackground(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // Stretches the background to one pixel short of the client's right and bottom edges.
    // Everything drawn after it paints on top: caption, buttons, label, then tab bar.
    DrawImageStretched(dc, m_background.get(), CRect(0, 0, client.Width() - 1, client.Height() - 1));
    DrawCaption(dc, client);
    m_buttonCollection.DrawAll(dc);
    m_panels.DrawAll(dc);
    if (m_tabBar != nullptr) m_tabBar->Draw(dc);
}

void KNMemManagerDialog::OnLButtonDown(UINT flags, CPoint point) {
    // The null checks cover mouse messages that arrive before ApplySkin has created the tab bar.
    if (m_tabBar != nullptr) m_tabBar->OnLButtonDown(point);
    KNRoundFrameDialog::OnLButtonDown(flags, point);
}

void KNMemManagerDialog::OnLButtonUp(UINT flags, CPoint point) {
    if (m_tabBar != nullptr) m_tabBar->OnLButtonUp(point);
    KNRoundFrameDialog::OnLButtonUp(flags, point);
}

void KNMemManagerDialog::OnMouseMove(UINT flags, CPoint point) {
    if (m_tabBar != nullptr) m_tabBar->OnMouseMove(point);
    KNRoundFrameDialog::OnMouseMove(flags, point);
}

void KNMemManagerDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    // Reports one less than the tree's item count, or 0 when the tree has no window.
    writer.Add("contacts", m_contactList.GetSafeHwnd() != nullptr ? static_cast<int>(m_contactList.GetCount()) - 1 : 0);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
