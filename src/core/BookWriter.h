// The book writes the user-interface thread hands over (call records and
// their lengths, the editor's saves, clearing the history or the messages).
// Another program or thread may hold the book's lock for longer than the busy
// time-out: such a write would hold the windows that long and then be lost.
// Here the writes run on one thread, in the order given, each against the
// file named when it was handed over, and a write that meets a lock waits for
// it to go, however long that takes. What a write hands back runs on the
// user-interface thread for the window named with it, while that window lives.
// The thread ends once the queue runs dry and the next write starts another:
// an idle thread costs a megabyte of written memory under Wine, and a book
// may see no write for hours.
#pragma once

#include "base/OwnedThread.h"
#include "base/OwnedThreads.h"

#include <afx/CString.h>
#include <afx/CWndLife.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class ContactDatabase;

class BookWriter {
public:
    // Runs on the user-interface thread.
    using Effect = std::function<void()>;
    // Runs on the writer's thread, with the book of the file named at Post.
    using Write = std::function<Effect(ContactDatabase& book)>;

    BookWriter() = default;
    // The write under way stops waiting for a lock; the writes still queued
    // get one try each, so a free book takes them and a locked one costs no
    // wait at the program's end.
    ~BookWriter();
    BookWriter(const BookWriter&) = delete;
    BookWriter& operator=(const BookWriter&) = delete;

    // User-interface thread only. The effect is dropped when the window of
    // life is gone by then (a default life: there is none to run).
    void Post(const CString& path, Write write, const CWndLife& life);
    // Writes handed over that have not finished (any thread).
    bool Busy() const { return m_unfinished.load() > 0; }
    // Runs on the user-interface thread after every write, while the window
    // lives: the window showing what the writes change reads again.
    void SetWrittenListener(const CWnd* window, std::function<void()> listener);

private:
    struct Job {
        CString path;
        Write write;
        CWndLife life;
    };
    struct Shared {
        std::mutex mutex;
        std::deque<Job> queue;
        // A thread takes the queue; it clears this when it finds the queue
        // empty and ends.
        bool working = false;
        CWndLife listenerLife;
        std::function<void()> listener;
    };
    static void Run(Shared& shared, std::atomic<int>& unfinished, ThreadStopper& stop);

    Shared m_shared;
    std::atomic<int> m_unfinished{0};
    // Runs that ran dry on their way out; their end is waited for after the
    // run under way's, and before the queue goes.
    OwnedThreads m_ending;
    // Last: it ends, and its thread with it, before the queue goes.
    OwnedThread m_thread;
};
