/*
 * Helpers for end-to-end tests that open the program's pop-ups and report where each stands
 * against the main window. Stacking is read two ways: the system's z-order by walking top-level
 * windows down from GetTopWindow, and the display's X order by running xwininfo through the hand's
 * shell into a temporary file. DisplayOrder produces that X list and DisplayPlace finds a window
 * in it through a Wine window property; ShownOver, BehindOf and Stacking each read the display
 * order afresh on every call. The opening helpers click a tab, button or row, then poll with
 * WaitUntil until a probed window matches, returning null on failure or timeout.
 */
#include "PopupStory.h"

#include "../support/TestPaths.h"

#include "Kestrin.UI.Dialogs/ContactsAndHistory/CContact.h"
#include "Kestrin.UI.Dialogs/CallGroupsAndConference/KNCallFriendGroupDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNWebAdvDialog.h"

#include <algorithm>
#include <fstream>
#include <utility>

using Kestrin::UI::Dialogs::CContact;
using Kestrin::UI::Dialogs::KNCallFriendGroupDialog;
using Kestrin::UI::Dialogs::KNMainDialog;

namespace {

const int kGroupPageTree = 1094;

// Whether `a` comes before `b` in the system's order of top-level windows.
bool SystemAbove(HWND a, HWND b) {
    // Walks from the topmost window down, so whichever of the two is met first is above; when
    // neither is met the answer is false.
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == a) return true;
        if (h == b) return false;
    }
    return false;
}

}  // namespace

std::string PopupStory::Title(HWND h) {
    // One byte goes to the terminator, so titles longer than 127 bytes are cut.
    char text[128] = {};
    ::GetWindowTextA(h, text, sizeof text);
    return Utf8(text);
}

std::string PopupStory::RectText(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

std::string PopupStory::WindowsOver(HWND popup) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(popup, &pid);
    RECT mine{};
    ::GetWindowRect(popup, &mine);
    std::string over;
    // Stops at the pop-up itself, so only windows ahead of it in z-order are checked; other
    // processes' windows, hidden ones and ones not overlapping it are skipped.
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr && h != popup; h = ::GetWindow(h, GW_HWNDNEXT)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(h, &owner);
        RECT theirs{}, common{};
        ::GetWindowRect(h, &theirs);
        if (owner != pid || !::IsWindowVisible(h) || !::IntersectRect(&common, &mine, &theirs)) {
            continue;
        }
        over += " \"" + Title(h) + "\" " + RectText(theirs);
    }
    return over;
}

std::vector<unsigned long long> PopupStory::DisplayOrder() {
    const std::string file =
        test_paths::BuildDir() + "tests\\e2e\\stacking-" + test_paths::ProcessTag() + ".txt";
    std::vector<unsigned long long> order;
    // The root's children, top first.
    if (!hand_.Shell("xwininfo -root -children > '" + UnixPathOf(file) + "'")) return order;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // A window line begins, after indentation, with its hex id; std::stoull in base 16 accepts
        // the 0x prefix and stops at the first non-hex character, so "  0x1a00003 \"x\"" yields
        // 0x1a00003.
        const size_t at = line.find_first_not_of(' ');
        if (at != std::string::npos && line.compare(at, 2, "0x") == 0) {
            order.push_back(std::stoull(line.substr(at), nullptr, 16));
        }
    }
    // Closed before the delete so the file is no longer held open.
    in.close();
    ::DeleteFileA(file.c_str());
    return order;
}

long PopupStory::DisplayPlace(const std::vector<unsigned long long>& order, HWND h) {
    // GetPropA returns null when the window has no such property, and that value is then looked up
    // like any other id.
    const auto x = reinterpret_cast<uintptr_t>(::GetPropA(h, "__wine_x11_whole_window"));
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == x) return static_cast<long>(i);
    }
    return -1L;
}

std::string PopupStory::ShownOver(HWND popup) {
    const std::vector<unsigned long long> order = DisplayOrder();
    if (order.empty()) return " (no stacking read)";
    const long mine = DisplayPlace(order, popup);
    if (mine < 0) return " (no X window of its own)";
    DWORD pid = 0;
    ::GetWindowThreadProcessId(popup, &pid);
    RECT r{};
    ::GetWindowRect(popup, &r);
    std::string over;
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(h, &owner);
        RECT theirs{}, common{};
        ::GetWindowRect(h, &theirs);
        // Walks every window, not only those ahead in z-order, and keeps those whose X place is
        // not after the pop-up's: with the pop-up at 3, a window at 1 is kept and one at 5
        // skipped; a window with no X window gets -1 and is kept.
        if (h == popup || owner != pid || !::IsWindowVisible(h) || !::IntersectRect(&common, &r, &theirs) ||
            DisplayPlace(order, h) > mine) {
            continue;
        }
        over += " \"" + Title(h) + "\" " + RectText(theirs);
    }
    return over;
}

