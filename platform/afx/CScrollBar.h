/*
 * Declares CScrollBar, a scroll bar control whose members read and set its position, range and
 * SCROLLINFO, redrawing by default after each change.
 */
#pragma once

#include <afx/CWnd.h>

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetScrollPos() const;
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    void GetScrollRange(LPINT minPos, LPINT maxPos) const;
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
};
