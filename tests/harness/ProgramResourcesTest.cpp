// The resources vonari.exe itself carries, read from the built program the
// way its windows will load them.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <cstdint>
#include <cstring>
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

namespace {

// A child template's window inside a plain parent, or null.
HWND ChildDialog(HMODULE program, int id, HWND parent) {
    return CreateDialogParamA(program, MAKEINTRESOURCEA(id), parent,
                              [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
}

std::vector<std::pair<UINT, std::string>> MenuItems(HMODULE program, int id) {
    std::vector<std::pair<UINT, std::string>> items;
    HMENU menu = LoadMenuA(program, MAKEINTRESOURCEA(id));
    if (menu == nullptr) return items;
    HMENU sub = GetSubMenu(menu, 0);
    for (int i = 0; sub != nullptr && i < GetMenuItemCount(sub); ++i) {
        char text[64] = {};
        GetMenuStringA(sub, i, text, sizeof text, MF_BYPOSITION);
        items.emplace_back(GetMenuItemID(sub, i), text);
    }
    DestroyMenu(menu);
    return items;
}

}  // namespace

TEST_F(ProgramResources, TheContactAndHistoryPagesAndTheEditorHoldTheirControls) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 600, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, parent);

    HWND contact = ChildDialog(program_, IDD_CONTACT, parent);
    ASSERT_NE(nullptr, contact);
    EXPECT_TRUE(GetWindowLongA(contact, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ("SysTreeView32", ClassOf(GetDlgItem(contact, IDC_CONTACT_TREE)));
    EXPECT_EQ("Edit", ClassOf(GetDlgItem(contact, IDC_CONTACT_SEARCH)));
    EXPECT_EQ("Static", ClassOf(GetDlgItem(contact, IDC_CONTACT_BUSY)));
    EXPECT_NE(nullptr, GetDlgItem(contact, IDC_CONTACT_SPARE));
    DestroyWindow(contact);

    HWND history = ChildDialog(program_, IDD_HISTORY, parent);
    ASSERT_NE(nullptr, history);
    RECT units{0, 0, 309, 176};
    MapDialogRect(history, &units);
    RECT client{};
    GetClientRect(history, &client);
    EXPECT_EQ(units.right, client.right);
    EXPECT_EQ(units.bottom, client.bottom);
    HWND records = GetDlgItem(history, IDC_HISTORY_TREE);
    EXPECT_EQ("SysTreeView32", ClassOf(records));
    // A tree drops WS_HSCROLL while nothing is wider than it: ask the template.
    EXPECT_TRUE(TemplateItemStyle(program_, IDD_HISTORY, IDC_HISTORY_TREE) & WS_HSCROLL);
    DestroyWindow(history);
    DestroyWindow(parent);

    HWND editor = Dialog(IDD_SEARCHER);
    ASSERT_NE(nullptr, editor);
    HWND name = GetDlgItem(editor, IDC_SEARCHER_NAME);
    HWND number = GetDlgItem(editor, IDC_SEARCHER_NUMBER);
    ASSERT_NE(nullptr, name);
    ASSERT_NE(nullptr, number);
    EXPECT_FALSE(GetWindowLongA(name, GWL_STYLE) & WS_BORDER);
    EXPECT_FALSE(GetWindowLongA(number, GWL_STYLE) & WS_BORDER);
    EXPECT_FALSE(GetWindowLongA(name, GWL_STYLE) & ES_NUMBER);
    EXPECT_TRUE(GetWindowLongA(number, GWL_STYLE) & ES_NUMBER);
    DestroyWindow(editor);
}

TEST_F(ProgramResources, TheContactAndHistoryMenusAndTheSyncAnimation) {
    using Items = std::vector<std::pair<UINT, std::string>>;
    EXPECT_EQ((Items{{32830, "Vonari好友"}, {32829, "全部好友"}}), MenuItems(program_, IDR_CONTACT_CATEGORY_MENU));
    EXPECT_EQ((Items{{32832, "Vonari直拨"}, {32836, "Vonari好友通话"}, {32833, "添加"}, {32834, "删除"}, {32835, "编辑"}}),
              MenuItems(program_, IDR_CONTACT_ENTRY_MENU));
    EXPECT_EQ((Items{{32797, "呼叫"}, {32818, "新增联系人"}}), MenuItems(program_, IDR_HISTORY_MENU));
    EXPECT_EQ((Items{{32799, "清空记录"}}), MenuItems(program_, IDR_HISTORY_CLEAR_MENU));

    HRSRC found = FindResourceA(program_, MAKEINTRESOURCEA(IDR_SYNC_GIF), "GIF");
    ASSERT_NE(nullptr, found);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(program_, found)));
    ASSERT_GT(SizeofResource(program_, found), 13u);
    EXPECT_EQ(0, std::memcmp(bytes, "GIF89a", 6));
    // 75 x 30, little-endian in the screen descriptor.
    EXPECT_EQ(75, static_cast<unsigned char>(bytes[6]) | static_cast<unsigned char>(bytes[7]) << 8);
    EXPECT_EQ(30, static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8);
}

