/*
 * Implements a slider drawn from bitmaps: a channel, an optional active channel filled up to the
 * value, and a thumb with an optional active image shown while dragging. Each can be made
 * see-through by a key colour turned into a mask. Values map to pixels through PixelOf and
 * ValueOf, over the slider's length less the margins and the thumb. Two values are kept:
 * m_position, set by SetPosition, and m_thumbValue, which follows it only on the first call after
 * a drag step or key clears it. GetShownValue picks which of the two the thumb shows, and input
 * posts kThumbMoving and kThumbMoved to the parent.
 */
#include "Kestrin.UI.Controls/BitmapSlider.h"

#include "Dravo.Drawing/CKMemDC.h"

#include <afx/CProbeWriter.h>
#include <afx/HandleOwners.h>

#include <algorithm>
#include <cstdlib>

using afx::MemoryDC;
using afx::ScopedSelect;

namespace {

// A marker value for PrepareMask: the key colour is then read from pixel (x, y) of the image.
const COLORREF kPixelColour = 0xFF000000;  // "take the colour of the given pixel"

CSize SizeOf(const CBitmap& bitmap) {
    BITMAP bm{};
    bitmap.GetBitmap(&bm);
    return CSize(bm.bmWidth, bm.bmHeight);
}

}  // namespace

BEGIN_MESSAGE_MAP(CBitmapSlider, CStatic)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &CBitmapSlider::OnPrintClient)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBitmapSlider::CBitmapSlider() = default;

CBitmapSlider::~CBitmapSlider() = default;

// Each group is released as a whole; dropping the thumb also forgets the saved background
// position, since that bitmap goes too.
void CBitmapSlider::ReleaseBitmaps(bool channel, bool thumb) {
    if (channel) {
        m_channel.DeleteObject();
        m_channelMask.DeleteObject();
        m_active.DeleteObject();
        m_activeMask.DeleteObject();
    }
    if (thumb) {
        m_thumb.DeleteObject();
        m_thumbMask.DeleteObject();
        m_thumbActive.DeleteObject();
        m_thumbActiveMask.DeleteObject();
        m_thumbBackground.DeleteObject();
        m_savedX = -1;
    }
}

// Builds a one-bit mask of the image's size and blackens the image's key-coloured pixels, so
// DrawImage can AND the mask and then OR the image.
void CBitmapSlider::PrepareMask(CBitmap& image, CBitmap& mask, COLORREF colour, int x, int y) {
    const CSize size = SizeOf(image);
    mask.DeleteObject();
    mask.CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    MemoryDC imageDC(nullptr);
    MemoryDC maskDC(nullptr);
    ScopedSelect imageIn(imageDC, image.GetSafeHandle());
    ScopedSelect maskIn(maskDC, mask.GetSafeHandle());
    if (colour == kPixelColour) {
        colour = ::GetPixel(imageDC, x, y);
    }
    // Copying to monochrome makes the see-through colour white, the rest
    // black; then the see-through pixels of the image itself become black.
    const COLORREF oldBk = ::SetBkColor(imageDC, colour);
    ::BitBlt(maskDC, 0, 0, size.cx, size.cy, imageDC, 0, 0, SRCCOPY);
    ::SetBkColor(imageDC, RGB(0, 0, 0));
    const COLORREF oldText = ::SetTextColor(imageDC, RGB(255, 255, 255));
    ::BitBlt(imageDC, 0, 0, size.cx, size.cy, maskDC, 0, 0, SRCAND);
    ::SetTextColor(imageDC, oldText);
    ::SetBkColor(imageDC, oldBk);
}

// A zero channelId only clears the channel and succeeds; a failed load leaves the channel unloaded
// with its bitmaps released.
BOOL CBitmapSlider::SetChannelBitmaps(UINT channelId, UINT activeId, BOOL transparent, COLORREF colour, int x,
                                      int y) {
    if (channelId == 0) {
        m_channelLoaded = FALSE;
        ReleaseBitmaps(true, false);
        return TRUE;
    }
    m_channelLoaded = FALSE;
    ReleaseBitmaps(true, false);
    if (!m_channel.LoadBitmap(channelId)) {
        return FALSE;
    }
    if (transparent) {
        PrepareMask(m_channel, m_channelMask, colour, x, y);
    }
    if (activeId != 0) {
        if (!m_active.LoadBitmap(activeId)) {
            // A missing active image fails the whole call and releases the channel loaded above.
            ReleaseBitmaps(true, false);
            return FALSE;
        }
        if (transparent) {
            PrepareMask(m_active, m_activeMask, colour, x, y);
        }
        m_activeChannel = TRUE;
    } else {
        m_activeChannel = FALSE;
    }
    const CSize size = SizeOf(m_channel);
    m_width = size.cx;
    m_height = size.cy;
    // m_width and m_height, which PixelOf uses, take the channel bitmap's size; the window is
    // resized to match only once it exists.
    if (GetSafeHwnd() != nullptr) {
        SetWindowPos(nullptr, 0, 0, m_width, m_height, SWP_NOZORDER | SWP_NOMOVE);
        GetClientRect(&m_client);
    }
    m_transparentChannel = transparent;
    m_channelLoaded = TRUE;
    return TRUE;
}

