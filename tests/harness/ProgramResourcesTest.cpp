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
    // Hidden by their own style, not only by the hidden box: a shown message
    // box must not be covered by them.
    EXPECT_FALSE(GetWindowLongA(tree, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(GetWindowLongA(view, GWL_STYLE) & WS_VISIBLE);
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
