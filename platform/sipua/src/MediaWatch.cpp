#include "MediaWatch.h"

#include <algorithm>

namespace sipua {

uint32_t MediaWatch::IntervalMs() const {
    return std::clamp<uint32_t>(timeoutMs_ / 4, 100, 1000);
}

void MediaWatch::Start(uint64_t nowMs, uint32_t packets) {
    packets_ = packets;
    since_ = nowMs;
}

bool MediaWatch::Silent(uint64_t nowMs, uint32_t packets, bool heard, bool expecting) {
    if (timeoutMs_ == 0) return false;
    if (!expecting || heard || packets != packets_) {
        // A call taken off hold gets the whole time-out again.
        packets_ = packets;
        since_ = nowMs;
        return false;
    }
    return nowMs - since_ >= timeoutMs_;
}

}  // namespace sipua
