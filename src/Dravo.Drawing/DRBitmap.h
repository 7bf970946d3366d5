// A picture loaded from a file: a GDI bitmap for ".bmp" paths (drawn 1:1),
// a GDI+ image for everything else (drawn scaled, with alpha).
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"

#include <afx/CBitmap.h>
#include <afx/CDC.h>
#include <afx/CString.h>

#include <functional>

namespace Dravo {
namespace Drawing {

class DRBitmap : public CBitmap {
public:
    DRBitmap() = default;
    explicit DRBitmap(const CString& path);
    ~DRBitmap() override;

    // Replaces whatever the object held: the old picture is released first.
    void Load(const CString& path);
    // The same, but a GDI+ picture comes from `decoded`, which may hand out
    // one already held elsewhere.
    using PictureSource = std::function<SharedGdiplusImage(const CString& path)>;
    void Load(const CString& path, const PictureSource& decoded);
    // A GDI+ picture scaled into the rectangle; a GDI bitmap copied 1:1 from
    // its top-left corner, the rectangle's size.
    void Draw(CDC* dc, const CRect& destination);
    // The same, but a GDI bitmap is stretched whole into the rectangle.
    void DrawStretch(CDC* dc, const CRect& destination);

    bool IsGdiplus() const { return m_isGdiplus != FALSE; }
    Gdiplus::Image* Image() const { return m_image.get(); }
    // True when there is something to draw.
    bool IsLoaded() const;

    int m_width = 0;   // GDI bitmaps only
    int m_height = 0;  // GDI bitmaps only

private:
    void Reset();
    void DrawGdiplus(CDC* dc, const CRect& destination);
    // Copies the picture at its size, or stretched to the rectangle.
    void Blit(CDC* dc, const CRect& destination, bool stretch);

    BOOL m_isGdiplus = FALSE;
    SharedGdiplusImage m_image;
};

}  // namespace Drawing
}  // namespace Dravo
