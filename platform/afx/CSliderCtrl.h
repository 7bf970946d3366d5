/*
 * Declares a CWnd-derived control class whose members cover creation, the current position, the
 * range and its two ends, line and page step sizes, tick marks, and the channel and thumb
 * rectangles.
 */
#pragma once

#include <afx/CWnd.h>

class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    CSliderCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetPos() const;
    void SetPos(int pos);
    void SetRange(int minPos, int maxPos, BOOL redraw = FALSE);
    /* Returns both ends of the range through the two references. */
    void GetRange(int& minPos, int& maxPos) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetRangeMin(int minPos, BOOL redraw = FALSE);
    void SetRangeMax(int maxPos, BOOL redraw = FALSE);
    int GetLineSize() const;
    int SetLineSize(int size);
    int GetPageSize() const;
    int SetPageSize(int size);
    void SetTicFreq(int frequency);
    BOOL SetTic(int pos);
    void ClearTics(BOOL redraw = FALSE);
    void GetChannelRect(LPRECT rect) const;
    void GetThumbRect(LPRECT rect) const;
};
