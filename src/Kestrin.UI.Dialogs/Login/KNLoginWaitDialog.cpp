/*
 * Runs the login-progress window: a top-most tool window showing the account, a timed tip line,
 * the head picture, a looping animation and hide, close and cancel buttons. OnInitDialog builds
 * and lays out the controls, and starts the animation timer when the skin's waiting.gif is
 * animated. Cancel, while the host does not count the account as logged in, logs out through the
 * host, brings the login window back and hides this one. Painting goes through an off-screen
 * buffer, and the background is dropped whenever the window is hidden.
 */
#include "Kestrin.UI.Dialogs/Login/KNLoginWaitDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Dravo.Drawing/DrawImageAt.h"
#include "Kestrin.UI.Dialogs/Login/ILoginHost.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginBKDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"
#include "Kestrin.UI.Dialogs/Shared/TitleButtons.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CWinApp.h>
#include <afx/CWndLife.h>

#include <string>

namespace Kestrin {
namespace UI {
namespace Dialogs {

namespace {

// Converts from the ANSI code page. The first call sizes the buffer including the terminator, and
// the resize trims it: "ab" gives n = 3 and a result of length 2. A failed conversion gives an
// empty string.
std::wstring Wide(const CString& text) {
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring out(n > 0 ? n : 1, L'\0');
    if (n > 0) {
        ::MultiByteToWideChar(CP_ACP, 0, text, -1, &out[0], n);
    }
    out.resize(wcslen(out.c_str()));
    return out;
}

}  // namespace

BEGIN_MESSAGE_MAP(KNLoginWaitDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

KNLoginWaitDialog::KNLoginWaitDialog(CWnd* parent) : KNDialog(IDD, parent) {}

KNLoginWaitDialog::~KNLoginWaitDialog() = default;

BOOL KNLoginWaitDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Made top-most without being activated; swapping the app-window style for the tool-window
    // style keeps it off the taskbar.
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ModifyStyle(0, WS_CLIPCHILDREN);
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    MoveWindow(0, 0, 499, 299);

    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    CreateTitleButtons(m_buttons[HideButton], m_buttons[CloseButton], skin);
    m_buttons[CancelButton].Create(CancelButton, "取消登录", CRect(0, 0, 102, 32), skin->WndBtnMiddleDefaultImage,
                                   skin->WndBtnMiddleOverImage, skin->WndBtnMiddleDownImage);
    for (auto& button : m_buttons) {
        m_buttonCollection.Add(&button);
    }
    HostControls(m_buttonCollection, this);
    for (Controls::KNTextPanel* panel : {&m_tipPanel, &m_accountPanel}) {
        panel->m_rect = CRect(0, 0, 200, 20);
        panel->m_textColor = RGB(0, 0, 0);
        m_panelCollection.Add(panel);
    }
    HostControls(m_panelCollection);

    m_background.Load(skin->LoginWaitWndBackground);
    m_buttonCollection.ApplySkin(skin);
    m_panelCollection.ApplySkin(skin);
    LoadGdiplusImage(".\\Skins\\Default\\UserHead_Big.gif", m_headImage);

    // A still picture, or one that fails to load, starts no timer, so the animation never
    // advances.
    if (m_animation.Load(Wide(skin->GetSkinDirectory() + "waiting.gif").c_str()) && m_animation.IsAnimated()) {
        m_animationTimer = SetTimer(kAnimationTimer, m_animation.GetFrameDelay(), nullptr);
    }
    LayoutControls();
    return TRUE;
}

// For a 500 x 300 client, the cancel button goes to (180, 230), the account line to (180, 165) and
// the tip to (180, 195).
void KNLoginWaitDialog::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    const int cx = W / 2;
    const int cy = H / 2;
    PlaceTitleButtons(m_buttons[HideButton], m_buttons[CloseButton], W);
    m_buttons[CancelButton].SetRect(CRect(CPoint(cx - 70, cy + 80), CSize(102, 32)));
    m_accountPanel.MoveTo(cx - 70, cy + 15);
    m_tipPanel.MoveTo(cx - 70, cy + 45);
}

void KNLoginWaitDialog::MoveAnimation(int x, int y, int width, int height) {
    m_animation.SetRect(x, y, width, height);
}

void KNLoginWaitDialog::ShowTip(CString text, int seconds) {
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    // Timers and paints belong to the window's own thread.
    if (!ASSERT_WND_THREAD(this)) {
        return;
    }
    m_tip.Show(text, seconds);
}

void KNLoginWaitDialog::SetAccountText(const CString& account) {
    m_accountPanel.m_text = account;
    if (GetSafeHwnd() != nullptr) {
        InvalidateRect(&m_accountPanel.m_rect);
    }
}

void KNLoginWaitDialog::CancelLogin() {
    // Without a host, cancelling only hides this window.
    if (m_pHost == nullptr) {
        ShowWindow(SW_HIDE);
        return;
    }
    // The login window comes in front before this one goes: hidden while
    // active, this one would hand the keyboard to another program's window.
    m_pHost->Logout();
    if (KNLoginBKDialog* login = m_pHost->GetLoginWindow()) {
        login->ShowWindow(SW_SHOW);
        if (KNLoginDialog* page = login->GetLoginPage()) {
            // The login page's connect timer is stopped so that it does not fire after the cancel.
            page->KillTimer(KNLoginDialog::kConnectTimer);
        }
    }
    ShowWindow(SW_HIDE);
}

void KNLoginWaitDialog::OnButtonClick(int index) {
    switch (index) {
    case HideButton:
        HideWindow();
        break;
    case CloseButton:
        // SendMessage returns only after the main window has handled WM_CLOSE.
        if (CWnd* host = AfxGetMainWnd()) {
            host->SendMessage(WM_CLOSE);
        }
        break;
    case CancelButton:
        // Once the host counts the account as logged in there is nothing to
        // cancel.
        if (m_pHost != nullptr && !m_pHost->IsLoggedIn()) {
            CancelLogin();
        }
        break;
    default:
        break;
    }
}

void KNLoginWaitDialog::OnTimer(UINT_PTR id) {
    // The tip's timer is handled by m_tip. The animation timer is set again with the delay that
    // GetFrameDelay reports before NextFrame moves on, and only when there are frames.
    if (!m_tip.OnTimer(id) && id == kAnimationTimer && m_animation.GetFrameCount() > 0) {
        KillTimer(kAnimationTimer);
        m_animationTimer = SetTimer(kAnimationTimer, m_animation.GetFrameDelay(), nullptr);
        m_animation.NextFrame();
        // While hidden, the frames still advance but nothing is repainted.
        if (IsWindowVisible()) {
            Invalidate(FALSE);
        }
    }
    Default();
}

void KNLoginWaitDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("animationFrame", m_animation.GetCurrentFrame());
}

// The buffer starts white, then the stretched background, panels, buttons and head are drawn, with
// the animation last and on top.
void KNLoginWaitDialog::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    Dravo::Drawing::ClientPaintBuffer memory(&paint, client, RGB(255, 255, 255));
    memory.SetBkMode(TRANSPARENT);
    DrawImageAt(&memory, m_background.get(), 0, 0, client.Width(), client.Height());
    m_panelCollection.DrawAll(&memory);
    m_buttonCollection.DrawAll(&memory);
    DrawImageAt(&memory, m_headImage.get(), 110, 160, 60, 60);
    m_animation.Draw(memory.GetSafeHdc());
}

// OnPaint covers the whole client, so skipping the erase avoids a flash of background.
BOOL KNLoginWaitDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

void KNLoginWaitDialog::OnMouseMove(UINT flags, CPoint point) {
    if (!m_buttonCollection.OnMouseMove(point)) {
        KNDialog::OnMouseMove(flags, point);
    }
}

void KNLoginWaitDialog::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_buttonCollection.OnLButtonDown(point)) {
        KNDialog::OnLButtonDown(flags, point);
    }
}

void KNLoginWaitDialog::OnLButtonUp(UINT flags, CPoint point) {
    m_buttonCollection.OnLButtonUp(point);
    KNDialog::OnLButtonUp(flags, point);
}

void KNLoginWaitDialog::OnShowWindow(BOOL show, UINT status) {
    KNDialog::OnShowWindow(show, status);
    if (!show) m_background.Drop();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
