// A font a window or control owns; the GDI font goes with the object.
#pragma once

#include <afx/CFont.h>

namespace Dravo {
namespace Drawing {

class DRFont : public CFont {
public:
    DRFont() = default;
    ~DRFont() override { DeleteObject(); }
};

}  // namespace Drawing
}  // namespace Dravo
