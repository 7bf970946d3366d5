/*
 * Backs the settings window. The window is sized to 467×290 when it opens, and its skin background
 * is drawn stretched into that same fixed rectangle through a memory DC. The auto-login flag that
 * SetAutoLogin stores is written to the probe output. The mouse handlers pass each message to
 * KNDialog unchanged.
 */
#include "Kestrin.UI.Dialogs/KNConfigurationDialog.h"

#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "skin/SkinManager.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNConfigurationDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

KNConfigurationDialog::KNConfigurationDialog(CWnd* parent) : KNDialog(IDD, parent) {}

KNConfigurationDialog::~KNConfigurationDialog() = default;

BOOL KNConfigurationDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // This size must match the fixed rectangle in OnPaint; if one changes, change the other, or
    // the background will leave a margin or be cut off.
    SetWindowSize(467, 290);
    // Loaded once: the window does not follow skin changes.
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->ConfigWndBackground, m_background);
    return TRUE;
}

void KNConfigurationDialog::SetAutoLogin(bool on) { m_autoLogin = on; }

void KNConfigurationDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CKMemDC memory(&paint, &client);
    // The target is the fixed 467×290 rectangle, not the client rectangle.
    DrawImageStretched(&memory, m_background.get(), CRect(0, 0, 467, 290));
}

// All three mouse handlers are in the message map, but each only forwards to KNDialog, so the
// window behaves like any KNDialog.
void KNConfigurationDialog::OnLButtonDown(UINT flags, CPoint point) { KNDialog::OnLButtonDown(flags, point); }

void KNConfigurationDialog::OnLButtonUp(UINT flags, CPoint point) { KNDialog::OnLButtonUp(flags, point); }

void KNConfigurationDialog::OnMouseMove(UINT flags, CPoint point) { KNDialog::OnMouseMove(flags, point); }

void KNConfigurationDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    // Added after the base state, so the probe output carries the dialog's common fields followed
    // by autoLogin.
    writer.Add("autoLogin", m_autoLogin);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
