/*
 * Paints the system-message window: a top-most 508 by 433 window whose client area is filled white
 * and then overlaid with the skin's system-message background as a nine-grid image, with the
 * caption on top and the corners rounded. It registers with the dialog registry on construction. A
 * skin change reloads the background and repaints once a window exists. Mouse messages go straight
 * to the base dialog.
 */
#include "Kestrin.UI.Dialogs/KNSysMsgDialog.h"

#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageNineGrid.h"
#include "skin/DialogRegistry.h"
#include "skin/SkinManager.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNSysMsgDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

KNSysMsgDialog::KNSysMsgDialog(KNMainDialog* main) : KNDialog(IDD, nullptr), mainWindow(main) {
    // No parent window is passed to the base; the main window is only kept in mainWindow.
    DialogRegistry::Instance()->Add(this);
}

KNSysMsgDialog::~KNSysMsgDialog() = default;

BOOL KNSysMsgDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowPos(&wndTopMost, 0, 0, 508, 433, SWP_NOMOVE | SWP_NOACTIVATE);
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->SystemMsgBackground, m_background);
    return TRUE;
}

void KNSysMsgDialog::OnSkinChanged() {
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->SystemMsgBackground, m_background);
    if (GetSafeHwnd() != nullptr) {
        Invalidate();
    }
}

void KNSysMsgDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    {
        CKMemDC memory(&paint, &client);
        // The white fill goes down first, so any part of the client area the nine-grid image
        // leaves undrawn shows white.
        memory.FillSolidRect(&client, RGB(255, 255, 255));
        // The target stops one pixel short of the client size: a 508-wide client gives a right
        // edge of 507.
        DrawImageNineGrid(memory.GetSafeHdc(), m_background.get(), 10, 300, 25, 135,
                          CRect(0, 0, client.Width() - 1, client.Height() - 1));
        DrawCaption(&memory, client);
    }
    SetRoundRegion();
}

void KNSysMsgDialog::OnLButtonDown(UINT flags, CPoint point) { KNDialog::OnLButtonDown(flags, point); }

void KNSysMsgDialog::OnLButtonUp(UINT flags, CPoint point) { KNDialog::OnLButtonUp(flags, point); }

void KNSysMsgDialog::OnMouseMove(UINT flags, CPoint point) { KNDialog::OnMouseMove(flags, point); }

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
