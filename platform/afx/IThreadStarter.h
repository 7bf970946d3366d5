// The thread seam: every thread the program's own workers run on is started
// through it, so a test can see what the program does when the system has
// no thread to give.
#pragma once

#include <afx/CSeam.h>

#include <functional>
#include <thread>

class IThreadStarter {
public:
    virtual ~IThreadStarter() = default;
    // Starts the body on a new thread held by `thread`; false, `thread`
    // left alone, when the system could not start one.
    virtual bool Start(std::thread& thread, std::function<void()> body) = 0;

    static IThreadStarter& System();
};

inline bool AfxStartThread(std::thread& thread, std::function<void()> body) {
    return CSeam<IThreadStarter>::Get().Start(thread, std::move(body));
}
