// The tray icon's blinking while an incoming call waits: a thread of its own
// that shows no icon and the host's icon by turns, 700 ms each. It shares
// only the flashing flag and the icon a blink ends on, keeps its own copy of
// the icon record, and ends when asked, so the host can join it before
// removing the icon. The thread runs only while the flag is set: an idle
// thread costs a megabyte of written memory under Wine, and a call rings
// seldom.
#pragma once

#include "base/OwnedThread.h"
#include "base/OwnedThreads.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <mutex>

class TrayFlasher {
public:
    using Notify = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAA);
    // notify: what changes the icon (the shell's, or a test's recorder).
    explicit TrayFlasher(Notify notify = &::Shell_NotifyIconA) : m_notify(notify) {}
    ~TrayFlasher() { Stop(); }
    TrayFlasher(const TrayFlasher&) = delete;
    TrayFlasher& operator=(const TrayFlasher&) = delete;

    // The record's window and id name the icon; a blink ends on onlineIcon
    // until SetRestIcon says otherwise. From here on the flag blinks the
    // icon. A second start is ignored.
    void Start(const NOTIFYICONDATAA& record, HICON onlineIcon);
    // The icon the host shows now: a blink under way ends on it, so a logout
    // during a ringing call is not undone by the next blink.
    void SetRestIcon(HICON icon) { m_restIcon.store(icon); }
    // Ends the blinking and waits for its thread; a blink under way is cut
    // short but still ends on the host's icon. The flag blinks nothing more
    // until the next Start.
    void Stop();
    bool IsStarted() const { return m_started; }

    // The owner's thread. Set: the blinking starts; cleared: it ends with
    // the blink under way.
    void SetFlashing(bool on);
    bool IsFlashing() const { return m_flashing.load(); }
    // Blinks shown so far (each one off and on again).
    long Blinks() const { return m_blinks.load(); }
    // The blinking thread runs (or is on its way out).
    bool HoldsThread() const { return m_thread.IsRunning(); }

private:
    // The thread itself: blinks while the flag is set, until Stop.
    void TrayFlashThread(NOTIFYICONDATAA record, HANDLE stop);

    Notify m_notify;
    NOTIFYICONDATAA m_record{};
    bool m_started = false;
    std::atomic<HICON> m_restIcon{nullptr};
    std::atomic<bool> m_flashing{false};
    std::atomic<long> m_blinks{0};
    // Guards the flag's last look by the thread against a new start.
    std::mutex m_lock;
    bool m_blinking = false;  // a thread blinks, or will look at the flag again
    // Runs that found the flag cleared, on their way out.
    OwnedThreads m_ending;
    OwnedThread m_thread;
};
