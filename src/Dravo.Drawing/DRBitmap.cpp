#include "Dravo.Drawing/DRBitmap.h"

#include <afx/HandleOwners.h>

namespace Dravo {
namespace Drawing {

DRBitmap::DRBitmap(const CString& path) { Load(path); }

DRBitmap::~DRBitmap() { Reset(); }

void DRBitmap::Reset() {
    DeleteObject();
    m_image.reset();
    m_isGdiplus = FALSE;
    m_width = 0;
    m_height = 0;
}

void DRBitmap::Load(const CString& path) {
    Load(path, [](const CString& file) { return SharedGdiplusImage(NewGdiplusImage(file)); });
}

void DRBitmap::Load(const CString& path, const PictureSource& decoded) {
    // A re-skin loads into the same objects: the picture held before must go,
    // or every skin change leaks a bitmap or an image.
    Reset();
    // Plain, case-sensitive substring tests, so "x.png.bmp" is a GDI+ picture
    // and so is "X.BMP".
    if (path.Find(".png") < 0 && path.Find(".bmp") >= 0) {
        HANDLE h = LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
        if (h != nullptr && Attach(h)) {
            BITMAP bm{};
            GetBitmap(&bm);
            m_width = bm.bmWidth;
            m_height = bm.bmHeight;
        }
        return;
    }
    m_isGdiplus = TRUE;
    m_image = decoded(path);
}

bool DRBitmap::IsLoaded() const {
    return m_isGdiplus ? IsImageLoaded(m_image.get()) : GetSafeHandle() != nullptr;
}

void DRBitmap::DrawGdiplus(CDC* dc, const CRect& destination) {
    if (!m_image) {
        return;
    }
    Gdiplus::Graphics graphics(dc->GetSafeHdc());
    graphics.DrawImage(m_image.get(), destination.left, destination.top, destination.Width(),
                       destination.Height());
}

void DRBitmap::Draw(CDC* dc, const CRect& destination) { Blit(dc, destination, false); }

void DRBitmap::DrawStretch(CDC* dc, const CRect& destination) { Blit(dc, destination, true); }

void DRBitmap::Blit(CDC* dc, const CRect& destination, bool stretch) {
    if (dc == nullptr) {
        return;
    }
    // A GDI+ picture is always scaled to the rectangle.
    if (m_isGdiplus) {
        DrawGdiplus(dc, destination);
        return;
    }
    if (GetSafeHandle() == nullptr) {
        return;
    }
    afx::MemoryDC memory(dc->GetSafeHdc());
    afx::ScopedSelect select(memory, GetSafeHandle());
    if (stretch) {
        ::StretchBlt(dc->GetSafeHdc(), destination.left, destination.top, destination.Width(),
                     destination.Height(), memory, 0, 0, m_width, m_height, SRCCOPY);
    } else {
        ::BitBlt(dc->GetSafeHdc(), destination.left, destination.top, destination.Width(),
                 destination.Height(), memory, 0, 0, SRCCOPY);
    }
}

}  // namespace Drawing
}  // namespace Dravo
