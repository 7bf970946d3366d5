// Guards of the build and run environment: if one of these fails, every
// other result is suspect.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include <afx/CString.h>

#include "harness_ids.h"

TEST(Environment, AnsiCodePageIsGbk) {
    EXPECT_EQ(936u, GetACP());
}

TEST(Environment, ChineseLiteralArrivesAsGbkBytes) {
    // 中文 in GBK is D6 D0 CE C4; in UTF-8 it would be six bytes.
    const char* text = "中文";
    ASSERT_EQ(4u, std::strlen(text));
    const unsigned char expected[] = {0xD6, 0xD0, 0xCE, 0xC4};
    EXPECT_EQ(0, std::memcmp(expected, text, 4));

    wchar_t wide[8] = {};
    ASSERT_EQ(3, MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 8));
    EXPECT_EQ(std::wstring(L"\u4e2d\u6587"), std::wstring(wide));
}

TEST(Environment, ResourceDialogShowsChineseText) {
    HWND dlg = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_HARNESS),
                                  nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; },
                                  0);
    ASSERT_NE(nullptr, dlg);
    wchar_t wide[32] = {};
    GetDlgItemTextW(dlg, IDC_HARNESS_LABEL, wide, 32);
    EXPECT_EQ(std::wstring(L"\u8d26\u53f7\uff1a"), std::wstring(wide));  // 账号：

    // The ANSI program reads the same text as GBK.
    char ansi[32] = {};
    GetWindowTextA(dlg, ansi, 32);
    EXPECT_STREQ("登录", ansi);
    GetDlgItemTextA(dlg, IDOK, ansi, 32);
    EXPECT_STREQ("确定", ansi);
    DestroyWindow(dlg);

    CString loaded;
    ASSERT_TRUE(loaded.LoadString(IDS_HARNESS_TEXT));
    EXPECT_STREQ("余额不足", loaded);
}

TEST(Environment, ChineseFontIsAvailable) {
    // The faces the program asks for must map to a font that has the glyphs.
    HDC dc = GetDC(nullptr);
    LOGFONTA lf{};
    lf.lfHeight = -12;
    lf.lfCharSet = GB2312_CHARSET;
    std::strcpy(lf.lfFaceName, "宋体");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    WORD glyphs[2] = {};
    const wchar_t text[] = L"\u4e2d\u6587";
    ASSERT_EQ(2u, GetGlyphIndicesW(dc, text, 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS));
    EXPECT_NE(0xFFFF, glyphs[0]);
    EXPECT_NE(0xFFFF, glyphs[1]);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
}
