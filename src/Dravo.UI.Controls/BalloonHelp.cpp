/*
 * Shows a pop-up balloon that points a tail at an anchor, sizes and shapes itself to fit the
 * anchor's monitor work area, and closes itself on a timer, on chosen input, or on a click. Create
 * sets fonts, window class, options and hooks, then Reposition sizes the window, picks a quadrant,
 * places the tail tip on the anchor and applies the window region. Per-thread keyboard, mouse and
 * call-window-return hooks in BalloonHooks pass input to every balloon registered for them; a
 * balloon asks to close by posting WM_CLOSE. CloseTip hides the window, which may fade it, and
 * destroys it; OnDestroy drops its hooks, and PostNcDestroy deletes the object only when
 * DeleteThisOnClose is set.
 */
#include "Dravo.UI.Controls/BalloonHelp.h"

#include <afx/CDC.h>
#include <afx/HandleOwners.h>
#include <afx/IShellLauncher.h>

#include <algorithm>
#include <vector>

using afx::GdiObject;
using afx::ScopedSelect;

namespace {

// The one timer id; ArmTimeout, OnTimer and KillTimer all use it, so arming again replaces the
// pending time-out.
constexpr UINT_PTR kTimeoutTimer = 1;
// A bit of m_closeCornerState that is set while a left press that began in the close corner is
// still held.
constexpr unsigned kPressedInCorner = 0x200;
// Any of these makes Create record the cursor position and install the mouse hook; CloseOnKeyDown
// is left out because it uses the keyboard hook.
constexpr unsigned kMouseOptions = 0x007F & ~0x0080u;  // 0x0001..0x0040
// Fixed size of the title strip; Reposition builds the window size from it, so the client area is
// never narrower than this.
constexpr int kTitleWidth = 209;
constexpr int kTitleHeight = 30;
// The content strip's height is fixed whatever the text's length.
constexpr int kContentHeight = 60;

// Indexes BalloonHooks::hook, BalloonHooks::users, m_hooked and the id and procedure tables in
// InstallHook, so the three must stay in this order.
enum HookKind { KeyboardHook = 0, MouseHook = 1, CallWndRetHook = 2 };

}  // namespace

// The balloons of one thread that want each hook. One Windows hook per kind
// and thread serves them all, so no executable stub is needed to find the
// balloon a callback belongs to.
struct BalloonHooks {
    // One HHOOK per kind for this thread, null while no balloon of the thread wants that kind.
    HHOOK hook[3] = {nullptr, nullptr, nullptr};
    std::vector<CBalloonHelp*> users[3];

    // Each thread gets its own hooks and lists, because every hook is installed for the current
    // thread's id only.
    static BalloonHooks& ThisThread() {
        thread_local BalloonHooks hooks;
        return hooks;
    }

    // Windows requires a negative code to be passed on untouched. The loop runs over a copy of the
    // list, so a balloon added or removed while it runs cannot invalidate the iteration.
    static LRESULT CALLBACK Keyboard(int code, WPARAM wp, LPARAM lp) {
        BalloonHooks& h = ThisThread();
        if (code >= 0) {
            for (CBalloonHelp* b : std::vector<CBalloonHelp*>(h.users[KeyboardHook])) b->OnKeyboardHook(wp, lp);
        }
        return CallNextHookEx(h.hook[KeyboardHook], code, wp, lp);
    }
    static LRESULT CALLBACK Mouse(int code, WPARAM wp, LPARAM lp) {
        BalloonHooks& h = ThisThread();
        if (code >= 0) {
            for (CBalloonHelp* b : std::vector<CBalloonHelp*>(h.users[MouseHook])) b->OnMouseHook(wp);
        }
        return CallNextHookEx(h.hook[MouseHook], code, wp, lp);
    }
    // Sees each message after the receiving window procedure returned; lp points at its
    // CWPRETSTRUCT.
    static LRESULT CALLBACK CallWndRet(int code, WPARAM wp, LPARAM lp) {
        BalloonHooks& h = ThisThread();
        if (code >= 0) {
            const auto* info = reinterpret_cast<const CWPRETSTRUCT*>(lp);
            for (CBalloonHelp* b : std::vector<CBalloonHelp*>(h.users[CallWndRetHook])) b->OnCallWndRetHook(info);
        }
        return CallNextHookEx(h.hook[CallWndRetHook], code, wp, lp);
    }
};

