// The resources vonari.exe itself carries, read from the built program the
// way its windows will load them.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <string>
#include <vector>

#include "../support/TestPaths.h"
#include "resource.h"

namespace {

class ProgramResources : public testing::Test {
protected:
    void SetUp() override {
        const std::string exe = test_paths::BuildDir() + "dist\\vonari.exe";
        program_ = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, program_) << exe;
    }
    void TearDown() override {
        if (program_) FreeLibrary(program_);
    }
    // A window of the program's template, as a pop-up without caption, or null.
    HWND Dialog(int id) {
        HWND h = CreateDialogParamA(program_, MAKEINTRESOURCEA(id), nullptr,
                                    [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        if (h != nullptr) {
            const LONG style = GetWindowLongA(h, GWL_STYLE);
            EXPECT_TRUE(style & WS_POPUP) << id;
            EXPECT_FALSE(style & WS_CAPTION) << id;
        }
        return h;
    }
    HMODULE program_ = nullptr;
};

// A name or a number in a dialog template: past it.
const WORD* SkipNameOrOrdinal(const WORD* p) {
    if (*p == 0xFFFF) return p + 2;
    while (*p != 0) ++p;
    return p + 1;
}

// The style an extended dialog template gives one of its items, or 0.
DWORD TemplateItemStyle(HMODULE module, int dialog, int item) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(dialog), MAKEINTRESOURCEA(5));
    if (found == nullptr) return 0;
    const BYTE* base = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    const WORD* p = reinterpret_cast<const WORD*>(base);
    if (p == nullptr || p[1] != 0xFFFF) return 0;
    const DWORD dialogStyle = *reinterpret_cast<const DWORD*>(p + 6);
    const WORD count = p[8];
    p = SkipNameOrOrdinal(p + 13);  // menu
    p = SkipNameOrOrdinal(p);       // class
    while (*p != 0) ++p;            // title
    ++p;
    if (dialogStyle & DS_SETFONT) {
        p += 3;  // size, weight, italic and charset
        while (*p != 0) ++p;
        ++p;
    }
    for (WORD i = 0; i < count; ++i) {
        const size_t offset = (reinterpret_cast<const BYTE*>(p) - base + 3) & ~size_t{3};
        p = reinterpret_cast<const WORD*>(base + offset);
        const DWORD style = *reinterpret_cast<const DWORD*>(p + 4);
        const DWORD id = *reinterpret_cast<const DWORD*>(p + 10);
        if (static_cast<int>(id) == item) return style;
        p = SkipNameOrOrdinal(p + 12);  // class
        p = SkipNameOrOrdinal(p);       // text
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p + 1) + *p);
    }
    return 0;
}

std::string ClassOf(HWND h) {
    char name[64] = {};
    GetClassNameA(h, name, sizeof name);
    return name;
}

}  // namespace

TEST_F(ProgramResources, TheMessageBoxTemplateHoldsAHiddenTreeAndView) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    HMODULE rich = LoadLibraryA("riched20.dll");
    ASSERT_NE(nullptr, rich);
    HWND box = Dialog(IDD_MESSAGEBOX);
    ASSERT_NE(nullptr, box);

    RECT units{0, 0, 316, 180};
    MapDialogRect(box, &units);
    RECT client{};
    GetClientRect(box, &client);
    EXPECT_EQ(units.right, client.right);
    EXPECT_EQ(units.bottom, client.bottom);

    HWND tree = GetDlgItem(box, IDC_MESSAGEBOX_TREE);
    HWND view = GetDlgItem(box, IDC_MESSAGEBOX_VIEW);
    ASSERT_NE(nullptr, tree);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ("SysTreeView32", ClassOf(tree));
    EXPECT_EQ("RichEdit20A", ClassOf(view));
    EXPECT_FALSE(IsWindowVisible(tree));
    EXPECT_FALSE(IsWindowVisible(view));
    const LONG viewStyle = GetWindowLongA(view, GWL_STYLE);
    EXPECT_TRUE(viewStyle & ES_MULTILINE);
    // Its vertical scroll bar shows once the text outgrows the view.
    std::string lines;
    for (int i = 0; i < 200; ++i) lines += "第" + std::to_string(i) + "行\r\n";
    SetWindowTextA(view, lines.c_str());
    EXPECT_TRUE(GetWindowLongA(view, GWL_STYLE) & WS_VSCROLL);
    // Rich Edit keeps read-only among its own options.
    EXPECT_TRUE(SendMessageA(view, EM_GETOPTIONS, 0, 0) & ECO_READONLY);
    DestroyWindow(box);
    FreeLibrary(rich);
}

