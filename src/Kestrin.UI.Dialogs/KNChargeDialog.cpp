/*
 * Credit page: OnInitDialog loads a full background and a lower panel image from the skin, and
 * OnPaint draws both through a memory context. ShowFirstState counts its calls and repaints.
 * ShowSignResult keeps the sign-in text and starts a timer that clears it. Both values are
 * published to the probe writer.
 */
#include "Kestrin.UI.Dialogs/KNChargeDialog.h"

#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "skin/SkinManager.h"

#include <afx/CProbeWriter.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNChargeDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
END_MESSAGE_MAP()

KNChargeDialog::KNChargeDialog(CWnd* parent) : CDialog(IDD, parent) {}

KNChargeDialog::~KNChargeDialog() = default;

BOOL KNChargeDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadGdiplusImage(skin->ChildWndBackground, m_background);
    LoadGdiplusImage(skin->ChargeWndBackground, m_lowerImage);
    return TRUE;
}

void KNChargeDialog::ShowFirstState() {
    // Each call adds one, and the total is reported as firstStates.
    ++m_firstStates;
    if (GetSafeHwnd() != nullptr) {
        Invalidate(FALSE);
    }
}

void KNChargeDialog::ShowSignResult(const CString& text, int seconds) {
    m_signResult = text;
    if (GetSafeHwnd() != nullptr) {
        // The text is stored even with no window yet, but the timer that clears it starts only
        // when the window exists.
        Invalidate(FALSE);
        SetTimer(SignResultTimer, static_cast<UINT>(seconds) * 1000u, nullptr);
    }
}

void KNChargeDialog::OnTimer(UINT_PTR id) {
    if (id == SignResultTimer) {
        // Killing the timer makes it fire once per ShowSignResult.
        KillTimer(SignResultTimer);
        m_signResult.Empty();
        Invalidate(FALSE);
        return;
    }
    CDialog::OnTimer(id);
}

// Skipping the erase avoids flicker, since OnPaint fills the whole client area.
BOOL KNChargeDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

void KNChargeDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CKMemDC memory(&paint, &client);
    DrawImageStretched(&memory, m_background.get(), client);
    // The lower image fills a fixed band from y 150 to 336 (186 pixels), whatever the client
    // height.
    DrawImageStretched(&memory, m_lowerImage.get(), CRect(0, 150, client.Width(), 150 + 186));
}

void KNChargeDialog::PublishProbeState(CProbeWriter& writer) {
    CDialog::PublishProbeState(writer);
    writer.Add("firstStates", m_firstStates);
    writer.Add("signResult", m_signResult);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
