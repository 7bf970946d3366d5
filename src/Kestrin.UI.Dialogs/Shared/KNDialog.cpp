#include "Kestrin.UI.Dialogs/Shared/KNDialog.h"

#include "Dravo.Drawing/AppDirectory.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "Kestrin.UI.Controls/DoubleClickPress.h"
#include "skin/DialogRegistry.h"
#include "skin/SkinManager.h"

#include <afx/CDC.h>
#include <afx/CRgn.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

BEGIN_MESSAGE_MAP(KNDialog, CDialog)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_SETCURSOR()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

KNDialog::KNDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
    m_frameBrush.CreateSolidBrush(m_frameColor);
    m_innerFrameBrush.CreateSolidBrush(m_innerFrameColor);
    m_font.CreatePointFont(100, "新宋体");
    m_appDirectory = GetAppDirectory();
    // Every skinned window hears of a skin change; one that draws nothing of
    // the skin's own keeps the empty OnSkinChanged.
    DialogRegistry::Instance()->Add(this);
}

KNDialog::~KNDialog() {
    // The close-notice box comes and goes many times: a destroyed window must
    // never be told of a later skin change.
    DialogRegistry::Instance()->Remove(this);
}

namespace {

// A press in a text field only places the caret.
bool IsTextField(HWND window) {
    char name[32] = {};
    if (window == nullptr || ::GetClassNameA(window, name, sizeof name) == 0) return false;
    return _strnicmp(name, "Edit", 4) == 0 || _strnicmp(name, "RichEdit", 8) == 0;
}

}  // namespace

BOOL KNDialog::PreTranslateMessage(MSG* msg) {
    // A click elsewhere took its window away from over this one (a notice's
    // 确定), or brought this one up under the pointer: the rest of that
    // double-click presses nothing here.
    if (Controls::EndsDoubleClickBegunElsewhere(*msg, GetSafeHwnd()) && !IsTextField(msg->hwnd)) return TRUE;
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

BOOL KNDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_MOUSEMOVE && !m_tellingPointerLeft) {
        WatchForPointerLeaving(lParam);
    } else if (message == WM_MOUSELEAVE) {
        m_watchingPointer = false;
        PointerLeft();
    } else if (message == WM_WINDOWPOSCHANGED &&
               (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW) != 0) {
        // A hidden window is under no pointer: shown again, it shows no
        // hover from before.
        PointerLeft();
    }
    // The dialog class asks for double-clicks, and many windows chain their
    // maps past this class's own double-click entry.
    if (message == WM_LBUTTONDBLCLK && FindMessageEntry(WM_LBUTTONDBLCLK, 0, 0) == nullptr) {
        // Sent, so the press goes through the map of the window's own class.
        const LRESULT pressed = SendMessage(WM_LBUTTONDOWN, wParam, lParam);
        if (result != nullptr) *result = pressed;
        return TRUE;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, result);
}

BOOL KNDialog::OnInitDialog() { return TRUE; }

void KNDialog::FillTitle(CDC* dc, const CRect& rect) {
    CRect title = rect;
    title.DeflateRect(1, 1);
    title.bottom = title.top + 26;
    const int radius = 5;
    std::unique_ptr<CRgn> rgn = CreateRoundTopRgn(title, radius);
    FillRgnColor(dc, rgn.get(), m_frameColor);
}

void KNDialog::DrawFrame(CDC* dc, CRect* rect) {
    if (dc == nullptr || rect == nullptr) {
        return;
    }
    dc->FillSolidRect(rect, m_backgroundColor);
    const int one = 1;
    const COLORREF rings[] = {m_frameColor, m_innerFrameColor, m_frameColor};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            rect->DeflateRect(1, 1);
        }
        CRgn rgn;
        rgn.CreateRoundRectRgn(rect->left, rect->top, rect->right, rect->bottom, 5, 5);
        FrameRgnColor(dc, &rgn, rings[i], one, one);
    }
}

void KNDialog::MakeShadow() {}

void KNDialog::SetRoundRegion() {
    if (GetSafeHwnd() == nullptr) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    const CSize size(client.Width(), client.Height());
    // Setting a region repaints the window: doing it after every paint with
    // an unchanged size would paint forever.
    if (size == m_regionSize) {
        return;
    }
    m_regionSize = size;
    HRGN rgn = CreateRoundRectRgn(client.left, client.top, client.right, client.bottom, 5, 5);
    // The system owns the region from here on.
    SetWindowRgn(rgn, TRUE);
}

void KNDialog::OnSkinChanged() {}

void KNDialog::SetWindowSize(int cx, int cy) {
    CRect rect;
    GetWindowRect(&rect);
    MoveWindow(rect.left, rect.top, cx, cy, TRUE);
}

void KNDialog::MaximizeToWorkArea() {
    RECT work{};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
        work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    MoveWindow(work.left, work.top, work.right - work.left, work.bottom - work.top, FALSE);
    Invalidate();
}