TEST_F(ProgramResources, TheAuxiliaryWindowsTemplatesAreCaptionlessPopUpsWithoutControls) {
    // Profile window, emoticon picker, notice pop-up, the advertisement
    // window's own template: each sizes and fills itself.
    for (int id : {IDD_USERINFO, IDD_USERFACE, IDD_WARN, IDD_WEBADV}) {
        HWND h = Dialog(id);
        ASSERT_NE(nullptr, h) << id;
        EXPECT_EQ(nullptr, GetWindow(h, GW_CHILD)) << id;
        EXPECT_FALSE(IsWindowVisible(h)) << id;
        DestroyWindow(h);
    }
}

TEST_F(ProgramResources, TheProfileFormIsAVisibleChildWithAScrollBar) {
    HWND parent = Dialog(IDD_USERINFO);
    ASSERT_NE(nullptr, parent);
    HWND form = CreateDialogParamA(program_, MAKEINTRESOURCEA(IDD_USERINFO_FORM), parent,
                                   [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(nullptr, form);
    const LONG style = GetWindowLongA(form, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_EQ(nullptr, GetWindow(form, GW_CHILD));
    DestroyWindow(parent);
}

TEST_F(ProgramResources, TheChatTemplateHoldsTwoRichEditOneBoxes) {
    HMODULE rich = LoadLibraryA("riched32.dll");
    ASSERT_NE(nullptr, rich);
    HWND chat = Dialog(IDD_CHAT);
    ASSERT_NE(nullptr, chat);
    HWND history = GetDlgItem(chat, IDC_CHAT_HISTORY);
    HWND input = GetDlgItem(chat, IDC_CHAT_INPUT);
    ASSERT_NE(nullptr, history);
    ASSERT_NE(nullptr, input);
    for (HWND box : {history, input}) {
        const LONG style = GetWindowLongA(box, GWL_STYLE);
        EXPECT_TRUE(style & ES_MULTILINE);
        EXPECT_TRUE(style & WS_VISIBLE);
    }
    EXPECT_TRUE(SendMessageA(history, EM_GETOPTIONS, 0, 0) & ECO_READONLY);
    EXPECT_FALSE(SendMessageA(input, EM_GETOPTIONS, 0, 0) & ECO_READONLY);
    EXPECT_TRUE(GetWindowLongA(input, GWL_STYLE) & ES_WANTRETURN);
    DestroyWindow(chat);
    FreeLibrary(rich);
}

TEST_F(ProgramResources, TheChatSendModeMenu) {
    HMENU menu = LoadMenuA(program_, MAKEINTRESOURCEA(IDR_CHAT_SENDMODE));
    ASSERT_NE(nullptr, menu);
    char text[64] = {};
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("发送消息方式", text);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(nullptr, popup);
    const struct {
        UINT id;
        const char* text;
    } items[] = {{ID_CHAT_SEND_ENTER, "按Enter键发送消息"},
                 {ID_CHAT_SEND_CTRLENTER, "按Ctrl+Enter键发送消息"},
                 {ID_CHAT_AUTOREPLY, "自动回复"}};
    for (const auto& item : items) {
        ASSERT_GT(GetMenuStringA(popup, item.id, text, sizeof text, MF_BYCOMMAND), 0) << item.id;
        EXPECT_STREQ(item.text, text);
    }
    DestroyMenu(menu);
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
