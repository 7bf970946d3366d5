// Boards of the default skin laid out as the program's windows place its
// pictures (main window with the dial pad, login page, skin chooser), saved
// under look-shots for people to judge the art. Nothing is compared.
#include "LookTestSupport.h"

#include "Dravo.Drawing/DrawImageNineGrid.h"
#include "Dravo.Drawing/GdiplusSession.h"

#include "../support/WindowShot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One item on a board: kind chooses which fields count. Picture and NineGrid use file and rect,
// Text uses text, size, colour and centred, and Box uses rect and colour.
struct Piece {
    enum Kind { Picture, NineGrid, Text, Box } kind;
    std::string file;  // pictures: a name in the default skin folder
    CRect rect;
    const char* text = "";
    // Passed as the height to CreateFontA.
    int size = 13;
    COLORREF colour = RGB(0, 0, 0);
    // Set by Txt only when a width is given.
    bool centred = false;
};

// Width and height become the target rect, so the picture is drawn at that size, not at its own.
Piece Pic(const char* file, int x, int y, int w, int h) { return {Piece::Picture, file, CRect(x, y, x + w, y + h)}; }
// A width above zero turns on centring in the rect: Txt("登录", 180, 230, 13, white, 102, 32) is
// centred in 180..282 by 230..262. With no width the rect is empty and the text starts at (x, y).
Piece Txt(const char* text, int x, int y, int size, COLORREF colour, int w = 0, int h = 0) {
    Piece p{Piece::Text, "", CRect(x, y, x + w, y + h), text, size, colour, w > 0};
    return p;
}
// Only the colour is set beyond the rect, since a box needs nothing else.
Piece Fill(int x, int y, int w, int h, COLORREF colour) {
    Piece p{Piece::Box, "", CRect(x, y, x + w, y + h)};
    p.colour = colour;
    return p;
}

// Paints the pieces in vector order onto a white w by h bitmap, so each later piece covers earlier
// ones, then saves it as a PNG under the given name. Results of the drawing calls are not checked;
// only the save decides the return value.
bool SaveBoard(int w, int h, const std::vector<Piece>& pieces, const char* name) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen DC, not from dc, because a new memory DC holds a one-pixel monochrome
    // bitmap and a bitmap compatible with it would be monochrome.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
    // Kept so the bitmap can be deselected before it is saved and deleted, since a bitmap must not
    // be deleted while selected into a DC.
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT all{0, 0, w, h};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    for (const Piece& p : pieces) {
        if (p.kind == Piece::Box) {
            HBRUSH b = ::CreateSolidBrush(p.colour);
            ::FillRect(dc, &p.rect, b);
            ::DeleteObject(b);
        } else if (p.kind == Piece::Text) {
            HFONT f = ::CreateFontA(p.size, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "宋体");
            // The old font goes back before the new one is deleted, as a selected object must not
            // be deleted.
            HGDIOBJ of = ::SelectObject(dc, f);
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, p.colour);
            // A copy, because DrawTextA takes a non-const RECT and p is const.
            RECT r = p.rect;
            // DT_VCENTER only works together with DT_SINGLELINE.
            if (p.centred) {
                ::DrawTextA(dc, p.text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            } else {
                ::TextOutA(dc, r.left, r.top, p.text, static_cast<int>(strlen(p.text)));
            }
            ::SelectObject(dc, of);
            ::DeleteObject(f);
        } else {
            // Picture names resolve from the default skin folder.
            GdiplusImagePtr image = Dravo::Drawing::NewGdiplusImage((DefaultSkinFolder() + p.file).c_str());
            // The nine-grid call gets the same fixed numbers whatever the picture's size.
            if (p.kind == Piece::NineGrid) {
                DrawImageNineGrid(dc, image.get(), 10, 300, 25, 135, p.rect);
            } else if (p.file.find(".bmp") != std::string::npos) {
                HBITMAP b = static_cast<HBITMAP>(::LoadImageA(nullptr, (DefaultSkinFolder() + p.file).c_str(),
                                                              IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
                // A second DC holds the bitmap as the BitBlt source; its old object is restored
                // before it and the bitmap are deleted.
                HDC src = ::CreateCompatibleDC(dc);
                HGDIOBJ ob = ::SelectObject(src, b);
                ::BitBlt(dc, p.rect.left, p.rect.top, p.rect.Width(), p.rect.Height(), src, 0, 0, SRCCOPY);
                ::SelectObject(src, ob);
                ::DeleteDC(src);
                ::DeleteObject(b);
            } else {
                // GDI+ scales the picture to the rect, e.g. MainWndADBackground.png into 285..757
                // by 0..575.
                Gdiplus::Graphics g(dc);
                g.DrawImage(image.get(), p.rect.left, p.rect.top, p.rect.Width(), p.rect.Height());
            }
        }
    }
    ::SelectObject(dc, old);
    bool ok = false;
    ok = SaveBitmapPng(bmp, ShotPath(name));
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    // True only when the PNG was written.
    return ok;
}

}  // namespace