BOOL CBitmapSlider::SetThumbBitmaps(UINT thumbId, UINT activeId, BOOL transparent, COLORREF colour, int x,
                                    int y) {
    // Cleared before loading so a failed call leaves no thumb to draw.
    m_thumbLoaded = FALSE;
    ReleaseBitmaps(false, true);
    if (thumbId == 0) {
        return TRUE;
    }
    if (!m_thumb.LoadBitmap(thumbId)) {
        return FALSE;
    }
    if (transparent) {
        PrepareMask(m_thumb, m_thumbMask, colour, x, y);
    }
    const CSize size = SizeOf(m_thumb);
    if (activeId != 0) {
        // The active thumb stands in the thumb's place: it must be as big.
        if (!m_thumbActive.LoadBitmap(activeId) || SizeOf(m_thumbActive) != size) {
            ReleaseBitmaps(false, true);
            return FALSE;
        }
        if (transparent) {
            PrepareMask(m_thumbActive, m_thumbActiveMask, colour, x, y);
        }
        m_activeThumb = TRUE;
    } else {
        m_activeThumb = FALSE;
    }
    m_thumbWidth = size.cx;
    m_thumbHeight = size.cy;
    // Without a channel, the slider's length comes from the client rectangle instead.
    if (!m_channelLoaded && GetSafeHwnd() != nullptr) {
        GetClientRect(&m_client);
        m_width = m_client.Width();
        m_height = m_client.Height();
    }
    m_transparentThumb = transparent;
    m_thumbLoaded = TRUE;
    return TRUE;
}

int CBitmapSlider::GetShownValue() const {
    // Kinds 2 and 3 show m_thumbValue; all others show m_position.
    return m_windowsKind == 2 || m_windowsKind == 3 ? m_thumbValue : m_position;
}

void CBitmapSlider::SetPosition(int position) {
    // The level meter must not pull the thumb from under a dragging mouse
    // where the thumb shows the position.
    if (m_dragging && m_windowsKind != 2 && m_windowsKind != 3) {
        return;
    }
    // m_thumbValue takes the position only on the first call after it was cleared; later outside
    // calls move m_position alone.
    if (!m_thumbValueSet) {
        m_thumbValue = position;
        m_thumbValueSet = TRUE;
    }
    m_position = position;
    // Both values are clamped to [m_minimum, m_maximum]: with m_maximum at 100, a call with 130
    // stores 100.
    if (m_position > m_maximum) m_position = m_maximum;
    if (m_position < m_minimum) m_position = m_minimum;
    if (m_thumbValue > m_maximum) m_thumbValue = m_maximum;
    if (m_thumbValue < m_minimum) m_thumbValue = m_minimum;
    if (GetSafeHwnd() != nullptr) {
        Invalidate(FALSE);
    }
}

int CBitmapSlider::PixelOf(int value) const {
    // Maps a value to the pixel of the thumb's centre: with width 100, no margins, a 10-pixel
    // thumb and a range of 0 to 100, range is 90 and value 50 lands at 5 + 45 = 50.
    const int range = m_vertical ? m_height - m_marginBottom - m_marginTop - m_thumbHeight
                                 : m_width - m_marginRight - m_marginLeft - m_thumbWidth;
    const int half = m_vertical ? m_thumbHeight / 2 : m_thumbWidth / 2;
    const int margin = m_vertical ? m_marginTop : m_marginLeft;
    // An empty range or a channel no longer than the thumb has one place.
    if (range <= 0 || m_maximum <= m_minimum) {
        return half + margin;
    }
    return half + static_cast<int>(static_cast<double>(value - m_minimum) / (m_maximum - m_minimum) * range) +
           margin;
}

