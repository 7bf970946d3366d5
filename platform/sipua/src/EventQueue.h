// What the stack thread has to tell the program, kept until the program's
// thread calls linphone_core_iterate.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "RegistrationState.h"

namespace sipua {

struct Event {
    enum class Kind {
        Callback,    // call slot with text
        MissedCall,  // count a missed call, then slot 6 with the "You have missed" text
        CallLog,     // append a call record (callLog*), no callback
    };
    Kind kind = Kind::Callback;
    int slot = 0;
    std::string text;
    // A call record, for Kind::CallLog.
    int logDir = 0;
    int logStatus = 0;
    int logDuration = 0;
    // The configuration an account's report is about; dropped undelivered
    // once the program has removed it.
    std::shared_ptr<const RegistrationState> account;
};

class EventQueue {
public:
    void Push(Event event);
    void PushText(int slot, std::string text,
                  std::shared_ptr<const RegistrationState> account = nullptr);
    // Everything queued so far, oldest first; the queue is left empty.
    std::deque<Event> TakeAll();

private:
    std::mutex mutex_;
    std::deque<Event> events_;
};

}  // namespace sipua