void KNDialog::DrawCaption(CDC* dc, const CRect& rect) {
    CString text;
    GetWindowText(text);
    DrawTextAt(dc, text, rect.left + 10, rect.top + 5,
               SkinManager::Instance()->GetSkinInfo()->WndTitleTextColorDefault);
}

void KNDialog::PublishProbeState(CProbeWriter& writer) {
    CDialog::PublishProbeState(writer);
    writer.Add("dragging", m_dragging);
    PublishProbeControls(writer);
}

int KNDialog::OnCreate(LPCREATESTRUCT cs) {
    CRect client;
    GetClientRect(&client);
    ModifyStyle(WS_CAPTION, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    // Made hidden, a pop-up must not become the active window here.
    SetWindowPos(nullptr, client.left, client.top, client.Width(), client.Height(), SWP_FRAMECHANGED | SWP_NOACTIVATE);
    return static_cast<int>(Default());
}

BOOL KNDialog::OnEraseBkgnd(CDC* dc) { return TRUE; }

LRESULT KNDialog::OnNcHitTest(CPoint point) { return HTCAPTION; }

BOOL KNDialog::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    LPCSTR cursor = IDC_ARROW;
    switch (hitTest) {
    case HTTOP:
    case HTBOTTOM:
        cursor = IDC_SIZENS;
        break;
    case HTLEFT:
    case HTRIGHT:
        cursor = IDC_SIZEWE;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        cursor = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        cursor = IDC_SIZENESW;
        break;
    default:
        break;
    }
    ::SetCursor(LoadCursorA(nullptr, cursor));
    return TRUE;
}

void KNDialog::OnNcLButtonDown(UINT hitTest, CPoint point) {
    UINT edge = 0;
    switch (hitTest) {
    case HTLEFT: edge = 1; break;
    case HTRIGHT: edge = 2; break;
    case HTTOP: edge = 3; break;
    case HTTOPLEFT: edge = 4; break;
    case HTTOPRIGHT: edge = 5; break;
    case HTBOTTOM: edge = 6; break;
    case HTBOTTOMLEFT: edge = 7; break;
    case HTBOTTOMRIGHT: edge = 8; break;
    default:
        return;  // not even the default: the caption code must not move the window
    }
    SendMessage(WM_SYSCOMMAND, SC_SIZE + edge, MAKELPARAM(point.x, point.y));
}

void KNDialog::OnLButtonDown(UINT flags, CPoint point) {
    if (point.y >= 1 && point.y <= 25 && !m_dragDisabled) {
        m_dragging = true;
        SetCapture();
        m_dragAnchor = point;
    }
    Default();
}

void KNDialog::OnMouseMove(UINT flags, CPoint point) {
    // Moves with the button up (sent when the capture changes) move nothing.
    if (m_dragging && (flags & MK_LBUTTON)) {
        CRect rect;
        GetWindowRect(&rect);
        // A child window is placed in its parent's client coordinates.
        if ((GetStyle() & WS_CHILD) != 0 && GetParent() != nullptr) {
            GetParent()->ScreenToClient(&rect);
        }
        SetWindowPos(nullptr, rect.left + point.x - m_dragAnchor.x, rect.top + point.y - m_dragAnchor.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
    Default();
}

void KNDialog::WatchForPointerLeaving(LPARAM point) {
    if (m_watchingPointer || GetSafeHwnd() == nullptr) return;
    // Only a move the pointer itself made, which lies where the pointer
    // was: a watch over a pointer that is elsewhere would end at once, and
    // take the hover look of a move handed to the window from outside.
    const DWORD pointer = ::GetMessagePos();
    POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    ::ClientToScreen(m_hWnd, &at);
    if (at.x != GET_X_LPARAM(pointer) || at.y != GET_Y_LPARAM(pointer)) return;
    TRACKMOUSEEVENT watch{};
    watch.cbSize = sizeof watch;
    watch.dwFlags = TME_LEAVE;
    watch.hwndTrack = m_hWnd;
    m_watchingPointer = ::TrackMouseEvent(&watch) != FALSE;
}

void KNDialog::PointerLeft() {
    // A press or a drag holds the mouse: its moves still come here.
    if (m_tellingPointerLeft || m_dragging || ::GetCapture() == m_hWnd) return;
    // The window's own move handling, told of a point beside every control,
    // takes back the hover looks it drew: the pointer went straight from a
    // control to another window (one over this, or from a control at the
    // window's edge), or the window went from under it.
    m_tellingPointerLeft = true;
    SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1));
    m_tellingPointerLeft = false;
}

void KNDialog::OnLButtonDblClk(UINT flags, CPoint point) {
    // Sent, so the press goes through the map of the window's own class.
    SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
}

void KNDialog::OnLButtonUp(UINT flags, CPoint point) {
    ::ReleaseCapture();
    m_dragging = false;
    Default();
}

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