TEST_F(ProgramResources, TheSkinChooserTemplateIsAnEmptyPopUp) {
    HWND chooser = Dialog(IDD_CHANGESKIN);
    ASSERT_NE(nullptr, chooser);
    EXPECT_EQ(nullptr, GetWindow(chooser, GW_CHILD));
    DestroyWindow(chooser);
}

TEST_F(ProgramResources, TheTrayScanIconIsAllBlack) {
    HICON icon = static_cast<HICON>(LoadImageA(program_, MAKEINTRESOURCEA(IDI_TRAY_SCAN), IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(nullptr, icon);
    // Drawn on white, every pixel of the 32 x 32 square must come out black.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 34, 34);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 34, 34};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ASSERT_TRUE(DrawIconEx(dc, 1, 1, icon, 32, 32, 0, nullptr, DI_NORMAL));
    int black = 0;
    for (int y = 1; y <= 32; ++y) {
        for (int x = 1; x <= 32; ++x) black += GetPixel(dc, x, y) == RGB(0, 0, 0);
    }
    EXPECT_EQ(32 * 32, black);
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 0, 0));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 33, 33));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyIcon(icon);
}

namespace {

std::string TextOf(HWND h) {
    char text[128] = {};
    GetWindowTextA(h, text, sizeof text);
    return text;
}

struct TemplateControl {
    int id;
    const char* className;
    const char* text;
    bool visible;
};

}  // namespace

TEST_F(ProgramResources, TheDialPadTemplateIsAChildWithItsNumberBoxAndHiddenControls) {
    // A child template needs a parent to be made in.
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, parent);
    HWND pad = CreateDialogParamA(program_, MAKEINTRESOURCEA(IDD_KEYBOARD), parent,
                                  [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(nullptr, pad);
    const LONG style = GetWindowLongA(pad, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & WS_POPUP);
    RECT units{0, 0, 404, 241};
    MapDialogRect(pad, &units);
    RECT client{};
    GetClientRect(pad, &client);
    EXPECT_EQ(units.right, client.right);
    EXPECT_EQ(units.bottom, client.bottom);

    const TemplateControl controls[] = {
        {IDC_KEYBOARD_NUMBER, "ComboBox", "", true},
        {IDC_KEYBOARD_1065, "Static", "", false},
        {IDC_KEYBOARD_1066, "Static", "", false},
        {IDC_KEYBOARD_DURATION_LABEL, "Static", "通话时间:", false},
        {IDC_KEYBOARD_DURATION, "Static", "00:00:00", false},
        {IDC_KEYBOARD_BUTTON1, "Button", "Button1", false},
    };
    for (const TemplateControl& c : controls) {
        HWND h = GetDlgItem(pad, c.id);
        ASSERT_NE(nullptr, h) << c.id;
        EXPECT_EQ(c.className, ClassOf(h)) << c.id;
        EXPECT_EQ(c.visible, (GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) != 0) << c.id;
        if (c.id != IDC_KEYBOARD_NUMBER) {
            EXPECT_EQ(c.text, TextOf(h)) << c.id;
        }
    }
    const LONG box = GetWindowLongA(GetDlgItem(pad, IDC_KEYBOARD_NUMBER), GWL_STYLE);
    EXPECT_EQ(CBS_SIMPLE, box & 3) << "a simple combo box";
    EXPECT_TRUE(box & CBS_SORT);
    // A combo box passes its scroll bar on to its list, which drops it while
    // the list is short: the template holds the style.
    EXPECT_TRUE(TemplateItemStyle(program_, IDD_KEYBOARD, IDC_KEYBOARD_NUMBER) & WS_VSCROLL);
    EXPECT_TRUE(box & WS_TABSTOP);
    DestroyWindow(pad);
    DestroyWindow(parent);
}

TEST_F(ProgramResources, TheIncomingCallTemplateIsAPopUpWithTwoHiddenStatics) {
    HWND window = Dialog(IDD_CALLINCOME);
    ASSERT_NE(nullptr, window);
    RECT units{0, 0, 316, 182};
    MapDialogRect(window, &units);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(units.right, client.right);
    EXPECT_EQ(units.bottom, client.bottom);
    const TemplateControl controls[] = {
        {IDC_CALLINCOME_PRIVATE, "Static", "私人电话", false},
        {IDC_CALLINCOME_CALL, "Static", "来电", false},
    };
    for (const TemplateControl& c : controls) {
        HWND h = GetDlgItem(window, c.id);
        ASSERT_NE(nullptr, h) << c.id;
        EXPECT_EQ(c.className, ClassOf(h));
        EXPECT_EQ(c.text, TextOf(h));
        EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE);
    }
    DestroyWindow(window);
}
