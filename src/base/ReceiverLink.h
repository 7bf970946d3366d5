// How work on other threads reaches the object it reports to. The receiver
// owns its link, and the link ends with it; a sender keeps a Handle taken
// from the link and posts through it. A posted call runs on the
// user-interface thread with the receiver only if by then the link still
// lives and the handle's round has not been ended: a sender ends a round
// when what it posted so far has become stale (a stop, a new connection).
#pragma once

#include <afx/CUiQueue.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

template <class Receiver>
class ReceiverLink {
    struct State {
        explicit State(Receiver* r) : receiver(r) {}
        std::mutex lock;
        Receiver* receiver;
    };
    struct Round {
        std::atomic<bool> ended{false};
    };

public:
    explicit ReceiverLink(Receiver* receiver) : m_state(std::make_shared<State>(receiver)) {}
    // Nothing posted reaches the receiver from now on.
    ~ReceiverLink() {
        std::lock_guard<std::mutex> hold(m_state->lock);
        m_state->receiver = nullptr;
    }
    ReceiverLink(const ReceiverLink&) = delete;
    ReceiverLink& operator=(const ReceiverLink&) = delete;

    class Handle {
    public:
        // Links nothing: every call is dropped.
        Handle() = default;
        // Any thread: the call runs on the user-interface thread with the
        // receiver, unless the link or this round has ended by then. FALSE
        // when the queue does not run.
        BOOL Post(std::function<void(Receiver&)> call) const {
            std::shared_ptr<State> state = m_state;
            std::shared_ptr<Round> round = m_round;
            return AfxRunOnUiThread([state, round, call] {
                if (state == nullptr || round->ended) return;
                Receiver* receiver;
                {
                    std::lock_guard<std::mutex> hold(state->lock);
                    receiver = state->receiver;
                }
                // On the user-interface thread, where the receiver goes: it
                // cannot go while the call runs.
                if (receiver != nullptr) call(*receiver);
            });
        }
        // What this handle posted so far is dropped; copies taken before keep
        // the ended round, so theirs is dropped too.
        void EndRound() {
            m_round->ended = true;
            m_round = std::make_shared<Round>();
        }

    private:
        friend class ReceiverLink;
        explicit Handle(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        std::shared_ptr<State> m_state;
        std::shared_ptr<Round> m_round = std::make_shared<Round>();
    };

    // A new handle, in a round of its own.
    Handle GetHandle() const { return Handle(m_state); }

private:
    std::shared_ptr<State> m_state;
};
