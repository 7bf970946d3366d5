// The controls' tests run as the program does: an application object of
// their own and the set-up every window suite shares, the skin manager
// reading the default skin from the current folder, here a copy made for the
// run.
#include "ControlsTestSupport.h"

#include "../support/SkinFolderCopy.h"
#include "../support/WindowSuiteEnvironment.h"

#include <afx/CProbe.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

// The single application object the tests run under, as in the program.
class ControlsApp : public CWinApp {
public:
    ControlsApp() : CWinApp("controls_tests") {}
};
ControlsApp g_app;

// Exists only between EnterProgram and LeaveProgram; ProgramFolder dereferences it without a
// check, so it may be called only during the run.
std::unique_ptr<SkinFolderCopy> g_programFolder;

class ControlsEnvironment : public WindowSuiteEnvironment {
protected:
    void EnterProgram() override {
        // A theme remembered by an earlier run would change what the skin
        // tests see: the copy starts without the settings beside the test.
        g_programFolder = std::make_unique<SkinFolderCopy>("vonari-controls");
        ASSERT_TRUE(g_programFolder->Ok());
    }
    void LeaveProgram() override { g_programFolder.reset(); }
};

// Registered during static initialisation, so it is in place before the tests start; Google Test
// takes ownership of the object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);

}  // namespace

const std::string& ProgramFolder() { return g_programFolder->Path(); }

// A left press goes through PostPress; every other message is posted with its point packed into
// lParam. The pump then runs so the message is handled before the call returns.
void PostMouse(HWND hWnd, UINT message, int x, int y, WPARAM keys) {
    if (message == WM_LBUTTONDOWN) {
        PostPress(hWnd, POINT{x, y}, keys);
    } else {
        ::PostMessageA(hWnd, message, keys, MAKELPARAM(x, y));
    }
    PumpPending();
}

void PostKey(HWND hWnd, UINT vk) {
    // lParam holds a repeat count of 1 and the scan code in bits 16 to 23; the key-up also sets
    // bits 30 and 31, key previously down and key being released.
    const UINT scan = ::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    ::PostMessageA(hWnd, WM_KEYDOWN, vk, 1 | (scan << 16));
    ::PostMessageA(hWnd, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
    PumpPending();
}

std::string ProbeOf(HWND hWnd) { return CProbe::Snapshot(hWnd); }

std::string Utf8(const std::string& gbk) { return CProbeWriter::ToUtf8(gbk.c_str()); }

TestHost::TestHost(int width, int height) {
    CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                    reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
             "controls host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 60, 60, width, height, nullptr,
             nullptr);
    PumpPending();
}

TestHost::~TestHost() { DestroyWindow(); }

LRESULT TestHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only application messages, WM_USER up to 0x7FFF, are recorded, so tests can check
    // notifications sent to the host; every message then gets the normal handling.
    if (message >= WM_USER && message < 0x8000) {
        received.push_back(Received{message, wParam, lParam});
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Builds an ICO file in memory: a 6-byte header, one 16-byte directory entry, then a DIB with a
// 32-bit colour part and a 1-bit mask.
std::string SolidIconFile(int size, COLORREF colour) {
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = size;
    bih.biHeight = size * 2;  // colour and mask
    bih.biPlanes = 1;
    bih.biBitCount = 32;
    std::string pixels;
    for (int i = 0; i < size * size; ++i) {
        pixels += static_cast<char>(GetBValue(colour));
        pixels += static_cast<char>(GetGValue(colour));
        pixels += static_cast<char>(GetRValue(colour));
        pixels += static_cast<char>(0xFF);
    }
    // Mask rows are padded to whole 32-bit words: size 16 gives 4 bytes per row and 64 mask bytes.
    const int maskStride = ((size + 31) / 32) * 4;
    const std::string mask(static_cast<size_t>(maskStride) * size, '\0');
    // For size 16: 40 header bytes, 1024 pixel bytes and 64 mask bytes make 1128.
    const DWORD bytes = static_cast<DWORD>(sizeof bih + pixels.size() + mask.size());
    std::string file;
    auto put16 = [&](int v) { file += static_cast<char>(v & 0xFF); file += static_cast<char>((v >> 8) & 0xFF); };
    auto put32 = [&](DWORD v) { put16(v & 0xFFFF); put16(v >> 16); };
    put16(0);
    put16(1);
    put16(1);
    file += static_cast<char>(size);
    file += static_cast<char>(size);
    file += static_cast<char>(0);
    file += static_cast<char>(0);
    put16(1);
    put16(32);
    put32(bytes);
    // The image data begins right after the header and the single entry, 22 bytes in.
    put32(6 + 16);
    file.append(reinterpret_cast<const char*>(&bih), sizeof bih);
    return file + pixels + mask;
}
