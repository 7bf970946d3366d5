// Driving the look's windows as a user would, shared by the look tests and
// the screenshot tool.
#include "LookTestSupport.h"

#include "../support/TestPaths.h"

// Posts mouse and key messages to a window and runs the pump after each, so handlers have run on
// return; it also reads window text and builds paths under the build folder.
void PostMouse(HWND hWnd, UINT message, int x, int y) {
    if (message == WM_LBUTTONDOWN) {
        PostPress(hWnd, POINT{x, y});
    } else {
        // A move while this window holds the capture carries MK_LBUTTON, as a drag would.
        const WPARAM keys = message == WM_MOUSEMOVE && ::GetCapture() == hWnd ? MK_LBUTTON : 0;
        ::PostMessageA(hWnd, message, keys, MAKELPARAM(x, y));
    }
    PumpPending();
}

void MoveTo(HWND hWnd, int x, int y) { PostMouse(hWnd, WM_MOUSEMOVE, x, y); }

void PostKey(HWND hWnd, UINT vk) {
    const UINT scan = ::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    ::PostMessageA(hWnd, WM_KEYDOWN, vk, 1 | (scan << 16));
    ::PostMessageA(hWnd, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
    PumpPending();
}

std::string TextOf(HWND hWnd) {
    char text[512] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

std::string DefaultSkinFolder() { return test_paths::BuildDir() + "dist\\Skins\\Default\\"; }

std::string ShotPath(const char* name) {
    const std::string dir = test_paths::BuildDir() + "look-shots\\";
    ::CreateDirectoryA(dir.c_str(), nullptr);
    return dir + name;
}
