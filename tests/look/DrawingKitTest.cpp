// The drawing kit: pictures loaded by kind, drawn into a memory DC and read
// back pixel by pixel; GDI objects and GDI+ images that do not pile up.
#include "Dravo.Drawing/AppDirectory.h"
#include "Dravo.Drawing/CKMemDC.h"
#include "Dravo.Drawing/CMemDCEx.h"
#include "Dravo.Drawing/DRBitmap.h"
#include "Dravo.Drawing/DRIcon.h"
#include "Dravo.Drawing/DrawImageNineGrid.h"
#include "Dravo.Drawing/DrawingHelpers.h"
#include "Dravo.Drawing/GdiplusSession.h"

#include "LookTestSupport.h"
#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using Dravo::Drawing::DRBitmap;

namespace {

constexpr COLORREF kRed = RGB(220, 20, 20);
constexpr COLORREF kGreen = RGB(20, 200, 20);
constexpr COLORREF kBlue = RGB(20, 20, 220);
constexpr COLORREF kYellow = RGB(230, 220, 20);
// Background colour of every Canvas, near white, so any drawing shows against it.
constexpr COLORREF kPaper = RGB(250, 250, 250);

// A 24-bit bitmap file in four coloured quarters.
std::string WriteQuartersBmp(const std::string& path, int w, int h) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, and (15 + 3) & ~3 =
    // 16.
    const int stride = (w * 3 + 3) & ~3;
    std::vector<unsigned char> pixels(static_cast<size_t>(stride) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A width of 100 puts x 50 and beyond in the right half.
            const bool right = x >= w / 2;
            const bool bottom = y >= h / 2;
            // Top-left red, top-right green, bottom-left blue, bottom-right yellow.
            const COLORREF c = bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
            // A positive biHeight stores rows bottom-up, so picture row y is written at file row h
            // - 1 - y.
            unsigned char* p = &pixels[static_cast<size_t>(h - 1 - y) * stride + x * 3];
            // Each pixel is stored as blue, green, red.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    }
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof(ih);
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biSizeImage = static_cast<DWORD>(pixels.size());
    fh.bfType = 0x4D42;
    // Pixels follow the two headers directly. A 24-bit file has no palette.
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + ih.biSizeImage;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(&fh, sizeof(fh), 1, f);
    std::fwrite(&ih, sizeof(ih), 1, f);
    std::fwrite(pixels.data(), 1, pixels.size(), f);
    std::fclose(f);
    return path;
}

// A memory DC over a 32-bit bitmap filled with paper colour.
class Canvas {
public:
    Canvas(int w, int h) {
        CClientDC screen(nullptr);
        dc.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(&screen, w, h);
        // The previous bitmap is kept so the destructor can select it back before the canvas
        // bitmap is freed.
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, kPaper);
    }
    ~Canvas() { dc.SelectObject(old); }
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

// Each channel may differ by up to the tolerance, 12 unless given, to allow for blending and
// stretching.
bool Near(COLORREF a, COLORREF b, int tolerance = 12) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Six lowercase hex digits, red first, for failure messages.
std::string Hex(COLORREF c) {
    char s[16];
    std::snprintf(s, sizeof s, "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return s;
}

DWORD GdiObjects() { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); }

}  // namespace

TEST(DRBitmapLoad, KindFollowsThePath) {
    TempDir dir;
    const std::string bmp = WriteQuartersBmp(dir.file("q.bmp"), 100, 40);
    CopyFileA(bmp.c_str(), dir.file("Q.BMP.upper").c_str(), FALSE);
    CopyFileA(bmp.c_str(), dir.file("Q.BMP").c_str(), FALSE);
    struct Case {
        std::string path;
        bool gdiplus;
        int w, h;
        bool loaded;
    } cases[] = {
        {bmp, false, 100, 40, true},
        {dir.file("Q.BMP"), true, 0, 0, true},  // the test is case-sensitive
        {DefaultSkinFolder() + "WndBtnNormal_Normal.png", true, 0, 0, true},
        {DefaultSkinFolder() + "UserHead_Big.gif", true, 0, 0, true},
        {dir.file("missing.bmp"), false, 0, 0, false},
        {dir.file("missing.png"), true, 0, 0, false},
    };
    for (const Case& c : cases) {
        DRBitmap b(c.path.c_str());
        EXPECT_EQ(b.IsGdiplus(), c.gdiplus) << c.path;
        EXPECT_EQ(b.m_width, c.w) << c.path;
        EXPECT_EQ(b.m_height, c.h) << c.path;
        EXPECT_EQ(b.IsLoaded(), c.loaded) << c.path;
    }
}

