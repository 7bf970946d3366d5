// What the skin registry calls on a window that follows skin changes. The
// windows implement it, so the skin layer needs nothing of theirs.
#pragma once

namespace Kestrin {
namespace UI {

class ISkinChangeListener {
public:
    // The current skin record changed: reload images and colours.
    virtual void OnSkinChanged() = 0;

protected:
    ~ISkinChangeListener() = default;
};

}  // namespace UI
}  // namespace Kestrin
