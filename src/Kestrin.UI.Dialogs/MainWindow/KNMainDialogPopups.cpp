// The pop-ups a subscriber opens only on demand: the conference window, the
// member picker, the skin chooser and the settings window. Made with the main
// window they held about 7 MB of pictures and controls that most sessions
// never show; each is now made at its first use and kept.
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/ConferencePlace.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNCloseNoticeBox.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNChangeSkinDialog.h"
#include "Kestrin.UI.Dialogs/SettingsAndSkins/KNConfigurationDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/Shared/OwnedPopups.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNMemManagerDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSearcherDialog.h"
#include "Kestrin.UI.Dialogs/ContactsAndHistory/KNSysMsgDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"
#include "core/KNConfClient.h"
#include "core/StartupTrace.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

bool KNMainDialog::CanMakePopup() const { return !m_popupsClosed && GetSafeHwnd() != nullptr; }

KNCallFriendGroupDialog* KNMainDialog::ConferenceWindow() {
    if (m_pCallFriendGroupDialog == nullptr && CanMakePopup()) {
        StartupTrace trace;
        auto window = std::make_unique<KNCallFriendGroupDialog>(*this);
        window->Create(KNCallFriendGroupDialog::IDD, CWnd::GetDesktopWindow());
        window->SetWindowText("群呼");
        m_pCallFriendGroupDialog = std::move(window);
        // The client's reports reach the window from now on; before, no
        // conference could have been started.
        if (m_pConfClient != nullptr) m_pConfClient->SetWindow(m_pCallFriendGroupDialog.get());
        trace.Mark("conference window made");
    }
    return m_pCallFriendGroupDialog.get();
}

KNMemManagerDialog* KNMainDialog::MemberPicker() {
    if (m_pMemManagerDialog == nullptr && CanMakePopup()) {
        StartupTrace trace;
        auto window = std::make_unique<KNMemManagerDialog>(*this);
        window->Create(KNMemManagerDialog::IDD, CWnd::GetDesktopWindow());
        window->SetWindowText("成员管理");
        m_pMemManagerDialog = std::move(window);
        trace.Mark("member manager made");
    }
    return m_pMemManagerDialog.get();
}

KNChangeSkinDialog* KNMainDialog::SkinChooser() {
    if (m_pChangeSkinDialog == nullptr && CanMakePopup()) {
        StartupTrace trace;
        auto window = std::make_unique<KNChangeSkinDialog>(this);
        window->Create(KNChangeSkinDialog::IDD, CWnd::GetDesktopWindow());
        window->SetWindowText("皮肤设置");
        window->m_pMainDlg = this;
        m_pChangeSkinDialog = std::move(window);
        trace.Mark("skin chooser made");
    }
    return m_pChangeSkinDialog.get();
}

KNConfigurationDialog* KNMainDialog::SettingsWindow() {
    if (m_pConfigurationDialog == nullptr && CanMakePopup()) {
        StartupTrace trace;
        // Reads the choices of config.ini as they stand now: the login
        // writes its auto-login choice there too.
        auto window = std::make_unique<KNConfigurationDialog>(*this);
        window->Create(KNConfigurationDialog::IDD, CWnd::GetDesktopWindow());
        window->SetWindowText("设置");
        m_pConfigurationDialog = std::move(window);
        m_pSettings = m_pConfigurationDialog.get();
        trace.Mark("settings window made");
    }
    return m_pConfigurationDialog.get();
}

void KNMainDialog::TakePopupsAlong(UINT sizeType) {
    if (sizeType == SIZE_MINIMIZED) {
        if (!m_popupsAway.IsHolding()) m_popupsAway.HideWith(GetSafeHwnd());
    } else if (m_popupsAway.IsHolding() && !IsIconic()) {
        m_popupsAway.ShowAgain();
    }
}

void KNMainDialog::HideToTray(HWND focus) {
    m_keysAtTouch.Disarm();
    RememberFocus(focus);
    // A hidden owner leaves its pop-ups on the screen, with nothing of the
    // program around them.
    if (!m_popupsAway.IsHolding()) m_popupsAway.HideWith(GetSafeHwnd());
    ShowWindow(SW_HIDE);
}

