// The credit page's sign-in panel alone, on a stand-in for the main window's
// account role: a press asks for the sign-in, and the panel waits only for
// one the main window has started.
#include "AuxTestSupport.h"

#include "Kestrin.UI.Dialogs/AccountPanels/IAccountRole.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNSignDialog.h"

#include <gtest/gtest.h>

using Kestrin::UI::Dialogs::IAccountRole;
using Kestrin::UI::Dialogs::KNSignDialog;

namespace {

class AccountStandIn : public IAccountRole {
public:
    // What BeginSignIn answers: false while a sign-in runs already.
    bool signInStarts = true;
    bool signInAsked = false;

    CString Account() const override { return "13800138000"; }
    CString WebBase() const override { return "http://127.0.0.1:1/"; }
    KNAccountClient AccountClient() const override { return KNAccountClient(); }
    ContactDatabase* GetContactDatabase() override { return nullptr; }
    void ShowHostNotice(const CString&) const override {}
    void HideHostNotice() const override {}
    CString LookupNumberLocation(const CString&, const CString&) override { return CString(); }
    CWnd* Window() override { return nullptr; }
    void QueryBalance() override {}
    bool BeginSignIn() override {
        signInAsked = true;
        return signInStarts;
    }
    void TabBarMouseMove(CPoint) override {}
    void SetLoginPageAutoLogin(bool) override {}
};

// The panel's sign-in button, centred in its 282-pixel client, 10 from the top.
constexpr int kButtonX = 282 / 2 - 85 + 162 / 2;
constexpr int kButtonY = 10 + 52 / 2;

}  // namespace

TEST(SignPanel, APressWaitsOnlyForASignInTheMainWindowStarted) {
    const struct {
        bool starts;
        const char* what;
    } cases[] = {{true, "the main window starts the sign-in"}, {false, "a sign-in runs already"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWnd owner;
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "credit", WS_POPUP | WS_VISIBLE, 300, 200, 282, 127,
                                   nullptr, nullptr));
        AccountStandIn account;
        account.signInStarts = c.starts;
        KNSignDialog panel(account);
        ASSERT_TRUE(panel.Create(KNSignDialog::IDD, &owner));
        panel.ShowWindow(SW_SHOW);
        PumpPending();
        ASSERT_FALSE(panel.IsWaiting());

        PostClick(panel.GetSafeHwnd(), kButtonX, kButtonY);
        EXPECT_TRUE(account.signInAsked);
        EXPECT_EQ(c.starts, panel.IsWaiting());

        panel.DestroyWindow();
        owner.DestroyWindow();
    }
}
