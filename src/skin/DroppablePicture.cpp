/*
 * Keeps a skin picture's file path and loads the picture lazily on get, again after each Load or
 * Drop.
 */
#include "skin/DroppablePicture.h"

namespace Kestrin {
namespace UI {

void DroppablePicture::Load(const CString& path) {
    path_ = path;
    picture_.reset();
}

Gdiplus::Image* DroppablePicture::get() {
    if (picture_ == nullptr && !path_.IsEmpty()) LoadSkinPicture(path_, picture_);
    return picture_.get();
}

}  // namespace UI
}  // namespace Kestrin
