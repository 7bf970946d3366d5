// A subscriber's story with calls in it: the dial pad, the pages and the
// incoming-call window found through the probe, the SIP stand-in's log and
// controls, and the call history as the account's file holds it.
#pragma once

#include "SubscriberStory.h"

#include "data/userPhoneRecord.h"

#include <vector>

class CallStory : public SubscriberStory {
protected:
    // The demo account logged in by hand; the main window, or null.
    HWND LogInToMain(ProgramRun& run, const char* account = kDemo, const char* password = kDemoPassword);

    // The first window under `window` (itself included) whose probe state
    // satisfies the test; null when there is none.
    static HWND ChildWhere(HWND window, const std::function<bool(const Json::Value& state)>& test);
    static HWND DialPad(HWND main);
    // A visible top-level window of the run offering an incoming call.
    static HWND IncomingWindow(const ProgramRun& run);

    // The run's host window, never shown: found among all of its windows.
    static HWND HostWindow(const ProgramRun& run);

    // A line of the dial pad's call panel ("stateLine", "nameLine", ...).
    static std::string PadLine(HWND pad, const char* line);
    // Waits until the pad's state line reads the text (GBK).
    static bool WaitPadState(HWND pad, const std::string& text, DWORD timeoutMs = 60000);
    // The hand on a key of the dial pad (CKeyBoard::Key), once it shows.
    bool ClickPadKey(HWND pad, int key);

    // The SIP stand-in's log records of a kind ("invite", "dtmf", ...).
    std::vector<Json::Value> SipLog(const std::string& kind) const;
    bool WaitSipLog(const std::string& kind, size_t count) const;
    // A call the stand-in places to the account; its id.
    std::string CallFrom(const std::string& caller, const std::string& to = kDemo) const;
    // The id of the stand-in's call with that other party, empty when none.
    std::string CallWith(const std::string& number) const;

    // What the display shows of a window: its dark pixels (digits on a light
    // ground), counted in a picture of the screen; -1 when none was taken.
    int DarkPixelsShown(HWND window);

    // The account's call history, read from a copy of its file.
    std::vector<userPhoneRecord> StoredCalls(const std::string& account = kDemo) const;
    size_t StoredContactCount(const std::string& account = kDemo) const;
};
