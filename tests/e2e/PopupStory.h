// A story about the main window's pop-ups: each opened as a subscriber opens
// it, and where it stands among the program's windows, both in the system's
// order and as the display stacks them.
#pragma once

#include "CallStory.h"

#include <string>
#include <vector>

class PopupStory : public CallStory {
protected:
    // A point of the main window's top strip that no button covers: a press
    // there drags the window.
    static constexpr POINT kGrip{120, 8};

    static std::string Title(HWND h);
    static std::string RectText(const RECT& r);

    // The program's shown windows that lie over the pop-up, by title; empty
    // when it is in front.
    static std::string WindowsOver(HWND popup);
    // The same as the display shows it: Wine makes an X window for each
    // window and may stack those otherwise than the system's z-order says,
    // and the subscriber sees the X stacking.
    std::string ShownOver(HWND popup);
    // Where `below` stands against `above`: empty when `above` is in front
    // of it both in the system's order and on the display, else which of
    // the two has it behind.
    std::string BehindOf(HWND above, HWND below);
    // The program's shown windows by title, top first, in the system's
    // order and on the display: for a failure's message.
    std::string Stacking(HWND anyOfTheProgram);

    // The contact page, shown by its tab.
    HWND ContactPage(HWND main);
    // The contact editor opened by the contact page's add button.
    HWND OpenEditor(const ProgramRun& run, HWND main);
    // The group 家人 opened by a double click on its row of the call-group page.
    HWND OpenConference(const ProgramRun& run, HWND main);
    // The advertisement window comes by itself a while after the login: the
    // hand closes it, as a subscriber would, before it gets in the way.
    void CloseAdvertWhenShown(const ProgramRun& run);
    // One left click on the program's icon in Wine's tray window (on a bare
    // display Wine keeps the icons there; the program's is the only one).
    bool ClickTrayIcon();
    // The hand clicks the main window's top strip: it is the active window.
    bool ClickMain(HWND main);
    // An item of the settings menu, counted from its bottom.
    bool PickSettingsItem(const ProgramRun& run, HWND main, int fromBottom);

private:
    // The display's top-level X windows, top first.
    std::vector<unsigned long long> DisplayOrder();
    // The place of the window's X window in that order; -1 when it has none.
    static long DisplayPlace(const std::vector<unsigned long long>& order, HWND h);
};