BEGIN_MESSAGE_MAP(CBalloonHelp, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCHITTEST()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CBalloonHelp::CBalloonHelp()
    : m_backgroundColor(::GetSysColor(COLOR_INFOBK)), m_bandColor(::GetSysColor(COLOR_INFOTEXT)) {
    // AnimateWindow is looked up at run time; while m_animateWindow stays null, Create turns off
    // both fades and OnShowWindow never animates.
    if (HMODULE user = ::GetModuleHandleA("USER32.DLL")) {
        m_animateWindow = reinterpret_cast<AnimateFn>(reinterpret_cast<void*>(::GetProcAddress(user, "AnimateWindow")));
    }
    // The system's hover rectangle width becomes the mouse-move tolerance; a failed query or zero
    // keeps the default of 3 pixels.
    UINT hover = 0;
    if (::SystemParametersInfoA(SPI_GETMOUSEHOVERWIDTH, 0, &hover, 0) && hover > 0) {
        m_mouseTolerance = static_cast<int>(hover);
    }
}

// Drops any hooks still registered, so no thread list keeps a pointer to a destroyed object even
// when the window was never destroyed.
CBalloonHelp::~CBalloonHelp() {
    for (int kind = 0; kind < 3; ++kind) RemoveHook(kind);
}

// Registering twice is a no-op. The first balloon of a thread installs the Windows hook; if
// SetWindowsHookExA fails, the balloon is not listed and m_hooked stays false, so RemoveHook later
// does nothing.
void CBalloonHelp::InstallHook(int kind) {
    if (m_hooked[kind]) return;
    BalloonHooks& h = BalloonHooks::ThisThread();
    if (h.hook[kind] == nullptr) {
        static const int ids[3] = {WH_KEYBOARD, WH_MOUSE, WH_CALLWNDPROCRET};
        static const HOOKPROC procs[3] = {&BalloonHooks::Keyboard, &BalloonHooks::Mouse, &BalloonHooks::CallWndRet};
        h.hook[kind] = ::SetWindowsHookExA(ids[kind], procs[kind], nullptr, ::GetCurrentThreadId());
        if (h.hook[kind] == nullptr) return;
    }
    h.users[kind].push_back(this);
    m_hooked[kind] = true;
}

// The last balloon of a kind to leave unhooks it, so the thread carries no hook nobody listens to.
void CBalloonHelp::RemoveHook(int kind) {
    if (!m_hooked[kind]) return;
    BalloonHooks& h = BalloonHooks::ThisThread();
    auto& users = h.users[kind];
    users.erase(std::remove(users.begin(), users.end(), this), users.end());
    if (users.empty() && h.hook[kind] != nullptr) {
        ::UnhookWindowsHookEx(h.hook[kind]);
        h.hook[kind] = nullptr;
    }
    m_hooked[kind] = false;
}

// On success the balloon owns itself and is deleted in PostNcDestroy after it closes; on FALSE it
// is deleted here.
BOOL CBalloonHelp::LaunchBalloon(const CString& title, const CString& content, const CPoint& anchor,
                                 CWnd* anchorWindow, COLORREF background, COLORREF band) {
    auto* balloon = new CBalloonHelp;
    balloon->m_backgroundColor = background;
    balloon->m_bandColor = band;
    if (!balloon->Create(title, content, anchor, ShowCloseCorner | DeleteThisOnClose, anchorWindow, "", 10000,
                         nullptr)) {
        // Nothing will ever destroy a window that never was: free it here.
        if (balloon->GetSafeHwnd() != nullptr) {
            // DeleteThisOnClose is cleared first so PostNcDestroy does not delete the object
            // before the delete below, which would free it twice.
            balloon->m_options &= ~DeleteThisOnClose;
            balloon->DestroyWindow();
        }
        delete balloon;
        return FALSE;
    }
    return TRUE;
}

// Registers both classes once per process; a class left by an earlier registration counts as
// success, and a failed plain class leaves the flag false so the next call tries again.
LPCSTR CBalloonHelp::RegisterWindowClasses(bool shadow) {
    static bool registered = false;
    static bool shadowRegistered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_DROPSHADOW;
        // The class uses MFC's window procedure, so CreateEx attaches the window to this object
        // and messages reach the message map.
        wc.lpfnWndProc = AfxGetAfxWndProc();
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "BalloonHelpClassDS";
        // If only the drop-shadow class fails, shadowRegistered stays false and callers silently
        // get the plain class.
        shadowRegistered = ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        wc.style = CS_DBLCLKS | CS_SAVEBITS;
        wc.lpszClassName = "BalloonHelpClass";
        registered = ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        if (!registered) return nullptr;
    }
    return shadow && shadowRegistered ? "BalloonHelpClassDS" : "BalloonHelpClass";
}

