/*
 * Paints the contact editor: a 300 by 150 window showing the skin's message-window background
 * stretched over its client area, with the window title in white near the top left, trimmed to
 * rounded corners. The object joins the dialog registry when it is constructed, and a skin change
 * reloads the background, repainting only when a window exists. The mode flags and number text are
 * plain fields that callers set. The probe state reports them together with the base dialog's
 * state.
 */
#include "Kestrin.UI.Dialogs/KNSearcherDialog.h"

#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "skin/DialogRegistry.h"
#include "skin/SkinManager.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNSearcherDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

KNSearcherDialog::KNSearcherDialog(CWnd* parent) : KNDialog(IDD, parent) {
    DialogRegistry::Instance()->Add(this);
}

KNSearcherDialog::~KNSearcherDialog() = default;

BOOL KNSearcherDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Sized here, after the base initialisation; the background below is drawn into a 299 by 149
    // rectangle at the origin.
    SetWindowSize(300, 150);
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->MsgWndBackground, m_background);
    return TRUE;
}

void KNSearcherDialog::OnSkinChanged() {
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->MsgWndBackground, m_background);
    // The skin can change before Create has made a window, and then there is nothing to
    // invalidate.
    if (GetSafeHwnd() != nullptr) {
        Invalidate();
    }
}

void KNSearcherDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    {
        CKMemDC memory(&paint, &client);
        DrawImageStretched(&memory, m_background.get(), CRect(0, 0, 299, 149));
        CString title;
        GetWindowText(title);
        // The title is read from the window text on every paint, so SetWindowText changes take
        // effect at the next repaint.
        DrawTextAt(&memory, title, client.left + 10, client.top + 5, RGB(255, 255, 255));
    }
    SetRoundRegion();
}

void KNSearcherDialog::OnLButtonDown(UINT flags, CPoint point) { KNDialog::OnLButtonDown(flags, point); }

void KNSearcherDialog::OnLButtonUp(UINT flags, CPoint point) { KNDialog::OnLButtonUp(flags, point); }

void KNSearcherDialog::OnMouseMove(UINT flags, CPoint point) { KNDialog::OnMouseMove(flags, point); }

void KNSearcherDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("addMode", addMode);
    writer.Add("groupMode", groupMode);
    writer.Add("renameMode", renameMode);
    // This is only the string last given to SetNumberText; nothing here reads it back from an edit
    // control.
    writer.Add("numberText", m_numberText);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
