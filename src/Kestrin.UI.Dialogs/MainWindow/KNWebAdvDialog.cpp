#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"

#include "Dravo.Drawing/ClientPaintBuffer.h"
#include "Kestrin.UI.Dialogs/Shared/KeptInFront.h"
#include "Kestrin.UI.Dialogs/Shared/TitleButtons.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CDataExchange.h>
#include <afx/HandleOwners.h>
#include <afx/CProbeWriter.h>
#include <afx/CWndLife.h>

#include <memory>

using Kestrin::UI::SkinInfo;
using Kestrin::UI::SkinManager;
using Kestrin::UI::Dialogs::CreateTitleButtons;
using Kestrin::UI::Dialogs::KNDialog;

BEGIN_MESSAGE_MAP(KNWebAdvDialog, CDialog)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &KNWebAdvDialog::OnPrintClient)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

namespace {
const CRect kBrowserPlace(2, 45, 2 + 746, 45 + 408);
}  // namespace

KNWebAdvDialog::KNWebAdvDialog(const char* url, CWnd* parent)
    : KNDialog(IDD, parent), m_url(url != nullptr ? url : "") {
}

KNWebAdvDialog::~KNWebAdvDialog() = default;

CString KNWebAdvDialog::FormatPageAddress(const CString& webBase, int number) {
    CString url;
    url.Format("%spcclient/advertisements.php?rand=%04d", static_cast<const char*>(webBase), number);
    return url;
}

void KNWebAdvDialog::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    if (GetDlgItem(IDC_BROWSER) != nullptr) {
        DDX_Control(dx, IDC_BROWSER, m_browser);
    }
}

BOOL KNWebAdvDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    ModifyStyleEx(0, WS_EX_APPWINDOW);
    SkinInfo* skin = SkinManager::Instance()->GetSkinInfo();
    LoadGdiplusImage(skin->MainWndPopADBackground, m_background);

    CreateTitleButtons(m_buttons[FadeButton], m_buttons[CloseButton], skin, FadeButton, CloseButton);
    m_buttonCollection.Clear();
    for (auto& button : m_buttons) {
        m_buttonCollection.Add(&button);
    }
    HostControls(m_buttonCollection, this);
    m_buttonCollection.ApplySkin(skin);
    m_buttons[FadeButton].MoveTo(699, 0);
    m_buttons[CloseButton].MoveTo(726, 0);

    const afx::WindowDC screen(GetSafeHwnd());
    const int screenWidth = screen != nullptr ? ::GetDeviceCaps(screen, HORZRES) : GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = screen != nullptr ? ::GetDeviceCaps(screen, VERTRES) : GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(nullptr, (screenWidth - Width) / 2, (screenHeight - Height) / 2, Width, Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    // The page loads once the window's making is over, from the queue; the
    // window may be gone by then. Without a queue it loads now.
    if (!AfxRunOnUiThreadFor(CWndLife(this), [this] { Navigate(); })) Navigate();
    return TRUE;
}

void KNWebAdvDialog::Navigate() {
    m_browser.Navigate2(m_url);
    if (m_browser.GetSafeHwnd() != nullptr) {
        m_browser.MoveWindow(kBrowserPlace.left, kBrowserPlace.top, kBrowserPlace.Width(), kBrowserPlace.Height(),
                             TRUE);
    }
    m_navigated = true;
}

void KNWebAdvDialog::ShowWindowFront() {
    if (GetSafeHwnd() == nullptr || !ASSERT_WND_THREAD(this)) {
        return;
    }
    // In front of every other window, but not made active: it comes by itself
    // 20 s after the login, often while the subscriber is typing a number, and
    // taking the keyboard would swallow the keys that follow. A click on it
    // activates it as usual. SW_SHOWNOACTIVATE also restores it from the
    // taskbar.
    // Made just now, its place on the display is over every other window, and
    // Wine leaves it there when it shows behind a top-most one. A window
    // waiting for an answer (the ringing call) goes over it before it shows
    // and again after, not when the queue gets there: a click on 接听 at this
    // moment still reaches 接听.
    Kestrin::UI::Dialogs::KeptInFront::RaiseShownOnDisplay();
    ShowWindow(SW_SHOWNOACTIVATE);
    SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Kestrin::UI::Dialogs::KeptInFront::RaiseShownOnDisplay();
}