BOOL CBalloonHelp::Create(const CString& title, const CString& content, const CPoint& anchor, unsigned options,
                          CWnd* anchorWindow, CString url, unsigned timeoutMs, HICON icon) {
    m_content = content;
    m_options = options;
    m_url = url;
    m_timeout = timeoutMs;
    if (icon != nullptr) SetIconImage(icon);

    // The first window above the anchor that is no child, so the balloon
    // stays above the pop-up it points into.
    CWnd* owner = CWnd::GetSafeOwner(anchorWindow);

    // Each font is created once per object; calling Create again reuses them. The title font is
    // the content font in bold.
    if (m_contentFont == nullptr) {
        LOGFONTA lf{};
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
        auto font = std::make_unique<CFont>();
        if (!font->CreateFontIndirect(&lf)) return FALSE;
        m_contentFont = std::move(font);
    }
    if (m_titleFont == nullptr) {
        LOGFONTA lf{};
        m_contentFont->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        auto font = std::make_unique<CFont>();
        if (!font->CreateFontIndirect(&lf)) return FALSE;
        m_titleFont = std::move(font);
    }
    LPCSTR cls = RegisterWindowClasses((m_options & DisableDropShadow) == 0);
    if (cls == nullptr) return FALSE;

    BOOL animation = FALSE, fade = FALSE;
    ::SystemParametersInfoA(SPI_GETTOOLTIPANIMATION, 0, &animation, 0);
    ::SystemParametersInfoA(SPI_GETTOOLTIPFADE, 0, &fade, 0);
    // Fading needs both system tooltip settings and AnimateWindow; otherwise both fade options are
    // forced on and OnShowWindow shows and hides without animating.
    if (!animation || !fade || m_animateWindow == nullptr) {
        m_options |= DisableFadeIn | DisableFadeOut;
    }

    // A tool window gets no taskbar button.
    DWORD exStyle = WS_EX_TOOLWINDOW;
    if (m_options & ShowTopMost) exStyle |= WS_EX_TOPMOST;
    // A window that fails to come to be still ends in PostNcDestroy; the
    // object must not delete itself there, its caller frees it on FALSE.
    const unsigned deleteOnClose = m_options & DeleteThisOnClose;
    m_options &= ~DeleteThisOnClose;
    // A 10 by 10 window at the origin; Reposition right after gives it its real size, place and
    // shape.
    if (!CreateEx(exStyle, cls, title, WS_POPUP, 0, 0, 10, 10, owner != nullptr ? owner->GetSafeHwnd() : nullptr,
                  nullptr)) {
        return FALSE;
    }
    // DeleteThisOnClose is put back only once a window exists, so from here the object may delete
    // itself.
    m_options |= deleteOnClose;
    SetAnchor(anchor, anchorWindow);
    Reposition();
    if (m_options & kMouseOptions) {
        ::GetCursorPos(&m_cursorAtCreation);
        InstallHook(MouseHook);
    }
    // Capture is taken only when no window holds it, and m_holdsCapture records that so CloseTip
    // releases only capture this balloon took.
    if ((m_options & (CloseOnLButtonUp | CloseOnMButtonUp | CloseOnRButtonUp)) && ::GetCapture() == nullptr) {
        SetCapture();
        m_holdsCapture = true;
    }
    if (m_options & CloseOnKeyDown) InstallHook(KeyboardHook);
    ShowTip();
    return TRUE;
}

