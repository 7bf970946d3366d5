/*
 * Paints the derived window's picture off screen on white, then reshapes the window to its rounded
 * region, and offers each mouse press, move and release to the hosted buttons first. The base
 * dialog sees a press or a move only when no button took it.
 */
#include "Kestrin.UI.Dialogs/Shared/KNRoundFrameDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"

#include <afx/CDC.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNRoundFrameDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

KNRoundFrameDialog::KNRoundFrameDialog(UINT templateId, CWnd* parent) : KNDialog(templateId, parent) {
    HostControls(m_buttonCollection, this);
}

KNRoundFrameDialog::~KNRoundFrameDialog() = default;

void KNRoundFrameDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    {
        Dravo::Drawing::ClientPaintBuffer memory(&paint, client, RGB(255, 255, 255));
        DrawBackground(&memory);
    }
    // Set on every paint, once the buffer's block has closed.
    SetRoundRegion();
}

void KNRoundFrameDialog::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_buttonCollection.OnLButtonDown(point)) KNDialog::OnLButtonDown(flags, point);
}

void KNRoundFrameDialog::OnLButtonUp(UINT flags, CPoint point) {
    m_buttonCollection.OnLButtonUp(point);
    // The release always reaches the base too, even when a button used it.
    KNDialog::OnLButtonUp(flags, point);
}

void KNRoundFrameDialog::OnMouseMove(UINT flags, CPoint point) {
    if (!m_buttonCollection.OnMouseMove(point)) KNDialog::OnMouseMove(flags, point);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
