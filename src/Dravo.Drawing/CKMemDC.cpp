/*
 * Double-buffers one paint. The constructor sizes a compatible bitmap to the chosen rectangle in
 * device pixels and copies the target's mapping mode and extents, so drawing in the target's
 * logical coordinates lands in the bitmap. It then starts the bitmap from the target's pixels or
 * from its background colour. The destructor copies the bitmap back to the same rectangle. A
 * printer target is drawn on directly through its own handles.
 */
#include "Dravo.Drawing/CKMemDC.h"

namespace {

bool IsPrinter(CDC* dc) { return ::GetDeviceCaps(dc->GetSafeHdc(), TECHNOLOGY) == DT_RASPRINTER; }

}  // namespace

CKMemDC::CKMemDC(CDC* target, const CRect* rect, bool copyFirst) : m_target(target) {
    ASSERT(target != nullptr);
    m_memory = !IsPrinter(target);
    if (rect == nullptr) {
        target->GetClipBox(&m_rect);
    } else {
        m_rect = *rect;
    }
    if (!m_memory) {
        // Print straight onto the target; its handles are only borrowed.
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
        return;
    }
    CreateCompatibleDC(target);
    // The bitmap is sized in device pixels, because under a scaled mapping mode the logical size
    // of the rectangle is not its pixel size.
    target->LPtoDP(&m_rect);
    m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
    m_oldBitmap = SelectObject(&m_bitmap);
    SetMapMode(target->GetMapMode());
    SIZE extent{};
    ::GetWindowExtEx(target->GetSafeHdc(), &extent);
    SetWindowExt(extent.cx, extent.cy);
    ::GetViewportExtEx(target->GetSafeHdc(), &extent);
    SetViewportExt(extent.cx, extent.cy);
    target->DPtoLP(&m_rect);
    // With the window origin at the rectangle's corner, a clip box starting at (100,50) puts
    // logical (100,50) on bitmap pixel (0,0).
    SetWindowOrg(m_rect.left, m_rect.top);
    if (copyFirst) {
        BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), target, m_rect.left,
               m_rect.top, SRCCOPY);
    } else {
        FillSolidRect(&m_rect, target->GetBkColor());
    }
}

CKMemDC::~CKMemDC() {
    // The blit runs while the bitmap is still selected, so its pixels reach the target before the
    // old bitmap goes back.
    if (m_memory) {
        m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left,
                         m_rect.top, SRCCOPY);
        if (m_oldBitmap != nullptr) {
            SelectObject(m_oldBitmap);
        }
    } else {
        m_hDC = m_hAttribDC = nullptr;
    }
}
