/*
 * Declares a pen wrapper over CGdiObject, with throwing constructors, creators that return FALSE
 * on failure, a conversion to HPEN and a typed FromHandle lookup.
 */
#pragma once

#include <afx/CGdiObject.h>

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color);
    CPen(int style, int width, const LOGBRUSH* brush, int styleCount = 0,
         const DWORD* styles = nullptr);

    static CPen* FromHandle(HPEN h) { return FromHandleAs<CPen>(h); }
    operator HPEN() const { return static_cast<HPEN>(GetSafeHandle()); }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0,
                   const DWORD* styles = nullptr);
    BOOL CreatePenIndirect(LPLOGPEN logPen);
    /* Reads the pen's LOGPEN through GetObject and returns the byte count that GetObject reports. */
    int GetLogPen(LOGPEN* logPen) const { return GetObject(sizeof(LOGPEN), logPen); }
};
