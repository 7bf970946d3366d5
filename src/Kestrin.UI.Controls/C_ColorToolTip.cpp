/*
 * Shows a topmost tool-window pop-up with one centred line of text on a fill colour inside a
 * one-pixel frame. Its font is sized for the screen's DPI when the object is constructed. Create
 * makes the window 1×1, then moves it to the stored position and the given size, without making it
 * visible. SetText and SetPosition store their values and touch the window only if it exists, so
 * they can be called before Create. WM_PAINT and WM_PRINTCLIENT both draw through Paint.
 */
#include "Kestrin.UI.Controls/C_ColorToolTip.h"

#include <afx/CDC.h>
#include <afx/CProbeWriter.h>
#include <afx/HandleOwners.h>

BEGIN_MESSAGE_MAP(C_ColorToolTip, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINTCLIENT, &C_ColorToolTip::OnPrintClient)
END_MESSAGE_MAP()

C_ColorToolTip::C_ColorToolTip() {
    int dpi = 96;
    {
        afx::WindowDC dc(::GetDesktopWindow());
        // LOGPIXELSY of the desktop DC gives the screen's vertical DPI, which replaces the default
        // of 96.
        dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
    }
    // A negative height asks for that character height in pixels. Example: at 96 dpi, -(10 × 96) /
    // 72 = -13 pixels (integer division), which is 10 points; at 144 dpi it is -20.
    m_font.CreateFont(-(10 * dpi) / 72, 0, 0, 0, 300, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
}

C_ColorToolTip::~C_ColorToolTip() = default;

BOOL C_ColorToolTip::Create(int width, int height, CWnd*) {
    LPCSTR cls = AfxRegisterWndClass(0);
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, cls, nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr)) {
        return FALSE;
    }
    MoveWindow(m_position.x, m_position.y, width, height, TRUE);
    m_size = CSize(width, height);
    return TRUE;
}

void C_ColorToolTip::Hide() {
    if (GetSafeHwnd() != nullptr) {
        ShowWindow(SW_HIDE);
    }
}

void C_ColorToolTip::SetText(const CString& text) {
    m_text = text;
    if (GetSafeHwnd() != nullptr) {
        Invalidate();
    }
}

void C_ColorToolTip::SetPosition(const CPoint& position) {
    m_position = position;
    if (GetSafeHwnd() != nullptr) {
        SetWindowPos(nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The order is fill, then frame, then text. The font, background mode and text colour are all
// restored, so a DC passed in by WM_PRINTCLIENT is returned unchanged.
void C_ColorToolTip::Paint(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    CFont* oldFont = dc->SelectObject(&m_font);
    dc->FillSolidRect(&client, m_background);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // The same colour on both sides gives a flat one-pixel frame.
    dc->Draw3dRect(&client, m_frameColor, m_frameColor);
    const COLORREF oldColour = dc->SetTextColor(m_textColor);
    dc->DrawText(m_text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void C_ColorToolTip::OnPaint() {
    CPaintDC dc(this);
    Paint(&dc);
}

BOOL C_ColorToolTip::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT C_ColorToolTip::OnPrintClient(WPARAM wParam, LPARAM) {
    // For WM_PRINTCLIENT, wParam is the DC to draw into.
    Paint(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    return 0;
}

void C_ColorToolTip::PublishProbeState(CProbeWriter& writer) {
    writer.Add("caption", m_text);
    writer.Add("background", static_cast<unsigned long>(m_background));
    writer.Add("frame", static_cast<unsigned long>(m_frameColor));
}