TEST(DRBitmapLoad, ReloadReplacesWhatWasHeld) {
    TempDir dir;
    const std::string bmp = WriteQuartersBmp(dir.file("q.bmp"), 100, 40);
    DRBitmap b(bmp.c_str());
    ASSERT_NE(b.GetSafeHandle(), nullptr);
    b.Load((DefaultSkinFolder() + "WndBtnNormal_Normal.png").c_str());
    EXPECT_TRUE(b.IsGdiplus());
    // Loading through GDI+ drops the held HBITMAP and its width.
    EXPECT_EQ(b.GetSafeHandle(), nullptr);
    EXPECT_EQ(b.m_width, 0);
    b.Load(bmp.c_str());
    EXPECT_FALSE(b.IsGdiplus());
    // Loading a bitmap file again drops the GDI+ image.
    EXPECT_EQ(b.Image(), nullptr);
    EXPECT_EQ(b.m_width, 100);
    b.Load(dir.file("gone.bmp").c_str());
    EXPECT_FALSE(b.IsLoaded());
    // A failed load clears everything held, not just the loaded flag.
    EXPECT_EQ(b.m_width, 0);
    EXPECT_EQ(b.m_height, 0);
}

TEST(DRBitmapLoad, ReloadingManyTimesKeepsObjectCountsFlat) {
    TempDir dir;
    const std::string bmp = WriteQuartersBmp(dir.file("q.bmp"), 64, 64);
    const std::string png = DefaultSkinFolder() + "WndBtnNormal_Normal.png";
    DRBitmap b(bmp.c_str());
    // One load of each kind happens before the baselines, so any first-use objects are already
    // counted.
    b.Load(png.c_str());
    const DWORD gdiBefore = GdiObjects();
    const long imagesBefore = Dravo::Drawing::GdiplusSession::LiveImages();
    for (int i = 0; i < 200; ++i) {
        b.Load(bmp.c_str());
        b.Load(png.c_str());
    }
    EXPECT_LE(GdiObjects(), gdiBefore + 2);
    EXPECT_EQ(Dravo::Drawing::GdiplusSession::LiveImages(), imagesBefore);
}

TEST(DRBitmapDraw, GdiBitmapCopiesOneToOneOrStretches) {
    TempDir dir;
    DRBitmap b(WriteQuartersBmp(dir.file("q.bmp"), 100, 40).c_str());
    {
        Canvas c(120, 60);
        // The 50 by 20 target matches the red quarter of the 100 by 40 picture, copied one to one
        // from its top-left.
        b.Draw(&c.dc, CRect(10, 10, 60, 30));  // 50 x 20: the red quarter only
        EXPECT_TRUE(Near(c.At(10, 10), kRed)) << Hex(c.At(10, 10));
        EXPECT_TRUE(Near(c.At(59, 29), kRed)) << Hex(c.At(59, 29));
        // The pixel just past the target's bottom-right corner is untouched paper.
        EXPECT_TRUE(Near(c.At(60, 30), kPaper));
    }
    {
        Canvas c(120, 60);
        // 100 by 40 shrunk to 50 by 20 halves each quarter to 25 by 10. (12,12) lies in red, which
        // spans x 10 to 34 and y 10 to 19.
        b.DrawStretch(&c.dc, CRect(10, 10, 60, 30));  // the whole picture, shrunk
        EXPECT_TRUE(Near(c.At(12, 12), kRed));
        EXPECT_TRUE(Near(c.At(57, 12), kGreen));
        EXPECT_TRUE(Near(c.At(12, 27), kBlue));
        EXPECT_TRUE(Near(c.At(57, 27), kYellow));
    }
}

