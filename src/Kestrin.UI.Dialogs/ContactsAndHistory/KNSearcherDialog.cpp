#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/IContactsRole.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/IGroupsRole.h"
#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"
#include "Kestrin.UI.Dialogs/Shared/TitleButtons.h"
#include "core/ContactDatabase.h"
#include "core/KNAccountRequests.h"
#include "core/PinyinConverter.h"
#include "data/KNUser.h"
#include "resources/resource.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CDataExchange.h>
#include <afx/CProbeWriter.h>

#include <memory>
#include <vector>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

const char kContactLabel[] = "姓    名";
const char kGroupLabel[] = "请输入群组名称：";
const COLORREF kEditFrame = 0x9E9E9E;
// The dial pad's number box.

bool AllDigits(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(KNSearcherDialog, KNRoundFrameDialog)
    ON_WM_LBUTTONDOWN()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

KNSearcherDialog::KNSearcherDialog(IContactsRole& contacts, IGroupsRole& groups, CWnd* parent)
    : KNRoundFrameDialog(IDD, parent), m_contactsRole(contacts), m_groupsRole(groups) {
}

KNSearcherDialog::~KNSearcherDialog() = default;

void KNSearcherDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NAME, nameEdit);
    DDX_Control(dx, IDC_NUMBER, numberEdit);
}

BOOL KNSearcherDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowSize(kWidth, kHeight);
    m_editFont.CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, FF_SWISS, "宋体");
    CreateButtons();
    CreateLabels();
    LoadSkinImages();
    LayoutControls();
    nameEdit.SetFont(&m_editFont, TRUE);
    numberEdit.SetFont(&m_editFont, TRUE);
    return TRUE;
}

void KNSearcherDialog::CreateButtons() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    CreateTitleButtons(m_buttons[MinimizeButton], m_buttons[CloseButton], skin, MinimizeButton, CloseButton);
    m_buttons[OkButton].Create(OkButton, "确定", CRect(0, 0, 69, 24), skin->WndBtnNormalDefaultImage,
                               skin->WndBtnNormalOverImage, skin->WndBtnNormalDownImage);
    m_buttons[CancelButton].Create(CancelButton, "取消", CRect(0, 0, 69, 24), skin->WndBtnNormalDefaultImage,
                                   skin->WndBtnNormalOverImage, skin->WndBtnNormalDownImage);
    m_buttonCollection.Clear();
    for (Controls::KNButton& button : m_buttons) m_buttonCollection.Add(&button);
}

void KNSearcherDialog::CreateLabels() {
    for (Controls::KNTextPanel& label : m_labels) {
        label.m_rect = CRect(0, 0, 100, 20);
        label.m_textColor = RGB(0, 0, 0);
        m_panelCollection.Add(&label);
    }
    m_labels[0].m_text = kContactLabel;
    m_labels[1].m_text = "电话号码";
    HostControls(m_panelCollection);
}

void KNSearcherDialog::LoadSkinImages() {
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadSkinPicture(skin->MsgWndBackground, m_background);
    m_buttonCollection.ApplySkin(skin);
    m_panelCollection.ApplySkin(skin);
}

void KNSearcherDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    m_buttons[MinimizeButton].MoveTo(W - 51, 0);
    m_buttons[CloseButton].MoveTo(W - 24, 0);
    m_buttons[OkButton].MoveTo(W / 2 - 70, 2 * (H / 3) + 10);
    m_buttons[CancelButton].MoveTo(W / 2 + 2, 2 * (H / 3) + 10);
    m_labels[0].m_rect = CRect(CPoint(W / 2 - 105, H / 3 - 2), CSize(100, 20));
    m_labels[1].m_rect = CRect(CPoint(W / 2 - 105, H / 3 + 28), CSize(100, 20));
    nameEdit.MoveWindow(W / 2 - 40, H / 3 - 5, 150, 20);
    numberEdit.MoveWindow(W / 2 - 40, H / 3 + 25, 150, 20);
}

