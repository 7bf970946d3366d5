// Driving the controls as a user would: posted mouse and key messages through
// the framework's own pump, states read back through the probe and pixels.
#pragma once

#include <afx/afxwin.h>

#include "../support/MessagePump.h"
#include "../support/Presses.h"
#include "../support/TestFiles.h"
#include "../support/WindowPicture.h"

#include <functional>
#include <string>
#include <vector>

// Clicks and double-clicks are posted whole (Presses.h): controls that track
// the mouse in a loop of their own take the release from the queue.
// A posted mouse message at a client point, then the pump; a left press is
// a press of its own.
void PostMouse(HWND hWnd, UINT message, int x, int y, WPARAM keys = 0);
void PostKey(HWND hWnd, UINT vk);
// The window's probe snapshot (JSON, UTF-8).
std::string ProbeOf(HWND hWnd);
// The program folder the tests run in: a copy of the built default skin
// under a temporary folder, made the current folder at start.
const std::string& ProgramFolder();
// A GBK text from UTF-8 source text (literals already are GBK).
std::string Utf8(const std::string& gbk);

// A visible top-level window that holds the controls under test and keeps
// the private messages its children post to it.
class TestHost : public CWnd {
public:
    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    explicit TestHost(int width = 420, int height = 320);
    ~TestHost() override;
    // Messages at or above WM_USER, in the order they came.
    std::vector<Received> received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The bytes of an icon file (32-bit, opaque) of one colour.
std::string SolidIconFile(int size, COLORREF colour);
