/*
 * Producers append one event at a time under the mutex, and the consumer drains the whole deque at
 * once. TakeAll swaps the deque out under the lock, so the events can be handled afterwards
 * without holding it.
 */
#include "EventQueue.h"

#include <utility>

namespace sipua {

void EventQueue::Push(Event event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(event));
}

void EventQueue::PushText(int slot, std::string text,
                          std::shared_ptr<const RegistrationState> account) {
    Event e;
    e.slot = slot;
    e.text = std::move(text);
    e.account = std::move(account);
    Push(std::move(e));
}

std::deque<Event> EventQueue::TakeAll() {
    std::deque<Event> out;
    std::lock_guard<std::mutex> lock(mutex_);
    out.swap(events_);
    return out;
}

}  // namespace sipua
