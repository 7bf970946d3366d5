// A slider drawn from bitmaps: a channel (with an optional "active" part
// before the thumb) and a thumb, opaque or with one colour see-through. It
// tells its parent of drags and of the chosen value by posted messages.
#pragma once

#include <afx/CBitmap.h>
#include <afx/CStatic.h>

class CBitmapSlider : public CStatic {
public:
    // wParam the control's id, lParam the value.
    static constexpr UINT kThumbMoving = WM_USER + 9425;  // while dragging
    static constexpr UINT kThumbMoved = WM_USER + 9426;   // released, or moved by a key

    CBitmapSlider();
    ~CBitmapSlider() override;

    // An active id of 0 means none. With `colour` 0xFF000000 the see-through
    // colour is the one of the image's pixel (x, y).
    BOOL SetChannelBitmaps(UINT channelId, UINT activeId, BOOL transparent, COLORREF colour, int x, int y);
    BOOL SetThumbBitmaps(UINT thumbId, UINT activeId, BOOL transparent, COLORREF colour, int x, int y);
    // Clamped to the range. From Windows Vista on only the first call moves
    // the thumb; later ones (the level meter) move the channel's split.
    void SetPosition(int position);

    int GetPosition() const { return m_position; }
    int GetThumbValue() const { return m_thumbValue; }
    // The value the last message carried: what the user chose, whatever the
    // level meter did since.
    int GetReportedPosition() const { return m_reported; }
    bool IsDragging() const { return m_dragging != FALSE; }
    // The value the thumb shows for this Windows kind.
    int GetShownValue() const;

    // Set by the holder: 0 unknown, 1 before Vista, 2 Vista, 3 later.
    int m_windowsKind = 0;
    int m_maximum = 100;
    int m_minimum = 0;
    int m_page = 20;

    void PublishProbeState(CProbeWriter& writer) override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    int PixelOf(int value) const;
    int ValueOf(int pixel) const;
    void Paint(CDC* target);
    void DrawImage(CDC* dc, int x, int y, int w, int h, CBitmap& image, CBitmap& mask, BOOL transparent,
                   int xs, int ys);
    static void PrepareMask(CBitmap& image, CBitmap& mask, COLORREF colour, int x, int y);
    void DragTo(const CPoint& point);
    void Report(UINT message, int value);
    void ReleaseBitmaps(bool channel, bool thumb);

    int m_position = 0;
    int m_thumbValue = 0;
    int m_reported = 0;
    CRect m_client;
    int m_width = 0;
    int m_height = 0;
    int m_thumbWidth = 0;
    int m_thumbHeight = 0;
    int m_marginLeft = 0;
    int m_marginRight = 0;
    int m_marginTop = 0;
    int m_marginBottom = 0;
    int m_savedX = -1;
    int m_savedY = -1;
    int m_mouseOffset = 0;
    BOOL m_vertical = FALSE;
    BOOL m_activeChannel = FALSE;
    BOOL m_activeThumb = FALSE;
    BOOL m_transparentChannel = FALSE;
    BOOL m_transparentThumb = FALSE;
    BOOL m_thumbLoaded = FALSE;
    BOOL m_channelLoaded = FALSE;
    BOOL m_dragging = FALSE;
    BOOL m_hasFocus = FALSE;
    BOOL m_focusDrawn = FALSE;
    BOOL m_drawFocusRect = TRUE;
    BOOL m_enabled = TRUE;
    BOOL m_thumbValueSet = FALSE;
    CBitmap m_channel;
    CBitmap m_channelMask;
    CBitmap m_active;
    CBitmap m_activeMask;
    CBitmap m_thumb;
    CBitmap m_thumbMask;
    CBitmap m_thumbActive;
    CBitmap m_thumbActiveMask;
    CBitmap m_thumbBackground;
};
