// An owner-drawn combo box whose arrow button is drawn from three bitmaps
// by state (normal, hover, pressed). The holder sets the colours, the arrow
// size and the bitmaps before the window is shown.
#pragma once

#include <afx/CBitmap.h>
#include <afx/CComboBox.h>
#include <afx/CSize.h>

namespace Dravo {
namespace UI {
namespace Controls {

class DRComboBox : public CComboBox {
public:
    DRComboBox() = default;
    ~DRComboBox() override = default;

    BOOL PreTranslateMessage(MSG* msg) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void PublishProbeState(CProbeWriter& writer) override;

    bool IsHover() const { return m_hover; }
    bool IsPressed() const { return m_pressed; }

    CBitmap m_arrowNormal;
    CBitmap m_arrowHover;
    CBitmap m_arrowPressed;
    COLORREF m_frameColor = 0;
    COLORREF m_activeFrameColor = 0;
    COLORREF m_textColor = 0;
    COLORREF m_selectedTextColor = 0xFFFFFF;
    COLORREF m_backgroundColor = 0xFFFFFF;
    COLORREF m_selectedBackgroundColor = 0;
    CSize m_arrowSize{0, 0};  // the width is used for both sides

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnCloseUp();
    afx_msg void OnSetFocusReflect();
    afx_msg void OnKillFocusReflect();
    DECLARE_MESSAGE_MAP()

private:
    void Paint(CDC* dc);

    bool m_hover = false;
    bool m_pressed = false;
};

}  // namespace Controls
}  // namespace UI
}  // namespace Dravo