// With a window, anchor is in its client coordinates, else in screen coordinates. The
// call-window-return hook lets the balloon follow that window when it moves.
void CBalloonHelp::SetAnchor(CPoint anchor, CWnd* anchorWindow) {
    m_anchor = anchor;
    m_anchorWindow = anchorWindow != nullptr ? anchorWindow->GetSafeHwnd() : nullptr;
    if (m_anchorWindow != nullptr) {
        InstallHook(CallWndRetHook);
    } else {
        RemoveHook(CallWndRetHook);
    }
    if (GetSafeHwnd() != nullptr) Reposition();
}

void CBalloonHelp::SetIconImage(HICON icon) {
    ICONINFO info{};
    // Nothing changes for a null icon or one GetIconInfo rejects.
    if (icon == nullptr || !::GetIconInfo(icon, &info)) return;
    // GetIconInfo hands over copies of both bitmaps.
    const GdiObject<HBITMAP> colour(info.hbmColor);
    // Both owners free their bitmaps when this method returns; the image list keeps its own
    // copies.
    const GdiObject<HBITMAP> mask(info.hbmMask);
    SetIconImage(colour.get(), mask.get());
}

void CBalloonHelp::SetIconImage(HBITMAP bitmap, HBITMAP mask) {
    BITMAP bm{};
    if (bitmap == nullptr || !::GetObjectA(bitmap, sizeof(bm), &bm)) return;
    m_icon.DeleteImageList();
    // The image list is sized to the bitmap, holding a single masked 24-bit image.
    if (m_icon.Create(bm.bmWidth, bm.bmHeight, ILC_COLOR24 | ILC_MASK, 1, 0)) {
        ImageList_Add(m_icon.m_hImageList, bitmap, mask);
    }
    if (GetSafeHwnd() != nullptr) Reposition();
}

// Without a window only the time is stored, and ShowTip arms it later; zero cancels a pending
// time-out.
void CBalloonHelp::ArmTimeout(unsigned ms) {
    m_timeout = ms;
    if (GetSafeHwnd() == nullptr) return;
    if (ms != 0) {
        m_timerId = SetTimer(kTimeoutTimer, ms);
    } else {
        KillTimer(kTimeoutTimer);
    }
}

void CBalloonHelp::ShowTip() {
    ShowWindow(SW_SHOWNOACTIVATE);
    // With DelayClose no time-out runs while shown; the first CloseTip arms it instead.
    if ((m_options & DelayClose) == 0) ArmTimeout(m_timeout);
}

void CBalloonHelp::CloseTip() {
    // The first close request under DelayClose only drops the mouse close options and DelayClose
    // and starts the time-out; the balloon really closes on the next request or when the timer
    // fires.
    if (m_options & DelayClose) {
        m_options &= ~(kMouseOptions | DelayClose);
        ArmTimeout(m_timeout);
        return;
    }
    // Hiding first lets OnShowWindow fade the balloon out before the window is destroyed.
    ShowWindow(SW_HIDE);
    if (m_holdsCapture && ::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
    m_holdsCapture = false;
    // Destruction runs OnDestroy, which drops the hooks, then PostNcDestroy, which may delete this
    // object; nothing may touch members after this call.
    DestroyWindow();
}

CPoint CBalloonHelp::GetAnchorOnScreen() const {
    CPoint p = m_anchor;
    if (m_anchorWindow != nullptr) ::ClientToScreen(m_anchorWindow, &p);
    return p;
}

// The cached rectangle is used while not empty; Reposition empties it so each placement asks again
// for the monitor nearest the anchor. SPI_GETWORKAREA is the fallback when the monitor query
// fails.
CRect CBalloonHelp::GetWorkArea() {
    if (m_workArea.IsRectEmpty()) {
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        HMONITOR monitor = ::MonitorFromPoint(GetAnchorOnScreen(), MONITOR_DEFAULTTONEAREST);
        if (::GetMonitorInfoA(monitor, &mi)) {
            m_workArea = mi.rcWork;
        } else {
            ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &m_workArea, 0);
        }
    }
    return m_workArea;
}