void KNMainDialog::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    m_raiseAfterPaint = show != FALSE;
    if (show && m_popupsAway.IsHolding() && !IsIconic()) {
        // After the window itself is shown, so that they come back over it.
        AfxRunOnUiThreadFor(this, [this] {
            if (!IsWindowVisible() || IsIconic() || !m_popupsAway.IsHolding()) return;
            m_popupsAway.ShowAgain();
            OwnedPopups::RaiseOver(GetSafeHwnd());
        });
    }
}

void KNMainDialog::OnWindowPosChanged(WINDOWPOS* pos) {
    CDialog::OnWindowPosChanged(pos);
    // Raised in the system's order, the window is raised on the display too,
    // and Wine keeps there only the pop-ups that were above it in that order.
    if ((pos->flags & SWP_NOZORDER) == 0 || (pos->flags & SWP_SHOWWINDOW) != 0) RaisePopupsSoon();
}

void KNMainDialog::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CDialog::OnActivate(state, other, minimized);
    // Activated by a click, the window asked the display with the click's
    // own stamp; otherwise the first touch of it asks again.
    if (state == WA_INACTIVE || minimized) {
        m_keysAtTouch.Disarm();
    } else if (state == WA_ACTIVE) {
        POINT pointer{};
        ::GetCursorPos(&pointer);
        m_keysAtTouch.Arm(pointer);
    }
    if (state != WA_INACTIVE && !minimized) RaisePopupsSoon();
}

void KNMainDialog::RaisePopupsSoon() {
    if (m_popupsRaiseQueued || !IsWindowVisible() || IsIconic()) return;
    m_popupsRaiseQueued = AfxRunOnUiThreadFor(this, [this] {
        m_popupsRaiseQueued = false;
        if (IsWindowVisible() && !IsIconic()) OwnedPopups::RaiseOver(GetSafeHwnd());
    }) != FALSE;
}

void KNMainDialog::OnMove(int x, int y) {
    CDialog::OnMove(x, y);
    FollowMove();
}

void KNMainDialog::FollowMove() {
    // A minimised window's place is the system's; the frame it comes back to
    // is the one it left.
    if (IsIconic()) return;
    CRect frame;
    GetWindowRect(&frame);
    const CRect before = m_lastFrame;
    const bool known = m_frameKnown;
    m_lastFrame = frame;
    m_frameKnown = true;
    KNCallFriendGroupDialog* conference = m_pCallFriendGroupDialog.get();
    if (!known || conference == nullptr || conference->GetSafeHwnd() == nullptr || !conference->IsWindowVisible()) {
        return;
    }
    CRect place;
    conference->GetWindowRect(&place);
    if (frame.TopLeft() == before.TopLeft() || !IsConferenceDocked(place, before)) return;
    conference->SetWindowPos(nullptr, place.left + frame.left - before.left, place.top + frame.top - before.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KNMainDialog::ClosePopups() {
    m_loggedOut = true;
    // A notice still waiting for the editor was for the account that ends.
    m_noticeWaits = false;
    m_noticeAfterEditor.Empty();
    // What a minimise took away belongs to the account that ends.
    m_popupsAway.Forget();
    m_focusAway = nullptr;
    m_keysAtTouch.Disarm();
    CWnd* const popups[] = {m_pConfigurationDialog.get(), m_pChangeSkinDialog.get(), m_pSearcherDialog.get(),
                            m_pSysMsgDialog.get(), m_pMemManagerDialog.get(), m_pWebAdvDialog.get()};
    for (CWnd* popup : popups) {
        if (popup != nullptr && popup->GetSafeHwnd() != nullptr && popup->IsWindowVisible()) {
            popup->ShowWindow(SW_HIDE);
        }
    }
}

void KNMainDialog::CloseWhatItOwns() {
    // Its loop ends once the click that logged out is done; nothing more
    // of the close flow happens for an account that has gone.
    if (m_closeNotice != nullptr && m_closeNotice->GetSafeHwnd() != nullptr) m_closeNotice->EndDialog(IDCANCEL);
    OwnedPopups::HideAll(GetSafeHwnd());
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