class NineGrid : public ::testing::Test {
protected:
    // 40 x 40: quarters of colour, a black pixel in the top-left corner, a
    // grey middle that the stretch spreads out.
    void SetUp() override {
        image = std::make_unique<Gdiplus::Bitmap>(40, 40, PixelFormat32bppARGB);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                COLORREF c = y < 10 ? (x < 10 ? kRed : x >= 30 ? kGreen : RGB(128, 128, 128))
                                    : y >= 30 ? (x < 10 ? kBlue : x >= 30 ? kYellow : RGB(128, 128, 128))
                                              : RGB(128, 128, 128);
                image->SetPixel(x, y, Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)));
            }
        }
        // The black pixel sits in the top-left corner, which is otherwise red.
        image->SetPixel(0, 0, Gdiplus::Color(255, 0, 0, 0));
    }
    std::unique_ptr<Gdiplus::Bitmap> image;
};

TEST_F(NineGrid, CornersStayUnscaledAndBlackIsNotPainted) {
    Canvas c(120, 100);
    // Cuts at 10 and 30 on each axis of the 40 by 40 picture, drawn into 120 by 100.
    DrawImageNineGrid(c.dc.GetSafeHdc(), image.get(), 10, 30, 10, 30, CRect(0, 0, 120, 100));
    EXPECT_EQ(c.At(0, 0), kPaper) << "opaque black is a hole";
    EXPECT_TRUE(Near(c.At(9, 9), kRed)) << Hex(c.At(9, 9));
    // The right corner stays 10 wide, covering x 110 to 119.
    EXPECT_TRUE(Near(c.At(110, 9), kGreen)) << Hex(c.At(110, 9));
    EXPECT_TRUE(Near(c.At(9, 90), kBlue));
    EXPECT_TRUE(Near(c.At(110, 90), kYellow));
    // the corners keep their 10-pixel size in the larger destination
    EXPECT_TRUE(Near(c.At(12, 5), RGB(128, 128, 128))) << Hex(c.At(12, 5));
    // (scaled corners would reach 30 pixels in; the cuts blend over a pixel
    // or two, so look a little away from them)
    EXPECT_TRUE(Near(c.At(100, 5), RGB(128, 128, 128))) << Hex(c.At(100, 5));
    EXPECT_TRUE(Near(c.At(60, 50), RGB(128, 128, 128)));
}

TEST_F(NineGrid, CutsBeyondThePictureAreClamped) {
    Canvas c(120, 100);
    // The message box's cuts on a picture smaller than them: the picture
    // still covers the destination, corners included.
    DrawImageNineGrid(c.dc.GetSafeHdc(), image.get(), 10, 300, 25, 135, CRect(0, 0, 120, 100));
    EXPECT_TRUE(Near(c.At(5, 5), kRed));
    // Even the far corner of the destination is painted.
    EXPECT_NE(c.At(115, 95), kPaper) << Hex(c.At(115, 95));
    EXPECT_NE(c.At(60, 50), kPaper);
}

TEST_F(NineGrid, WrongOrderOrNothingToDrawPaintsNothing) {
    Canvas c(60, 60);
    // Cuts given high before low, then no image: neither call may draw.
    DrawImageNineGrid(c.dc.GetSafeHdc(), image.get(), 30, 10, 10, 30, CRect(0, 0, 60, 60));
    DrawImageNineGrid(c.dc.GetSafeHdc(), nullptr, 10, 30, 10, 30, CRect(0, 0, 60, 60));
    // Pixels are sampled every 7 on both axes.
    for (int y = 0; y < 60; y += 7) {
        for (int x = 0; x < 60; x += 7) {
            ASSERT_EQ(c.At(x, y), kPaper) << x << "," << y;
        }
    }
}

