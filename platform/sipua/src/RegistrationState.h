// What a proxy configuration (read on any thread) and its account on the
// stack thread share.
#pragma once

#include <atomic>

namespace sipua {

struct RegistrationState {
    std::atomic<bool> registered{false};
    // Set when the program removes the configuration. Answers to its REGISTER
    // may still be on their way or queued; they no longer concern the program.
    std::atomic<bool> removed{false};

    bool Registered() const { return registered && !removed; }
};

}  // namespace sipua
