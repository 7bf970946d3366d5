// A pop-up balloon with a title and a text whose tail points at a place on
// the screen. It closes after a time-out, on chosen mouse and keyboard
// actions, or on a click in its close corner; a click on it can open a URL.
#pragma once

#include <afx/CFont.h>
#include <afx/CImageList.h>
#include <afx/CRgn.h>
#include <afx/CString.h>
#include <afx/CWnd.h>

#include <memory>

class CBalloonHelp : public CWnd {
public:
    enum Option : unsigned {
        CloseOnLButtonUp = 0x0001,
        CloseOnMButtonUp = 0x0002,
        CloseOnRButtonUp = 0x0004,
        CloseOnLButtonDown = 0x0008,
        CloseOnMButtonDown = 0x0010,
        CloseOnRButtonDown = 0x0020,
        CloseOnMouseMove = 0x0040,
        CloseOnKeyDown = 0x0080,
        DelayClose = 0x0100,
        DeleteThisOnClose = 0x0200,
        ShowCloseCorner = 0x0400,
        ShowTopMost = 0x1000,
        DisableDropShadow = 0x2000,
        DisableFadeIn = 0x4000,
        DisableFadeOut = 0x8000,
    };

    CBalloonHelp();
    ~CBalloonHelp() override;

    // Close corner, deleted when closed, 10 seconds, no URL and no icon.
    static BOOL LaunchBalloon(const CString& title, const CString& content, const CPoint& anchor,
                              CWnd* anchorWindow, COLORREF background, COLORREF band);

    // On FALSE the object is still the caller's, whatever the options say.
    BOOL Create(const CString& title, const CString& content, const CPoint& anchor, unsigned options,
                CWnd* anchorWindow, CString url, unsigned timeoutMs, HICON icon);
    void SetAnchor(CPoint anchor, CWnd* anchorWindow);
    void SetIconImage(HICON icon);
    void SetIconImage(HBITMAP bitmap, HBITMAP mask);
    void ArmTimeout(unsigned ms);
    void ShowTip();
    void CloseTip();

    // 0 upper right, 1 upper left, 2 lower right, 3 lower left of the work area.
    int GetQuadrant();
    void Reposition();
    unsigned GetOptions() const { return m_options; }

    // What the thread's keyboard, mouse and call-window-return hooks tell the
    // balloon: a close is asked for by posting WM_CLOSE.
    void OnKeyboardHook(WPARAM key, LPARAM data);
    void OnMouseHook(WPARAM message);
    void OnCallWndRetHook(const CWPRETSTRUCT* info);

    virtual void PaintFrame(CDC* dc);
    virtual void PaintClient(CDC* dc);
    virtual void PaintTitle(CSize& size, CDC* dc, BOOL draw);
    virtual void PaintContent(CSize& size, CDC* dc, int top, BOOL draw);

    COLORREF m_backgroundColor;
    COLORREF m_bandColor;

protected:
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    DECLARE_MESSAGE_MAP()

private:
    friend struct BalloonHooks;
    static LPCSTR RegisterWindowClasses(bool shadow);
    CPoint GetAnchorOnScreen() const;
    CRect GetWorkArea();
    CRect CloseCorner() const;
    void InstallHook(int kind);
    void RemoveHook(int kind);

    using AnimateFn = BOOL(WINAPI*)(HWND, DWORD, DWORD);
    AnimateFn m_animateWindow = nullptr;
    bool m_hooked[3] = {false, false, false};  // keyboard, mouse, call-window-return
    unsigned m_options = 0;
    unsigned m_timeout = 0;
    UINT_PTR m_timerId = 0;
    CString m_content;
    CString m_url;
    HWND m_anchorWindow = nullptr;
    CPoint m_anchor;
    CImageList m_icon;
    std::unique_ptr<CFont> m_titleFont;
    std::unique_ptr<CFont> m_contentFont;
    CRect m_workArea;
    CRgn m_region;
    CPoint m_cursorAtCreation;
    unsigned m_closeCornerState = 0;
    int m_mouseTolerance = 3;
    int m_quadrant = 0;
    // AnimateWindow may show or hide without animating and call back into
    // the show handler; the fade must not start again inside itself.
    bool m_fading = false;
    bool m_holdsCapture = false;
};
