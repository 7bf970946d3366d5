// The base of the windowless controls: an index, a rectangle in the host
// window's client area, a font and a visual state. Controls paint into the
// host's DC when the host paints; they own no window.
#pragma once

#include <afx/CDC.h>
#include <afx/CFont.h>
#include <afx/CPoint.h>
#include <afx/CRect.h>
#include <afx/CString.h>

namespace Dravo {
namespace UI {

class DRControl {
public:
    // Visual states of the base.
    enum State { Normal = 0, Pressed = 1, Released = 2, Hover = 3, Selected = 4, Hidden = 5 };
    // Kinds the collections tell apart.
    enum Kind { KindPlain = 0, KindCheckBox = 4, KindTextPanel = 6 };

    DRControl() = default;
    virtual ~DRControl() = default;
    DRControl(const DRControl&) = delete;
    DRControl& operator=(const DRControl&) = delete;

    virtual void SetRect(const CRect& rect) { m_rect = rect; }
    virtual void MoveTo(const int& x, const int& y) { m_rect.MoveToXY(x, y); }
    virtual void Draw(CDC* dc) {}
    virtual void Show() {}
    virtual void Hide() {}
    virtual void OnMouseMove(const CPoint& point) { m_state = Hover; }
    virtual void OnMouseLeave(const CPoint& point) { m_state = Normal; }
    virtual void OnLButtonDown(const CPoint& point) { m_state = Pressed; }
    virtual void OnLButtonUp(const CPoint& point) { m_state = Released; }
    virtual void OnClick(const CPoint& point) { m_state = Selected; }
    virtual void Layout(const CRect& rect) {}
    virtual bool IsHidden() const { return m_state == Hidden; }
    virtual bool IsHover() const { return m_state == Hover; }
    virtual bool IsPressed() const { return m_state == Pressed; }
    virtual bool IsSelected() const { return m_state == Selected; }
    virtual bool IsNormal() const { return m_state == Normal; }

    // What a test or a tool sees of the control: its caption and its state.
    virtual CString ProbeCaption() const { return m_text; }
    virtual int ProbeState() const { return m_state; }

    int m_index = 0;
    CRect m_rect;
    CFont* m_pFont = nullptr;  // not owned: usually the skin's interface font
    CString m_text;
    int m_kind = KindPlain;
    int m_state = Normal;
};

}  // namespace UI
}  // namespace Dravo
