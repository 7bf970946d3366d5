// The screens seam: which monitor a window is on, and that monitor's
// rectangle and work area.
#pragma once

#include <afx/CSeam.h>

#include <windows.h>

class IScreens {
public:
    virtual ~IScreens() = default;
    // The monitor `window` is on, or the nearest one (the primary one for a
    // null window), in `info`; false when there is none.
    virtual bool MonitorOf(HWND window, MONITORINFO* info) = 0;

    static IScreens& System();
};

inline bool AfxGetMonitorOf(HWND window, MONITORINFO* info) { return CSeam<IScreens>::Get().MonitorOf(window, info); }
