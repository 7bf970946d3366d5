// The program's message box: its two forms, where lines and buttons go, what
// each button does, skin changes and texts that come from other threads.
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"

#include "LookTestSupport.h"
#include "../support/WindowPicture.h"
#include "../support/WindowShot.h"
#include "skin/DialogRegistry.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using Kestrin::UI::Dialogs::IHostActions;
using Kestrin::UI::Dialogs::KNMessageBox;

namespace {

// Counts Logout calls so a test can see whether a button logged out.
class CountingHost : public IHostActions {
public:
    void Logout() override { ++logouts; }
    int logouts = 0;
};

// Height of the skin's UI font, measured on a screen device context; the old font is put back
// before the context goes.
int LineHeight() {
    CClientDC dc(nullptr);
    CFont* old = dc.SelectObject(&Kestrin::UI::SkinManager::Instance()->GetSkinInfo()->UIFont);
    TEXTMETRICA tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    return tm.tmHeight;
}

// Largest of the three channel differences, 0 to 255; the band test allows up to 12.
int Difference(COLORREF a, COLORREF b) {
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

}  // namespace

class MessageBoxForms : public ::testing::Test {
protected:
    // Creates the box with no parent, sizes it and sets a title; twoButtons is 1 for the asking
    // form with OK and Cancel and 0 for the single-OK notice.
    void Make(int w, int h, int twoButtons) {
        ASSERT_TRUE(box.Create(KNMessageBox::IDD, nullptr));
        box.Setup(w, h, twoButtons);
        box.SetWindowText("Vonari提示");
        hwnd = box.GetSafeHwnd();
    }
    void Show(const char* text) {
        box.ShowMessage(text);
        box.ShowWindow(SW_SHOWNOACTIVATE);
        // Runs the pending messages so the box has handled its show before the test reads it.
        PumpPending();
    }
    // Clicks the centre of the given button's rectangle.
    void Press(int index) {
        const CRect r = box.GetButton(index).m_rect;
        ClickAt(hwnd, r.left + r.Width() / 2, r.top + r.Height() / 2);
    }
    KNMessageBox box{nullptr};
    HWND hwnd = nullptr;
};

TEST_F(MessageBoxForms, TwoButtonLayout) {
    Make(250, 110, 1);
    Show("确定要注销当前账号吗？");
    EXPECT_EQ(box.GetLineRect(0).top, 31);
    // The second line starts 5 pixels below the first line's bottom: 31 plus the line height plus
    // 5.
    EXPECT_EQ(box.GetLineRect(1).top, 36 + LineHeight());
    // OK and Cancel are 69 by 24 with 3 pixels between; at width 250 that leaves 55 on the left
    // and 54 on the right.
    EXPECT_EQ(box.GetButton(KNMessageBox::OkButton).m_rect, CRect(55, 72, 124, 96));
    EXPECT_EQ(box.GetButton(KNMessageBox::CancelButton).m_rect, CRect(127, 72, 196, 96));
    // The close button's left is the width less 26: 224 here, 184 at width 210.
    EXPECT_EQ(box.GetButton(KNMessageBox::CloseButton).m_rect, CRect(224, 0, 249, 18));
}

TEST_F(MessageBoxForms, TheTitleBandRunsWholeAcrossItsCuts) {
    // Each size the program makes: the band's picture is cut at x 10 and 300
    // and stretched between, and the title's first letter stands on the cut.
    const SIZE sizes[] = {{210, 110}, {250, 110}, {260, 110}, {230, 130}};
    for (const SIZE& size : sizes) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        KNMessageBox b(nullptr);
        ASSERT_TRUE(b.Create(KNMessageBox::IDD, nullptr));
        b.Setup(size.cx, size.cy, 0);
        b.SetWindowText("Vonari提示");
        b.ShowMessage("提示");
        const WindowPicture picture(b.GetSafeHwnd(), PRF_CLIENT);
        // Only the 210-wide box is saved as a screenshot.
        if (size.cx == 210) SaveBitmapPng(picture.Bitmap(), ShotPath("message-box-title.png"));
        // Along each row of the band above and below the title's letters,
        // the cut's column has the colour of the row beside it.
        const int rightCut = size.cx - 1 - 10;
        for (int y = 1; y < 25; ++y) {
            // Rows 4 to 18 hold the title's letters and are skipped.
            if (y >= 4 && y <= 18) continue;
            const COLORREF row = picture.PixelAt(5, y);
            std::vector<int> columns{9, 10, 11};
            // The close button stands over the right cut's upper rows.
            if (y > 18) columns.insert(columns.end(), {rightCut - 1, rightCut, rightCut + 1});
            for (int x : columns) {
                EXPECT_LE(Difference(row, picture.PixelAt(x, y)), 12)
                    << "at " << x << "," << y << ": " << std::hex << picture.PixelAt(x, y) << " beside " << row;
            }
        }
    }
}

TEST_F(MessageBoxForms, OneButtonLayoutHidesCancel) {
    Make(210, 110, 0);
    Show("登录超时");
    EXPECT_EQ(box.GetButton(KNMessageBox::OkButton).m_rect, CRect(70, 72, 139, 96));
    // The single-button form gives Cancel an empty rectangle, and OK sits at 70, nearly centred in
    // 210.
    EXPECT_TRUE(box.GetButton(KNMessageBox::CancelButton).m_rect.IsRectEmpty());
    EXPECT_EQ(box.GetButton(KNMessageBox::CloseButton).m_rect.TopLeft(), CPoint(184, 0));
}

