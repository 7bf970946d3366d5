/*
 * Incoming-call window: it registers with the dialog registry and opens top-most at 300x150. It
 * loads the message-window background from the skin, and loads it again and repaints when the skin
 * changes. Painting stretches that background and draws the caption through a memory context, then
 * applies the rounded region.
 */
#include "Kestrin.UI.Dialogs/KNCallInComeDialog.h"

#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "skin/DialogRegistry.h"
#include "skin/SkinManager.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNCallInComeDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

KNCallInComeDialog::KNCallInComeDialog(CWnd* parent) : KNDialog(IDD, parent) {
    DialogRegistry::Instance()->Add(this);
}

KNCallInComeDialog::~KNCallInComeDialog() = default;

BOOL KNCallInComeDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // SWP_NOMOVE keeps the position the host gave the window.
    SetWindowPos(&wndTopMost, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOACTIVATE);
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->MsgWndBackground, m_background);
    return TRUE;
}

void KNCallInComeDialog::OnSkinChanged() {
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->MsgWndBackground, m_background);
    if (GetSafeHwnd() != nullptr) {
        Invalidate();
    }
}

void KNCallInComeDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    {
        CKMemDC memory(&paint, &client);
        // The fixed rectangle matches the 300x150 size set in OnInitDialog, so changing one means
        // changing the other.
        DrawImageStretched(&memory, m_background.get(), CRect(0, 0, 299, 149));
        DrawCaption(&memory, client);
    }
    SetRoundRegion();
}

// The mouse handlers forward to KNDialog so its own mouse handling runs for this window.
void KNCallInComeDialog::OnLButtonDown(UINT flags, CPoint point) { KNDialog::OnLButtonDown(flags, point); }

void KNCallInComeDialog::OnLButtonUp(UINT flags, CPoint point) { KNDialog::OnLButtonUp(flags, point); }

void KNCallInComeDialog::OnMouseMove(UINT flags, CPoint point) { KNDialog::OnMouseMove(flags, point); }

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
