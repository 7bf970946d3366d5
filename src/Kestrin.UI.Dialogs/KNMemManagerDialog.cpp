/*
 * Paints the member picker: a top-most window whose client area shows the skin's member-window
 * background stretched over it, with the caption drawn on top, then trimmed to rounded corners.
 * The object joins the dialog registry when it is constructed. A skin change reloads the
 * background and repaints only once a window exists. ReloadContacts stores the size of the main
 * window's contact list as a count that the probe state reports, and mouse messages go straight to
 * the base dialog.
 */
#include "Kestrin.UI.Dialogs/KNMemManagerDialog.h"

#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "Kestrin.UI.Dialogs/KNMainDialog.h"
#include "skin/DialogRegistry.h"
#include "skin/SkinManager.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNMemManagerDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

KNMemManagerDialog::KNMemManagerDialog(CWnd* parent) : KNDialog(IDD, parent) {
    DialogRegistry::Instance()->Add(this);
}

KNMemManagerDialog::~KNMemManagerDialog() = default;

BOOL KNMemManagerDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Only the size changes to 428 by 365: SWP_NOMOVE keeps the position, SWP_NOACTIVATE leaves
    // the focus where it is, and wndTopMost keeps the window above ordinary ones.
    SetWindowPos(&wndTopMost, 0, 0, 428, 365, SWP_NOMOVE | SWP_NOACTIVATE);
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->MemWndBackground, m_background);
    return TRUE;
}

void KNMemManagerDialog::OnSkinChanged() {
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->MemWndBackground, m_background);
    // The object is registered before it has a window, so this can run with no handle, and then
    // there is nothing to repaint.
    if (GetSafeHwnd() != nullptr) {
        Invalidate();
    }
}

void KNMemManagerDialog::ReloadContacts() {
    // Reset first, so a missing main window or database leaves 0 rather than an earlier count.
    m_contactCount = 0;
    if (mainWindow != nullptr && mainWindow->m_contactDatabase != nullptr) {
        m_contactCount = static_cast<int>(mainWindow->m_contactDatabase->GetContacts().size());
    }
}

void KNMemManagerDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    {
        // The inner block ends the memory DC's life before SetRoundRegion runs.
        CKMemDC memory(&paint, &client);
        DrawImageStretched(&memory, m_background.get(), CRect(0, 0, 427, 364));
        DrawCaption(&memory, client);
    }
    SetRoundRegion();
}

void KNMemManagerDialog::OnLButtonDown(UINT flags, CPoint point) { KNDialog::OnLButtonDown(flags, point); }

void KNMemManagerDialog::OnLButtonUp(UINT flags, CPoint point) { KNDialog::OnLButtonUp(flags, point); }

void KNMemManagerDialog::OnMouseMove(UINT flags, CPoint point) { KNDialog::OnMouseMove(flags, point); }

void KNMemManagerDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    // Reports the last ReloadContacts result, which stays 0 until that is first called.
    writer.Add("contacts", m_contactCount);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
