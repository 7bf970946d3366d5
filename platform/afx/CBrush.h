/*
 * This class wraps an HBRUSH. Its constructors create solid, hatched or pattern brushes at once,
 * and the default constructor leaves the wrapper empty until a Create call succeeds.
 */
#pragma once

#include <afx/CGdiObject.h>

class CBitmap;

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF color);
    CBrush(int hatchIndex, COLORREF color);
    explicit CBrush(CBitmap* bitmap);

    /* This finds, or wraps, the CBrush for a raw handle through the base's handle map. */
    static CBrush* FromHandle(HBRUSH h) { return FromHandleAs<CBrush>(h); }
    operator HBRUSH() const { return static_cast<HBRUSH>(GetSafeHandle()); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int index, COLORREF color);
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* logBrush);
    BOOL CreateSysColorBrush(int index);
    int GetLogBrush(LOGBRUSH* logBrush) const { return GetObject(sizeof(LOGBRUSH), logBrush); }
};
