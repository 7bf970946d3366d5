/*
 * Wraps an HDC in a CDC. Attach records the wrapper in a handle map so FromHandle can find it
 * again. Output calls use m_hDC and queries use m_hAttribDC, and Attach sets both to the same
 * handle. m_bOwnsDC is set only by CreateDC and CreateCompatibleDC, so only those DCs are deleted;
 * others are just detached. CPaintDC, CClientDC and CWindowDC get a window's DC in their
 * constructor and give it back in their destructor.
 */
#include <afx/CDC.h>

#include <afx/CBitmap.h>
#include <afx/CBrush.h>
#include <afx/CException.h>
#include <afx/CFont.h>
#include <afx/CPen.h>
#include <afx/CRgn.h>
#include <afx/CWnd.h>

using CDCMap = CHandleMap<HDC, CDC>;

IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::CDC() : m_hDC(nullptr), m_hAttribDC(nullptr) {}

// An owned DC is detached and deleted; any other is only detached, which drops its map entry and
// leaves the handle alone.
CDC::~CDC() {
    if (m_bOwnsDC) DeleteDC();
    else if (m_hDC != nullptr) Detach();
}

HDC CDC::GetSafeHdc() const {
    // The volatile copy keeps the null check from being optimised away, so a null CDC pointer
    // yields a null HDC. For example, CreateCompatibleDC(nullptr) then makes a DC compatible with
    // the screen.
    const CDC* volatile self = this;
    return self == nullptr ? nullptr : self->m_hDC;
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

// This returns the wrapper that Attach registered for the handle.
CDC* CDC::FromHandle(HDC hdc) { return CDCMap::FromHandle<CDC>(hdc); }

BOOL CDC::Attach(HDC hdc) {
    // A null handle or a wrapper that already holds one is refused. Ownership is not set here; the
    // creators set it after Attach succeeds.
    if (hdc == nullptr || m_hDC != nullptr) return FALSE;
    // A window of a class with its own DC hands out the same DC twice: the
    // first wrapper stays the one the map finds.
    CDCMap::AddPermanent(hdc, this);
    m_hDC = m_hAttribDC = hdc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC hdc = m_hDC;
    // The map entry goes first, so FromHandle stops returning this wrapper.
    if (hdc != nullptr) CDCMap::RemovePermanent(hdc, this);
    m_hDC = m_hAttribDC = nullptr;
    // Ownership is cleared so that a DC given away by Detach is never deleted by this destructor.
    m_bOwnsDC = false;
    return hdc;
}

BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init) {
    if (!Attach(::CreateDCA(driver, device, output, init))) return FALSE;
    // Ownership is set only after Attach succeeds; a failed CreateDCA leaves the wrapper empty and
    // owning nothing.
    m_bOwnsDC = true;
    return TRUE;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    // GetSafeHdc lets dc be null.
    if (!Attach(::CreateCompatibleDC(dc->GetSafeHdc()))) return FALSE;
    m_bOwnsDC = true;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (m_hDC == nullptr) return FALSE;
    // The flag is read before Detach, because Detach clears it. A DC that is not owned is detached
    // and reported as TRUE without being deleted.
    bool owns = m_bOwnsDC;
    HDC hdc = Detach();
    return owns ? ::DeleteDC(hdc) : TRUE;
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
// Queries go to the attribute DC.
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

// ---- selection ----------------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pen) {
    // Each typed select returns the wrapper of the object that was selected before, found through
    // that type's FromHandle, so it can be selected back later.
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen->GetSafeHandle())));
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush->GetSafeHandle())));
}
CFont* CDC::SelectObject(CFont* font) {
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font->GetSafeHandle())));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return CBitmap::FromHandle(
        static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap->GetSafeHandle())));
}
int CDC::SelectObject(CRgn* rgn) {
    // Selecting a region returns the region type (for example SIMPLEREGION), not a handle, so it
    // is returned as an int.
    return static_cast<int>(reinterpret_cast<INT_PTR>(::SelectObject(m_hDC, rgn->GetSafeHandle())));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
    // The generic form returns a CGdiObject wrapper for whatever kind of object was replaced.
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object->GetSafeHandle()));
}
// The raw form returns the replaced HGDIOBJ unchanged.
HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
CGdiObject* CDC::SelectStockObject(int index) {
    // A stock object comes from GetStockObject and is never owned by a wrapper.
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}
CPen* CDC::GetCurrentPen() const {
    // The current object is read without a select, through that type's FromHandle.
    return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}
CBrush* CDC::GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

// ---- attributes -----------------------------------------------------------------------

COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
// Getters read m_hAttribDC and setters write m_hDC; Attach makes them the same DC.
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
UINT CDC::SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
int CDC::SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
int CDC::SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
int CDC::SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
CPoint CDC::SetBrushOrg(int x, int y) {
    // old starts zeroed, so a failed call returns (0,0) as the previous brush origin.
    POINT old{};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
}
// This forwards to the two-int form with the point's coordinates.
CPoint CDC::SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
int CDC::SetTextCharacterExtra(int extra) { return ::SetTextCharacterExtra(m_hDC, extra); }

