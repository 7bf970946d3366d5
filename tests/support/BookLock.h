// For tests of the book's writes while another program holds its lock: the
// lock itself (another connection's open write transaction), and a watch of
// how long a window's messages wait for the user-interface thread meanwhile.
#pragma once

#include "core/SqliteConnection.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>

// Writers of the file wait while it lives; readers go on.
class BookLock {
public:
    explicit BookLock(const CString& path) {
        held_ = db_.Open(path, SQLITE_OPEN_READWRITE) && db_.Exec("BEGIN IMMEDIATE");
    }
    ~BookLock() { Release(); }
    bool Held() const { return held_; }
    void Release() {
        if (held_) db_.Exec("ROLLBACK");
        held_ = false;
        db_.Close();
    }

private:
    SqliteConnection db_;
    bool held_ = false;
};

// From another thread, a message sent to the window now and then, answered
// only when its thread takes its messages: the longest answer is the longest
// the window did not answer the user.
class AnswerWatch {
public:
    explicit AnswerWatch(HWND window) : window_(window), thread_([this] { Watch(); }) {}
    ~AnswerWatch() {
        ::SetEvent(stop_);
        thread_.join();
        ::CloseHandle(stop_);
    }
    DWORD LongestMs() const { return longest_.load(); }

private:
    void Watch() {
        // The pause between two messages only spaces them out.
        while (::WaitForSingleObject(stop_, 20) == WAIT_TIMEOUT) {
            const DWORD sent = ::GetTickCount();
            DWORD_PTR result = 0;
            ::SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
            const DWORD took = ::GetTickCount() - sent;
            DWORD seen = longest_.load();
            while (took > seen && !longest_.compare_exchange_weak(seen, took)) {
            }
        }
    }

    HWND window_;
    HANDLE stop_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> longest_{0};
    std::thread thread_;
};