void KNWebAdvDialog::FadeOut() {
    GiveKeysBack();
    ::AnimateWindow(GetSafeHwnd(), 1000, AW_BLEND | AW_HIDE);
    ShowWindow(SW_MINIMIZE);
}

void KNWebAdvDialog::OnCancel() {
    GiveKeysBack();
    KNDialog::OnCancel();
}

int KNWebAdvDialog::OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) {
    if (::GetForegroundWindow() != GetSafeHwnd()) m_keysBefore = Kestrin::UI::Dialogs::KeysPlace::Now();
    return KNDialog::OnMouseActivate(topParent, hitTest, message);
}

void KNWebAdvDialog::GiveKeysBack() {
    const Kestrin::UI::Dialogs::KeysPlace before = m_keysBefore;
    m_keysBefore = Kestrin::UI::Dialogs::KeysPlace();
    if (::GetForegroundWindow() == GetSafeHwnd() && before.Front() != GetSafeHwnd()) before.PutBack();
}

void KNWebAdvDialog::OnButtonClick(int index) {
    switch (index) {
    case FadeButton:
        FadeOut();
        break;
    case CloseButton:
        SendMessage(WM_CLOSE);
        break;
    default:
        break;
    }
}

void KNWebAdvDialog::OnSkinChanged() {
    LoadGdiplusImage(SkinManager::Instance()->GetSkinInfo()->MainWndPopADBackground, m_background);
    if (GetSafeHwnd() != nullptr) {
        Invalidate();
    }
}

void KNWebAdvDialog::OnPaint() {
    CPaintDC paint(this);
    PaintTo(&paint);
}

LRESULT KNWebAdvDialog::OnPrintClient(WPARAM dc, LPARAM flags) {
    PaintTo(CDC::FromHandle(reinterpret_cast<HDC>(dc)));
    return 0;
}

void KNWebAdvDialog::PaintTo(CDC* target) {
    CRect client;
    GetClientRect(&client);
    Dravo::Drawing::ClientPaintBuffer memory(target, client, RGB(255, 255, 255));
    if (Dravo::Drawing::IsImageLoaded(m_background.get())) {
        Gdiplus::Graphics graphics(memory.GetSafeHdc());
        graphics.DrawImage(m_background.get(), 0, 0, Width, Height);
    }
    m_buttonCollection.DrawAll(&memory);
}

BOOL KNWebAdvDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

HBRUSH KNWebAdvDialog::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    CDialog::OnCtlColor(dc, wnd, ctlColor);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void KNWebAdvDialog::OnLButtonDown(UINT flags, CPoint point) {
    m_buttonCollection.OnLButtonDown(point);
    // The whole window drags, from the buttons too.
    SetCapture();
    m_pressPoint = point;
    GetWindowRect(&m_pressRect);
    m_pressWidth = m_pressRect.Width();
    m_pressHeight = m_pressRect.Height();
}

void KNWebAdvDialog::OnMouseMove(UINT flags, CPoint point) {
    m_buttonCollection.OnMouseMove(point);
    if ((flags & MK_LBUTTON) != 0 && GetCapture() == this) {
        m_currentPoint = point;
        CRect now;
        GetWindowRect(&now);
        // Client points follow the window: the offset is taken from where it is.
        const int x = now.left + point.x - m_pressPoint.x;
        const int y = now.top + point.y - m_pressPoint.y;
        SetWindowPos(nullptr, x, y, m_pressWidth, m_pressHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void KNWebAdvDialog::OnLButtonUp(UINT flags, CPoint point) {
    m_buttonCollection.OnLButtonUp(point);
    if (GetCapture() == this) {
        ::ReleaseCapture();
    }
}

void KNWebAdvDialog::OnTimer(UINT_PTR id) {
    if (id == 1) {
        KillTimer(1);
        SendMessage(WM_CLOSE);
        return;
    }
    CDialog::OnTimer(id);
}

void KNWebAdvDialog::PublishProbeState(CProbeWriter& writer) {
    KNDialog::PublishProbeState(writer);
    writer.Add("url", m_url);
    writer.Add("navigated", m_navigated);
    writer.Add("browser", m_browser.HasControl() != FALSE);
    if (m_browser.GetSafeHwnd() != nullptr) {
        CRect place;
        m_browser.GetWindowRect(&place);
        ScreenToClient(&place);
        writer.AddRect("browserRect", place);
    }
}
