// The program's message box: its two forms, where lines and buttons go, what
// each button does, skin changes and texts that come from other threads.
#include "Kestrin.UI.Dialogs/KNMessageBox.h"

#include "LookTestSupport.h"
#include "skin/DialogRegistry.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

#include <thread>

using Kestrin::UI::Dialogs::IHostActions;
using Kestrin::UI::Dialogs::KNMessageBox;

namespace {

class CountingHost : public IHostActions {
public:
    void Logout() override { ++logouts; }
    int logouts = 0;
};

int LineHeight() {
    CClientDC dc(nullptr);
    CFont* old = dc.SelectObject(&Kestrin::UI::SkinManager::Instance()->GetSkinInfo()->UIFont);
    TEXTMETRICA tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    return tm.tmHeight;
}

}  // namespace

class MessageBoxForms : public ::testing::Test {
protected:
    void Make(int w, int h, int twoButtons) {
        ASSERT_TRUE(box.Create(KNMessageBox::IDD, nullptr));
        box.Setup(w, h, twoButtons);
        box.SetWindowText("Vonari提示");
        hwnd = box.GetSafeHwnd();
    }
    void Show(const char* text) {
        box.ShowMessage(text);
        box.ShowWindow(SW_SHOWNOACTIVATE);
        PumpPending();
    }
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
    EXPECT_EQ(box.GetLineRect(1).top, 36 + LineHeight());
    EXPECT_EQ(box.GetButton(KNMessageBox::OkButton).m_rect, CRect(55, 72, 124, 96));
    EXPECT_EQ(box.GetButton(KNMessageBox::CancelButton).m_rect, CRect(127, 72, 196, 96));
    EXPECT_EQ(box.GetButton(KNMessageBox::CloseButton).m_rect, CRect(224, 0, 249, 18));
}

TEST_F(MessageBoxForms, OneButtonLayoutHidesCancel) {
    Make(210, 110, 0);
    Show("登录超时");
    EXPECT_EQ(box.GetButton(KNMessageBox::OkButton).m_rect, CRect(70, 72, 139, 96));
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
    EXPECT_EQ(box.GetLineRect(0).left, first.left + 5);
    box.ShowMessage("新的通知");
    EXPECT_EQ(box.GetLine(1), CString(""));
}

TEST_F(MessageBoxForms, ButtonsCloseTheBoxAndOkLogsOutOnlyWithTwoButtonsAndAnOwner) {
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

TEST_F(MessageBoxForms, EnterAndEscapeDoNotCloseIt) {
    Make(210, 110, 0);
    Show("提示");
    PostKey(hwnd, VK_ESCAPE);
    PostKey(hwnd, VK_RETURN);
    EXPECT_TRUE(box.IsWindowVisible());
}

TEST_F(MessageBoxForms, SkinChangeNewBackgroundOldButtons) {
    Make(210, 110, 0);
    Show("提示");
    const Gdiplus::Image* background = box.m_background.get();
    const Gdiplus::Image* okPicture = box.GetButton(KNMessageBox::OkButton).m_normalBitmap.Image();
    DialogRegistry::Instance()->NotifySkinChanged();
    EXPECT_NE(box.m_background.get(), background);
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
    ASSERT_TRUE(PumpQueued());
    EXPECT_EQ(box.GetLine(0), CString("第一条"));
    EXPECT_EQ(box.GetLine(1), CString(""));
#endif
    const CWndLife life(&box);
    std::thread sip([this, life] {
        AfxRunOnUiThreadFor(life, [this] {
            box.ShowMessage("来自SIP线程");
            box.ShowSecondLine("第二行");
        });
    });
    sip.join();
    EXPECT_EQ(box.GetLine(0), CString("第一条")) << "nothing changes off the box's own thread";
    EXPECT_TRUE(PumpUntil([this] { return box.GetLine(1) == CString("第二行"); }, 30000));
    EXPECT_EQ(box.GetLine(0), CString("来自SIP线程"));
}
