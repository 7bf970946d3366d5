// CWnd: state and placement, painting and input.
#include <afx/CWnd.h>

#include <afx/CDC.h>

// ---- state and placement -------------------------------------------------------------------

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE));
}

namespace {
// Clears the remove bits and then sets the add bits, so a bit in both ends up set: style 0x0F,
// remove 0x03, add 0x10 gives 0x1C. Answers FALSE and writes nothing when the value would not
// change.
BOOL ModifyLong(HWND h, int index, DWORD remove, DWORD add, UINT flags) {
    DWORD style = static_cast<DWORD>(::GetWindowLongA(h, index));
    DWORD updated = (style & ~remove) | add;
    if (style == updated) return FALSE;
    ::SetWindowLongA(h, index, static_cast<LONG>(updated));
    // SetWindowLong alone does not make the system apply some style changes; the SetWindowPos call
    // with the caller's flags, such as SWP_FRAMECHANGED, does, while move, size, z-order and
    // activation stay as they are.
    if (flags != 0) {
        ::SetWindowPos(h, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    }
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, flags);
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

// The flag is set before the call, whatever it answers; ::ShowWindow answers the previous
// visibility, not success.
BOOL CWnd::ShowWindow(int cmdShow) {
    m_bVisibilitySetByCode = true;
    return ::ShowWindow(m_hWnd, cmdShow);
}
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
BOOL CWnd::IsChild(const CWnd* wnd) const { return ::IsChild(m_hWnd, wnd->GetSafeHwnd()); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
// Corners become width and height: left 10, right 110 gives width 100.
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // Only flags that show or hide mark visibility as set by code; a plain move or resize leaves
    // the flag alone. A null insertAfter becomes a null handle, which is HWND_TOP unless
    // SWP_NOZORDER is given.
    if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) m_bVisibilitySetByCode = true;
    HWND after = insertAfter != nullptr ? insertAfter->m_hWnd : nullptr;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
// A RECT is laid out as two POINTs, top-left then bottom-right, so each corner is converted on its
// own.
void CWnd::ClientToScreen(LPRECT rect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(rect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(rect) + 1);
}
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
void CWnd::ScreenToClient(LPRECT rect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(rect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(rect) + 1);
}
void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
    ::MapWindowPoints(m_hWnd, to->GetSafeHwnd(), points, count);
}
// Count 2 covers both corners of the rectangle laid out as points.
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, to->GetSafeHwnd(), reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    DWORD style = GetStyle();
    // Without a given window, a child centres over its parent and a top-level window over its
    // owner.
    HWND center = alternateOwner->GetSafeHwnd();
    if (center == nullptr)
        center = (style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    CRect self;
    GetWindowRect(&self);
    CRect area;
    CRect target;
    // A child is placed in its parent's client coordinates: area is the parent's client rectangle,
    // and the target and this window's screen rectangle are both mapped into that space before the
    // arithmetic.
    if (style & WS_CHILD) {
        HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        if (center != nullptr && center != parent) {
            ::GetWindowRect(center, &target);
            ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&target), 2);
        } else {
            target = area;
        }
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&self), 2);
    } else {
        // Never centre over a window the user cannot see.
        if (center != nullptr && (!::IsWindowVisible(center) || ::IsIconic(center))) center = nullptr;
        // A top-level window stays inside the work area of the monitor nearest the window it
        // centres over, or nearest itself when there is none; cbSize must be set before
        // GetMonitorInfoA.
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ::GetMonitorInfoA(::MonitorFromWindow(center ? center : m_hWnd, MONITOR_DEFAULTTONEAREST),
                          &info);
        area = info.rcWork;
        if (center != nullptr) ::GetWindowRect(center, &target);
        else target = area;
    }
    // Centres on the target, then clamps into area, right and bottom first, so a window larger
    // than area ends at area's top-left. Example: target 1700..1900 and width 400 give x 1600;
    // with area right 1920, 1600+400 overshoots, so x becomes 1520.
    int x = (target.left + target.right) / 2 - self.Width() / 2;
    int y = (target.top + target.bottom) / 2 - self.Height() / 2;
    if (x + self.Width() > area.right) x = area.right - self.Width();
    if (x < area.left) x = area.left;
    if (y + self.Height() > area.bottom) y = area.bottom - self.Height();
    if (y < area.top) y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
    // GetWindowPlacement needs length set before the call, so it is filled in here and callers
    // need not.
    placement->length = sizeof(WINDOWPLACEMENT);
    return ::GetWindowPlacement(m_hWnd, placement);
}
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement) {
    return ::SetWindowPlacement(m_hWnd, placement);
}
BOOL CWnd::BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }
int CWnd::SetWindowRgn(HRGN rgn, BOOL redraw) { return ::SetWindowRgn(m_hWnd, rgn, redraw); }
int CWnd::GetWindowRgn(HRGN rgn) const { return ::GetWindowRgn(m_hWnd, rgn); }

