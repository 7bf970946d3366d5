#include "Kestrin.UI.Dialogs/Login/KNLoginBKDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawImageAt.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRegDialog.h"
#include "core/StartupTrace.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

// Chained to the dialog base's map: its creation step and its hit test,
// which lets the user drag the window anywhere the pages leave free.
BEGIN_MESSAGE_MAP(KNLoginBKDialog, KNDialog)
    ON_WM_PAINT()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

KNLoginBKDialog::KNLoginBKDialog(CWnd* parent) : KNDialog(IDD, parent) {}

KNLoginBKDialog::~KNLoginBKDialog() {
    // The pages are children: they go before their parent's window does.
    m_pLoginDlg.reset();
    m_pRegDlg.reset();
}

BOOL KNLoginBKDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowSize(500, 300);
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    m_pLoginDlg = std::make_unique<KNLoginDialog>(nullptr);
    m_pLoginDlg->Create(KNLoginDialog::IDD, this);
    m_pLoginDlg->ShowWindow(SW_SHOW);
    m_pLoginDlg->m_ppHost = &m_pHost;
    m_pLoginDlg->SetRegisterPageSource([this] { return RegisterPage(); });

    m_background.Load(SkinManager::Instance()->GetSkinInfo()->GetSkinDirectory() + "LoginWndBkIImage.png");

    CRect client;
    GetClientRect(&client);
    m_pLoginDlg->MoveWindow(0, 0, client.Width(), client.Height());
    return TRUE;
}

KNRegDialog* KNLoginBKDialog::RegisterPage() {
    if (m_pRegDlg != nullptr || GetSafeHwnd() == nullptr) {
        return m_pRegDlg.get();
    }
    StartupTrace trace;
    auto page = std::make_unique<KNRegDialog>(nullptr);
    if (!page->Create(KNRegDialog::IDD, this)) {
        return nullptr;
    }
    page->ShowWindow(SW_HIDE);
    page->SetLoginPage(m_pLoginDlg.get());
    CRect client;
    GetClientRect(&client);
    // Above the login page, which it slides in over and out from.
    page->SetWindowPos(&CWnd::wndTop, 0, 0, client.Width(), client.Height(), SWP_NOACTIVATE);
    m_pRegDlg = std::move(page);
    trace.Mark("registration page made");
    return m_pRegDlg.get();
}

void KNLoginBKDialog::ShowLoginOrRegister(bool login) {
    KNRegDialog* reg = login ? RegisterPageIfMade() : RegisterPage();
    m_pLoginDlg->ShowWindow(login ? SW_SHOW : SW_HIDE);
    if (reg != nullptr) reg->ShowWindow(login ? SW_HIDE : SW_SHOW);
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
}

void KNLoginBKDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    Dravo::Drawing::ClientPaintBuffer memory(&paint, client, RGB(255, 255, 255));
    DrawImageAt(&memory, m_background.get(), 0, 0, client.Width(), client.Height());
}

void KNLoginBKDialog::OnShowWindow(BOOL show, UINT status) {
    KNDialog::OnShowWindow(show, status);
    if (show) return;
    // The shown page hears nothing of its parent being hidden.
    m_background.Drop();
    if (m_pLoginDlg != nullptr) m_pLoginDlg->DropPicture();
    if (m_pRegDlg != nullptr) m_pRegDlg->DropPicture();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
