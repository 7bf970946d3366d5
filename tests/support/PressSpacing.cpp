#include "PressSpacing.h"

#include <cstdlib>

DWORD PressSpacing::WaitBefore(POINT screen, DWORD now) const {
    if (!any_ || second_) return 0;
    // The same test as the system's and the framework's: both halves of the
    // double-click rectangle around the last press.
    const int width = ::GetSystemMetrics(SM_CXDOUBLECLK);
    const int height = ::GetSystemMetrics(SM_CYDOUBLECLK);
    if (2 * std::abs(screen.x - at_.x) > width || 2 * std::abs(screen.y - at_.y) > height) return 0;
    // A press is the second of a double-click up to the double-click time
    // after the first, that time included; the first may be counted from a
    // little after `now`.
    const LONG since = static_cast<LONG>(now - time_);
    const LONG limit = static_cast<LONG>(::GetDoubleClickTime());
    return since > limit ? 0 : static_cast<DWORD>(limit - since + 1);
}

void PressSpacing::Made(POINT screen, DWORD now, bool second) {
    any_ = true;
    second_ = second;
    at_ = screen;
    time_ = now;
}