// ---- mapping ----------------------------------------------------------------------------

int CDC::SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
CPoint CDC::SetViewportOrg(int x, int y) {
    // Each origin and extent setter returns the previous value in the same zeroed way.
    POINT old{};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}
CPoint CDC::SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
CPoint CDC::GetViewportOrg() const {
    POINT p{};
    ::GetViewportOrgEx(m_hAttribDC, &p);
    return p;
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    POINT old{};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return old;
}
CPoint CDC::SetWindowOrg(int x, int y) {
    POINT old{};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}
CPoint CDC::SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
CPoint CDC::GetWindowOrg() const {
    POINT p{};
    ::GetWindowOrgEx(m_hAttribDC, &p);
    return p;
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    POINT old{};
    ::OffsetWindowOrgEx(m_hDC, dx, dy, &old);
    return old;
}
CSize CDC::SetViewportExt(int cx, int cy) {
    SIZE old{};
    ::SetViewportExtEx(m_hDC, cx, cy, &old);
    return old;
}
CSize CDC::SetWindowExt(int cx, int cy) {
    SIZE old{};
    ::SetWindowExtEx(m_hDC, cx, cy, &old);
    return old;
}
void CDC::DPtoLP(LPPOINT points, int count) const { ::DPtoLP(m_hAttribDC, points, count); }
// The RECT is treated as two POINTs, top-left and bottom-right, so both corners are converted.
void CDC::DPtoLP(LPRECT rect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2); }
void CDC::LPtoDP(LPPOINT points, int count) const { ::LPtoDP(m_hAttribDC, points, count); }
void CDC::LPtoDP(LPRECT rect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(rect), 2); }

// ---- clipping ----------------------------------------------------------------------------

int CDC::SelectClipRgn(CRgn* rgn) {
    // With a null region the clipping region is removed.
    return ::SelectClipRgn(m_hDC, static_cast<HRGN>(rgn->GetSafeHandle()));
}
int CDC::SelectClipRgn(CRgn* rgn, int mode) {
    return ::ExtSelectClipRgn(m_hDC, static_cast<HRGN>(rgn->GetSafeHandle()), mode);
}
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    return ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
}
// This forwards the rectangle's four edges.
int CDC::IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
}
int CDC::ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
// The result is the region type of the clip box, and rect receives its bounds.
int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }

// ---- lines and shapes ------------------------------------------------------------------

CPoint CDC::MoveTo(int x, int y) {
    // MoveTo returns the previous current position.
    POINT old{};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}
CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }
CPoint CDC::GetCurrentPosition() const {
    POINT p{};
    ::GetCurrentPositionEx(m_hAttribDC, &p);
    return p;
}
BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
// The right and bottom edges are not included in the shape.
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}
BOOL CDC::RoundRect(LPCRECT r, POINT corner) {
    return RoundRect(r->left, r->top, r->right, r->bottom, corner.x, corner.y);
}
BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
BOOL CDC::Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
COLORREF CDC::SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
// For a point outside the clipping region this returns CLR_INVALID.
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    ::FillRect(m_hDC, rect, static_cast<HBRUSH>(brush->GetSafeHandle()));
}
void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
    ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(brush->GetSafeHandle()));
}
void CDC::InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
// The rectangle is painted with ExtTextOut using ETO_OPAQUE and no text. The DC keeps color as its
// background colour afterwards.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    // The background colour is the fill, as with the framework's own.
    ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    // A position and size are turned into corners: 10,20 with a size of 5 by 3 gives
    // {10,20,15,23}.
    RECT r = {x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}
void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
    // The rectangle is turned into a position and size.
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    // The top and left edges are one pixel shorter than the box, so the bottom and right edges own
    // the shared corners.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // The negative extents make these rectangles reach back one pixel from x+cx and y+cy. For x=0
    // and cx=10, the right edge runs from 10 back to 9.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}
BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
void CDC::DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
BOOL CDC::DrawFrameControl(LPRECT rect, UINT type, UINT state) {
    return ::DrawFrameControl(m_hDC, rect, type, state);
}
BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush) {
    return ::FillRgn(m_hDC, static_cast<HRGN>(rgn->GetSafeHandle()),
                     static_cast<HBRUSH>(brush->GetSafeHandle()));
}
BOOL CDC::FrameRgn(CRgn* rgn, CBrush* brush, int width, int height) {
    return ::FrameRgn(m_hDC, static_cast<HRGN>(rgn->GetSafeHandle()),
                      static_cast<HBRUSH>(brush->GetSafeHandle()), width, height);
}
BOOL CDC::PaintRgn(CRgn* rgn) { return ::PaintRgn(m_hDC, static_cast<HRGN>(rgn->GetSafeHandle())); }
BOOL CDC::InvertRgn(CRgn* rgn) { return ::InvertRgn(m_hDC, static_cast<HRGN>(rgn->GetSafeHandle())); }
// The mesh points to GRADIENT_RECT or GRADIENT_TRIANGLE items, matching the mode.
BOOL CDC::GradientFill(TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount,
                       DWORD mode) {
    return ::GradientFill(m_hDC, vertices, vertexCount, mesh, meshCount, mode);
}

