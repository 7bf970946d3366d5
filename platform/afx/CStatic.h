/*
 * Declares the static-control wrapper: creation with text, get and set pairs for bitmap, icon and
 * cursor images, a setter for an enhanced metafile, and an owner-draw hook reached through child
 * notification.
 */
#pragma once

#include <afx/CWnd.h>

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xffff);
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HCURSOR SetCursor(HCURSOR cursor);
    HCURSOR GetCursor() const;
    HENHMETAFILE SetEnhMetaFile(HENHMETAFILE metafile);

    // Owner-drawn statics (SS_OWNERDRAW) draw here.
    virtual void DrawItem(LPDRAWITEMSTRUCT dis);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