int CBitmapSlider::ValueOf(int pixel) const {
    const int range = m_vertical ? m_height - m_marginBottom - m_marginTop - m_thumbHeight
                                 : m_width - m_marginRight - m_marginLeft - m_thumbWidth;
    const int half = m_vertical ? m_thumbHeight / 2 : m_thumbWidth / 2;
    const int margin = m_vertical ? m_marginTop : m_marginLeft;
    if (range <= 0 || m_maximum <= m_minimum) {
        return m_minimum;
    }
    // The inverse of PixelOf, truncated toward zero: pixel 50 in the same example gives (50 - 5) /
    // 90 * 100 = 50.
    return static_cast<int>(static_cast<double>(pixel - half - margin) / range * (m_maximum - m_minimum) +
                            m_minimum);
}

void CBitmapSlider::DrawImage(CDC* dc, int x, int y, int w, int h, CBitmap& image, CBitmap& mask,
                              BOOL transparent, int xs, int ys) {
    if (image.GetSafeHandle() == nullptr || w <= 0 || h <= 0) {
        return;
    }
    MemoryDC source(dc->GetSafeHdc());
    // The mask AND clears the opaque pixels, since black text and white background colours turn
    // the mask's bits into those colours. The image OR then fills them in, and key pixels, black
    // in the image, leave the target as it was.
    if (transparent && mask.GetSafeHandle() != nullptr) {
        const COLORREF oldText = ::SetTextColor(dc->GetSafeHdc(), RGB(0, 0, 0));
        const COLORREF oldBk = ::SetBkColor(dc->GetSafeHdc(), RGB(255, 255, 255));
        {
            ScopedSelect in(source, mask.GetSafeHandle());
            ::BitBlt(dc->GetSafeHdc(), x, y, w, h, source, xs, ys, SRCAND);
        }
        {
            ScopedSelect in(source, image.GetSafeHandle());
            ::BitBlt(dc->GetSafeHdc(), x, y, w, h, source, xs, ys, SRCPAINT);
        }
        ::SetTextColor(dc->GetSafeHdc(), oldText);
        ::SetBkColor(dc->GetSafeHdc(), oldBk);
    } else {
        ScopedSelect in(source, image.GetSafeHandle());
        ::BitBlt(dc->GetSafeHdc(), x, y, w, h, source, xs, ys, SRCCOPY);
    }
}

void CBitmapSlider::Paint(CDC* target) {
    if (m_client.IsRectEmpty()) {
        GetClientRect(&m_client);
    }
    CKMemDC dc(target, &m_client, m_transparentChannel != FALSE);
    // DrawFocusRect inverts, so drawing it again over the rectangle left by the last paint removes
    // it where no opaque channel has covered it.
    if (m_focusDrawn && (m_transparentChannel || !m_channelLoaded)) {
        dc.DrawFocusRect(&m_client);
        m_focusDrawn = FALSE;
    }
    if (m_channelLoaded) {
        if (m_activeChannel && m_enabled) {
            // The active image fills from the start up to the value's pixel and the normal channel
            // fills the rest: at p = 40 the active one covers x 0 to 39 and the channel covers x
            // 40 on.
            const int p = PixelOf(m_position);
            if (m_vertical) {
                DrawImage(&dc, 0, p, m_width, m_height - p, m_channel, m_channelMask, m_transparentChannel, 0, p);
                DrawImage(&dc, 0, 0, m_width, p, m_active, m_activeMask, m_transparentChannel, 0, 0);
            } else {
                DrawImage(&dc, p, 0, m_width - p, m_height, m_channel, m_channelMask, m_transparentChannel, p, 0);
                DrawImage(&dc, 0, 0, p, m_height, m_active, m_activeMask, m_transparentChannel, 0, 0);
            }
        } else {
            DrawImage(&dc, 0, 0, m_width, m_height, m_channel, m_channelMask, m_transparentChannel, 0, 0);
        }
    }
    MemoryDC saved(dc.GetSafeHdc());
    // Puts back the pixels saved under the last thumb before a new one is drawn, so a moved thumb
    // leaves no trace over a see-through or missing channel.
    if (m_savedX != -1 && m_thumbBackground.GetSafeHandle() != nullptr) {
        ScopedSelect in(saved, m_thumbBackground.GetSafeHandle());
        ::BitBlt(dc.GetSafeHdc(), m_savedX, m_savedY, m_thumbWidth, m_thumbHeight, saved, 0, 0, SRCCOPY);
        m_savedX = -1;
    }
    if (m_thumbLoaded && m_enabled) {
        const bool active = m_dragging && m_activeThumb;
        CBitmap& image = active ? m_thumbActive : m_thumb;
        CBitmap& mask = active ? m_thumbActiveMask : m_thumbMask;
        // Only then does the area under the thumb need saving; an opaque channel is repainted in
        // full each time.
        const bool saveUnder = m_transparentChannel || !m_channelLoaded;
        auto save = [&](int x, int y) {
            if (m_thumbBackground.GetSafeHandle() == nullptr) {
                m_thumbBackground.CreateCompatibleBitmap(&dc, m_thumbWidth, m_thumbHeight);
            }
            ScopedSelect in(saved, m_thumbBackground.GetSafeHandle());
            ::BitBlt(saved, 0, 0, m_thumbWidth, m_thumbHeight, dc.GetSafeHdc(), x, y, SRCCOPY);
            m_savedX = x;
            m_savedY = y;
        };
        // Kinds outside 0 to 3 draw no horizontal thumb and save nothing.
        const bool known = m_windowsKind >= 0 && m_windowsKind <= 3;
        if (!m_vertical) {
            if (known) {
                // PixelOf gives the centre, and going back half the thumb gives its left edge.
                const int left = PixelOf(GetShownValue()) - m_thumbWidth / 2;
                if (saveUnder) save(left, m_marginTop);
                DrawImage(&dc, left, m_marginTop, m_thumbWidth, m_thumbHeight, image, mask, m_transparentThumb, 0, 0);
            }
        } else {
            if (saveUnder && known) save(m_marginLeft, PixelOf(GetShownValue()) - m_thumbHeight / 2);
            DrawImage(&dc, m_marginLeft, PixelOf(m_thumbValue) - m_thumbHeight / 2, m_thumbWidth, m_thumbHeight,
                      image, mask, m_transparentThumb, 0, 0);
        }
    }
    if (m_drawFocusRect && m_hasFocus && m_enabled) {
        dc.DrawFocusRect(&m_client);
        m_focusDrawn = TRUE;
    }
}

