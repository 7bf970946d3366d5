// Pictures loaded by path, kept in the order they were added; the list owns
// them.
#pragma once

#include "Dravo.Drawing/DRBitmap.h"

#include <afx/CString.h>

#include <memory>
#include <vector>

namespace Dravo {
namespace Drawing {

class DRBitmapList {
public:
    DRBitmapList() = default;
    virtual ~DRBitmapList() = default;
    DRBitmapList(const DRBitmapList&) = delete;
    DRBitmapList& operator=(const DRBitmapList&) = delete;

    void Add(const CString& path);
    void Clear() { m_bitmaps.clear(); }
    int GetCount() const { return static_cast<int>(m_bitmaps.size()); }
    // Null outside the list.
    DRBitmap* GetAt(int index) const;

private:
    std::vector<std::unique_ptr<DRBitmap>> m_bitmaps;
};

}  // namespace Drawing
}  // namespace Dravo
