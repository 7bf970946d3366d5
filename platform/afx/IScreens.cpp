/*
 * Supplies the system monitor lookup for the seam: the monitor nearest a window, or the primary
 * monitor for a null window.
 */
#include <afx/IScreens.h>

namespace {
class SystemScreens : public IScreens {
public:
    bool MonitorOf(HWND window, MONITORINFO* info) override {
        if (info == nullptr) return false;
        HMONITOR monitor = window != nullptr ? ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                                             : ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
        // GetMonitorInfoA needs cbSize filled in before it writes the structure.
        info->cbSize = sizeof *info;
        return monitor != nullptr && ::GetMonitorInfoA(monitor, info) != FALSE;
    }
};
}  // namespace

IScreens& IScreens::System() {
    static SystemScreens screens;
    return screens;
}