TEST(DrawingHelpers, GradientRunsFromTopToBottomColour) {
    Canvas c(20, 100);
    DrawGradientRect(&c.dc, CRect(0, 0, 20, 100), kRed, kBlue);
    EXPECT_TRUE(Near(c.At(10, 0), kRed, 8)) << Hex(c.At(10, 0));
    EXPECT_TRUE(Near(c.At(10, 99), kBlue, 8)) << Hex(c.At(10, 99));
    // Halfway, each channel is near the mean of the ends: red (220 + 20) / 2 = 120, green 20, blue
    // 120.
    EXPECT_TRUE(Near(c.At(10, 50), RGB(120, 20, 120), 12)) << Hex(c.At(10, 50));
}

TEST(DrawingHelpers, RegionFillAndRoundTopRegion) {
    Canvas c(100, 60);
    std::unique_ptr<CRgn> rgn = CreateRoundTopRgn(CRect(0, 0, 100, 50), 6);
    // The top-left corner is rounded off, and the bottom-left is inside.
    EXPECT_FALSE(rgn->PtInRegion(0, 0));
    EXPECT_TRUE(rgn->PtInRegion(0, 49));
    EXPECT_TRUE(rgn->PtInRegion(98, 49));
    // The region's right edge stops at x 98 of the 0 to 100 rectangle.
    EXPECT_FALSE(rgn->PtInRegion(99, 49));
    FillRgnColor(&c.dc, rgn.get(), kGreen);
    EXPECT_EQ(c.At(50, 25), kGreen);
    EXPECT_EQ(c.At(0, 0), kPaper);
    // (1,48) lies inside the region near its left edge, so the fill reaches it.
    EXPECT_EQ(c.At(1, 48), kGreen);
}

TEST(DrawingHelpers, HelpersPutTheDcBackAsTheyFoundIt) {
    Canvas c(100, 40);
    CFont font;
    font.CreatePointFont(90, "宋体");
    CFont* oldFont = c.dc.SelectObject(&font);
    c.dc.SetTextColor(RGB(1, 2, 3));
    c.dc.SetBkMode(OPAQUE);
    // Pen and brush currently selected, compared after the helpers run.
    const HGDIOBJ pen = GetCurrentObject(c.dc, OBJ_PEN);
    const HGDIOBJ brush = GetCurrentObject(c.dc, OBJ_BRUSH);
    const DWORD objects = GdiObjects();
    for (int i = 0; i < 50; ++i) {
        DrawTextAt(&c.dc, "测试", 2, 2, kRed);
        DrawLine(&c.dc, kBlue, CPoint(0, 30), CPoint(90, 30));
        DrawRectangle(&c.dc, kBlue, kGreen, CRect(50, 5, 90, 25));
        DrawFrameRect(&c.dc, CRect(1, 1, 99, 39), kRed);
        DrawButtonFaceHot(&c.dc, CRect(60, 28, 90, 38), kBlue, kGreen);
    }
    EXPECT_EQ(c.dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(c.dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_FONT), font.GetSafeHandle());
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), brush);
    // One GDI object of slack across 250 helper calls.
    EXPECT_LE(GdiObjects(), objects + 1);
    // and they drew: the outline, the fill inside it, the line's end not painted
    EXPECT_EQ(c.At(50, 5), kBlue);
    // (50,5) is the blue outline's corner, and (51,6) just inside is the green fill.
    EXPECT_EQ(c.At(51, 6), kGreen);
    // The line runs from x 0 toward 90. Its last painted pixel is 89.
    EXPECT_EQ(c.At(89, 30), kBlue);
    c.dc.SelectObject(oldFont);
}