void KNSearcherDialog::OnSkinChanged() {
    LoadSkinPicture(SkinManager::Instance()->GetSkinInfo()->MsgWndBackground, m_background);
    if (GetSafeHwnd() != nullptr) Invalidate();
}

void KNSearcherDialog::ShowBeside(CWnd* caller) {
    CRect place;
    caller->GetClientRect(&place);
    caller->ClientToScreen(&place);
    Invalidate();
    ShowPopupAt(*this, caller->GetSafeHwnd(), CRect(CPoint(place.left - 5, place.bottom - 250), CSize(kWidth, kHeight)));
}

CString KNSearcherDialog::GetNameText() const {
    CString text;
    if (nameEdit.GetSafeHwnd() != nullptr) nameEdit.GetWindowText(text);
    return text;
}

CString KNSearcherDialog::GetPhoneText() const {
    CString text;
    if (numberEdit.GetSafeHwnd() != nullptr) numberEdit.GetWindowText(text);
    return text;
}

void KNSearcherDialog::SetNameText(const CString& name) {
    if (nameEdit.GetSafeHwnd() != nullptr) nameEdit.SetWindowText(name);
}

void KNSearcherDialog::SetNumberText(const CString& number) {
    if (numberEdit.GetSafeHwnd() != nullptr) numberEdit.SetWindowText(number);
}

// ---- painting

void KNSearcherDialog::DrawBackground(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    DrawImageStretched(dc, m_background.get(), CRect(0, 0, client.Width() - 1, client.Height() - 1));
    DrawTitleAndFrames(dc);
    m_buttonCollection.DrawAll(dc);
    if (groupMode) {
        m_labels[0].m_text = kGroupLabel;
        m_labels[1].m_state = Dravo::UI::DRControl::Hidden;
    } else {
        m_labels[0].m_text = kContactLabel;
        m_labels[1].Show();
    }
    m_panelCollection.DrawAll(dc);
}

void KNSearcherDialog::DrawTitleAndFrames(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    CString title;
    GetWindowText(title);
    DrawTextAt(dc, title, 10, 5, RGB(255, 255, 255));
    // A mode shows on screen from the paint after it was chosen.
    if (groupMode) {
        numberEdit.ShowWindow(SW_HIDE);
        nameEdit.MoveWindow(W / 2 - 105, H / 3 + 28, 200, 20);
    } else {
        numberEdit.ShowWindow(SW_SHOW);
        nameEdit.MoveWindow(W / 2 - 40, H / 3 - 5, 150, 20);
    }
    for (CEdit* edit : {&nameEdit, &numberEdit}) {
        if (!edit->IsWindowVisible()) continue;
        CRect r;
        edit->GetWindowRect(&r);
        ScreenToClient(&r);
        DrawFrameRectAt(dc, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, kEditFrame);
    }
}

// ---- input

BOOL KNSearcherDialog::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        if (groupMode) SaveGroup();
        else SaveContact();
        return TRUE;
    }
    return KNDialog::PreTranslateMessage(msg);
}

bool KNSearcherDialog::HitTitleButtons(const CPoint& point) {
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    if (CRect(W - 25, 5, W - 5, 25).PtInRect(point)) {
        OnButtonClick(CloseButton);
        return true;
    }
    if (CRect(W - 45, 5, W - 25, 25).PtInRect(point)) {
        OnButtonClick(MinimizeButton);
        return true;
    }
    return false;
}

void KNSearcherDialog::OnLButtonDown(UINT flags, CPoint point) {
    if (m_buttonCollection.OnLButtonDown(point)) return;
    if (HitTitleButtons(point)) return;
    KNDialog::OnLButtonDown(flags, point);
}

void KNSearcherDialog::OnButtonClick(int index) {
    switch (index) {
    case MinimizeButton:
        // The fields keep their text for the next opening.
        HideWindow();
        break;
    case CloseButton:
    case CancelButton:
        HideAndEmpty();
        break;
    case OkButton:
        if (groupMode || renameMode) SaveGroup();
        else SaveContact();
        break;
    default:
        break;
    }
}

