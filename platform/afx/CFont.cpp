/*
 * Creates fonts for the CFont wrapper. Every creation path ends in Attach, which takes the new
 * HFONT, records it in the GDI handle map and returns FALSE when creation failed or the wrapper
 * already holds a font. The point-size paths first convert tenths of a point into the logical
 * units of the target device.
 */
#include <afx/CFont.h>

#include <afx/CDC.h>

#include <cstdlib>

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

BOOL CFont::CreateFontIndirect(const LOGFONTA* logFont) {
    // A null handle from GDI makes Attach return FALSE.
    return Attach(::CreateFontIndirectA(logFont));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                       BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                       LPCSTR faceName) {
    return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline,
                                strikeOut, charSet, outPrecision, clipPrecision, quality,
                                pitchAndFamily, faceName));
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc) {
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = pointSize;
    lstrcpynA(lf.lfFaceName, faceName, LF_FACESIZE);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* logFont, CDC* dc) {
    // With no device given, the screen DC is borrowed here and released below, before the font is
    // made.
    HDC hdc = dc != nullptr ? dc->GetSafeHdc() : ::GetDC(nullptr);
    LOGFONTA lf = *logFont;
    // Tenths of a point to logical units of the device.
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(hdc, LOGPIXELSY), logFont->lfHeight, 720)};
    ::DPtoLP(hdc, &pt, 1);
    // The origin is mapped as well, so a mapping mode with a shifted origin cancels out and only
    // the distance counts.
    POINT origin = {0, 0};
    ::DPtoLP(hdc, &origin, 1);
    // A negative height asks GDI to match the character height rather than the cell height. In
    // MM_TEXT, 120 tenths at 96 pixels per inch gives 96*120/720 = 16, so -16.
    lf.lfHeight = -std::abs(pt.y - origin.y);
    if (dc == nullptr) ::ReleaseDC(nullptr, hdc);
    return CreateFontIndirect(&lf);
}
