// The test probe. A window of the framework answers a WM_COPYDATA query from
// another process with a JSON snapshot of itself and its controls: texts
// (GBK converted to UTF-8), visibility, rectangles, live timers and whatever
// each window publishes through CWnd::PublishProbeState.
//
// Query: WM_COPYDATA with dwData kQuery, wParam the asker's reply window and
// the query text in lpData ("snapshot"). The answer comes back as
// WM_COPYDATA with dwData kReply to the reply window, before the query's
// SendMessage returns; the query answers TRUE.
//
// A subscriber's program never answers: the probe is off until the program
// is started with the test switch (the environment variable
// VONARI_TEST_PROBE=1, read once by AfxWinInit), or a test turns it on.
#pragma once

#include <afx/AfxDefs.h>

#include <string>

class CWnd;

class CProbe {
public:
    static const ULONG_PTR kQuery = 0x56505251;  // "VPRQ"
    static const ULONG_PTR kReply = 0x56505252;  // "VPRR"

    // The environment variable that starts a program with the probe on.
    static constexpr const char* kTestSwitch = "VONARI_TEST_PROBE";

    // Off until switched on: by the test switch, or by a test itself.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // Switches the probe on when the process was started with
    // VONARI_TEST_PROBE=1; leaves it as it is otherwise. Read once per
    // process, by AfxWinInit.
    static void ApplyTestSwitch();

    static BOOL IsQuery(LPARAM copyData);
    static LRESULT Answer(CWnd* wnd, HWND replyTo, LPARAM copyData);
    // The snapshot of a window, as the probe answers it.
    static std::string Snapshot(HWND hWnd);
};