TEST(DrawingHelpers, IconsDrawAtTheAskedOrTheStoredSize) {
    const std::string ico = DefaultSkinFolder() + "Icon_Camera.ico";  // 32 x 32
    HICON icon = static_cast<HICON>(LoadImageA(nullptr, ico.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr);
    // Rightmost column holding any non-paper pixel in the 40 by 40 canvas, or -1 if there is none.
    auto inkRight = [](Canvas& c) {
        int right = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (c.At(x, y) != kPaper && x > right) right = x;
        return right;
    };
    Canvas small(40, 40);
    DrawIconAt(icon, &small.dc, 0, 0, 16, 16);
    // Drawn at the asked 16 by 16, no ink reaches x 16.
    EXPECT_LT(inkRight(small), 16);
    Dravo::Drawing::DRIcon stored;
    ASSERT_TRUE(stored.LoadFromFile(ico.c_str(), 0, 0));
    EXPECT_EQ(stored.m_width, 32);
    Canvas big(40, 40);
    stored.Draw(&big.dc, 0, 0, 16, 16);
    // DRIcon draws at its stored 32-pixel width despite the 16 passed, so ink reaches past x 20.
    EXPECT_GE(inkRight(big), 20);
    DestroyIcon(icon);
}

TEST(AppDirectory, CurrentFolderWithOneBackslash) {
    char saved[MAX_PATH] = {};
    // The current folder is saved so the test can put it back at the end.
    GetCurrentDirectoryA(MAX_PATH, saved);
    TempDir dir("appdir");
    // The temp folder's path without its trailing backslash, so only GetAppDirectory can add one.
    const std::string noSlash = dir.path().substr(0, dir.path().size() - 1);
    ASSERT_TRUE(SetCurrentDirectoryA(noSlash.c_str()));
    EXPECT_STREQ(GetAppDirectory(), dir.path().c_str());
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    // At a drive root, whose current path already ends in a backslash, the expected result carries
    // two.
    EXPECT_STREQ(GetAppDirectory(), "C:\\\\");
    SetCurrentDirectoryA(saved);
}

// Off-screen DCs: drawing in the target's coordinates lands on the target
// when the object goes; before that the target is untouched.
TEST(MemoryDCs, DrawOffScreenAndCopyBackOnDestruction) {
    struct Case {
        const char* what;
        bool extended;
        bool copyFirst;
        COLORREF untouchedBecomes;  // a pixel of the rectangle nobody drew on
    } cases[] = {
        {"CKMemDC fills with the target's background", false, false, kYellow},
        {"CKMemDC copying the target first", false, true, kPaper},
        {"CMemDCEx copying the target first", true, true, kPaper},
    };
    for (const Case& c : cases) {
        Canvas target(100, 60);
        // CKMemDC without copying fills with this background colour.
        target.dc.SetBkColor(kYellow);
        const CRect area(10, 10, 60, 40);
        {
            // Held in a unique_ptr so the copy back happens when the pointer dies at the end of
            // the block.
            std::unique_ptr<CDC> memory;
            if (c.extended) {
                memory = std::make_unique<CMemDCEx>(&target.dc, area, c.copyFirst ? TRUE : FALSE);
            } else {
                memory = std::make_unique<CKMemDC>(&target.dc, &area, c.copyFirst);
            }
            // Drawn in the target's coordinates, inside the area.
            memory->FillSolidRect(20, 20, 10, 10, kBlue);
            EXPECT_EQ(target.At(25, 25), kPaper) << c.what << ": nothing reaches the target yet";
        }
        EXPECT_EQ(target.At(25, 25), kBlue) << c.what;
        // (12,12) lies in the area, but nothing was drawn there.
        EXPECT_EQ(target.At(12, 12), c.untouchedBecomes) << c.what;
        EXPECT_EQ(target.At(70, 45), kPaper) << c.what << ": outside the rectangle";
    }
}

// A still picture is held as its pixels alone: its file can be replaced while
// a window draws it (a skin installed again over its own folder), and it
// draws what it drew before.
TEST(DRBitmapLoad, AStillPictureHoldsNoFileAndDrawsTheSameAfterItsFileGoes) {
    TempDir dir;
    const std::string png = dir.file("button.png");
    ASSERT_TRUE(CopyFileA((DefaultSkinFolder() + "WndBtnNormal_Normal.png").c_str(), png.c_str(), FALSE));
    DRBitmap b(png.c_str());
    ASSERT_TRUE(b.IsLoaded());
    // The picture's own size, so Draw copies it one to one.
    const CRect box(0, 0, static_cast<int>(b.Image()->GetWidth()), static_cast<int>(b.Image()->GetHeight()));
    auto draw = [&] {
        Canvas c(box.Width(), box.Height());
        b.Draw(&c.dc, box);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < box.Height(); ++y) {
            for (int x = 0; x < box.Width(); ++x) pixels.push_back(c.At(x, y));
        }
        return pixels;
    };
    const std::vector<COLORREF> before = draw();
    // Deleting succeeds, so the loaded picture holds no open handle on its file.
    EXPECT_TRUE(DeleteFileA(png.c_str())) << GetLastError();
    // An 8 by 8 bitmap now sits under the same name, a different picture.
    ASSERT_TRUE(CopyFileA(WriteQuartersBmp(dir.file("q.bmp"), 8, 8).c_str(), png.c_str(), FALSE));
    EXPECT_TRUE(b.IsLoaded());
    EXPECT_EQ(draw(), before);
    // The picture is not blank, so the equal draw is a real comparison.
    EXPECT_NE(before, std::vector<COLORREF>(before.size(), kPaper));
}

