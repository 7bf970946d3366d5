/*
 * Runs a header page's three build steps, paints it through an off-screen buffer and sends the
 * mouse to the header's buttons first.
 */
#include "Kestrin.UI.Dialogs/Shared/KNHeaderPage.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "Kestrin.UI.Dialogs/Shared/DrawHeaderStrip.h"
#include "skin/SkinInfo.h"
#include "skin/SkinPictures.h"

#include <afx/CDC.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNHeaderPage, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

KNHeaderPage::KNHeaderPage(UINT templateId, CWnd* parent) : KNDialog(templateId, parent) {
    // Set in the constructor, so buttons made in CreateControls already draw in this page and
    // report to it.
    HostControls(m_buttonCollection, this);
}

KNHeaderPage::~KNHeaderPage() = default;

BOOL KNHeaderPage::OnInitDialog() {
    CDialog::OnInitDialog();
    // The buttons must exist before LoadSkinImages skins them.
    CreateControls();
    LoadSkinImages();
    LayoutControls();
    return TRUE;
}

void KNHeaderPage::LoadPageSkin(SkinInfo* skin) {
    LoadSkinPicture(skin->ChildWndBackground, m_background);
    m_buttonCollection.ApplySkin(skin);
}

void KNHeaderPage::DrawBackgroundPicture(CDC* dc) {
    // Drawn into a fixed 275 x 370 rectangle, whatever the client size.
    DrawImageStretched(dc, m_background.get(), CRect(0, 0, 275, 370));
}

void KNHeaderPage::DrawHeader(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    DrawHeaderStrip(dc, client);
    m_buttonCollection.DrawAll(dc);
}

void KNHeaderPage::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    Dravo::Drawing::ClientPaintBuffer memory(&paint, client, RGB(255, 255, 255));
    DrawBackground(&memory);
}

void KNHeaderPage::OnLButtonDown(UINT flags, CPoint point) {
    // A press that no button took goes to KNDialog, which starts a drag in the top strip.
    if (!m_buttonCollection.OnLButtonDown(point)) KNDialog::OnLButtonDown(flags, point);
}

void KNHeaderPage::OnLButtonUp(UINT flags, CPoint point) {
    m_buttonCollection.OnLButtonUp(point);
    KNDialog::OnLButtonUp(flags, point);
}

// Moves never reach KNDialog::OnMouseMove, so no drag ever moves the page.
void KNHeaderPage::OnMouseMove(UINT flags, CPoint point) { m_buttonCollection.OnMouseMove(point); }

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
