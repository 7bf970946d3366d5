/*
 * Backs the call-history page. LoadRecordsOnce reads the number of call records from the main
 * window's contact database. It is guarded by the main window's m_historyLoaded flag, so the
 * records are counted again only after that flag is cleared. DialFromTree hands a number to the
 * main window's dial pad. Both counts are published to the probe output.
 */
#include "Kestrin.UI.Dialogs/KNHistoryDialog.h"

#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "Kestrin.UI.Dialogs/KNMainDialog.h"
#include "skin/SkinManager.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNHistoryDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

KNHistoryDialog::KNHistoryDialog(CWnd* parent) : KNDialog(IDD, parent) {}

KNHistoryDialog::~KNHistoryDialog() = default;

BOOL KNHistoryDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->ChildWndBackground, m_background);
    return TRUE;
}

void KNHistoryDialog::LoadRecordsOnce() {
    // If the flag is already set, a repeated call changes nothing, neither the record count nor
    // the load count.
    if (mainWindow == nullptr || mainWindow->m_historyLoaded) {
        return;
    }
    // This counts only the reads that got past the guard.
    ++m_loads;
    // The count is reset first, so a missing database reports 0 rather than the previous count.
    m_recordCount = 0;
    if (mainWindow->m_contactDatabase != nullptr) {
        m_recordCount = static_cast<int>(mainWindow->m_contactDatabase->GetCallRecords().size());
    }
    // The flag is set even when there was no database, so a database added later is not read until
    // the flag is cleared again.
    mainWindow->m_historyLoaded = true;
    if (GetSafeHwnd() != nullptr) {
        Invalidate(FALSE);
    }
}

void KNHistoryDialog::DialFromTree(const CString& number) {
    if (mainWindow != nullptr) {
        // Without a main window the number is dropped.
        mainWindow->ShowNumberOnDialPad(number);
    }
}

void KNHistoryDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CKMemDC memory(&paint, &client);
    DrawImageStretched(&memory, m_background.get(), CRect(0, 0, 275, 370));
}

void KNHistoryDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("records", m_recordCount);
    writer.Add("loads", m_loads);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
