// The tray icon's blinking while an incoming call waits: a thread of its own
// that shows no icon and the online icon by turns, 700 ms each. It shares
// only the flashing flag and keeps its own copy of the icon record, and it
// ends when asked, so the host can join it before removing the icon.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <thread>

class TrayFlasher {
public:
    TrayFlasher() = default;
    ~TrayFlasher() { Stop(); }
    TrayFlasher(const TrayFlasher&) = delete;
    TrayFlasher& operator=(const TrayFlasher&) = delete;

    // The record's window and id name the icon; onlineIcon is where a blink
    // ends. A second start is ignored.
    void Start(const NOTIFYICONDATAA& record, HICON onlineIcon);
    // Ends the thread and waits for it; a blink under way is cut short but
    // still ends on the online icon.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    void SetFlashing(bool on) { m_flashing.store(on); }
    bool IsFlashing() const { return m_flashing.load(); }
    // Blinks shown so far (each one off and on again).
    long Blinks() const { return m_blinks.load(); }

private:
    void Run(NOTIFYICONDATAA record, HICON onlineIcon);

    std::atomic<bool> m_flashing{false};
    std::atomic<long> m_blinks{0};
    HANDLE m_stop = nullptr;
    std::thread m_thread;
};
