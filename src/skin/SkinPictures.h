// The skin's decoded pictures, shared by the windows that draw them: each
// file is decoded once while any window holds its picture, and freed when
// the last window lets it go (a hidden window that dropped it, a window
// destroyed, a skin switch that every window followed).
#pragma once

#include "Dravo.Drawing/GdiplusSession.h"

#include <afx/CString.h>

#include <map>
#include <mutex>
#include <string>

namespace Kestrin {
namespace UI {

class SkinPictures {
public:
    SkinPictures() = default;
    SkinPictures(const SkinPictures&) = delete;
    SkinPictures& operator=(const SkinPictures&) = delete;

    // The picture of the file: the one a window already holds, else a new
    // decode. A file that cannot be read gives a picture that draws nothing.
    SharedGdiplusImage Get(const CString& path);
    // A skin change: later Gets decode afresh (a skin installed again over
    // the same folder may have new files), while windows not yet reloaded
    // keep drawing what they hold.
    void Forget();

private:
    // Only references: a picture lives as long as a window draws it.
    std::map<std::string, std::weak_ptr<Gdiplus::Image>> pictures_;
    std::mutex lock_;
};

// The windows' loader of skin pictures: the slot takes the process's shared
// picture of the path, then lets its old one go.
void LoadSkinPicture(const CString& path, SharedGdiplusImage& slot);

}  // namespace UI
}  // namespace Kestrin

using Kestrin::UI::LoadSkinPicture;