std::string PopupStory::BehindOf(HWND above, HWND below) {
    std::string behind;
    // A window missing from the walk also lands here, since SystemAbove then returns false.
    if (!SystemAbove(above, below)) behind += " in the system's order";
    const std::vector<unsigned long long> order = DisplayOrder();
    const long a = DisplayPlace(order, above), b = DisplayPlace(order, below);
    if (a < 0 || b < 0) {
        behind += " (not both on the display)";
    } else if (a > b) {
        behind += " on the display";
    }
    return behind;
}

std::string PopupStory::Stacking(HWND anyOfTheProgram) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(anyOfTheProgram, &pid);
    std::vector<std::pair<long, std::string>> shown;
    const std::vector<unsigned long long> order = DisplayOrder();
    std::string text = " system:";
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(h, &owner);
        if (owner != pid || !::IsWindowVisible(h)) continue;
        text += " \"" + Title(h) + "\"";
        // Windows with no X window get -1 and sort to the front; ties are ordered by title.
        shown.emplace_back(DisplayPlace(order, h), Title(h));
    }
    std::sort(shown.begin(), shown.end());
    text += "; display:";
    for (const auto& s : shown) text += " \"" + s.second + "\"";
    return text;
}

HWND PopupStory::ContactPage(HWND main) {
    HWND page = nullptr;
    // A failed tab click skips the wait; the page is the child whose probe carries callRequests,
    // and it must also be visible.
    if (!ClickCaptioned(main, "tab", "通讯录") || !WaitUntil([&] {
            page = ChildWhere(main, [](const Json::Value& s) { return s.isMember("callRequests"); });
            return page != nullptr && ::IsWindowVisible(page);
        })) {
        return nullptr;
    }
    return page;
}

HWND PopupStory::OpenEditor(const ProgramRun& run, HWND main) {
    HWND page = ContactPage(main);
    HWND editor = nullptr;
    if (page != nullptr && ClickIndexed(page, "button", CContact::AddButton)) {
        WaitUntil([&] {
            return (editor = WindowWhere(run, [](const Json::Value& s) { return s["state"].isMember("addMode"); })) !=
                   nullptr;
        });
    }
    return editor;
}

HWND PopupStory::OpenConference(const ProgramRun& run, HWND main) {
    if (!ClickCaptioned(main, "tab", "群呼")) return nullptr;
    HWND pageTree = nullptr;
    if (!WaitUntil([&] {
            return (pageTree = FoundIn(Probe(main), [](const Json::Value& w) {
                        return w["id"].asInt() == kGroupPageTree && w["visible"].asBool();
                    })) != nullptr;
        })) {
        return nullptr;
    }
    POINT row{};
    if (!RowOf(pageTree, "家人(3)", &row) || !ClickOn(pageTree, row, true)) return nullptr;
    HWND window = nullptr;
    // The wait's result is ignored: on a timeout the window stays null.
    WaitUntil([&] {
        return (window = WindowWhere(run, [](const Json::Value& w) {
                    return HasChildId(w, KNCallFriendGroupDialog::IDC_MEMBER_TREE);
                })) != nullptr;
    });
    return window;
}

void PopupStory::CloseAdvertWhenShown(const ProgramRun& run) {
    HWND advert = nullptr;
    // ASSERT_TRUE returns from this void method on failure, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_TRUE(WaitUntil([&] {
        return (advert = ShownTopWindow(run, [](HWND h) { return Title(h) == Utf8("Vonari资讯"); })) != nullptr;
    })) << "no advertisement window";
    ASSERT_TRUE(ClickIndexed(advert, "button", KNWebAdvDialog::CloseButton));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(advert); }));
}

bool PopupStory::ClickTrayIcon() {
    HWND tray = ::FindWindowA(nullptr, "Wine System Tray");
    if (tray == nullptr || !::IsWindowVisible(tray)) return false;
    // The first cell: icons 16 pixels wide with 2 pixels of border.
    POINT icon{10, 10};
    ::ClientToScreen(tray, &icon);
    return hand_.Click(icon);
}

bool PopupStory::ClickMain(HWND main) {
    RECT frame{};
    ::GetWindowRect(main, &frame);
    // kGrip is an offset from the frame's top-left: with the frame at (300,150) the press lands at
    // (420,158); success also needs the main window to become the foreground window.
    return ClickOn(main, POINT{frame.left + kGrip.x, frame.top + kGrip.y}) &&
           WaitUntil([&] { return ::GetForegroundWindow() == main; });
}

bool PopupStory::PickSettingsItem(const ProgramRun& run, HWND main, int fromBottom) {
    // 设置, 帮助, 费率, 充值, 更改账号, 关于Vonari.
    return ClickIndexed(main, "button", KNMainDialog::SettingsButton) && PickMenuItem(run, 6, fromBottom);
}