// Halves the work area through its centre. Example: work area 0,0 to 1920,1080 and anchor 100,900
// gives upper false and left true, so quadrant 3. In quadrants 0 and 1 the tail sits on top.
int CBalloonHelp::GetQuadrant() {
    const CPoint p = GetAnchorOnScreen();
    const CRect work = GetWorkArea();
    const bool upper = p.y < work.top + work.Height() / 2;
    const bool left = p.x < work.left + work.Width() / 2;
    return upper ? (left ? 1 : 0) : (left ? 3 : 2);
}

// Sizes the window from the measured title and content plus an 8-pixel frame on each side and a
// 20-pixel tail band. Example: title 209 by 30 and content 60 high give cx 225 and cy 126; q is
// (225 - 20) / 4 = 51, so quadrant 1 puts the tip at 51,1 and quadrant 0 at 173,1.
void CBalloonHelp::Reposition() {
    if (GetSafeHwnd() == nullptr) return;
    CSize title, content;
    PaintTitle(title, nullptr, FALSE);
    PaintContent(content, nullptr, title.cy, FALSE);
    const int clientWidth = std::max(title.cx, content.cx);
    const int cx = clientWidth + 16;
    const int cy = title.cy + content.cy + 36;

    m_workArea.SetRectEmpty();
    m_quadrant = GetQuadrant();
    const int q = (cx - 20) / 4;
    CRect body;
    POINT tail[3];
    switch (m_quadrant) {
    case 0:
        body = CRect(0, 20, cx, cy);
        tail[0] = {3 * q, 21}, tail[1] = {3 * q + 20, 1}, tail[2] = {3 * q + 20, 21};
        break;
    case 1:
        body = CRect(0, 20, cx, cy);
        tail[0] = {q + 20, 21}, tail[1] = {q, 1}, tail[2] = {q, 21};
        break;
    case 2:
        body = CRect(0, 0, cx, cy - 20);
        tail[0] = {3 * q, cy - 22}, tail[1] = {3 * q + 20, cy - 2}, tail[2] = {3 * q + 20, cy - 22};
        break;
    default:
        body = CRect(0, 0, cx, cy - 20);
        tail[0] = {q + 20, cy - 22}, tail[1] = {q, cy - 2}, tail[2] = {q, cy - 22};
        break;
    }
    // Keeps every tail point at least 8 pixels inside the window's sides, clear of the rounded
    // corners.
    for (POINT& p : tail) p.x = std::clamp<LONG>(p.x, 8, cx - 8);

    const CPoint anchor = GetAnchorOnScreen();
    const CRect work = GetWorkArea();
    // Places the window so the tail's tip, tail[1], lands on the anchor.
    int x = anchor.x - tail[1].x;
    int y = anchor.y - tail[1].y;
    int dx = 0, dy = 0;
    // Example: anchor x 5, work.left 0, tip x 51 gives x -46 and dx 46; the window moves to 0 and
    // the tip to 5, still on the anchor.
    if (x < work.left) {
        dx = work.left - x;
    } else if (x + cx >= work.right) {
        dx = work.right - x - cx;
    }
    // The vertical test lets 20 pixels, the tail band's height, lie outside the work area at
    // either edge.
    if (y + 20 < work.top) {
        dy = work.top - y - 20;
    } else if (y + cy - 20 >= work.bottom) {
        dy = work.bottom - y - cy + 20;
    }
    // The window moves into the work area; the tip moves back onto the anchor.
    tail[1].x -= dx;
    MoveWindow(x + dx, y + dy, cx, cy, TRUE);

    CRgn tailRgn, bodyRgn, region;
    tailRgn.CreatePolygonRgn(tail, 3, ALTERNATE);
    bodyRgn.CreateRoundRectRgn(body.left, body.top, body.right, body.bottom, 8, 8);
    region.CreateRectRgn(0, 0, 0, 0);
    region.CombineRgn(&tailRgn, &bodyRgn, RGN_OR);
    // The shape is applied only when it changed, so moves that keep the same size and quadrant
    // cause no region swap and no full redraw.
    if (m_region.GetSafeHandle() == nullptr || !m_region.EqualRgn(&region)) {
        m_region.DeleteObject();
        m_region.CreateRectRgn(0, 0, 0, 0);
        m_region.CopyRgn(&region);
        HRGN applied = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(applied, region, nullptr, RGN_COPY);
        // The system owns the region SetWindowRgn is given, so a separate copy is handed over and
        // m_region stays ours for comparison and for FrameRgn in PaintFrame.
        SetWindowRgn(applied, TRUE);  // the system owns this copy
        // Repaints the frame too, because the band, border and tail are drawn in OnNcPaint.
        RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

// The size is the fixed 209 by 30 whatever the title text; with draw FALSE or no DC the method
// only measures, as Reposition uses it.
void CBalloonHelp::PaintTitle(CSize& size, CDC* dc, BOOL draw) {
    size = CSize(kTitleWidth, kTitleHeight);
    if (!draw || dc == nullptr) return;
    HDC h = dc->GetSafeHdc();
    CRect strip(0, 0, kTitleWidth, kTitleHeight);
    CRect client;
    GetClientRect(&client);
    // The white strip spans at least the whole client width, so it fills a client wider than the
    // title.
    strip.right = std::max<LONG>(strip.right, client.right);
    dc->FillSolidRect(&strip, RGB(255, 255, 255));
    dc->FillSolidRect(strip.left, strip.bottom - 1, strip.Width(), 1, 0xCCCCCC);
    CString text;
    GetWindowText(text);
    ScopedSelect font(h, m_titleFont->GetSafeHandle());
    afx::ScopedTextState restore(h);
    SetBkMode(h, TRANSPARENT);
    // COLORREF 0x0000FF is pure red.
    SetTextColor(h, 0x0000FF);
    CRect box(strip.left, strip.top + 10, strip.right, strip.bottom);
    DrawTextA(h, text, text.GetLength(), &box, DT_CENTER | DT_SINGLELINE);
}

// The width is the current client width, zero before a window exists; the height is always 60.
// Drawing fills the strip under the title starting at top.
void CBalloonHelp::PaintContent(CSize& size, CDC* dc, int top, BOOL draw) {
    CRect client;
    if (GetSafeHwnd() != nullptr) GetClientRect(&client);
    size = CSize(client.Width(), kContentHeight);
    if (!draw || dc == nullptr) return;
    HDC h = dc->GetSafeHdc();
    CRect strip(0, top, client.Width(), top + kContentHeight);
    dc->FillSolidRect(&strip, RGB(255, 255, 255));
    ScopedSelect font(h, m_contentFont->GetSafeHandle());
    afx::ScopedTextState restore(h);
    SetBkMode(h, TRANSPARENT);
    SetTextColor(h, RGB(0, 0, 0));
    CRect box = strip;
    box.DeflateRect(4, 2);
    // DT_NOPREFIX shows an ampersand literally instead of underlining the next letter.
    DrawTextA(h, m_content, m_content.GetLength(), &box, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
}

// Coordinates start at the window's own top left, as in a window DC: a white fill, an 8-pixel band
// in m_bandColor, then a one-pixel grey outline along the balloon's region.
void CBalloonHelp::PaintFrame(CDC* dc) {
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(-window.left, -window.top);
    dc->FillSolidRect(&window, RGB(255, 255, 255));
    dc->FillSolidRect(0, 0, window.Width(), 8, m_bandColor);
    if (m_region.GetSafeHandle() != nullptr) {
        GdiObject<HBRUSH> frame(::CreateSolidBrush(0xCCCCCC));
        ::FrameRgn(dc->GetSafeHdc(), m_region, frame, 1, 1);
    }
}

void CBalloonHelp::PaintClient(CDC* dc) {
    CSize title, content;
    PaintTitle(title, dc, TRUE);
    PaintContent(content, dc, title.cy, TRUE);
}

// Nonzero tells Windows the client is erased; the white title and content strips painted
// afterwards cover most of it.
BOOL CBalloonHelp::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_backgroundColor);
    return TRUE;
}

void CBalloonHelp::OnPaint() {
    CPaintDC dc(this);
    PaintClient(&dc);
}

void CBalloonHelp::OnNcPaint() {
    CWindowDC dc(this);
    PaintFrame(&dc);
}

// Handles printing into another DC so a printed copy of the balloon, as fading uses, matches its
// painted look; WM_PRINT still goes on to the default handler after the frame is drawn.
LRESULT CBalloonHelp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PRINT && (lParam & PRF_NONCLIENT)) {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        PaintFrame(dc);
    }
    if (message == WM_PRINTCLIENT) {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (lParam & PRF_ERASEBKGND) SendMessage(WM_ERASEBKGND, wParam);
        if (lParam & PRF_CLIENT) PaintClient(dc);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// A caption-button-sized square in the top right of the client area.
CRect CBalloonHelp::CloseCorner() const {
    CRect client;
    GetClientRect(&client);
    return CRect(client.right - ::GetSystemMetrics(SM_CXSIZE), client.top, client.right,
                 client.top + ::GetSystemMetrics(SM_CYSIZE));
}

// Capture keeps the button-up coming here even when the cursor leaves the corner before the
// release.
void CBalloonHelp::OnLButtonDown(UINT flags, CPoint point) {
    if ((m_options & ShowCloseCorner) && CloseCorner().PtInRect(point)) {
        m_closeCornerState |= kPressedInCorner;
        SetCapture();
    }
}

void CBalloonHelp::OnLButtonUp(UINT flags, CPoint point) {
    if ((m_options & ShowCloseCorner) && (m_closeCornerState & kPressedInCorner)) {
        ::ReleaseCapture();
        m_closeCornerState &= ~kPressedInCorner;
        // Like a button, the balloon closes only when the release is still inside the corner.
        if (CloseCorner().PtInRect(point)) CloseTip();
        return;
    }
    CRect client;
    GetClientRect(&client);
    // Outside the corner case, a release anywhere in the client opens the URL, if there is one,
    // then closes.
    if (!m_url.IsEmpty() && client.PtInRect(point)) {
        AfxShellExecute(nullptr, nullptr, m_url, nullptr, nullptr, SW_SHOWNORMAL);
        CloseTip();
    }
}

void CBalloonHelp::OnMouseMove(UINT flags, CPoint point) {}

// The client is the window minus 8 pixels per side and a further 20 on the tail's side: 225 by 126
// gives 209 by 90, exactly the title and content. Each side is clamped so the rectangle never
// turns negative.
void CBalloonHelp::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
    CRect window = params->rgrc[0];
    CRect client = window;
    client.DeflateRect(8, 8);
    if (m_quadrant == 0 || m_quadrant == 1) {
        client.top += 20;
    } else {
        client.bottom -= 20;
    }
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    if (calcValidRects && !::EqualRect(&client, &params->rgrc[1])) {
        ::SetRectEmpty(&params->rgrc[2]);
    }
    params->rgrc[0] = client;
}

