// What the pages and pop-ups reach of the main window (the roles it hands
// them) beyond the operations the window offers anyway: the word one page
// gives that another page shows, the call flags, the pending messages and
// the named changes of the group list.
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/DialPadAndCalls/IDialPadCalls.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNMemManagerDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/Shared/PopupPlacement.h"
#include "data/KNUser.h"
#include "resources/resource.h"

#include <algorithm>

namespace Kestrin {
namespace UI {
namespace Dialogs {

void KNMainDialog::GroupAdded(const CString& name) {
    if (m_groupTree.GetSafeHwnd() != nullptr) {
        m_groupTree.AddUser("0", Kestrin::Data::KNUser("", name + "(1)", "./Skins/Default/group.png", "", "", "",
                                                       nullptr, 0, "", "", "", "", 0, "", "", nullptr));
    }
    GroupsChanged();
}

void KNMainDialog::GroupsChanged() {
    if (m_pGroupCallDialog != nullptr) m_pGroupCallDialog->RefreshGroupTree();
}

void KNMainDialog::GroupMembersShown(const CString& groupId, int members) {
    if (m_pGroupCallDialog != nullptr) m_pGroupCallDialog->ShowMemberCount(groupId, members);
}

void KNMainDialog::CallDialling() {
    m_inCall = true;
    m_callConnected = false;
}

void KNMainDialog::CallOver() { m_inCall = false; }

void KNMainDialog::CallUnderWay() { m_inCall = true; }

void KNMainDialog::CallConnected() { m_callConnected = true; }

void KNMainDialog::CallConnectionForgotten() { m_callConnected = false; }

std::vector<SysMsg> KNMainDialog::TakePendingSysMsgs() {
    // Newest first; messages of one time keep the order they came in.
    std::stable_sort(m_sysMsgs.begin(), m_sysMsgs.end(),
                     [](const std::unique_ptr<SysMsg>& a, const std::unique_ptr<SysMsg>& b) {
                         return b->time < a->time;
                     });
    std::vector<SysMsg> taken;
    taken.reserve(m_sysMsgs.size());
    for (const std::unique_ptr<SysMsg>& message : m_sysMsgs) taken.push_back(*message);
    m_sysMsgs.clear();
    return taken;
}

void KNMainDialog::AddPendingSysMsgs(const std::vector<SysMsg>& messages) {
    for (const SysMsg& message : messages) m_sysMsgs.push_back(std::make_unique<SysMsg>(message.message, message.time));
}

void KNMainDialog::ForgetSysMsgs() {
    m_sysMsgs.clear();
    m_unreadCount = 0;
}

void KNMainDialog::HideHostNotice() const {
    if (KNMessageBox* notice = HostNoticeBox(0)) notice->ShowWindow(SW_HIDE);
}

bool KNMainDialog::BeginSignIn() {
    // One sign-in at a time, the window's or the credit page's.
    if (m_signInRunning) return false;
    m_signInRunning = true;
    if (!m_accountWorkers->StartSignIn()) {
        m_signInRunning = false;
        return false;
    }
    if (m_pChargeDialog != nullptr) m_pChargeDialog->NoteSignInSent();
    return true;
}

CString KNMainDialog::RememberedContactNumber() const {
    return m_pContact != nullptr ? m_pContact->RememberedNumber() : CString();
}

void KNMainDialog::RememberContact(const CString& name, const CString& number) {
    if (m_pContact == nullptr) return;
    m_pContact->RememberContact(name, number);
}

void KNMainDialog::ContactStored(const CString& number) {
    if (m_pContact != nullptr) m_pContact->FillContacts();
    if (m_pKeyBoard != nullptr) {
        // The dial pad's list of numbers, once its box is there.
        if (CWnd* box = m_pKeyBoard->GetDlgItem(IDC_KEYBOARD_NUMBER)) {
            box->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number.GetString()));
        }
    }
    if (KNMemManagerDialog* picker = MemberPickerIfMade()) picker->ReloadContacts();
}

void KNMainDialog::CallFromDialPad(bool charged) {
    if (auto* calls = dynamic_cast<IDialPadCalls*>(m_pKeyBoard.get())) {
        if (charged) calls->ChargedCall();
        else calls->FreeCall();
    }
}

void KNMainDialog::ShowAnsweredCall(const CString& number, const CString& name, const CString& area,
                                    const CString& recordKey) {
    if (m_pKeyBoard != nullptr) m_pKeyBoard->ShowAnsweredCall(number, name, area, recordKey);
}

void KNMainDialog::ShowDeclinedCall(const CString& name, const CString& area, const CString& recordKey) {
    if (m_pKeyBoard != nullptr) m_pKeyBoard->ShowDeclinedCall(name, area, recordKey);
}

void KNMainDialog::BringUpDialTab(bool selectFirst, const KeysPlace& keys) {
    if (selectFirst && m_pTabCtrl != nullptr) m_pTabCtrl->SelectItem(DialTab);
    // A minimised window must come back: the hang-up key is on it. It comes
    // in front, but the keys stay where the subscriber was typing, in another
    // window of the program or in another program.
    const bool typing = keys.IsSomewhere();
    if (typing) {
        ShowWindow(IsIconic() ? SW_SHOWNOACTIVATE : SW_SHOWNA);
        RaiseOnDisplay(GetSafeHwnd());
    } else {
        ShowWindow(IsIconic() ? SW_RESTORE : SW_SHOW);
        SetForegroundWindow();
    }
    if (m_pTabCtrl != nullptr) m_pTabCtrl->SelectItem(DialTab);
    if (keys.PutBack() || (typing && keys.Front() != GetSafeHwnd())) return;
    // Nowhere to type before (the desktop, the tray), or the control went
    // with its page: the number box, where the call's tones are typed.
    AskForKeys(DialBox());
}

void KNMainDialog::SelectTab(Tab tab) {
    if (m_pTabCtrl != nullptr) m_pTabCtrl->SelectItem(tab);
    // The keys must not stay on the page it hid: typed there they go nowhere.
    const HWND focus = FocusInside();
    if (focus != nullptr && !::IsWindowVisible(focus) && IsWindowVisible() &&
        ::GetForegroundWindow() == GetSafeHwnd()) {
        AskForKeys(tab == DialTab ? DialBox() : nullptr);
    }
}

HWND KNMainDialog::DialBox() const {
    if (m_pKeyBoard == nullptr || m_pKeyBoard->GetSafeHwnd() == nullptr) return nullptr;
    return ::GetDlgItem(m_pKeyBoard->GetSafeHwnd(), IDC_KEYBOARD_NUMBER);
}

void KNMainDialog::TabBarMouseMove(CPoint point) {
    if (m_pTabCtrl != nullptr) m_pTabCtrl->OnMouseMove(point);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
