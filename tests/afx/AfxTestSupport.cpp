/*
 * Sets the framework up once for the whole run through a global test environment registered at
 * static initialisation, keeps the one test application object, and gives helpers that post a
 * centred click or a key press to a window and read its text back.
 */
#include "AfxTestSupport.h"

#include <gtest/gtest.h>

namespace {
CTestApp g_testApp;

class AfxEnvironment : public testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(),
                               SW_SHOWNORMAL));
        AfxEnableControlContainer();
        AfxInitRichEdit2();
    }
    void TearDown() override { AfxWinTerm(); }
};

testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new AfxEnvironment);
}  // namespace

CTestApp& TestApp() { return g_testApp; }

void PostClick(HWND hWnd) {
    RECT rect;
    ::GetClientRect(hWnd, &rect);
    // Client coordinates put the click at the centre, for example (150, 10) for a 300 by 20 client
    // area.
    QueueClick(hWnd, POINT{(rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2});
}

void PostKey(HWND hWnd, UINT vk) {
    // The key-down lParam carries a repeat count of 1 and the scan code in bits 16 to 23; the
    // key-up adds bit 30 (key was down) and bit 31 (being released).
    UINT scan = ::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    ::PostMessageA(hWnd, WM_KEYDOWN, vk, 1 | (scan << 16));
    ::PostMessageA(hWnd, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
}

std::string TextOf(HWND hWnd) {
    char text[512] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}