TEST_F(MessageBoxForms, SecondLineKeepsTheFirstAndMovesBoth) {
    Make(260, 110, 0);
    Show("余额不足");
    const CRect first = box.GetLineRect(0);
    box.ShowSecondLine("请充值");
    EXPECT_EQ(box.GetLine(0), CString("余额不足"));
    EXPECT_EQ(box.GetLine(1), CString("请充值"));
    // Adding a second line shifts the first 5 pixels right.
    EXPECT_EQ(box.GetLineRect(0).left, first.left + 5);
    box.ShowMessage("新的通知");
    // A fresh message clears the second line.
    EXPECT_EQ(box.GetLine(1), CString(""));
}

TEST_F(MessageBoxForms, ButtonsCloseTheBoxAndOkLogsOutOnlyWithTwoButtonsAndAnOwner) {
    // Only the third case, OK in the two-button box with a host, logs out; every case expects the
    // box hidden afterwards.
    struct Case {
        const char* what;
        int twoButtons;
        bool owner;
        int button;
        int logouts;
    } cases[] = {
        {"close", 1, true, KNMessageBox::CloseButton, 0},
        {"cancel", 1, true, KNMessageBox::CancelButton, 0},
        {"ok, two buttons", 1, true, KNMessageBox::OkButton, 1},
        {"ok, one button", 0, true, KNMessageBox::OkButton, 0},
        {"ok, two buttons, no owner", 1, false, KNMessageBox::OkButton, 0},
    };
    for (const Case& c : cases) {
        KNMessageBox b(nullptr);
        ASSERT_TRUE(b.Create(KNMessageBox::IDD, nullptr));
        b.Setup(250, 110, c.twoButtons);
        CountingHost host;
        // A null host is the no-owner case.
        b.SetHost(c.owner ? &host : nullptr);
        b.ShowMessage("确定吗");
        b.ShowWindow(SW_SHOWNOACTIVATE);
        PumpPending();
        const CRect r = b.GetButton(c.button).m_rect;
        ClickAt(b.GetSafeHwnd(), r.left + r.Width() / 2, r.top + r.Height() / 2);
        EXPECT_FALSE(b.IsWindowVisible()) << c.what;
        EXPECT_EQ(host.logouts, c.logouts) << c.what;
    }
}

// Escape never closes a notice; Enter is a one-button notice's 确定 (a
// subscriber who pressed Enter for the login reads its refusal and presses
// Enter again), and does nothing in the box that asks.
TEST_F(MessageBoxForms, EscapeDoesNotCloseItAndEnterIsTheOneButtonsOk) {
    Make(210, 110, 0);
    Show("提示");
    PostKey(hwnd, VK_ESCAPE);
    EXPECT_TRUE(box.IsWindowVisible());
    PostKey(hwnd, VK_RETURN);
    EXPECT_FALSE(box.IsWindowVisible());

    KNMessageBox asking(nullptr);
    ASSERT_TRUE(asking.Create(KNMessageBox::IDD, nullptr));
    asking.Setup(250, 110, 1);
    asking.ShowMessage("确定吗");
    asking.ShowWindow(SW_SHOWNOACTIVATE);
    PumpPending();
    PostKey(asking.GetSafeHwnd(), VK_ESCAPE);
    PostKey(asking.GetSafeHwnd(), VK_RETURN);
    EXPECT_TRUE(asking.IsWindowVisible());
}

TEST_F(MessageBoxForms, SkinChangeNewBackgroundOldButtons) {
    Make(210, 110, 0);
    Show("提示");
    // Raw pointers are kept only to compare identity after the skin change.
    const Gdiplus::Image* background = box.Background().get();
    const Gdiplus::Image* okPicture = box.GetButton(KNMessageBox::OkButton).m_normalBitmap.Image();
    DialogRegistry::Instance()->NotifySkinChanged();
    // The background is reloaded as a new image, while the OK button keeps the image object it
    // had.
    EXPECT_NE(box.Background().get(), background);
    EXPECT_EQ(box.GetButton(KNMessageBox::OkButton).m_normalBitmap.Image(), okPicture);
}

TEST_F(MessageBoxForms, TextFromAnotherThreadArrivesOnlyThroughTheQueue) {
    Make(260, 110, 0);
    Show("第一条");
#ifdef NDEBUG
    // Called there, it is refused: nothing changes, nothing is carried over.
    std::thread stray([this] {
        box.ShowMessage("别的线程");
        box.ShowSecondLine("别的第二行");
    });
    stray.join();
    // Runs queued work so anything the stray thread queued would show before the lines are
    // checked; the pump must report success.
    ASSERT_TRUE(PumpQueued());
    EXPECT_EQ(box.GetLine(0), CString("第一条"));
    EXPECT_EQ(box.GetLine(1), CString(""));
#endif
    // The CWndLife is copied into the thread and handed to AfxRunOnUiThreadFor with the work to
    // queue for the box's thread.
    const CWndLife life(&box);
    std::thread sip([this, life] {
        AfxRunOnUiThreadFor(life, [this] {
            box.ShowMessage("来自SIP线程");
            box.ShowSecondLine("第二行");
        });
    });
    sip.join();
    // Right after the join the queued work has not run, because only the pump runs it.
    EXPECT_EQ(box.GetLine(0), CString("第一条")) << "nothing changes off the box's own thread";
    // Pumps until the second line arrives, with 30000 as the limit; both lines are then set by the
    // queued call.
    EXPECT_TRUE(PumpUntil([this] { return box.GetLine(1) == CString("第二行"); }, 30000));
    EXPECT_EQ(box.GetLine(0), CString("来自SIP线程"));
}
