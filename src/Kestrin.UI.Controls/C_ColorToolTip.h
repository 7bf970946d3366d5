// A small topmost pop-up that shows one line of centred text on a coloured
// background with a frame.
#pragma once

#include <afx/CFont.h>
#include <afx/CString.h>
#include <afx/CWnd.h>

class C_ColorToolTip : public CWnd {
public:
    C_ColorToolTip();
    ~C_ColorToolTip() override;

    // The window, hidden, at the stored position; the parent is not used.
    BOOL Create(int width, int height, CWnd* parent);
    void Hide();
    // Text and place for a caller that shows the tip.
    void SetText(const CString& text);
    void SetPosition(const CPoint& position);
    const CString& GetText() const { return m_text; }

    void PublishProbeState(CProbeWriter& writer) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Paint(CDC* dc);

    CPoint m_position{0, 0};
    CSize m_size{0, 0};
    CString m_text;
    COLORREF m_background = 0xEEF9F9;
    COLORREF m_textColor = 0;
    COLORREF m_frameColor = 0x356E9B;
    CFont m_font;
};