// The pixels a loaded picture keeps draw exactly what the decoder's picture
// draws, for every picture of the shipped skin.
TEST(DRBitmapDraw, EverySkinPictureDrawsAsItsDecoderDoes) {
    // The picture drawn on paper in a 32-bit DIB, its pixels read back.
    auto pixelsOf = [](int w, int h, const std::function<void(CDC&)>& draw) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // A negative height makes the DIB top-down, so pixel (x,y) is at index y * w + x.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc.GetSafeHdc(), dib);
        dc.FillSolidRect(0, 0, w, h, kPaper);
        draw(dc);
        // GDI may batch drawing, so it is flushed before the bits are read directly.
        GdiFlush();
        const auto* first = static_cast<const DWORD*>(bits);
        std::vector<DWORD> pixels(first, first + static_cast<size_t>(w) * h);
        SelectObject(dc.GetSafeHdc(), old);
        DeleteObject(dib);
        return pixels;
    };
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((DefaultSkinFolder() + "*.png").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        const std::string path = DefaultSkinFolder() + found.cFileName;
        DRBitmap kept(path.c_str());
        ASSERT_TRUE(kept.IsLoaded()) << path;
        // Widened byte by byte, which holds for plain ASCII paths.
        const std::wstring wide(path.begin(), path.end());
        Gdiplus::Image decoded(wide.c_str(), FALSE);
        ASSERT_EQ(decoded.GetLastStatus(), Gdiplus::Ok) << path;
        const int w = static_cast<int>(decoded.GetWidth());
        const int h = static_cast<int>(decoded.GetHeight());
        // Sizes must match before the pixel vectors can be compared.
        ASSERT_EQ(kept.Image()->GetWidth(), decoded.GetWidth()) << path;
        ASSERT_EQ(kept.Image()->GetHeight(), decoded.GetHeight()) << path;
        const std::vector<DWORD> drawn = pixelsOf(w, h, [&](CDC& dc) { kept.Draw(&dc, CRect(0, 0, w, h)); });
        const std::vector<DWORD> expected = pixelsOf(w, h, [&](CDC& dc) {
            Gdiplus::Graphics(dc.GetSafeHdc()).DrawImage(&decoded, 0, 0, w, h);
        });
        // Compared exactly, with no tolerance: the kept pixels must draw identically to the
        // decoder's picture.
        EXPECT_TRUE(drawn == expected) << path;
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
