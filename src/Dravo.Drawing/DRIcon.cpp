/*
 * Loads an icon file into an owned handle and works out the size at which Draw will always paint
 * it.
 */
#include "Dravo.Drawing/DRIcon.h"

#include <afx/HandleOwners.h>

namespace Dravo {
namespace Drawing {

bool DRIcon::LoadFromFile(const char* path, int width, int height) {
    m_hIcon.reset(static_cast<HICON>(LoadImageA(nullptr, path, IMAGE_ICON, width, height, LR_LOADFROMFILE)));
    m_width = width;
    m_height = height;
    // A zero in either size asks for the icon's own size, and both numbers are then read from its
    // bitmaps. A failed load keeps the requested numbers.
    if (m_hIcon != nullptr && (width == 0 || height == 0)) {
        ICONINFO info{};
        if (GetIconInfo(m_hIcon.get(), &info)) {
            // GetIconInfo hands over copies of both bitmaps.
            const afx::GdiObject<HBITMAP> colour(info.hbmColor);
            const afx::GdiObject<HBITMAP> mask(info.hbmMask);
            BITMAP bm{};
            if (info.hbmColor != nullptr && GetObjectA(info.hbmColor, sizeof(bm), &bm)) {
                m_width = bm.bmWidth;
                m_height = bm.bmHeight;
            } else if (info.hbmMask != nullptr && GetObjectA(info.hbmMask, sizeof(bm), &bm)) {
                m_width = bm.bmWidth;
                // A monochrome icon has no colour bitmap, and its mask stacks the AND and XOR
                // halves, so a 32x64 mask means a 32x32 icon.
                m_height = bm.bmHeight / 2;
            }
        }
    }
    return m_hIcon != nullptr;
}

void DRIcon::Draw(CDC* dc, const int& x, const int& y, const int& /*w*/, const int& /*h*/) {
    if (dc == nullptr || m_hIcon == nullptr) {
        return;
    }
    DrawIconEx(dc->GetSafeHdc(), x, y, m_hIcon.get(), m_width, m_height, 0, nullptr, DI_NORMAL);
}

}  // namespace Drawing
}  // namespace Dravo
