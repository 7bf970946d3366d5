#include <gtest/gtest.h>

#include <windows.h>

#include <mutex>
#include <vector>

#include "core/TrayFlasher.h"

namespace {

// The icons the blinker set, in order, instead of the shell's tray.
std::mutex g_lock;
std::vector<HICON> g_icons;

BOOL WINAPI RecordIcon(DWORD, PNOTIFYICONDATAA record) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_icons.push_back(record->hIcon);
    return TRUE;
}

std::vector<HICON> Icons() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_icons;
}

// Stand-ins for the two icons: the blinker only hands them on.
const HICON kOnline = reinterpret_cast<HICON>(0x101);
const HICON kOffline = reinterpret_cast<HICON>(0x202);

bool WaitForBlank() {
    for (int i = 0; i < 2000; ++i) {
        for (HICON icon : Icons()) {
            if (icon == nullptr) return true;
        }
        ::Sleep(5);
    }
    return false;
}

// A logout while a call rings puts up the offline icon; the blink under way
// must not put the online one back.
TEST(TrayFlasher, ABlinkEndsOnTheIconTheHostShowsNow) {
    g_icons.clear();
    TrayFlasher flasher(&RecordIcon);
    NOTIFYICONDATAA record{};
    record.cbSize = sizeof record;
    flasher.Start(record, kOnline);
    flasher.SetFlashing(true);
    ASSERT_TRUE(WaitForBlank());
    flasher.SetRestIcon(kOffline);
    flasher.SetFlashing(false);
    flasher.Stop();
    const std::vector<HICON> icons = Icons();
    ASSERT_FALSE(icons.empty());
    EXPECT_EQ(kOffline, icons.back());
}

// No thread while nothing rings (an idle one holds a megabyte under Wine);
// each ring blinks, and each blinking ends on the host's icon and lets its
// thread go.
TEST(TrayFlasher, BlinksOnAThreadOnlyWhileACallRings) {
    g_icons.clear();
    TrayFlasher flasher(&RecordIcon);
    NOTIFYICONDATAA record{};
    record.cbSize = sizeof record;
    flasher.Start(record, kOnline);
    EXPECT_FALSE(flasher.HoldsThread());
    for (int ring = 0; ring < 3; ++ring) {
        SCOPED_TRACE(ring);
        const long blinks = flasher.Blinks();
        flasher.SetFlashing(true);
        EXPECT_TRUE(flasher.HoldsThread());
        for (int i = 0; i < 6000 && flasher.Blinks() == blinks; ++i) ::Sleep(5);
        ASSERT_GT(flasher.Blinks(), blinks);
        flasher.SetFlashing(false);
        for (int i = 0; i < 6000 && flasher.HoldsThread(); ++i) ::Sleep(5);
        EXPECT_FALSE(flasher.HoldsThread());
        const std::vector<HICON> icons = Icons();
        ASSERT_FALSE(icons.empty());
        EXPECT_EQ(kOnline, icons.back());
    }
    // A stop leaves the flag nothing to blink.
    flasher.Stop();
    flasher.SetFlashing(true);
    EXPECT_FALSE(flasher.HoldsThread());
}

}  // namespace