// The canvas is 758 wide, so the second exit button at x 733, 25 wide, ends at the right edge.
TEST(SkinBoards, MainWindowWithTheDialPad) {
    const COLORREF white = RGB(255, 255, 255);
    std::vector<Piece> b = {
        Pic("MainWndBackground.png", 0, 0, 285, 576),
        Pic("MainWndADBackground.png", 285, 0, 472, 575),
        Txt("Vonari", 5, 5, 18, white),
        Pic("UserHead_Big.gif", 3, 30, 60, 60),
        Txt("13800138000", 65, 32, 18, white),
        Pic("MainWndCheckBtn_Normal.png", 65, 50, 22, 22),
        Txt("余额：12.50元", 90, 55, 13, white),
        Pic("VIP_03.png", 65, 75, 22, 8),
        Pic("WndTopBtnChangeSkin_Normal.png", 210, 0, 25, 18),
        Pic("RedTip.png", 210, 0, 25, 18),
        Pic("WndTopBtnMini_Over.png", 235, 0, 25, 18),
        Pic("WndTopBtnExit_Normal.png", 260, 0, 25, 18),
        Pic("WndTopBtnExit_Normal.png", 733, 0, 25, 18),
    };
    // Five tabs at x = 5 + 55i (5, 60, 115, 170, 225), each 53 wide with a 2-pixel gap. Tab 1 is
    // shown pressed with blue text and tab 3 hovered; the labels are centred on the tabs.
    const char* tabs[] = {"通讯录", "拨号", "群呼", "历史", "赚话费"};
    for (int i = 0; i < 5; ++i) {
        const int x = 5 + 55 * i;
        b.push_back(Pic(i == 1 ? "MainWndTopTab_Down.png" : i == 3 ? "MainWndTopTab_Over.png" : "MainWndTopTab_Normal.png",
                        x, 90, 53, 38));
        b.push_back(Txt(tabs[i], x, 90, 14, i == 1 ? RGB(11, 104, 204) : white, 53, 38));
    }
    // the dial pad page at (5,128), 275 x 342 shown
    const int px = 5, py = 128;
    // The page picture is 370 tall, reaching y 498, so the bar and frame drawn later cover its
    // lower part.
    b.push_back(Pic("ChildWndBackground.png", px, py, 275, 370));
    b.push_back(Txt("国内手机：号码", px + 5, py + 28, 12, RGB(128, 128, 128)));
    b.push_back(Txt("国内固话：区号+号码", px + 5, py + 48, 12, RGB(128, 128, 128)));
    b.push_back(Txt("国际电话：00+国家代码+号码", px + 5, py + 68, 12, RGB(128, 128, 128)));
    b.push_back(Txt("Vonari费率", px + 220, py + 68, 12, RGB(128, 128, 128)));
    // The number row at y 233: add button, number field and delete button end to end from x 10 to
    // 275.
    b.push_back(Pic("Button_add_up.png", px + 5, py + 105, 40, 35));
    b.push_back(Pic("shownum.png", px + 45, py + 105, 185, 35));
    b.push_back(Txt("13912345678", px + 52, py + 112, 18, RGB(30, 30, 30)));
    b.push_back(Pic("Button_delete_up.png", px + 230, py + 105, 40, 35));
    // Twelve keys in three columns and four rows: i % 3 picks the column offset and width, i / 3
    // the row offset and height. For i = 10 ("0") that gives x 99, width 90, y 391, height 42. Key
    // 4 is drawn pressed.
    const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "xing", "0", "jing"};
    const int kx[] = {2, 94, 185}, kw[] = {91, 90, 91}, ky[] = {135, 178, 221, 263}, kh[] = {42, 42, 41, 42};
    for (int i = 0; i < 12; ++i) {
        // A temporary name is fine, since Pic copies it into the piece's string.
        const std::string file = std::string("num_") + keys[i] + (i == 4 ? "_down.png" : "_up.png");
        b.push_back(Pic(file.c_str(), px + kx[i % 3], py + ky[i / 3], kw[i % 3], kh[i / 3]));
    }
    // Call keys side by side at y 433, x 7 and x 143, each 136 by 39.
    b.push_back(Pic("dial_free_up.png", px + 2, py + 305, 136, 39));
    b.push_back(Pic("dial_charge_up.png", px + 138, py + 305, 136, 39));
    // what the main window paints over the page's bottom edge
    b.push_back(Pic("MainWndBackground.png", 0, 0, 0, 0));
    // Bottom bar at y 476. Each sound slider is a 70-wide grey track with a blue part drawn over
    // it afterwards, 40 and 55 wide.
    b.push_back(Pic("MainWndConfigBtn_Normal.png", 10, 476, 22, 22));
    b.push_back(Pic("MainWndMicBtn_Normal.png", 47, 476, 20, 20));
    b.push_back(Fill(70, 486, 70, 3, RGB(190, 200, 212)));
    b.push_back(Fill(70, 486, 40, 3, RGB(22, 138, 242)));
    b.push_back(Pic("MainWndSoundBtn_Normal.png", 150, 476, 20, 20));
    b.push_back(Fill(175, 486, 70, 3, RGB(190, 200, 212)));
    b.push_back(Fill(175, 486, 55, 3, RGB(22, 138, 242)));
    b.push_back(Pic("MainWndExpendBtn_Over.png", 255, 476, 22, 22));
    // The grey box 275 by 70 with a white box one pixel inside leaves a one-pixel grey frame.
    b.push_back(Fill(5, 500, 275, 70, RGB(0x9E, 0x9E, 0x9E)));
    b.push_back(Fill(6, 501, 273, 68, RGB(255, 255, 255)));
    b.push_back(Txt("（小广告页）", 6, 501, 12, RGB(160, 160, 160), 273, 68));
    // White from y 20 down, so the advert background shows only as a strip above the web area.
    b.push_back(Fill(285, 20, 468, 550, RGB(255, 255, 255)));
    b.push_back(Txt("（网页）", 285, 20, 14, RGB(160, 160, 160), 468, 550));
    EXPECT_TRUE(SaveBoard(758, 576, b, "board-main-window.png"));
}

