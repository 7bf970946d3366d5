/*
 * Backs the call-group page. RefreshGroupTree can be called from any thread: it first moves itself
 * onto the thread that owns the window, then asks the main window to start the reload. The
 * reloaded rows come back through FillGroupRows, which stores them and repaints. The conference
 * helpers work on the main window's m_pCallFriendGroupDialog and do nothing when the main window
 * or that dialog is missing.
 */
#include "Kestrin.UI.Dialogs/KNGroupCallDialog.h"

#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "Kestrin.UI.Dialogs/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/KNMainDialog.h"
#include "skin/SkinManager.h"

#include <afx/CUiQueue.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNGroupCallDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

KNGroupCallDialog::KNGroupCallDialog(CWnd* parent) : KNDialog(IDD, parent) {}

KNGroupCallDialog::~KNGroupCallDialog() = default;

BOOL KNGroupCallDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->ChildWndBackground, m_background);
    return TRUE;
}

void KNGroupCallDialog::RefreshGroupTree() {
    HWND hwnd = GetSafeHwnd();
    // This compares the thread that owns the window with the caller's thread. Before the window
    // exists, hwnd is null, so the call runs directly on the caller's thread.
    if (hwnd != nullptr && ::GetWindowThreadProcessId(hwnd, nullptr) != ::GetCurrentThreadId()) {
        // The conference window's save thread asks from a worker: the reload
        // is started where the main window lives.
        AfxRunOnUiThread([this, hwnd] {
            // The handle check drops the queued call if this dialog was destroyed, or its handle
            // reused, before the call ran. On the owning thread, the repeated call passes the test
            // above and reaches StartGroupReload.
            if (CWnd::FromHandlePermanent(hwnd) == this) RefreshGroupTree();
        });
        return;
    }
    if (mainWindow != nullptr) {
        mainWindow->StartGroupReload();
    }
}

void KNGroupCallDialog::FillGroupRows(const std::vector<CString>& rows) {
    // The rows are always stored. The repaint happens only once a window exists, and FALSE skips
    // erasing the background.
    m_rows = rows;
    if (GetSafeHwnd() != nullptr) {
        Invalidate(FALSE);
    }
}

void KNGroupCallDialog::LoadConferenceGroup(const CString& groupName) {
    if (mainWindow != nullptr && mainWindow->m_pCallFriendGroupDialog != nullptr) {
        mainWindow->m_pCallFriendGroupDialog->LoadGroup(groupName);
    }
}

bool KNGroupCallDialog::IsConferenceWindowVisible() {
    return mainWindow != nullptr && mainWindow->m_pCallFriendGroupDialog != nullptr &&
           mainWindow->m_pCallFriendGroupDialog->IsWindowVisible();
}

void KNGroupCallDialog::InvalidateConferenceWindow() {
    if (mainWindow != nullptr && mainWindow->m_pCallFriendGroupDialog != nullptr) {
        mainWindow->m_pCallFriendGroupDialog->Invalidate();
    }
}

void KNGroupCallDialog::ShowConferencePanel() {
    // Without the main window or the conference dialog there is nothing to place.
    if (mainWindow == nullptr || mainWindow->m_pCallFriendGroupDialog == nullptr) {
        return;
    }
    CRect page;
    GetClientRect(&page);
    ClientToScreen(&page);
    CWnd* conference = mainWindow->m_pCallFriendGroupDialog.get();
    // The window is placed 280 pixels right of the page's left edge, with its top 470 above the
    // page's bottom, at a size of 320×500. For example, a page whose screen client rectangle has
    // left 100 and bottom 570 puts the window at (380, 100).
    conference->SetWindowPos(nullptr, page.left + 280, page.bottom - 470, 320, 500, SWP_NOZORDER);
    conference->ShowWindow(SW_SHOW);
}

void KNGroupCallDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CKMemDC memory(&paint, &client);
    // The page paints into a fixed 275×370 rectangle, whatever its client size.
    DrawImageStretched(&memory, m_background.get(), CRect(0, 0, 275, 370));
}

void KNGroupCallDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    // The rows are written in their stored order, as the "groupRows" array; it is empty before the
    // first fill.
    writer.BeginArray("groupRows");
    for (const CString& row : m_rows) {
        writer.Value(row.GetString());
    }
    writer.EndArray();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
