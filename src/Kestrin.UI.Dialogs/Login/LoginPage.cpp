/*
 * Gives the login window's pages their shared behaviour: off-screen painting of the page's picture
 * beneath DrawPage, painting into the DC given by WM_PRINT and WM_PRINTCLIENT, title-button
 * clicks, and dropping the picture whenever the page is hidden.
 */
#include "Kestrin.UI.Dialogs/Login/LoginPage.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawImageAt.h"

#include <afx/CDC.h>
#include <afx/CWinApp.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(LoginPage, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINT, &LoginPage::OnPrint)
    ON_MESSAGE(WM_PRINTCLIENT, &LoginPage::OnPrint)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

LoginPage::LoginPage(UINT templateId, CWnd* parent) : KNDialog(templateId, parent) {
    // This runs in the constructor, before the window exists; the buttons and links report clicks
    // to this page, and the panels report to nobody.
    HostControls(m_buttonCollection, this);
    HostControls(m_linkCollection, this);
    HostControls(m_panelCollection);
}

bool LoginPage::OnTitleButtonClick(int index) {
    if (index == 0) {
        if (CWnd* parent = GetParent()) {
            parent->ShowWindow(SW_HIDE);
        }
        return true;
    }
    if (index == 1) {
        if (CWnd* host = AfxGetMainWnd()) {
            host->SendMessage(WM_CLOSE);
        }
        return true;
    }
    return false;
}

// OnPaint and OnPrint both end here: a white buffer, the picture stretched to the client, then
// DrawPage.
void LoginPage::Paint(CDC* target) {
    CRect client;
    GetClientRect(&client);
    Dravo::Drawing::ClientPaintBuffer memory(target, client, RGB(255, 255, 255));
    memory.SetBkMode(TRANSPARENT);
    DrawImageAt(&memory, m_background.get(), 0, 0, client.Width(), client.Height());
    DrawPage(&memory);
}

void LoginPage::OnPaint() {
    CPaintDC paint(this);
    Paint(&paint);
}

BOOL LoginPage::OnEraseBkgnd(CDC* dc) { return TRUE; }

// AnimateWindow takes the page's look through these messages, so a slide shows the page's own
// drawing.
LRESULT LoginPage::OnPrint(WPARAM wParam, LPARAM lParam) {
    if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
        Paint(dc);
    }
    return Default();
}

void LoginPage::OnShowWindow(BOOL show, UINT status) {
    KNDialog::OnShowWindow(show, status);
    if (!show) m_background.Drop();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
