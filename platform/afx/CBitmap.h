/*
 * This class wraps an HBITMAP. Creation goes through the CGdiObject base's Attach, and GetBitmap
 * fills a BITMAP from the handle through GetObject.
 */
#pragma once

#include <afx/CGdiObject.h>
#include <afx/CSize.h>

class CDC;

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;

    /* This looks up, or wraps, the CBitmap for a raw handle through the base's handle map. */
    static CBitmap* FromHandle(HBITMAP h) { return FromHandleAs<CBitmap>(h); }
    /* The conversion goes through GetSafeHandle, so it can be used wherever an HBITMAP is
       expected. */
    operator HBITMAP() const { return static_cast<HBITMAP>(GetSafeHandle()); }
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCSTR name);
    BOOL LoadOEMBitmap(UINT id);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateBitmapIndirect(LPBITMAP bitmap);
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
    DWORD SetBitmapBits(DWORD count, const void* bits);
    DWORD GetBitmapBits(DWORD count, LPVOID bits) const;
    CSize GetBitmapDimension() const;
};
