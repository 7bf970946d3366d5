// Device contexts and the GDI object wrappers.
#include <gtest/gtest.h>

#include <afx/afxwin.h>

#include "AfxTestSupport.h"

TEST(Gdi, MemoryDcDrawsAndSelectionAnswersWhatWasSelected) {
    CClientDC screen(nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 20));
    // The DC's default bitmap is recorded so it can be matched with what SelectObject hands back.
    HGDIOBJ before = ::GetCurrentObject(dc, OBJ_BITMAP);
    // SelectObject answers a wrapper for the object it replaced; selecting it back at the end puts
    // the default bitmap in again before the bitmap and DC are destroyed.
    CBitmap* old = dc.SelectObject(&bitmap);
    ASSERT_NE(nullptr, old);
    EXPECT_EQ(before, old->GetSafeHandle());
    // The same CBitmap object comes back, not a new temporary wrapper, because a permanent wrapper
    // already exists for the handle.
    EXPECT_EQ(&bitmap, dc.GetCurrentBitmap());  // the permanent wrapper is found

    dc.FillSolidRect(0, 0, 20, 20, RGB(255, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(0, 10);
    dc.LineTo(20, 10);
    // The old pen goes back in before pen is destroyed at the end of the test.
    dc.SelectObject(oldPen);
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(5, 5));
    EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(5, 10));
    CRect rect(2, 2, 6, 6);
    CBrush green(RGB(0, 255, 0));
    dc.FillRect(&rect, &green);
    EXPECT_EQ(RGB(0, 255, 0), dc.GetPixel(3, 3));
    // FillRect covers x and y from 2 to 5 only, so (6, 6) keeps the red fill.
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(6, 6));  // right and bottom are outside
    dc.SelectObject(old);
}

TEST(Gdi, WrappersOwnWhatTheyCreatedAndNothingElse) {
    HGDIOBJ created = nullptr;
    {
        CBrush brush(RGB(9, 9, 9));
        created = brush.GetSafeHandle();
        EXPECT_EQ(static_cast<DWORD>(OBJ_BRUSH), ::GetObjectType(created));
    }
    // GetObjectType answers 0 for a handle that no longer names an object.
    EXPECT_EQ(0u, ::GetObjectType(created));  // deleted with its wrapper

    HGDIOBJ kept = nullptr;
    {
        CPen pen(PS_SOLID, 2, RGB(1, 1, 1));
        // Detach empties the wrapper, so its destructor leaves the pen alone and the test deletes
        // it itself.
        kept = pen.Detach();
    }
    EXPECT_EQ(static_cast<DWORD>(OBJ_PEN), ::GetObjectType(kept));
    ::DeleteObject(kept);

    // Wrappers made for handles nobody owns leave them alone when freed.
    HGDIOBJ stock = ::GetStockObject(BLACK_BRUSH);
    EXPECT_EQ(stock, CBrush::FromHandle(static_cast<HBRUSH>(stock))->GetSafeHandle());
    // Idle time frees temporary wrappers such as the one FromHandle made; the stock brush must
    // outlive that.
    AfxOnThreadIdle();
    {
        CGdiObject wrapper;
        // The wrapper holds a stock brush; GetObjectA afterwards shows that destroying the wrapper
        // did not delete it.
        ASSERT_TRUE(wrapper.CreateStockObject(BLACK_BRUSH));
    }
    LOGBRUSH lb{};
    EXPECT_NE(0, ::GetObjectA(stock, sizeof lb, &lb));
}

TEST(Gdi, ChineseTextHasExtentInAChineseFont) {
    CClientDC screen(nullptr);
    CFont font;
    // The size is in tenths of a point: 90 is 9 points.
    ASSERT_TRUE(font.CreatePointFont(90, "宋体"));
    CFont* old = screen.SelectObject(&font);
    CSize wide = screen.GetTextExtent(CString("中文"));
    CSize one = screen.GetTextExtent(CString("中"));
    TEXTMETRICA tm{};
    ASSERT_TRUE(screen.GetTextMetrics(&tm));
    screen.SelectObject(old);
    EXPECT_GT(one.cx, 0);
    // In this font each of these characters has the same advance, so two are exactly twice one.
    EXPECT_EQ(2 * one.cx, wide.cx);
    EXPECT_EQ(tm.tmHeight, wide.cy);
    LOGFONTA lf{};
    font.GetLogFont(&lf);
    EXPECT_STREQ("宋体", lf.lfFaceName);
    EXPECT_LT(lf.lfHeight, 0);  // a character height, from the point size
}

TEST(Gdi, RegionsCombineAndTestPoints) {
    CRgn left;
    CRgn right;
    CRgn both;
    ASSERT_TRUE(left.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(right.CreateRectRgn(5, 0, 15, 10));
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    // The union of x 0..10 and 5..15 is the single rectangle 0..15, hence SIMPLEREGION and 14
    // inside it.
    EXPECT_EQ(SIMPLEREGION, both.CombineRgn(&left, &right, RGN_OR));
    EXPECT_TRUE(both.PtInRegion(14, 5));
    // Left minus right leaves x 0..5 only, so 2 is inside and 7, which lies in both, is not.
    EXPECT_EQ(SIMPLEREGION, both.CombineRgn(&left, &right, RGN_DIFF));
    EXPECT_TRUE(both.PtInRegion(2, 5));
    EXPECT_FALSE(both.PtInRegion(7, 5));
    CRect box;
    both.GetRgnBox(&box);
    EXPECT_EQ(CRect(0, 0, 5, 10), box);
}

namespace {
// Counts paints and records the background colour left in the paint DC, which FillSolidRect sets
// to its fill colour.
class CPaintingWnd : public CWnd {
public:
    int paints = 0;
    COLORREF seen = 0;

protected:
    afx_msg void OnPaint() {
        // CPaintDC begins painting here and ends it when destroyed, which validates the update
        // region.
        CPaintDC dc(this);
        ++paints;
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(10, 20, 30));
        seen = dc.GetBkColor();
    }
    // Answering TRUE claims the background as erased, so nothing paints over the fill.
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPaintingWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()
}  // namespace

TEST(Gdi, PaintDcValidatesWhatItPainted) {
    CPaintingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "画", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40,
                             nullptr, nullptr));
    // UpdateWindow sends the paint at once; paints may exceed 1 because the window can also paint
    // when first shown.
    wnd.Invalidate();
    wnd.UpdateWindow();
    EXPECT_GE(wnd.paints, 1);
    EXPECT_EQ(RGB(10, 20, 30), wnd.seen);
    CRect pending;
    // FALSE means no update region is left after the paint.
    EXPECT_FALSE(wnd.GetUpdateRect(&pending));
}