// Two boards, each canvas the size of its background picture, with the title buttons placed to end
// at the right edge (475 + 25 = 500).
TEST(SkinBoards, LoginPageAndProgress) {
    const COLORREF blue = RGB(11, 104, 204);
    std::vector<Piece> b = {
        Pic("LoginWndBackgroundImage.png", 0, 0, 500, 300),
        Pic("WndTopBtnMini_Normal.png", 450, 0, 25, 18),
        Pic("WndTopBtnExit_Over.png", 475, 0, 25, 18),
        Pic("UserHead_Big.gif", 110, 160, 60, 60),
        Txt("13800138000", 182, 166, 16, RGB(30, 30, 30)),
        Txt("●●●●●●", 182, 196, 16, RGB(30, 30, 30)),
        Txt("注册账号", 350, 168, 13, blue),
        Txt("找回密码", 350, 198, 13, blue),
        Pic("WndBtnMiddle_Normal.png", 180, 230, 102, 32),
        Txt("登录", 180, 230, 13, RGB(255, 255, 255), 102, 32),
        Pic("CheckBox_Down.bmp", 320, 240, 13, 13),
        Txt("自动登录", 335, 240, 13, RGB(34, 34, 34)),
    };
    // The waiting page is one pixel smaller each way, so its buttons sit at 449 and 474 to end at
    // 499.
    std::vector<Piece> wait = {
        Pic("LoginWaitWndBackground.png", 0, 0, 499, 299),
        Pic("WndTopBtnMini_Normal.png", 449, 0, 25, 18),
        Pic("WndTopBtnExit_Normal.png", 474, 0, 25, 18),
        Pic("UserHead_Big.gif", 110, 160, 60, 60),
        Txt("13800138000", 179, 164, 13, RGB(0, 0, 0)),
        Txt("登录中,请稍后", 179, 194, 13, RGB(0, 0, 0)),
        Pic("waiting.gif", 270, 194, 38, 14),
        Pic("WndBtnMiddle_Over.png", 179, 229, 102, 32),
        Txt("取消登录", 179, 229, 13, RGB(255, 255, 255), 102, 32),
    };
    EXPECT_TRUE(SaveBoard(500, 300, b, "board-login.png"));
    EXPECT_TRUE(SaveBoard(499, 299, wait, "board-login-progress.png"));
}

