/*
 * Keeps the contact page's counters and background: the background image is loaded once at dialog
 * init and stretched over a fixed rectangle on each paint. Filling reads the contact count from
 * the main window's contact database and repaints. Dialling and the system-message window are
 * handed to the main window. The counters, including how many fills ran, are published to the
 * probe writer.
 */
#include "Kestrin.UI.Dialogs/CContact.h"

#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "Kestrin.UI.Dialogs/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/KNSysMsgDialog.h"
#include "skin/SkinManager.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(CContact, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CContact::CContact(CWnd* parent) : KNDialog(IDD, parent) {}

CContact::~CContact() = default;

BOOL CContact::OnInitDialog() {
    CDialog::OnInitDialog();
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->ChildWndBackground, m_background);
    return TRUE;
}

void CContact::FillContacts() {
    // Counted on every call, even when there is no database to read.
    ++m_fills;
    // Reset first, so a missing main window or database leaves zero rather than the previous
    // count.
    m_contactCount = 0;
    if (mainWindow != nullptr && mainWindow->m_contactDatabase != nullptr) {
        m_contactCount = static_cast<int>(mainWindow->m_contactDatabase->GetContacts().size());
    }
    // The count is recorded even before the window exists; only the repaint needs a handle.
    if (GetSafeHwnd() != nullptr) {
        Invalidate(FALSE);
    }
}

void CContact::ShowSyncButton(bool show) { m_syncButtonShown = show; }

void CContact::RefillContactsAfterSync() {
    FillContacts();
    // Set after the refill, so the button is marked shown whatever the fill found.
    m_syncButtonShown = true;
}

void CContact::ShowUnreadCount(int count) { m_unreadCount = count; }

void CContact::DialFromTree(const CString& number) {
    if (mainWindow != nullptr) {
        mainWindow->ShowNumberOnDialPad(number);
    }
}

// Neither argument is read: it only shows the main window's system-message dialog, when both
// exist.
void CContact::OpenSystemMessages(Controls::_KNTreeItemInfo* info, HTREEITEM item) {
    if (mainWindow != nullptr && mainWindow->m_pSysMsgDialog != nullptr) {
        mainWindow->m_pSysMsgDialog->ShowWindow(SW_SHOW);
    }
}

void CContact::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CKMemDC memory(&paint, &client);
    // The target is a fixed 275 by 370 rectangle, not the client size measured above.
    DrawImageStretched(&memory, m_background.get(), CRect(0, 0, 275, 370));
}

void CContact::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("contacts", m_contactCount);
    writer.Add("fills", m_fills);
    writer.Add("syncButtonShown", m_syncButtonShown);
    writer.Add("unreadCount", m_unreadCount);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
