// A device context. A CDC that created its DC (CreateCompatibleDC, CreateDC)
// deletes it; one given with Attach is only detached. SelectObject answers
// the object that was selected before, as a wrapper.
#pragma once

#include <afx/AfxHandleMap.h>
#include <afx/CObject.h>
#include <afx/CRect.h>
#include <afx/CString.h>

// Forward declarations are enough here because these types appear only as pointers; their full
// definitions are needed only where those pointers are dereferenced.
class CWnd;
class CGdiObject;
class CPen;
class CBrush;
class CFont;
class CBitmap;
class CRgn;

class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    CDC();
    ~CDC() override;

    // Two handles are kept. The temp-handle helpers below set both to the same HDC and clear both
    // together, so code that writes either one by hand should keep them in step the same way.
    HDC m_hDC;
    HDC m_hAttribDC;

    // The conversion lets a CDC go straight to any API that takes an HDC; it goes through
    // GetSafeHdc rather than reading m_hDC directly.
    operator HDC() const { return GetSafeHdc(); }
    HDC GetSafeHdc() const;
    CWnd* GetWindow() const;

    static CDC* FromHandle(HDC hdc);
    BOOL Attach(HDC hdc);
    HDC Detach();
    BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init);
    BOOL CreateCompatibleDC(CDC* dc);
    // Deletes a DC this object created; a DC given with Attach is left alone.
    BOOL DeleteDC();
    int SaveDC();
    BOOL RestoreDC(int saved);
    int GetDeviceCaps(int index) const;

    // ---- selection --------------------------------------------------------------
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    int SelectObject(CRgn* rgn);
    CGdiObject* SelectObject(CGdiObject* object);
    // The raw-handle overload swaps handles with no wrapper at either end.
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // ---- attributes -------------------------------------------------------------
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const;
    int SetROP2(int mode);
    int SetStretchBltMode(int mode);
    int SetPolyFillMode(int mode);
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point);
    int SetTextCharacterExtra(int extra);

    // ---- mapping ---------------------------------------------------------------
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point);
    CPoint GetViewportOrg() const;
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point);
    CPoint GetWindowOrg() const;
    CPoint OffsetWindowOrg(int dx, int dy);
    CSize SetViewportExt(int cx, int cy);
    CSize SetWindowExt(int cx, int cy);
    // count defaults to 1, so DPtoLP(&pt) converts a single point; the rect overloads convert the
    // rectangle's two corners in place.
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;

    // ---- clipping ----------------------------------------------------------------
    int SelectClipRgn(CRgn* rgn);
    // This overload adds an RGN_ combine mode for merging with the current clip; the one-argument
    // form takes none.
    int SelectClipRgn(CRgn* rgn, int mode);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT rect);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT rect);
    int GetClipBox(LPRECT rect) const;
    BOOL PtVisible(int x, int y) const;
    BOOL RectVisible(LPCRECT rect) const;

    // ---- lines and shapes --------------------------------------------------------
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point);
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point);
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT rect);
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL RoundRect(LPCRECT rect, POINT corner);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT rect);
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT point, COLORREF color);
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const;
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void InvertRect(LPCRECT rect);
    void FillSolidRect(LPCRECT rect, COLORREF color);
    // Takes a width and height, not a second corner: a 5-wide box at x 10 is FillSolidRect(10, y,
    // 5, ...) but Rectangle(10, y, 15, ...). Draw3dRect's int overload reads its arguments the
    // same way.
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
    void DrawFocusRect(LPCRECT rect);
    BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state);
    BOOL FillRgn(CRgn* rgn, CBrush* brush);
    BOOL FrameRgn(CRgn* rgn, CBrush* brush, int width, int height);
    BOOL PaintRgn(CRgn* rgn);
    BOOL InvertRgn(CRgn* rgn);
    // mesh is untyped because mode decides what it points to, GRADIENT_RECT or GRADIENT_TRIANGLE
    // records; meshCount counts those records, not vertices.
    BOOL GradientFill(TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount,
                      DWORD mode);

    // ---- pictures ------------------------------------------------------------------
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                    int srcWidth, int srcHeight, DWORD rop);
    BOOL TransparentBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                        int srcWidth, int srcHeight, UINT transparent);
    BOOL AlphaBlend(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                    int srcWidth, int srcHeight, BLENDFUNCTION blend);
    // PatBlt has no source DC; it paints with the selected brush combined through rop.
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL DrawIcon(int x, int y, HICON icon);
    BOOL DrawIcon(POINT point, HICON icon);
    BOOL DrawState(CPoint point, CSize size, HICON icon, UINT flags, HBRUSH brush = nullptr);
    BOOL DrawState(CPoint point, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush = nullptr);

    // ---- text ------------------------------------------------------------------------
    BOOL TextOut(int x, int y, LPCSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                    LPINT widths);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT widths);
    // rect is not const because, with DT_CALCRECT, GDI resizes it to fit the text instead of
    // drawing.
    int DrawText(LPCSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format);
    CSize GetTextExtent(LPCSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    CSize GetOutputTextExtent(const CString& text) const;
    BOOL GetTextMetrics(LPTEXTMETRICA metrics) const;
    BOOL GetOutputTextMetrics(LPTEXTMETRICA metrics) const;
    // count is the size of the face buffer in chars, terminator included.
    int GetTextFace(int count, LPSTR face) const;
    int GetTextFace(CString& face) const;

    // Both helpers write the handles without touching m_bOwnsDC, so a wrapper lent a handle this
    // way never takes ownership of it. Clear it before the HDC is released so that no stale handle
    // is left behind.
    void AfxSetTempHandle(HDC hdc) { m_hDC = m_hAttribDC = hdc; }
    void AfxClearTempHandle() { m_hDC = m_hAttribDC = nullptr; }

protected:
    // The flag starts false, so an object given a handle in any way other than creating it treats
    // that handle as borrowed.
    bool m_bOwnsDC = false;
};

// The DC of a WM_PAINT: BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    // explicit keeps a CWnd* from silently turning into a paint DC where a CDC is expected.
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // Public so that paint handlers can read rcPaint, the area to repaint, and fErase.
    PAINTSTRUCT m_ps;

protected:
    // The window is kept because EndPaint needs both the window handle and m_ps.
    HWND m_hWnd;
};

// The client-area DC of a window, released in the destructor.
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    // ReleaseDC needs the window as well as the DC, so the handle is kept until the destructor
    // runs.
    HWND m_hWnd;
};

// The whole-window DC, released in the destructor.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    // The window handle is kept because ReleaseDC needs it together with the DC.
    HWND m_hWnd;
};
