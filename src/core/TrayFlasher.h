// The tray icon's blinking while an incoming call waits: a thread of its own
// that shows no icon and the host's icon by turns, 700 ms each. It shares
// only the flashing flag and the icon a blink ends on, keeps its own copy of
// the icon record, and ends when asked, so the host can join it before
// removing the icon.
#pragma once

#include "base/OwnedThread.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>

class TrayFlasher {
public:
    using Notify = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAA);
    // notify: what changes the icon (the shell's, or a test's recorder).
    explicit TrayFlasher(Notify notify = &::Shell_NotifyIconA) : m_notify(notify) {}
    ~TrayFlasher() { Stop(); }
    TrayFlasher(const TrayFlasher&) = delete;
    TrayFlasher& operator=(const TrayFlasher&) = delete;

    // The record's window and id name the icon; a blink ends on onlineIcon
    // until SetRestIcon says otherwise. A second start is ignored.
    void Start(const NOTIFYICONDATAA& record, HICON onlineIcon);
    // The icon the host shows now: a blink under way ends on it, so a logout
    // during a ringing call is not undone by the next blink.
    void SetRestIcon(HICON icon) { m_restIcon.store(icon); }
    // Ends the thread and waits for it; a blink under way is cut short but
    // still ends on the host's icon.
    void Stop();
    bool IsRunning() const { return m_thread.Started(); }

    void SetFlashing(bool on) { m_flashing.store(on); }
    bool IsFlashing() const { return m_flashing.load(); }
    // Blinks shown so far (each one off and on again).
    long Blinks() const { return m_blinks.load(); }

private:
    // The thread itself: blinks while the flag is set, until Stop.
    void TrayFlashThread(NOTIFYICONDATAA record, HANDLE stop);

    Notify m_notify;
    std::atomic<HICON> m_restIcon{nullptr};
    std::atomic<bool> m_flashing{false};
    std::atomic<long> m_blinks{0};
    OwnedThread m_thread;
};