// Five tiles on a three-column grid: i % 3 picks x and i / 3 picks y, so tiles 0 to 2 sit in the
// row at 60 and the refresh tile (i = 4) sits at (240, 185).
TEST(SkinBoards, SkinChooserAndConference) {
    std::vector<Piece> b = {Pic("ChangeSkinWndBackground.png", 0, 0, 699, 349),
                            Pic("WndTopBtnExit_Normal.png", 676, 0, 25, 18)};
    const int xs[] = {15, 240, 465}, ys[] = {60, 185};
    const char* tiles[] = {"SkinTile_0.png", "SkinTile_1.png", "SkinTile_2.png", "SkinTile_3.png",
                           "SkinTile_Refresh.png"};
    for (int i = 0; i < 5; ++i) b.push_back(Pic(tiles[i], xs[i % 3], ys[i / 3], 220, 120));
    // Page buttons with centred labels beside the page count.
    b.push_back(Pic("WndBtnNormal_Normal.png", 280, 320, 69, 24));
    b.push_back(Txt("上一页", 280, 320, 13, RGB(255, 255, 255), 69, 24));
    b.push_back(Pic("WndBtnNormal_Normal.png", 353, 320, 69, 24));
    b.push_back(Txt("下一页", 353, 320, 13, RGB(255, 255, 255), 69, 24));
    b.push_back(Txt("1/1", 430, 325, 12, RGB(0, 0, 0)));
    EXPECT_TRUE(SaveBoard(700, 350, b, "board-skin-chooser.png"));

    // Written out in full, since no helper makes NineGrid pieces; the background fills 319 by 499
    // of the 320 by 500 canvas.
    std::vector<Piece> c = {
        {Piece::NineGrid, "CallFriendGroupBackground.png", CRect(0, 0, 319, 499)},
        Pic("WndTopBtnMini_Normal.png", 269, 0, 25, 18),
        Pic("WndTopBtnExit_Normal.png", 294, 0, 25, 18),
        Txt("群呼", 7, 10, 20, RGB(0, 0, 0)),
        Txt("我的家人", 10, 55, 15, RGB(0, 0, 0)),
        Fill(1, 79, 317, 30, RGB(0xCA, 0xCA, 0xCA)),
        Fill(2, 80, 315, 28, RGB(0xEE, 0xEE, 0xEE)),
        Txt("组群成员(3)", 8, 87, 13, RGB(0, 0, 0)),
        Pic("memadd_up.png", 180, 85, 67, 20),
        Pic("memdel_move.png", 250, 85, 67, 20),
        Fill(6, 110, 310, 290, RGB(255, 255, 255)),
        Txt("妈妈 (13800000001)", 14, 118, 13, RGB(0, 0, 0)),
        Pic("qunhuguaduan_up.png", 270, 112, 42, 26),
        Txt("爸爸 (13800000002)", 14, 155, 13, RGB(0, 0, 0)),
        Pic("qunhuhujiao_up.png", 270, 149, 42, 26),
        Pic("qunhubohao_up.png", 1, 455, 317, 43),
    };
    EXPECT_TRUE(SaveBoard(320, 500, c, "board-conference.png"));
}
