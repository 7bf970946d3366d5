// The image button's off-screen DC: like CKMemDC without the mapping-mode
// copy and without a background fill.
#pragma once

#include <afx/CBitmap.h>
#include <afx/CDC.h>
#include <afx/CRect.h>

class CMemDCEx : public CDC {
public:
    // rect: the empty rectangle stands for the target's clip box.
    explicit CMemDCEx(CDC* target, CRect rect = CRect(0, 0, 0, 0), BOOL copyFirst = FALSE);
    ~CMemDCEx() override;
    CMemDCEx(const CMemDCEx&) = delete;
    CMemDCEx& operator=(const CMemDCEx&) = delete;

private:
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_target;
    CRect m_rect;
    BOOL m_memory = TRUE;
};