// The whole window, frame and tail included, counts as client, so every click arrives as a client
// mouse message and the balloon cannot be moved or sized by its edges.
LRESULT CBalloonHelp::OnNcHitTest(CPoint point) { return HTCLIENT; }

void CBalloonHelp::OnTimer(UINT_PTR id) {
    if (id == kTimeoutTimer) {
        // Killed before closing so the time-out fires once; under DelayClose CloseTip arms it
        // again.
        KillTimer(kTimeoutTimer);
        CloseTip();
    }
}

// Posted close requests from the hooks come here, so they go through CloseTip and obey DelayClose.
void CBalloonHelp::OnClose() { CloseTip(); }

void CBalloonHelp::OnDestroy() {
    // Hooks are dropped while the window still exists, so no hook callback reaches this object
    // afterwards.
    for (int kind = 0; kind < 3; ++kind) RemoveHook(kind);
    CWnd::OnDestroy();
}

void CBalloonHelp::PostNcDestroy() {
    CWnd::PostNcDestroy();
    // Must be the last statement: the object may be gone after it.
    if (m_options & DeleteThisOnClose) delete this;
}

void CBalloonHelp::OnShowWindow(BOOL show, UINT status) {
    // Default processing happens when not fading; with a fade, AnimateWindow does the showing or
    // hiding instead.
    if (m_fading || m_animateWindow == nullptr) {
        Default();
        return;
    }
    const bool fade = show ? (m_options & DisableFadeIn) == 0 : (m_options & DisableFadeOut) == 0;
    if (!fade) {
        Default();
        return;
    }
    // AnimateWindow can send WM_SHOWWINDOW back here; the flag sends that nested call to Default
    // instead of starting another fade.
    m_fading = true;
    m_animateWindow(GetSafeHwnd(), 200, show ? AW_BLEND : (AW_BLEND | AW_HIDE));
    m_fading = false;
}

