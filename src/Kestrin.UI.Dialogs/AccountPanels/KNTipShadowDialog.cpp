#include "Kestrin.UI.Dialogs/AccountPanels/KNTipShadowDialog.h"

#include <afx/AfxDoubleClick.h>
#include <afx/CDC.h>
#include <afx/CProbeWriter.h>
#include <afx/CWndLife.h>
#include <afx/HandleOwners.h>

#include <algorithm>

namespace Kestrin {
namespace UI {
namespace Dialogs {

using afx::GdiObject;
using afx::ScopedSelect;
using afx::ScopedTextState;

namespace {

constexpr COLORREF kFill = 0x7CDCFA;
constexpr COLORREF kText = 0x0000C8;
constexpr int kTextTop = 8;
// The text keeps clear of the strip's side edges.
constexpr int kTextSide = 8;
constexpr int kOneLineHeight = 30;

HFONT TipFont(int height) {
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "宋体");
}

bool IsKey(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

bool IsPress(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

bool EndsTheTip(UINT message) { return IsKey(message) || IsPress(message); }

bool InAsciiWord(char c) { return c != ' ' && static_cast<unsigned char>(c) < 0x80; }

// Breaks the text into lines no wider than `width` in the DC's font: at a
// line break, else before the character that would overflow, keeping runs of
// ASCII (a number, a word) whole unless one alone is wider than a line.
std::vector<CString> WrapLines(HDC dc, const CString& text, int width) {
    std::vector<CString> lines;
    const char* s = text.GetString();
    const int n = text.GetLength();
    int start = 0;
    while (start < n) {
        int end = start;
        int wordStart = start;
        while (end < n && s[end] != '\r' && s[end] != '\n') {
            const int step = (::IsDBCSLeadByte(static_cast<BYTE>(s[end])) && end + 1 < n) ? 2 : 1;
            SIZE size{};
            ::GetTextExtentPoint32A(dc, s + start, end + step - start, &size);
            if (size.cx > width && end > start) break;
            if (step != 1 || !InAsciiWord(s[end]) || end == start || !InAsciiWord(s[end - 1])) wordStart = end;
            end += step;
        }
        int cut = end;
        const bool splitsWord = end < n && end > start && InAsciiWord(s[end]) && InAsciiWord(s[end - 1]);
        if (splitsWord && wordStart > start) cut = wordStart;
        lines.push_back(text.Mid(start, cut - start));
        start = cut;
        if (start < n && s[start] == '\r') ++start;
        if (start < n && s[start] == '\n') ++start;
    }
    return lines;
}

}  // namespace

BEGIN_MESSAGE_MAP(KNTipShadowDialog, CWnd)
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

KNTipShadowDialog::~KNTipShadowDialog() {
    if (GetSafeHwnd() != nullptr) {
        DestroyWindow();
    }
}

BOOL KNTipShadowDialog::Create(const CRect& rect, CWnd* parent) {
    LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
    return CreateEx(WS_EX_STATICEDGE, cls, "vonari tips", WS_CHILD, rect.left, rect.top, rect.right, rect.bottom,
                    parent != nullptr ? parent->GetSafeHwnd() : nullptr, nullptr);
}

void KNTipShadowDialog::ShowTip(CString text, CWnd* anchor, int x, int y, int maxHeight) {
    if (anchor == nullptr || anchor->GetSafeHwnd() == nullptr) {
        return;
    }
    m_text = text;
    m_dismissed = false;
    CRect rect;
    anchor->GetClientRect(&rect);
    const int below = static_cast<int>(rect.bottom) - y;
    const int room = maxHeight > 0 ? std::min(below, maxHeight) : below;
    rect.right -= 2;
    rect.bottom = kOneLineHeight;
    if (!Create(rect, anchor)) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    {
        GdiObject<HFONT> font(TipFont(20));
        afx::WindowDC dc(GetSafeHwnd());
        ScopedSelect select(dc, font);
        TEXTMETRICA metrics{};
        ::GetTextMetricsA(dc, &metrics);
        m_lineHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 20;
        m_lines = WrapLines(dc, m_text, client.Width() - 2 * kTextSide);
    }
    // A long answer wraps; the strip grows to show it whole, as far as the
    // anchor has room.
    int height = kOneLineHeight;
    m_textTop = kTextTop;
    if (m_lines.size() > 1) {
        const int frame = kOneLineHeight - client.Height();
        const int text = static_cast<int>(m_lines.size()) * m_lineHeight;
        height = frame + kTextTop + text;
        // Short of room, the lines move up to the strip's top edge before
        // the last of them is cut off.
        if (height > room) m_textTop = std::max(0, std::min(kTextTop, room - frame - text));
    }
    height = std::max(kOneLineHeight, std::min(height, room));
    MoveWindow(x, y, rect.Width(), height, TRUE);
    const HWND hwnd = GetSafeHwnd();
    AnimateWindow(hwnd, 400, AW_SLIDE | AW_VER_POSITIVE);
    UpdateWindow();
    // Presses and keys made before the strip was on screen (the second press
    // of the double-click that brought it, above all) were not meant for it.
    const DWORD shownAt = ::GetTickCount();
    bool doubleClickSeen = false;
    // A press elsewhere ends the strip and still does what it was aimed at:
    // it is left in the queue for its window, which takes it once the strip
    // has gone. So the mouse is not captured: each press names its window.
    const auto meantForAnother = [hwnd](const MSG& msg) { return IsPress(msg.message) && msg.hwnd != hwnd; };

    const CWndLife life(this);
    MSG msg;
    for (;;) {
        if (m_dismissed) break;
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // Wait for input rather than spin.
            ::WaitMessage();
            continue;
        }
        if (EndsTheTip(msg.message) && static_cast<LONG>(msg.time - shownAt) >= 0 &&
            !(!doubleClickSeen && AfxCompletesDoubleClick(msg)) && meantForAnother(msg)) {
            break;
        }
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // The loop that owns the quit is outside: hand it on.
            if (got == 0) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
            }
            break;
        }
        if (EndsTheTip(msg.message)) {
            if (static_cast<LONG>(msg.time - shownAt) < 0) continue;
            // A quick answer can be on screen between the two clicks of the
            // double-click that asked for it: the second is not for the strip.
            if (!doubleClickSeen && AfxCompletesDoubleClick(msg)) {
                doubleClickSeen = true;
                continue;
            }
            // Taken after all (it came between the look and the take): its
            // window gets it first thing once the strip has gone.
            if (meantForAnother(msg)) {
                ::PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            } else {
                // A press on the strip takes it away: the rest of its
                // double-click is no press on what lies beneath.
                AfxNoteLeftPress(msg);
            }
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) ++m_releasesRead;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
        // The recharge panel, and this object with it, may be gone now.
        if (!life.IsAlive()) {
            return;
        }
    }
    if (!life.IsAlive()) {
        return;
    }
    AnimateWindow(hwnd, 400, AW_SLIDE | AW_HIDE | AW_VER_NEGATIVE);
    if (life.IsAlive()) {
        DestroyWindow();
    }
}

void KNTipShadowDialog::Dismiss() {
    m_dismissed = true;
    // Wakes the strip's loop.
    if (GetSafeHwnd() != nullptr) ::PostMessageA(GetSafeHwnd(), WM_NULL, 0, 0);
}

void KNTipShadowDialog::PaintInto(HDC dc, bool forAnimation) {
    CRect client;
    GetClientRect(&client);
    GdiObject<HBRUSH> brush(CreateSolidBrush(kFill));
    FillRect(dc, &client, brush);
    ScopedTextState restore(dc);
    SetTextColor(dc, kText);
    if (!forAnimation) {
        // The paint DC's own background mode: the text cells show its
        // background colour on the strip.
        GdiObject<HFONT> font(TipFont(20));
        ScopedSelect select(dc, font);
        CRect box(client.left + kTextSide, client.top + m_textTop, client.right - kTextSide,
                  client.top + m_textTop + m_lineHeight);
        for (const CString& line : m_lines) {
            DrawTextA(dc, line, line.GetLength(), &box, DT_SINGLELINE | DT_NOPREFIX);
            box.OffsetRect(0, m_lineHeight);
        }
        return;
    }
    // The slide takes its picture through WM_PRINT: a smaller font, one line
    // kept clear of the edges.
    GdiObject<HFONT> font(TipFont(13));
    CRect measure(0, 0, client.Width() - 2 * kTextSide, 0);
    {
        // The font is put back before the screen's DC is let go.
        afx::WindowDC screen(nullptr);
        ScopedSelect select(screen, font);
        DrawTextA(screen, m_text, m_text.GetLength(), &measure, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK | DT_CENTER);
    }
    SetBkMode(dc, TRANSPARENT);
    CRect box = client;
    box.DeflateRect(kTextSide, 0);
    if (measure.Height() < 14) {
        box.top += 8;
        box.bottom -= 8;
    }
    ScopedSelect select(dc, font);
    DrawTextA(dc, m_text, m_text.GetLength(), &box, DT_WORDBREAK | DT_NOPREFIX);
}

size_t KNTipShadowDialog::WholeLinesShown() const {
    CRect client;
    GetClientRect(&client);
    const int room = client.Height() - m_textTop;
    if (room <= 0 || m_lineHeight <= 0) return 0;
    return std::min(m_lines.size(), static_cast<size_t>(room / m_lineHeight));
}

void KNTipShadowDialog::PublishProbeState(CProbeWriter& writer) {
    writer.Add("text", m_text);
    // The lines a subscriber can read: those the strip holds whole.
    writer.BeginArray("shownLines");
    const size_t shown = WholeLinesShown();
    for (size_t i = 0; i < shown; ++i) writer.Value(m_lines[i].GetString());
    writer.EndArray();
    writer.Add("lineCount", static_cast<int>(m_lines.size()));
    writer.Add("releasesRead", m_releasesRead);
}

LRESULT KNTipShadowDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PRINT || message == WM_PRINTCLIENT) {
        PaintInto(reinterpret_cast<HDC>(wParam), true);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void KNTipShadowDialog::OnNcPaint() {}

void KNTipShadowDialog::OnPaint() {
    CPaintDC dc(this);
    PaintInto(dc.GetSafeHdc(), false);
}

int KNTipShadowDialog::OnCreate(LPCREATESTRUCT cs) { return CWnd::OnCreate(cs) == -1 ? -1 : 0; }

void KNTipShadowDialog::OnDestroy() { CWnd::OnDestroy(); }

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
