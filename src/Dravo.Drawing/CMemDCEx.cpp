/*
 * Double-buffers a paint like CKMemDC, but treats the rectangle as pixels and copies no mapping.
 * Without copyFirst, the bitmap starts with whatever a new bitmap holds. An empty rectangle means
 * the target's clip box, which is looked up only when the target is not a printer.
 */
#include "Dravo.Drawing/CMemDCEx.h"

CMemDCEx::CMemDCEx(CDC* target, CRect rect, BOOL copyFirst) : m_target(target) {
    ASSERT(target != nullptr);
    m_memory = ::GetDeviceCaps(target->GetSafeHdc(), TECHNOLOGY) != DT_RASPRINTER;
    if (!m_memory) {
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
        m_rect = rect;
        return;
    }
    CreateCompatibleDC(target);
    if (rect.IsRectNull()) {
        target->GetClipBox(&rect);
    }
    m_rect = rect;
    m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
    m_oldBitmap = SelectObject(&m_bitmap);
    SetWindowOrg(m_rect.left, m_rect.top);
    if (copyFirst) {
        BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), target, m_rect.left,
               m_rect.top, SRCCOPY);
    }
}

CMemDCEx::~CMemDCEx() {
    if (m_memory) {
        m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left,
                         m_rect.top, SRCCOPY);
        if (m_oldBitmap != nullptr) {
            SelectObject(m_oldBitmap);
        }
    } else {
        // The target's handles were only borrowed, so they are dropped rather than kept.
        m_hDC = m_hAttribDC = nullptr;
    }
}
