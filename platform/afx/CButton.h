/*
 * This class wraps a push button, check box or radio button. Owner-draw buttons override DrawItem.
 */
#pragma once

#include <afx/CWnd.h>

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() = default;
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    UINT GetState() const;
    void SetState(BOOL highlight);
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
    HCURSOR SetCursor(HCURSOR cursor);

    // Owner-drawn buttons (BS_OWNERDRAW) draw here, reached by reflection.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    // This answers reflected WM_DRAWITEM by calling DrawItem; other reflected messages go to CWnd.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