// ---- pictures --------------------------------------------------------------------------------

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
    // The source may be null through GetSafeHdc, which suits raster ops that use no source, such
    // as PATCOPY.
    return ::BitBlt(m_hDC, x, y, width, height, src->GetSafeHdc(), xSrc, ySrc, rop);
}
BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                     int srcWidth, int srcHeight, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, src->GetSafeHdc(), xSrc, ySrc, srcWidth,
                        srcHeight, rop);
}
BOOL CDC::TransparentBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                         int srcWidth, int srcHeight, UINT transparent) {
    // Pixels of the transparent colour in the source are left undrawn.
    return ::TransparentBlt(m_hDC, x, y, width, height, src->GetSafeHdc(), xSrc, ySrc, srcWidth,
                            srcHeight, transparent);
}
BOOL CDC::AlphaBlend(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc,
                     int srcWidth, int srcHeight, BLENDFUNCTION blend) {
    return ::AlphaBlend(m_hDC, x, y, width, height, src->GetSafeHdc(), xSrc, ySrc, srcWidth,
                        srcHeight, blend);
}
BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    return ::PatBlt(m_hDC, x, y, width, height, rop);
}
BOOL CDC::DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
BOOL CDC::DrawIcon(POINT p, HICON icon) { return DrawIcon(p.x, p.y, icon); }
BOOL CDC::DrawState(CPoint point, CSize size, HICON icon, UINT flags, HBRUSH brush) {
    // DST_ICON is added here, so callers pass only state flags such as DSS_DISABLED. The brush is
    // used only by DSS_MONO.
    return ::DrawStateA(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, point.x,
                        point.y, size.cx, size.cy, flags | DST_ICON);
}
BOOL CDC::DrawState(CPoint point, CSize size, HBITMAP bitmap, UINT flags, HBRUSH brush) {
    return ::DrawStateA(m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, point.x,
                        point.y, size.cx, size.cy, flags | DST_BITMAP);
}

// ---- text ---------------------------------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }
// The explicit length is passed, so the string need not be searched for its end.
BOOL CDC::TextOut(int x, int y, const CString& text) {
    return TextOut(x, y, text, text.GetLength());
}
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                     LPINT widths) {
    return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, widths);
}
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT widths) {
    // Here the CString's length becomes the count.
    return ExtTextOut(x, y, options, rect, text, static_cast<UINT>(text.GetLength()), widths);
}
int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format) {
    // A count of -1 makes DrawTextA measure a null-terminated string. Returns the text height.
    return ::DrawTextA(m_hDC, text, count, rect, format);
}
int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
    return DrawText(text, text.GetLength(), rect, format);
}
CSize CDC::GetTextExtent(LPCSTR text, int count) const {
    SIZE s{};
    ::GetTextExtentPoint32A(m_hAttribDC, text, count, &s);
    return s;
}
CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
CSize CDC::GetOutputTextExtent(const CString& text) const {
    SIZE s{};
    ::GetTextExtentPoint32A(m_hDC, text, text.GetLength(), &s);
    return s;
}
BOOL CDC::GetTextMetrics(LPTEXTMETRICA metrics) const {
    return ::GetTextMetricsA(m_hAttribDC, metrics);
}
BOOL CDC::GetOutputTextMetrics(LPTEXTMETRICA metrics) const {
    return ::GetTextMetricsA(m_hDC, metrics);
}
int CDC::GetTextFace(int count, LPSTR face) const { return ::GetTextFaceA(m_hDC, count, face); }
int CDC::GetTextFace(CString& face) const {
    // The buffer is zeroed and sized to LF_FACESIZE, so the face name always ends in a terminator.
    char buffer[LF_FACESIZE] = {};
    // n is the count that GetTextFaceA reports, returned to the caller.
    int n = ::GetTextFaceA(m_hDC, LF_FACESIZE, buffer);
    face = buffer;
    return n;
}

// ---- window DCs --------------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd) : m_ps{}, m_hWnd(wnd->GetSafeHwnd()) {
    // A failed BeginPaint throws, so a constructed CPaintDC always holds a DC.
    if (!Attach(::BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}
CPaintDC::~CPaintDC() {
    // The DC is detached before EndPaint, so the map never points at a DC that has already been
    // handed back; EndPaint gets the same PAINTSTRUCT.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd->GetSafeHwnd()) {
    // The client-area DC comes from GetDC; failure throws.
    if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}
// Detach returns the handle and drops the map entry, and ReleaseDC then gives the DC back.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd->GetSafeHwnd()) {
    // GetWindowDC covers the whole window, including its non-client area.
    if (!Attach(::GetWindowDC(m_hWnd))) AfxThrowResourceException();
}
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