void KNSearcherDialog::EnterAddContactMode(const CString& number) {
    SetModes(true, false, false);
    SetNameText("");
    SetNumberText(number);
}

void KNSearcherDialog::EnterGroupMode(bool rename) {
    SetModes(false, true, rename);
    if (rename) return;
    SetNameText("");
    SetNumberText("");
}

void KNSearcherDialog::ReadyNameForTyping() {
    // The dialog selects the field's text only when it first gives it the
    // keys; later openings give them back to it as it was left.
    if (nameEdit.GetSafeHwnd() == nullptr) return;
    nameEdit.SetFocus();
    nameEdit.SetSel(0, -1);
}

void KNSearcherDialog::OnShowWindow(BOOL show, UINT status) {
    KNRoundFrameDialog::OnShowWindow(show, status);
    // Closed, not only taken along by the main window's minimise.
    if (!show && status == 0) m_groupsRole.ContactEditorClosed();
}

void KNSearcherDialog::EndAccount() {
    if (GetSafeHwnd() != nullptr) HideAndEmpty();
    oldGroupName.Empty();
    oldGroupId.Empty();
}

void KNSearcherDialog::HideAndEmpty() {
    HideWindow();
    SetNameText("");
    SetNumberText("");
}

void KNSearcherDialog::Notice(const CString& text) const {
    m_contactsRole.ShowHostNotice(text);
}

// ---- contacts

void KNSearcherDialog::SaveContact() {
    if (addMode) SaveNewContact();
    else SaveChangedContact();
}

bool KNSearcherDialog::ReadContact(userPhone* contact) {
    // The history page reads its records again, with the names as they
    // are now, at its next showing.
    m_contactsRole.SetHistoryLoaded(false);
    const CString number = GetPhoneText();
    const CString name = GetNameText();
    if (!AllDigits(number)) {
        Notice("您输入的号码有误！");
        return false;
    }
    if (number.GetLength() > kMaxNumberLength) {
        Notice("您输入的不是有效号码！");
        return false;
    }
    if (number.IsEmpty() || name.IsEmpty()) {
        Notice("请输入姓名和号码！");
        return false;
    }
    contact->phone = number;
    contact->name = name;
    contact->namepy = PinyinConverter().Convert(name);
    contact->type = 0;
    contact->area = m_contactsRole.LookupNumberLocation(GetAppDirectory() + "mobile\\mobile.sqlite", number);
    return true;
}

void KNSearcherDialog::SaveNewContact() {
    // One save at a time: a second 确定 while the book is locked adds nothing.
    if (m_contactSaving) return;
    userPhone contact;
    if (!ReadContact(&contact) || m_contactsRole.GetContactDatabase() == nullptr) return;
    QueueContactSave(contact, CString(), false);
}

void KNSearcherDialog::SaveChangedContact() {
    if (m_contactSaving) return;
    userPhone contact;
    if (!ReadContact(&contact) || m_contactsRole.GetContactDatabase() == nullptr) return;
    // Nothing remembered: there is no stored row to change.
    QueueContactSave(contact, m_contactsRole.RememberedContactNumber(), true);
}

void KNSearcherDialog::QueueContactSave(const userPhone& contact, const CString& oldNumber, bool remember) {
    ContactDatabase& db = *m_contactsRole.GetContactDatabase();
    const CString path = db.path();
    m_contactSaving = true;
    // Another program may hold the book's lock for long: the save waits for
    // it on the book's writer, and the editor answers meanwhile.
    db.Queue(
        [this, path, contact, oldNumber, remember](ContactDatabase& book) -> BookWriter::Effect {
            const ContactSave saved =
                oldNumber.IsEmpty() ? book.AddContactChecked(contact) : book.ChangeContact(oldNumber, contact);
            return [this, path, contact, remember, saved] { OnContactSaved(path, contact, remember, saved); };
        },
        CWndLife(this));
}