// Bit 31 of the keyboard hook's lParam is clear for a key press, so presses and auto-repeats close
// the balloon and releases do not. Posting lets the close run after the hook loop ends.
void CBalloonHelp::OnKeyboardHook(WPARAM, LPARAM data) {
    if (GetSafeHwnd() == nullptr || (m_options & CloseOnKeyDown) == 0) return;
    if ((data & 0x80000000) == 0) PostMessage(WM_CLOSE);
}

// The mouse hook's wParam is the mouse message id; client and non-client variants are handled
// alike.
void CBalloonHelp::OnMouseHook(WPARAM message) {
    if (GetSafeHwnd() == nullptr) return;
    bool close = false;
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        if (m_options & CloseOnMouseMove) {
            POINT p;
            ::GetCursorPos(&p);
            // Closes once the cursor moves more than the tolerance from where it was at Create on
            // either axis: with tolerance 3, a 4-pixel move closes, a 3-pixel one does not.
            close = std::abs(p.x - m_cursorAtCreation.x) > m_mouseTolerance ||
                    std::abs(p.y - m_cursorAtCreation.y) > m_mouseTolerance;
        }
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        close = (m_options & CloseOnLButtonUp) != 0;
        break;
    case WM_MBUTTONUP:
    case WM_NCMBUTTONUP:
        close = (m_options & CloseOnMButtonUp) != 0;
        break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        close = (m_options & CloseOnRButtonUp) != 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
        close = (m_options & CloseOnLButtonDown) != 0;
        break;
    case WM_MBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        close = (m_options & CloseOnMButtonDown) != 0;
        break;
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        close = (m_options & CloseOnRButtonDown) != 0;
        break;
    default:
        break;
    }
    if (close) PostMessage(WM_CLOSE);
}

void CBalloonHelp::OnCallWndRetHook(const CWPRETSTRUCT* info) {
    // Only a WM_MOVE of the anchor window itself re-places the balloon; it arrives after that
    // window has handled the move.
    if (GetSafeHwnd() != nullptr && info->hwnd == m_anchorWindow && info->message == WM_MOVE) Reposition();
}
