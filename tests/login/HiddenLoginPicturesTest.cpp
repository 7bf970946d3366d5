// The login windows, hidden for the whole of a logged-in session, hold no
// decoded pictures meanwhile and come back after a logout as they were.
#include "LoginTestSupport.h"

#include "Kestrin.UI.Dialogs/Login/KNLoginBKDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginDialog.h"
#include "Kestrin.UI.Dialogs/Login/KNLoginWaitDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/Shared/KNMessageBox.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRegDialog.h"

#include <vector>

using namespace Kestrin::UI::Dialogs;

namespace {

const char kDemo[] = "13800138000";
const char kDemoPassword[] = "123456";

// The page's top strip as it paints itself (the picture and the title
// buttons, above the edits whose texts change with a login).
std::vector<COLORREF> TopStripOf(CWnd* page) {
    CRect r;
    page->GetClientRect(&r);
    const int w = r.Width();
    const int h = 40;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, r.Height());
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    page->SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) pixels.push_back(::GetPixel(memory, x, y));
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

class HiddenLoginPicturesTest : public HostTest {};

TEST_F(HiddenLoginPicturesTest, AreDroppedWhileLoggedInAndDrawnAgainAfterALogout) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    PumpUntilPainted(LoginPage()->GetSafeHwnd());
    ASSERT_TRUE(LoginPage()->Picture().IsHeld());
    const std::vector<COLORREF> before = TopStripOf(LoginPage());
    // The registration page is made when first shown: shown once, it has
    // held its picture too.
    LoginWindow()->ShowLoginOrRegister(false);
    PumpUntilPainted(RegisterPage()->GetSafeHwnd());
    ASSERT_TRUE(RegisterPage()->Picture().IsHeld());
    LoginWindow()->ShowLoginOrRegister(true);

    LogInAndWait(kDemo, kDemoPassword);
    const struct {
        const char* window;
        const Kestrin::UI::DroppablePicture& picture;
    } hidden[] = {
        {"login window", LoginWindow()->Picture()},
        {"login page", LoginPage()->Picture()},
        {"registration page", RegisterPage()->Picture()},
        {"progress window", WaitWindow()->Picture()},
    };
    for (const auto& h : hidden) EXPECT_FALSE(h.picture.IsHeld()) << h.window << " holds its picture";

    CRect client;
    MainWindow()->GetClientRect(&client);
    MainWindow()->ClientToScreen(&client);
    ASSERT_TRUE(host_->ConfirmSwitchUser(client));
    KNMessageBox* box = host_->GetLogoutBox();
    ClickAt(box, box->GetButton(KNMessageBox::OkButton).m_rect.CenterPoint());
    ASSERT_TRUE(LoginPage()->IsWindowVisible());
    PumpUntilPainted(LoginPage()->GetSafeHwnd());
    EXPECT_TRUE(LoginPage()->Picture().IsHeld());
    const std::vector<COLORREF> after = TopStripOf(LoginPage());
    EXPECT_TRUE(before == after) << "the login page came back looking otherwise";
}

}  // namespace
