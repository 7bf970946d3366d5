// A skin picture of a window that spends most of a session hidden (the login
// windows once logged in): the picture is taken at the window's first draw,
// dropped when the window is hidden, and taken again from the same file at
// the next draw, so the window comes back exactly as it was.
#pragma once

#include "skin/SkinPictures.h"

#include <afx/CString.h>

namespace Kestrin {
namespace UI {

class DroppablePicture {
public:
    // The file to draw from now on; taken at the next draw.
    void Load(const CString& path);
    // The picture let go; the path kept for the next draw.
    void Drop() { picture_.reset(); }
    // The picture to draw, taken when not held; null before a load.
    Gdiplus::Image* get();
    bool IsHeld() const { return picture_ != nullptr; }

private:
    CString path_;
    SharedGdiplusImage picture_;
};

}  // namespace UI
}  // namespace Kestrin
