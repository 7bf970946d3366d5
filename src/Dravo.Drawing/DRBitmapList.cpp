/*
 * Owns the loaded pictures in the order they were added; a lookup by index returns null outside
 * the list.
 */
#include "Dravo.Drawing/DRBitmapList.h"

namespace Dravo {
namespace Drawing {

// The loading happens in DRBitmap's constructor.
void DRBitmapList::Add(const CString& path) { m_bitmaps.push_back(std::make_unique<DRBitmap>(path)); }

DRBitmap* DRBitmapList::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return m_bitmaps[static_cast<size_t>(index)].get();
}

}  // namespace Drawing
}  // namespace Dravo
