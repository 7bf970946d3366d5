#include "skin/SkinPictures.h"

#include "skin/SkinManager.h"

namespace Kestrin {
namespace UI {

SharedGdiplusImage SkinPictures::Get(const CString& path) {
    const std::string key(static_cast<const char*>(path));
    std::lock_guard<std::mutex> hold(lock_);
    auto found = pictures_.find(key);
    if (found != pictures_.end()) {
        if (SharedGdiplusImage held = found->second.lock()) return held;
    }
    // A handful of files per skin: sweeping the gone ones here keeps the map
    // to the pictures alive.
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        it = it->second.expired() ? pictures_.erase(it) : std::next(it);
    }
    SharedGdiplusImage fresh = Dravo::Drawing::NewGdiplusImage(path);
    pictures_[key] = fresh;
    return fresh;
}

void SkinPictures::Forget() {
    std::lock_guard<std::mutex> hold(lock_);
    pictures_.clear();
}

void LoadSkinPicture(const CString& path, SharedGdiplusImage& slot) {
    slot = SkinManager::Instance()->Pictures.Get(path);
}

}  // namespace UI
}  // namespace Kestrin