void KNSearcherDialog::OnContactSaved(const CString& path, const userPhone& contact, bool remember,
                                      ContactSave saved) {
    m_contactSaving = false;
    // Another account logged in meanwhile: the save went to the book of the
    // one that asked, and this editor is not the one that asked any more.
    if (m_contactsRole.GetContactDatabase() == nullptr || m_contactsRole.GetContactDatabase()->path() != path) {
        return;
    }
    switch (saved) {
    case ContactSave::Stored:
        // A second save goes on from what is stored now.
        if (remember) m_contactsRole.RememberContact(contact.name, contact.phone);
        FinishContactSave(contact.phone);
        break;
    case ContactSave::NumberTaken:
        Notice("该号码已存在！");
        break;
    case ContactSave::Failed:
        Notice("联系人保存失败，请重试！");
        break;
    }
}

void KNSearcherDialog::FinishContactSave(const CString& number) {
    m_contactsRole.ContactStored(number);
    SetNameText("");
    SetNumberText("");
    nameEdit.SetFocus();
    HideWindow();
}

// ---- call groups

void KNSearcherDialog::SaveGroup() {
    // A change made while an earlier one waits for the service goes out
    // after it, in the order they were made.
    const CString name = GetNameText();
    if (name.IsEmpty()) {
        Notice("请输入群组名称！");
        return;
    }
    if (name.GetLength() > kMaxGroupNameBytes) {
        Notice("您输入的群组名称过长");
        return;
    }
    if (!renameMode && !m_groupsRole.IsGroupNameUnused(name)) {
        // The box stays with the name typed, for the user to change it.
        Notice("群组已存在");
        return;
    }
    HideAndEmpty();
    if (!renameMode) {
        FriendGrop group;
        group.group_name = name;
        group.group_type = "private";
        m_groupsRole.AddGroup(group, [this, name](bool stored, const CString& refusal) {
            if (!stored) {
                // The service holds no such group: nothing shows it.
                NoticeGroupFailure(refusal);
                return;
            }
            m_groupsRole.GroupAdded(name);
        });
        return;
    }
    // Nothing to change only when no rename on its way gives the group
    // another name: a rename back to the name the row still shows is one.
    if (name == m_groupsRole.GroupNameToBe(oldGroupId, oldGroupName)) return;
    // By identifier: two groups may carry one name, and a long name is
    // shown shortened.
    const FriendGrop* found = nullptr;
    for (const FriendGrop* group : m_groupsRole.Groups()) {
        if (oldGroupId.IsEmpty() || group->group_id != oldGroupId) continue;
        if (!KNAccountRequests::IsDefaultGroup(*group, m_groupsRole.Account())) found = group;
        break;
    }
    if (found == nullptr) {
        m_groupsRole.GroupsChanged();
        return;
    }
    // The update carries the members: the service keeps what it gets. They
    // go as the member saves of the group made before this rename leave
    // them, so the rename never undoes one; the list takes the new name once
    // the service has it.
    m_groupsRole.RenameGroupOnService(*found, name, [this](bool stored, const CString& refusal) {
        if (!stored) {
            NoticeGroupFailure(refusal);
            return;
        }
        m_groupsRole.GroupsChanged();
    });
}

void KNSearcherDialog::NoticeGroupFailure(const CString& refusal) const {
    m_groupsRole.ShowAnswerNotice(refusal.IsEmpty() ? CString("网络不可用") : refusal);
}

void KNSearcherDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("addMode", addMode);
    writer.Add("groupMode", groupMode);
    writer.Add("renameMode", renameMode);
    writer.Add("oldGroupName", oldGroupName);
    writer.Add("oldGroupId", oldGroupId);
    writer.Add("nameText", GetNameText());
    writer.Add("numberText", GetPhoneText());
    writer.Add("contactSaving", m_contactSaving);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
