#include "BalanceQuery.h"

#include <utility>

namespace sipua {

BalanceQuery::BalanceQuery(Send send, uint32_t waitMs) : send_(std::move(send)), waitMs_(waitMs) {
    tmr_init(&wait_);
}

BalanceQuery::~BalanceQuery() { tmr_cancel(&wait_); }

void BalanceQuery::Ask() {
    if (underWay_) {
        // The answer under way may predate what made this ask (a charged
        // call's end): one more question once it is in.
        again_ = true;
        return;
    }
    if (!send_()) return;
    underWay_ = true;
    tmr_start(&wait_, waitMs_, &BalanceQuery::OnWaitOver, this);
}

void BalanceQuery::Answered() {
    if (!underWay_) return;  // unasked, or an answer to one given up
    Ended();
}

void BalanceQuery::OnWaitOver(void* arg) { static_cast<BalanceQuery*>(arg)->Ended(); }

void BalanceQuery::Ended() {
    tmr_cancel(&wait_);
    underWay_ = false;
    if (!again_) return;
    again_ = false;
    Ask();
}

}  // namespace sipua
