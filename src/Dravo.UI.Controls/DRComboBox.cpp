/*
 * Draws an owner-drawn combo box's closed face itself: a white fill, a one-pixel frame and an
 * arrow bitmap in the top-right corner, with WM_PAINT and WM_PRINTCLIENT both going through Paint.
 * Two flags pick the look. m_hover is set by mouse moves over the arrow strip and cleared by the
 * WM_MOUSELEAVE that TrackMouseEvent asks for. m_pressed is set by a button-down and cleared by
 * the reflected CBN_CLOSEUP. Each change invalidates, so Paint runs with the new state, while
 * DrawItem draws the list's items with the set colours.
 */
#include "Dravo.UI.Controls/DRComboBox.h"

#include <afx/CDC.h>
#include <afx/CProbeWriter.h>
#include <afx/HandleOwners.h>

namespace Dravo {
namespace UI {
namespace Controls {

BEGIN_MESSAGE_MAP(DRComboBox, CComboBox)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_PRINTCLIENT, &DRComboBox::OnPrintClient)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_CONTROL_REFLECT(CBN_CLOSEUP, &DRComboBox::OnCloseUp)
    ON_CONTROL_REFLECT(CBN_SETFOCUS, &DRComboBox::OnSetFocusReflect)
    ON_CONTROL_REFLECT(CBN_KILLFOCUS, &DRComboBox::OnKillFocusReflect)
END_MESSAGE_MAP()

void DRComboBox::Paint(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    CBitmap* arrow = &m_arrowNormal;
    COLORREF frame = m_frameColor;
    // Pressed wins over hover, and both use the active frame colour; the plain state keeps the
    // normal frame and arrow.
    if (m_pressed) {
        arrow = &m_arrowPressed;
        frame = m_activeFrameColor;
    } else if (m_hover) {
        arrow = &m_arrowHover;
        frame = m_activeFrameColor;
    }
    // Left, top, right and bottom edges, each one pixel wide, drawn over the white fill.
    dc->FillSolidRect(client.left, client.top, 1, client.Height(), frame);
    dc->FillSolidRect(client.left, client.top, client.Width(), 1, frame);
    dc->FillSolidRect(client.right - 1, client.top, 1, client.Height(), frame);
    dc->FillSolidRect(client.left, client.bottom - 1, client.Width(), 1, frame);
    // An arrow bitmap that was never loaded is skipped, leaving just the frame.
    if (arrow->GetSafeHandle() != nullptr) {
        // The memory DC gets its first bitmap back before it goes.
        afx::MemoryDC memory(dc->GetSafeHdc());
        afx::ScopedSelect in(memory, arrow->GetSafeHandle());
        ::BitBlt(dc->GetSafeHdc(), client.Width() - m_arrowSize.cx, 0, m_arrowSize.cx, m_arrowSize.cx, memory, 0, 0,
                 SRCCOPY);
    }
}

void DRComboBox::OnPaint() {
    CPaintDC dc(this);
    Paint(&dc);
}

// Paint fills the whole client area, so the separate erase is left out.
BOOL DRComboBox::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT DRComboBox::OnPrintClient(WPARAM wParam, LPARAM) {
    // WM_PRINTCLIENT carries the target DC in wParam, so the same Paint draws the control into a
    // DC other than its own.
    Paint(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    return 0;
}

void DRComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    ASSERT(dis->CtlType == ODT_COMBOBOX);
    // An empty box or no selection asks with -1: there is no text to draw.
    if (dis->CtlType != ODT_COMBOBOX || dis->itemID == static_cast<UINT>(-1)) {
        return;
    }
    CDC* dc = CDC::FromHandle(dis->hDC);
    // An item counts as selected only when this draw request includes a selection change and the
    // item is in the selected state.
    const bool selected = (dis->itemAction & ODA_SELECT) && (dis->itemState & ODS_SELECTED);
    const COLORREF text = selected ? m_selectedTextColor : m_textColor;
    const COLORREF back = selected ? m_selectedBackgroundColor : m_backgroundColor;
    const COLORREF oldText = dc->SetTextColor(text);
    const COLORREF oldBack = dc->SetBkColor(back);
    CRect r = dis->rcItem;
    dc->FillSolidRect(&r, back);
    CString item;
    GetLBText(static_cast<int>(dis->itemID), item);
    dc->DrawText(item, &r, DT_SINGLELINE | DT_VCENTER);
    // The DC's colours are put back because the DC is handed in by the caller and is used after
    // this call.
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
}

void DRComboBox::OnMouseMove(UINT flags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    // Only the right 24 pixels of the client area turn hover on.
    client.left = client.right - 24;
    if (client.PtInRect(point)) {
        m_hover = true;
        Invalidate();
    }
    // Asked on each move so that a WM_MOUSELEAVE follows when the pointer leaves;
    // PreTranslateMessage clears hover then.
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    CComboBox::OnMouseMove(flags, point);
}

BOOL DRComboBox::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_MOUSELEAVE && msg->hwnd == m_hWnd) {
        m_hover = false;
        Invalidate();
    }
    return CComboBox::PreTranslateMessage(msg);
}

void DRComboBox::OnLButtonDown(UINT flags, CPoint point) {
    m_pressed = true;
    CComboBox::OnLButtonDown(flags, point);
    Invalidate();
}

void DRComboBox::OnCloseUp() {
    m_pressed = false;
    Invalidate();
}

// The caret goes to the end of the text with nothing selected.
void DRComboBox::OnSetFocusReflect() {
    const int length = GetWindowTextLength();
    SetEditSel(length, length);
}

void DRComboBox::OnKillFocusReflect() {}

void DRComboBox::PublishProbeState(CProbeWriter& writer) {
    writer.Add("hover", m_hover);
    writer.Add("pressed", m_pressed);
}

}  // namespace Controls
}  // namespace UI
}  // namespace Dravo
