// The tray icon's menu under a real hand: on a bare display Wine keeps the
// tray icons in a little window of its own, and a right click on the
// program's icon there should open the menu every time. It does not yet:
// Wine's tray window passes on only some of the presses (the host's count of
// them says which), and of those that arrive some menus close at once, the
// focus gone to no window. Run by hand with --gtest_also_run_disabled_tests.
#include "CallStory.h"

#include <cstdio>

namespace {

class TrayMenuHand : public CallStory {
protected:
    // The program's menu that is open, if any.
    static HWND OpenMenu(const ProgramRun& run) {
        return ShownTopWindow(run, [](HWND h) {
            char cls[32] = {};
            ::GetClassNameA(h, cls, sizeof cls);
            return std::string(cls) == "#32768";
        });
    }
};

TEST_F(TrayMenuHand, DISABLED_ARightClickOnTheTrayIconOpensTheMenuEveryTime) {
    auto run = Start();
    HWND main = LogInToMain(*run);
    ASSERT_NE(nullptr, main);
    // Clear of Wine's tray window at the top left.
    ASSERT_TRUE(MoveTo(main, 400, 200));
    HWND tray = ::FindWindowA(nullptr, "Wine System Tray");
    ASSERT_NE(nullptr, tray) << "Wine shows no tray window on this display";
    ASSERT_TRUE(::IsWindowVisible(tray));
    // The program's icon is the tray's only one: the first cell, icons
    // 16 pixels wide with 2 pixels of border on each side.
    POINT icon{10, 10};
    ::ClientToScreen(tray, &icon);

    const int tries = 5;
    int opened = 0;
    const auto presses = [&] {
        return Probe(run->FindWindowTitled("KestrinIM"))["state"]["tray"]["rightPresses"].asInt();
    };
    const int pressesBefore = presses();
    for (int i = 0; i < tries; ++i) {
        SCOPED_TRACE(i);
        // The subscriber was working in the main window.
        RECT frame{};
        ::GetWindowRect(main, &frame);
        ASSERT_TRUE(hand_.Click(POINT{frame.left + 120, frame.top + 8}));
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == main; })) << KeyboardTarget();

        ASSERT_TRUE(hand_.Shell("xdotool mousemove --sync " + std::to_string(icon.x) + " " + std::to_string(icon.y) +
                                " click 3"));
        HWND menu = nullptr;
        if (WaitUntil([&] { return (menu = OpenMenu(*run)) != nullptr; }, 10000)) {
            ++opened;
            // Escape closes it, as a subscriber who changed their mind does.
            ASSERT_TRUE(hand_.Key("Escape"));
            ASSERT_TRUE(WaitUntil([&] { return OpenMenu(*run) == nullptr; })) << "the menu did not close";
        }
        std::fprintf(stderr, "try %d: %s, the tray's presses so far %d, %s\n", i, menu ? "a menu" : "no menu",
                     presses() - pressesBefore, KeyboardTarget().c_str());
    }
    EXPECT_EQ(tries, presses() - pressesBefore) << "Wine's tray passed on only some of the presses";
    EXPECT_EQ(tries, opened) << "the menu opened " << opened << " times of " << tries;
    EXPECT_EQ(0, run->Close());
}

}  // namespace
