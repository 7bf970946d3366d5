/*
 * Declares a wrapper around a tooltip control window whose methods stand for the control's
 * messages. Each tool is keyed by a window plus an optional id, so AddTool, DelTool, UpdateTipText
 * and SetToolRect must be given the same pair to reach the same tool.
 */
#pragma once

#include <afx/CString.h>
#include <afx/CWnd.h>

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl() = default;
    // A pop-up tooltip window owned by the parent.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // The default text makes the control ask the tool's window for the text each time the tip
    // shows, instead of storing a copy.
    BOOL AddTool(CWnd* wnd, LPCSTR text = LPSTR_TEXTCALLBACKA, LPCRECT rect = nullptr,
                 UINT_PTR toolId = 0);
    BOOL AddTool(CWnd* wnd, UINT textId, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
    void DelTool(CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR toolId = 0);
    void SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect);
    int GetToolCount() const;
    void Activate(BOOL activate);
    // Mouse messages of the tools' windows, passed on from PreTranslateMessage.
    void RelayEvent(LPMSG msg);
    void SetDelayTime(UINT delay);
    void SetDelayTime(DWORD kind, int delay);
    int SetMaxTipWidth(int width);
    void SetTipBkColor(COLORREF color);
    void SetTipTextColor(COLORREF color);
    void Pop();
    void Update();
};
