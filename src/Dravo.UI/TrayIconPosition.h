// Finds where the program's own icon stands in the taskbar's notification
// area, so that a balloon can point at it.
#pragma once

#include <afx/CPoint.h>
#include <afx/CRect.h>
#include <afx/CTime.h>

#include <windows.h>

class CTrayIconPosition {
public:
    CTrayIconPosition();
    virtual ~CTrayIconPosition() = default;

    // The icon to look for: its owner window and identifier.
    void SetIcon(HWND owner, UINT id);
    // 1 found, 0 not found (position holds the fallback of the method),
    // -1 when no icon was set. Methods: 0 toolbar then screen scan, 1 screen
    // scan then toolbar, 2 toolbar only, 3 screen scan only. The system's own
    // answer (Shell_NotifyIconGetRect) is asked first where it exists.
    int LocateIcon(CPoint& position, int method, int cacheMethod = 0);

    // The notification area's toolbar (else its window, else null).
    static HWND FindNotifyToolbar();
    // Its screen rectangle, or the 40 x 20 corner at the bottom right.
    CRect GetNotifyAreaRect();
    // The icon's button in the toolbar, read out of the shell's process.
    bool FindButtonRect(HWND owner, UINT id, CRect& rect);
    // Reads the buttons of a notification toolbar out of the process that
    // owns it, with that process's structure sizes; rect is set only when the
    // icon's button is found and shown.
    static bool ReadToolbarButton(HWND toolbar, HWND owner, UINT id, CRect& rect);
    bool LocateByScreenScan(CPoint& position, int method);

private:
    bool AskSystem(CRect& rect) const;
    bool ScanScreenForIcon(HICON icon, CPoint& found);

    CRect m_notifyRect;
    int m_defaultMethod = 3;
    CTime m_lastScan;
    CPoint m_lastScanPosition;
    int m_iconId = -1;
    HWND m_owner = nullptr;
    int m_rescanSeconds[3] = {60, 30, 10};
    OSVERSIONINFOA m_version{};
};
