#include "Kestrin.UI.Dialogs/CKeyBoard.h"

#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/DrawImageStretched.h"
#include "skin/SkinManager.h"

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(CKeyBoard, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CKeyBoard::CKeyBoard(CWnd* parent) : KNDialog(IDD, parent) {}

CKeyBoard::~CKeyBoard() = default;

BOOL CKeyBoard::OnInitDialog() {
    CDialog::OnInitDialog();
    // Loaded once: the page does not follow skin changes.
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->ChildWndBackground, m_background);
    return TRUE;
}

void CKeyBoard::SetStatusText(const CString& text) {
    m_statusText = text;
    if (GetSafeHwnd() != nullptr) {
        Invalidate(FALSE);
    }
}

void CKeyBoard::SetNumberText(const CString& number) { m_numberText = number; }

void CKeyBoard::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CKMemDC memory(&paint, &client);
    // Drawn taller than the page shows: the tab bar cuts the bottom off.
    DrawImageStretched(&memory, m_background.get(), CRect(0, 0, 275, 370));
}

void CKeyBoard::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("statusText", m_statusText);
    writer.Add("numberText", m_numberText);
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