BOOL CBitmapSlider::OnEraseBkgnd(CDC*) { return TRUE; }

void CBitmapSlider::OnPaint() {
    CPaintDC dc(this);
    Paint(&dc);
}

LRESULT CBitmapSlider::OnPrintClient(WPARAM wParam, LPARAM) {
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    Paint(dc);
    return 0;
}

void CBitmapSlider::Report(UINT message, int value) {
    m_reported = value;
    // Posts the control ID and value, so the parent gets them after this handler returns;
    // m_reported keeps the last value for the probe.
    HWND parent = ::GetParent(m_hWnd);
    if (parent != nullptr) {
        ::PostMessageA(parent, message, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(value));
    }
}

void CBitmapSlider::DragTo(const CPoint& point) {
    // m_mouseOffset keeps the grab point under the pointer, and the clamp keeps the thumb's centre
    // on the channel: with width 100, no margins and a 10-pixel thumb, p stays within 5 to 95.
    int p = (m_vertical ? point.y : point.x) - m_mouseOffset;
    if (m_vertical) {
        p = std::min(p, m_height - m_marginBottom - m_thumbHeight / 2);
        p = std::max(p, m_marginTop + m_thumbHeight / 2);
    } else {
        p = std::max(p, m_marginLeft + m_thumbWidth / 2);
        p = std::min(p, m_width - m_marginRight - m_thumbWidth / 2);
    }
    // A move that lands on the same pixel changes nothing and posts nothing.
    if (PixelOf(GetShownValue()) != p) {
        // Cleared so that SetPosition moves m_thumbValue as well.
        m_thumbValueSet = FALSE;
        const BOOL dragging = m_dragging;
        m_dragging = FALSE;  // a step of our own is no outside position
        SetPosition(ValueOf(p));
        m_dragging = dragging;
        Report(kThumbMoving, GetShownValue());
    }
}

void CBitmapSlider::OnLButtonDown(UINT flags, CPoint point) {
    if (!m_enabled) {
        return;
    }
    // Capture keeps the drag's moves and button-up coming when the pointer leaves the control.
    SetCapture();
    SetFocus();
    m_dragging = TRUE;
    // d is the grab's distance from the thumb's centre: with a 10-pixel thumb, a grab 3 pixels
    // right keeps an offset of 3, and one 12 pixels away uses 0.
    const int d = (m_vertical ? point.y : point.x) - PixelOf(GetShownValue());
    const int half = (m_vertical ? m_thumbHeight : m_thumbWidth) / 2;
    // A grab off the thumb centres the thumb on the pointer.
    m_mouseOffset = std::abs(d) <= half ? d : 0;
    DragTo(point);
    Invalidate(FALSE);
    CStatic::OnLButtonDown(flags, point);
}

