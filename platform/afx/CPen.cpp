/*
 * Creates pens and attaches them to the CGdiObject base. The constructors that take a style and
 * width throw a resource exception when creation fails, while the CreatePen methods report failure
 * as FALSE.
 */
#include <afx/CPen.h>

#include <afx/CException.h>

IMPLEMENT_DYNAMIC(CPen, CGdiObject)

CPen::CPen(int style, int width, COLORREF color) {
    if (!CreatePen(style, width, color)) AfxThrowResourceException();
}

CPen::CPen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles) {
    if (!CreatePen(style, width, brush, styleCount, styles)) AfxThrowResourceException();
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
}

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount,
                     const DWORD* styles) {
    // The extended form passes a brush and an optional array of dash lengths to ExtCreatePen.
    return Attach(::ExtCreatePen(static_cast<DWORD>(style), static_cast<DWORD>(width), brush,
                                 static_cast<DWORD>(styleCount), styles));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN logPen) { return Attach(::CreatePenIndirect(logPen)); }
