// Tells a call whose far end has fallen silent from one that is only quiet
// or on hold. Anything heard from the far end keeps the call alive; while
// nothing is expected of it (it holds the call) the clock does not run.
#pragma once

#include <cstdint>

namespace sipua {

class MediaWatch {
public:
    // timeoutMs 0: never silent.
    explicit MediaWatch(uint32_t timeoutMs) : timeoutMs_(timeoutMs) {}

    uint32_t TimeoutMs() const { return timeoutMs_; }
    // How often to look: often enough that the end comes close to the time-out.
    uint32_t IntervalMs() const;

    // From the moment the call is established.
    void Start(uint64_t nowMs, uint32_t packets);
    // One look. packets: what the stream has received so far; heard: another
    // sign of the far end since the last look (an RTCP report); expecting:
    // the far end is meant to send. True once it has been silent too long.
    bool Silent(uint64_t nowMs, uint32_t packets, bool heard, bool expecting);

private:
    uint32_t timeoutMs_;
    uint32_t packets_ = 0;
    uint64_t since_ = 0;
};

}  // namespace sipua
