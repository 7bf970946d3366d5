// The balance questions of one account: one on the wire at a time. An ask
// while one is under way sends nothing then; the account is asked once more
// when that one has been answered (or given up), so what is shown at last
// is never older than the last ask. Lives on the stack thread.
#pragma once

#include <cstdint>
#include <functional>

#include <re/re.h>

namespace sipua {

class BalanceQuery {
public:
    // Sends the question; false when it could not go out.
    using Send = std::function<bool()>;

    // An answer that has not come within waitMs is given up.
    BalanceQuery(Send send, uint32_t waitMs);
    ~BalanceQuery();
    BalanceQuery(const BalanceQuery&) = delete;
    BalanceQuery& operator=(const BalanceQuery&) = delete;

    void Ask();
    // The service's balance text for this account has come.
    void Answered();
    bool UnderWay() const { return underWay_; }

private:
    static void OnWaitOver(void* arg);
    void Ended();

    Send send_;
    uint32_t waitMs_;
    struct tmr wait_;
    bool underWay_ = false;
    bool again_ = false;
};

}  // namespace sipua
