// The watchdog of the balance questions: each question gets its own five
// seconds (the warning comes on the sixth tick without an answer), counted
// from when it goes out.
//
// One question is out at a time, as the SIP library keeps it on the wire:
// a question asked while one is unanswered waits and goes out once that one
// is answered or given up, with its own count. The answer that comes meanwhile
// is the earlier question's, so it neither stops the later question's watch
// nor shortens it; the earlier question given up with a later one waiting
// gives way to it without a warning, since the later one asks the same.
//
// It only decides: the host sends, starts and stops its timer and warns.
// User-interface thread only.
#pragma once

class BalanceWatch {
public:
    static constexpr int kCount = 5;

    // What the host does next.
    enum class Step {
        None,    // nothing: the watch goes on, or there was nothing to watch
        Send,    // the question goes out now and the timer (re)starts
        Stop,    // answered: the timer stops
        GiveUp,  // no answer in time: the timer stops and the warning shows
    };

    // The subscriber (or a call's end, or the login) asks.
    Step Ask();
    // The library brought a balance text.
    Step OnAnswer();
    // The timer ticked.
    Step OnTick();
    // The account has ended: no question of it is watched any longer.
    void Forget();

    int Countdown() const { return m_countdown; }
    // A question is out and unanswered.
    bool Open() const { return m_open; }
    // A question waits for the open one to be settled.
    bool Waiting() const { return m_waiting; }

private:
    // The waiting question goes out in the place of the one settled.
    Step SendWaiting();

    int m_countdown = kCount;
    bool m_open = false;
    bool m_waiting = false;
};
