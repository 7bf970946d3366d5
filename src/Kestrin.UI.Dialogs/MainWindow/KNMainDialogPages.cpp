// What the pages and pop-ups reach of the main window (IMainWindow) beyond
// the operations the window offers anyway: the word one page gives that
// another page shows.
#include "Kestrin.UI.Dialogs/KNMainDialog.h"

#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/CContact.h"
#include "Kestrin.UI.Dialogs/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/IDialPadCalls.h"
#include "Kestrin.UI.Dialogs/KNGroupCallDialog.h"
#include "Kestrin.UI.Dialogs/KNMemManagerDialog.h"
#include "Kestrin.UI.Dialogs/KNMessageBox.h"
#include "data/KNUser.h"
#include "resources/resource.h"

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

void KNMainDialog::HideHostNotice() const {
    if (KNMessageBox* notice = HostNoticeBox(0)) notice->ShowWindow(SW_HIDE);
}

bool KNMainDialog::BeginSignIn() {
    // One sign-in at a time, the window's or the credit page's.
    if (m_signInRunning) return false;
    m_signInRunning = true;
    if (!StartSignInWorker()) {
        m_signInRunning = false;
        return false;
    }
    return true;
}

CString KNMainDialog::RememberedContactNumber() const {
    return m_pContact != nullptr ? m_pContact->rememberedNumber : CString();
}

void KNMainDialog::RememberContact(const CString& name, const CString& number) {
    if (m_pContact == nullptr) return;
    m_pContact->rememberedName = name;
    m_pContact->rememberedNumber = number;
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

void KNMainDialog::BringUpDialTab(bool selectFirst) {
    if (selectFirst && m_pTabCtrl != nullptr) m_pTabCtrl->SelectItem(DialTab);
    // A minimised window must come back: the hang-up key is on it.
    ShowWindow(IsIconic() ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow();
    if (m_pTabCtrl != nullptr) m_pTabCtrl->SelectItem(DialTab);
}

void KNMainDialog::SelectTab(Tab tab) {
    if (m_pTabCtrl != nullptr) m_pTabCtrl->SelectItem(tab);
}

void KNMainDialog::TabBarMouseMove(CPoint point) {
    if (m_pTabCtrl != nullptr) m_pTabCtrl->OnMouseMove(point);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
