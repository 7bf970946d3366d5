// An off-screen DC standing in for a target during one paint: drawing in the
// target's logical coordinates lands in a bitmap that is copied onto the
// target when the object goes. A printer target is drawn on directly.
#pragma once

#include <afx/CBitmap.h>
#include <afx/CDC.h>
#include <afx/CRect.h>

class CKMemDC : public CDC {
public:
    // rect: the part of the target to stand in for, its clip box when null.
    // copyFirst: start from the target's pixels instead of its background.
    explicit CKMemDC(CDC* target, const CRect* rect = nullptr, bool copyFirst = false);
    ~CKMemDC() override;
    CKMemDC(const CKMemDC&) = delete;
    CKMemDC& operator=(const CKMemDC&) = delete;

private:
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_target;
    CRect m_rect;
    BOOL m_memory = TRUE;
};