// ---- painting ---------------------------------------------------------------------------------

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::InvalidateRgn(HRGN rgn, BOOL erase) { ::InvalidateRgn(m_hWnd, rgn, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN rgn, UINT flags) {
    return ::RedrawWindow(m_hWnd, rect, rgn, flags);
}
// FALSE stops the window repainting; TRUE lets it repaint again but does not by itself invalidate
// what changed meanwhile.
void CWnd::SetRedraw(BOOL redraw) { ::SendMessageA(m_hWnd, WM_SETREDRAW, redraw, 0); }
BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL erase) { return ::GetUpdateRect(m_hWnd, rect, erase); }
// Each DC got here goes back through ReleaseDC on the same window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return ::ReleaseDC(m_hWnd, dc->GetSafeHdc()); }
// BeginPaint and EndPaint pair around one WM_PAINT, with the same PAINTSTRUCT.
CDC* CWnd::BeginPaint(PAINTSTRUCT* ps) { return CDC::FromHandle(::BeginPaint(m_hWnd, ps)); }
void CWnd::EndPaint(PAINTSTRUCT* ps) { ::EndPaint(m_hWnd, ps); }
// The DC handle goes in wParam and the PRF_ flags in lParam; the window draws itself into that DC.
void CWnd::Print(CDC* dc, DWORD flags) const {
    ::SendMessageA(m_hWnd, WM_PRINT, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), flags);
}
void CWnd::PrintClient(CDC* dc, DWORD flags) const {
    ::SendMessageA(m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), flags);
}
BOOL CWnd::LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
// A null handle unlocks whichever window is locked; only one window can be locked at a time.
void CWnd::UnlockWindowUpdate() { ::LockWindowUpdate(nullptr); }
BOOL CWnd::ScrollWindow(int dx, int dy, LPCRECT scroll, LPCRECT clip) {
    return ::ScrollWindow(m_hWnd, dx, dy, scroll, clip);
}

// ---- input ---------------------------------------------------------------------------------------

CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
// Answers the window that had the focus before.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
CWnd* CWnd::ChildWindowFromPoint(POINT point) const {
    return FromHandle(::ChildWindowFromPoint(m_hWnd, point));
}
CWnd* CWnd::ChildWindowFromPoint(POINT point, UINT flags) const {
    return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, flags));
}
BOOL CWnd::FlashWindow(BOOL invert) { return ::FlashWindow(m_hWnd, invert); }
// Removes or adds WS_EX_ACCEPTFILES, which lets the window receive WM_DROPFILES; nothing is
// written when the bit is already as asked.
void CWnd::DragAcceptFiles(BOOL accept) { ModifyStyleEx(accept ? 0 : WS_EX_ACCEPTFILES, accept ? WS_EX_ACCEPTFILES : 0); }
void CWnd::HideCaret() { ::HideCaret(m_hWnd); }
void CWnd::ShowCaret() { ::ShowCaret(m_hWnd); }