void CBitmapSlider::OnMouseMove(UINT flags, CPoint point) {
    if (!m_enabled) {
        return;
    }
    // A move without the button down is no drag step: the button-up may have
    // gone elsewhere, and Windows sends such moves when the capture changes.
    if (m_dragging && (flags & MK_LBUTTON)) {
        DragTo(point);
    }
    CStatic::OnMouseMove(flags, point);
}

void CBitmapSlider::OnLButtonUp(UINT flags, CPoint point) {
    if (!m_enabled) {
        return;
    }
    // Cleared first: the capture change that follows is not a lost drag.
    m_dragging = FALSE;
    // ReleaseCapture sends WM_CAPTURECHANGED at once; with m_dragging already clear,
    // OnCaptureChanged posts no second kThumbMoved.
    if (GetCapture() == this) {
        ::ReleaseCapture();
    }
    Invalidate(FALSE);
    Report(kThumbMoved, GetShownValue());
    CStatic::OnLButtonUp(flags, point);
}

void CBitmapSlider::OnCaptureChanged(CWnd* wnd) {
    // Another window took the mouse: the drag ends where the thumb stands.
    if (m_dragging && (wnd == nullptr || wnd->GetSafeHwnd() != m_hWnd)) {
        m_dragging = FALSE;
        Invalidate(FALSE);
        Report(kThumbMoved, GetShownValue());
    }
    CStatic::OnCaptureChanged(wnd);
}

UINT CBitmapSlider::OnGetDlgCode() {
    // With Tab held, the default code lets the dialog move focus; otherwise every key, arrows
    // included, comes to OnKeyDown.
    if (::GetKeyState(VK_TAB) < 0) {
        return CStatic::OnGetDlgCode();
    }
    return DLGC_WANTALLKEYS;
}

void CBitmapSlider::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    if (!m_enabled) {
        return;
    }
    // Keys step from what the thumb shows, never from the level meter.
    const int from = GetShownValue();
    int to;
    // Targets are not clamped here but in SetPosition: from 95 with m_page at 10, Page Down gives
    // 105, stored as 100 when m_maximum is 100.
    switch (ch) {
    case VK_PRIOR: to = from - m_page; break;
    case VK_NEXT: to = from + m_page; break;
    case VK_END: to = m_maximum; break;
    case VK_HOME: to = m_minimum; break;
    case VK_LEFT:
    case VK_UP: to = from - 1; break;
    case VK_RIGHT:
    case VK_DOWN: to = from + 1; break;
    default:
        CStatic::OnKeyDown(ch, repeat, flags);
        return;
    }
    // Cleared so the key moves m_thumbValue as well as m_position.
    m_thumbValueSet = FALSE;
    SetPosition(to);
    Report(kThumbMoved, GetShownValue());
    CStatic::OnKeyDown(ch, repeat, flags);
}

void CBitmapSlider::OnKillFocus(CWnd* newWnd) {
    CStatic::OnKillFocus(newWnd);
    // Paint draws the focus rectangle only while this flag is set.
    m_hasFocus = FALSE;
    Invalidate(FALSE);
}

void CBitmapSlider::OnSetFocus(CWnd* oldWnd) {
    CStatic::OnSetFocus(oldWnd);
    m_hasFocus = TRUE;
    Invalidate(FALSE);
}

void CBitmapSlider::OnDestroy() {
    CStatic::OnDestroy();
    // The bitmaps are freed and the loaded flags cleared, so nothing draws the deleted bitmaps.
    ReleaseBitmaps(true, true);
    m_channelLoaded = FALSE;
    m_thumbLoaded = FALSE;
}

void CBitmapSlider::PublishProbeState(CProbeWriter& writer) {
    writer.Add("position", m_position);
    writer.Add("thumbValue", m_thumbValue);
    writer.Add("shown", GetShownValue());
    writer.Add("reported", m_reported);
    writer.Add("minimum", m_minimum);
    writer.Add("maximum", m_maximum);
    writer.Add("windowsKind", m_windowsKind);
    writer.Add("dragging", m_dragging != FALSE);
    writer.Add("focus", m_hasFocus != FALSE);
}
