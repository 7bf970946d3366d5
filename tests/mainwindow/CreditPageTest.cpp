// The credit page as the subscriber uses it: the header bars that swap the
// sign-in and recharge panels, the two web links, and the daily sign-in
// against the account stand-in.
#include "HostedMainWindow.h"

#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNSignDialog.h"
#include "base/TextConversion.h"

#include <afx/IClock.h>

#include <thread>

namespace {

using Kestrin::UI::Dialogs::KNChargeDialog;
using Kestrin::UI::Dialogs::KNMainDialog;
using Kestrin::UI::Dialogs::KNSignDialog;
using Dravo::UI::DRControl;

const char kAccount[] = "13800138000";

bool Shown(const DRControl& control) { return control.m_state != DRControl::Hidden; }

// The balance the stand-in holds for the account, in fen.
int StoredBalanceFen(const char* account) {
    return Services().GetJson(std::string("/state/account?number=") + account)["balance_fen"].asInt();
}

// Fen as the SIP server writes a balance: "13.50".
std::string YuanText(int fen) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", fen / 100, fen % 100);
    return text;
}

// The "text" of the stand-in's last sign-in reply, in the program's code page.
std::string LastSignInReplyText() {
    const std::vector<Json::Value> requests = Services().RequestsFor("account", "/Application/sign.do");
    if (requests.empty()) return std::string();
    Json::Value reply;
    Json::Reader().parse(StandIns::Base64Decode(requests.back()["reply"]["body_b64"].asString()), reply);
    return Utf8ToAnsi(reply["text"].asString().c_str());
}

// A calendar that stands still until a test moves it.
class StillClock : public IClock {
public:
    explicit StillClock(__time64_t now) : now(now) {}
    DWORD TickCount() override { return ::GetTickCount(); }
    __time64_t Now() override { return now; }
    __time64_t now;
};

class CreditPageTest : public HostedMainWindowTest {
protected:
    KNChargeDialog* Page() const { return Inside(Main()).CreditPage(); }
    KNSignDialog* SignPanel() const { return Page()->GetSignPanel(); }
    HWND PageHwnd() const { return Page()->GetSafeHwnd(); }
    HWND RechargeHwnd() const { return reinterpret_cast<CWnd*>(Page()->GetRechargePanel())->GetSafeHwnd(); }
    // Selects the credit tab, as a click on "赚话费" does.
    void OpenCreditTab() {
        Main()->ShowWindow(SW_SHOW);
        Inside(Main()).TabBar()->SelectItem(KNMainDialog::CreditTab);
        PumpPending();
    }
    // The credit tab chosen as a press on it does: the page opens on the
    // sign-in panel.
    void ChooseCreditTab() {
        OpenCreditTab();
        Page()->ShowFirstState();
        PumpPending();
    }
    // The sign-in panel's big button, clicked; the request runs inside the click.
    void ClickSignIn() { ClickAt(SignPanel()->GetSafeHwnd(), 137, 36); }
    // The panel's sign-in, its answer waited for.
    void SignInAndWait() {
        ClickSignIn();
        ASSERT_TRUE(PumpUntil([&] { return !Inside(Main()).IsSignInRunning(); }, 40000));
    }
};

TEST_F(CreditPageTest, HeaderBarsSwapThePanelsAndKeysHideNothing) {
    MakeHost();
    OpenCreditTab();
    ASSERT_TRUE(::IsWindowVisible(PageHwnd()));
    EXPECT_TRUE(SignPanel()->IsWindowVisible());
    EXPECT_FALSE(::IsWindowVisible(RechargeHwnd()));
    EXPECT_FALSE(Shown(Page()->GetButton(KNChargeDialog::SignInBar)));
    EXPECT_TRUE(Shown(Page()->GetButton(KNChargeDialog::RechargeBar)));
    SaveShotIfAsked(MainHwnd(), "credit-sign-panel");

    // Each bar brings its panel and gives way to the other bar, twice over.
    for (int round = 0; round < 2; ++round) {
        ClickAt(PageHwnd(), 100, 147);  // the recharge bar at y 137
        EXPECT_TRUE(::IsWindowVisible(RechargeHwnd())) << round;
        EXPECT_FALSE(SignPanel()->IsWindowVisible()) << round;
        EXPECT_TRUE(Shown(Page()->GetButton(KNChargeDialog::SignInBar))) << round;
        EXPECT_FALSE(Shown(Page()->GetButton(KNChargeDialog::RechargeBar))) << round;
        EXPECT_FALSE(Snapshot(PageHwnd())["state"]["signPanelShown"].asBool());
        if (round == 0) SaveShotIfAsked(MainHwnd(), "credit-recharge-panel");

        // Enter and Esc in the fields and on the page leave everything shown.
        for (UINT key : {VK_RETURN, VK_ESCAPE}) {
            for (int id : {1004, 1005, 1006}) {
                HWND edit = ::GetDlgItem(RechargeHwnd(), id);
                ::SetFocus(edit);
                PostKey(edit, key);
            }
            PostKey(PageHwnd(), key);
        }
        EXPECT_TRUE(::IsWindowVisible(RechargeHwnd()));
        EXPECT_TRUE(::IsWindowVisible(PageHwnd()));

        ClickAt(PageHwnd(), 100, 10);  // the sign-in bar at the top
        EXPECT_TRUE(SignPanel()->IsWindowVisible()) << round;
        EXPECT_FALSE(::IsWindowVisible(RechargeHwnd())) << round;
        EXPECT_FALSE(Shown(Page()->GetButton(KNChargeDialog::SignInBar))) << round;
        EXPECT_TRUE(Shown(Page()->GetButton(KNChargeDialog::RechargeBar))) << round;
        EXPECT_TRUE(Snapshot(PageHwnd())["state"]["signPanelShown"].asBool());

        PostKey(SignPanel()->GetSafeHwnd(), VK_ESCAPE);
        PostKey(SignPanel()->GetSafeHwnd(), VK_RETURN);
        EXPECT_TRUE(SignPanel()->IsWindowVisible());
    }

    // Choosing the tab again shows the sign-in panel first.
    ClickAt(PageHwnd(), 100, 147);
    ASSERT_TRUE(::IsWindowVisible(RechargeHwnd()));
    Page()->ShowFirstState();
    EXPECT_TRUE(SignPanel()->IsWindowVisible());
    EXPECT_FALSE(::IsWindowVisible(RechargeHwnd()));
    EXPECT_TRUE(Shown(Page()->GetButton(KNChargeDialog::RechargeBar)));
}

TEST_F(CreditPageTest, LinksOpenTheirExactPagesAndOnlyWebPages) {
    MakeHost();
    OpenCreditTab();
    Inside(Main()).AccountNumber() = kAccount;
    const struct {
        const char* base;
        int x, y;
        std::string page;  // empty: nothing opens
    } cases[] = {
        {"http://127.0.0.1:9/", 230, 218, "http://127.0.0.1:9/index.php?m=content&c=index&a=lists&catid=33"},
        {"https://www.example.cn/", 230, 308,
         std::string("https://www.example.cn/pcclient/redirection.php?type=test&userid=") + kAccount},
        {"file:///C:/windows/", 230, 218, ""},
        {"C:\\windows\\system32\\calc.exe?", 230, 308, ""},
        {"", 230, 218, ""},
    };
    for (const auto& c : cases) {
        Inside(Main()).WebBaseAddress() = c.base;
        shell_.opened.clear();
        shell_.shows.clear();
        ClickAt(PageHwnd(), c.x, c.y);
        if (c.page.empty()) {
            EXPECT_TRUE(shell_.opened.empty()) << c.base;
            continue;
        }
        ASSERT_EQ(1u, shell_.opened.size()) << c.base;
        EXPECT_EQ(c.page, shell_.opened[0]);
        EXPECT_EQ(SW_SHOWNORMAL, shell_.shows[0]);
    }
}

TEST_F(CreditPageTest, SignInShowsTheServiceTextPaysAndIsRefusedPastTheDailyCount) {
    MakeHost();
    ASSERT_TRUE(LogIn(kAccount, "123456"));
    ASSERT_TRUE(PumpUntil([&] { return !ProbeMain()["state"]["balance"].asString().empty(); }, 15000));
    OpenCreditTab();
    const int before = StoredBalanceFen(kAccount);

    SignInAndWait();
    ASSERT_EQ(before + 50, StoredBalanceFen(kAccount));
    const std::string text = LastSignInReplyText();
    const size_t lineBreak = text.find("\r\n");
    ASSERT_NE(std::string::npos, lineBreak) << "the stand-in answers two lines";
    KNSignDialog* sign = SignPanel();
    EXPECT_EQ(text, std::string(sign->GetShownResult()));
    EXPECT_EQ(text.substr(0, lineBreak), std::string(sign->GetLine(0).m_text));
    EXPECT_EQ(text.substr(lineBreak + 2), std::string(sign->GetLine(1).m_text));
    EXPECT_TRUE(Shown(sign->GetLine(0)));
    EXPECT_TRUE(Shown(sign->GetLine(1)));
    EXPECT_EQ(sign->GetLine(0).m_rect.left, sign->GetLine(1).m_rect.left);
    EXPECT_EQ(80, sign->GetLine(0).m_rect.top);
    EXPECT_EQ(105, sign->GetLine(1).m_rect.top);
    // Outside a request the waiting picture has no place.
    const Json::Value waiting = Snapshot(sign->GetSafeHwnd())["state"]["animationRect"];
    ASSERT_EQ(4u, waiting.size());
    EXPECT_TRUE(waiting[2].asInt() <= waiting[0].asInt() || waiting[3].asInt() <= waiting[1].asInt())
        << waiting.toStyledString();
    // The balance shown is the service's, to the fen.
    EXPECT_EQ(YuanText(before + 50), ProbeMain()["state"]["balance"].asString());
    SaveShotIfAsked(MainHwnd(), "credit-sign-result");

    // Two more a day are paid, then the service refuses.
    SignInAndWait();
    SignInAndWait();
    const int paid = StoredBalanceFen(kAccount);
    ASSERT_EQ(before + 150, paid);
    SignInAndWait();
    EXPECT_EQ(paid, StoredBalanceFen(kAccount));
    const std::string refusal = LastSignInReplyText();
    ASSERT_FALSE(refusal.empty());
    EXPECT_NE(text, refusal);
    EXPECT_EQ(refusal, std::string(sign->GetShownResult()));
    EXPECT_EQ(YuanText(paid), ProbeMain()["state"]["balance"].asString());

    // A reply that is no JSON.
    ASSERT_TRUE(Services().AddFault(
        R"({"party":"account","path":"/Application/sign.do","mode":"not_json","times":1})"));
    SignInAndWait();
    EXPECT_EQ("签到失败，请稍候再试！", std::string(sign->GetShownResult()));
    EXPECT_EQ("签到失败，请稍候再试！", std::string(sign->GetLine(0).m_text));
    EXPECT_FALSE(Shown(sign->GetLine(1)));

    // Timer 1 takes the result away after its time; the line then tells
    // that the refused account has no sign-in left today.
    ASSERT_TRUE(PumpUntil([&] { return sign->GetShownResult().IsEmpty(); }, 30000));
    EXPECT_EQ(std::string(KNSignDialog::kNoneLeftLine), std::string(sign->GetLine(0).m_text));
    EXPECT_EQ(80, sign->GetLine(0).m_rect.top);
    EXPECT_FALSE(Shown(sign->GetLine(1)));
}

TEST_F(CreditPageTest, BetweenResultsTheLineTellsWhatThisAccountHasLeftToday) {
    StillClock clock(static_cast<__time64_t>(::time(nullptr)));
    CScopedSeam<IClock> seam(&clock);
    MakeHost();
    ASSERT_TRUE(LogIn(kAccount, "123456"));
    OpenCreditTab();
    KNSignDialog* sign = SignPanel();
    EXPECT_EQ(std::string(KNSignDialog::kDefaultLine), std::string(sign->GetLine(0).m_text));

    // The stand-in pays three sign-ins a day, then refuses.
    const char* const after[] = {"亲,今天还可以签到2次噢!", "亲,今天还可以签到1次噢!", KNSignDialog::kNoneLeftLine,
                                 KNSignDialog::kNoneLeftLine};
    const auto idleLineIs = [&](const char* line) {
        return sign->GetShownResult().IsEmpty() && std::string(sign->GetLine(0).m_text) == line &&
               Shown(sign->GetLine(0)) && !Shown(sign->GetLine(1));
    };
    for (const char* line : after) {
        SCOPED_TRACE(line);
        SignInAndWait();
        ASSERT_FALSE(sign->GetShownResult().IsEmpty());
        // The result's time ends.
        sign->PostMessage(WM_TIMER, KNSignDialog::kTimer);
        PumpPending();
        EXPECT_TRUE(idleLineIs(line)) << sign->GetLine(0).m_text.GetString();
        // Another tab and back, and the recharge panel and back.
        Inside(Main()).TabBar()->SelectItem(KNMainDialog::DialTab);
        PumpPending();
        ChooseCreditTab();
        EXPECT_TRUE(idleLineIs(line)) << sign->GetLine(0).m_text.GetString();
        ClickAt(PageHwnd(), 100, 147);
        ClickAt(PageHwnd(), 100, 10);
        ASSERT_TRUE(sign->IsWindowVisible());
        EXPECT_TRUE(idleLineIs(line)) << sign->GetLine(0).m_text.GetString();
    }
    // Centred as the default line is.
    const int width = sign->GetLine(0).m_rect.Width();
    EXPECT_GT(sign->GetLine(0).m_rect.left, 0);
    EXPECT_LT(sign->GetLine(0).m_rect.left, 282 - width / 2);

    // Another account knows nothing of this one's count; this one's comes
    // back with it, until the day is over.
    host_->Logout();
    ASSERT_TRUE(LogIn("13900139000", "654321"));
    ChooseCreditTab();
    EXPECT_TRUE(idleLineIs(KNSignDialog::kDefaultLine)) << sign->GetLine(0).m_text.GetString();
    host_->Logout();
    ASSERT_TRUE(LogIn(kAccount, "123456"));
    ChooseCreditTab();
    EXPECT_TRUE(idleLineIs(KNSignDialog::kNoneLeftLine)) << sign->GetLine(0).m_text.GetString();
    clock.now += 24 * 3600;
    Inside(Main()).TabBar()->SelectItem(KNMainDialog::DialTab);
    PumpPending();
    ChooseCreditTab();
    EXPECT_TRUE(idleLineIs(KNSignDialog::kDefaultLine)) << sign->GetLine(0).m_text.GetString();
    EXPECT_EQ(CPoint(80, 80), sign->GetLine(0).m_rect.TopLeft());
}

TEST_F(CreditPageTest, TheCountLeftTodayOutlivesARestartAndStaysWithItsAccountAndDay) {
    StillClock clock(static_cast<__time64_t>(::time(nullptr)));
    CScopedSeam<IClock> seam(&clock);
    const auto restartAndLogIn = [&](const char* account, const char* password) {
        EndHost();
        MakeHost();
        ASSERT_TRUE(LogIn(account, password));
        ChooseCreditTab();
    };
    const auto idleLine = [&] { return std::string(SignPanel()->GetLine(0).m_text); };
    MakeHost();
    ASSERT_TRUE(LogIn(kAccount, "123456"));
    OpenCreditTab();
    // Each row: sign-ins made before the restart (on the stand-in, which
    // counts them all day), the line after it.
    const struct {
        int signIns;
        const char* line;
    } cases[] = {
        {1, "亲,今天还可以签到2次噢!"},
        {0, "亲,今天还可以签到2次噢!"},
        {2, KNSignDialog::kNoneLeftLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        for (int i = 0; i < c.signIns; ++i) SignInAndWait();
        ASSERT_NO_FATAL_FAILURE(restartAndLogIn(kAccount, "123456"));
        EXPECT_EQ(c.line, idleLine());
    }
    // The service agrees: none is left.
    SignInAndWait();
    EXPECT_EQ(LastSignInReplyText(), std::string(SignPanel()->GetShownResult()));
    SignPanel()->PostMessage(WM_TIMER, KNSignDialog::kTimer);
    PumpPending();
    EXPECT_EQ(std::string(KNSignDialog::kNoneLeftLine), idleLine());

    // Another account knows nothing of this count, even after a restart.
    ASSERT_NO_FATAL_FAILURE(restartAndLogIn("13900139000", "654321"));
    EXPECT_EQ(std::string(KNSignDialog::kDefaultLine), idleLine());
    // The next day, nor does this one.
    clock.now += 24 * 3600;
    ASSERT_NO_FATAL_FAILURE(restartAndLogIn(kAccount, "123456"));
    EXPECT_EQ(std::string(KNSignDialog::kDefaultLine), idleLine());
}

TEST_F(CreditPageTest, ASignInWhoseReplyNeverCameLeavesNoCountForARestart) {
    MakeHost();
    ASSERT_TRUE(LogIn(kAccount, "123456"));
    OpenCreditTab();
    SignInAndWait();
    // The next one is granted by the service, but the program ends before
    // its reply comes.
    const size_t before = Services().RequestsFor("account", "/Application/sign.do").size();
    ASSERT_TRUE(Services().Delay("account", "/Application/sign.do", 30));
    ClickSignIn();
    ASSERT_TRUE(PumpUntil(
        [&] { return Services().RequestsFor("account", "/Application/sign.do").size() > before; }, 20000));
    EndHost();
    Services().ClearFaults();
    MakeHost();
    ASSERT_TRUE(LogIn(kAccount, "123456"));
    ChooseCreditTab();
    EXPECT_EQ(std::string(KNSignDialog::kDefaultLine), std::string(SignPanel()->GetLine(0).m_text));
}

TEST_F(CreditPageTest, ASignInWhoseReplyALogoutDroppedLeavesNoCountFromBefore) {
    MakeHost();
    ASSERT_TRUE(LogIn(kAccount, "123456"));
    OpenCreditTab();
    KNSignDialog* sign = SignPanel();
    const auto idleLine = [&] {
        sign->PostMessage(WM_TIMER, KNSignDialog::kTimer);
        PumpPending();
        return std::string(sign->GetLine(0).m_text);
    };
    SignInAndWait();
    ASSERT_EQ("亲,今天还可以签到2次噢!", idleLine());

    // The next one reaches the service, which grants it, but its reply is
    // held until the account has logged out.
    const size_t before = Services().RequestsFor("account", "/Application/sign.do").size();
    ASSERT_TRUE(Services().Delay("account", "/Application/sign.do", 30));
    ClickSignIn();
    ASSERT_TRUE(Inside(Main()).IsSignInRunning());
    ASSERT_TRUE(PumpUntil(
        [&] { return Services().RequestsFor("account", "/Application/sign.do").size() > before; }, 20000));
    host_->Logout();
    Services().ClearFaults();

    ASSERT_TRUE(LogIn(kAccount, "123456"));
    ChooseCreditTab();
    EXPECT_EQ(std::string(KNSignDialog::kDefaultLine), std::string(sign->GetLine(0).m_text));
    EXPECT_TRUE(sign->GetShownResult().IsEmpty());
    // What the service counted: one more leaves none.
    SignInAndWait();
    EXPECT_EQ(std::string(KNSignDialog::kNoneLeftLine), idleLine());
}

TEST_F(CreditPageTest, AnUnreadableSignInReplyLeavesNoCountFromBefore) {
    MakeHost();
    ASSERT_TRUE(LogIn(kAccount, "123456"));
    OpenCreditTab();
    KNSignDialog* sign = SignPanel();
    const auto idleLine = [&] {
        sign->PostMessage(WM_TIMER, KNSignDialog::kTimer);
        PumpPending();
        return std::string(sign->GetLine(0).m_text);
    };
    // Replies the program cannot read: the service may have counted the
    // sign-in or not, the program cannot tell which.
    for (const char* mode : {"not_json", "cut", "http500"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(Services().ResetState());
        SignInAndWait();
        ASSERT_EQ("亲,今天还可以签到2次噢!", idleLine());
        ASSERT_TRUE(Services().AddFault(std::string(R"({"party":"account","path":"/Application/sign.do","mode":")") +
                                        mode + R"(","times":1})"));
        SignInAndWait();
        EXPECT_EQ(std::string(KNSignDialog::kDefaultLine), idleLine());
    }
}

TEST_F(CreditPageTest, TheSignedInBalanceIsShownToTheFen) {
    MakeHost();
    ASSERT_TRUE(LogIn(kAccount, "123456"));
    ASSERT_TRUE(PumpUntil([&] { return !ProbeMain()["state"]["balance"].asString().empty(); }, 15000));
    OpenCreditTab();
    // The SIP server's text at login is the form every balance takes.
    EXPECT_EQ(YuanText(StoredBalanceFen(kAccount)), ProbeMain()["state"]["balance"].asString());

    const struct {
        const char* balance;  // as the reply's JSON writes it
        const char* shown;    // afterwards; "" when the last one stays
    } cases[] = {
        {"12.5", "12.50"},
        {"13.5", "13.50"},  // a 0.50 reward on 13.00
        {"12.75", "12.75"},
        {"0", "0.00"},
        {"0.5", "0.50"},
        {"12", "12.00"},
        {"7.1", "7.10"},
        {"2147483648", "2147483648.00"},  // beyond an int
        {"123456789.01", "123456789.01"},
        {"-0.5", "-0.50"},
        {"-12.75", "-12.75"},
        {"1e300", ""},       // no balance at all: the last one stays
        {"\"12.50\"", ""},  // a text is no number
        {"true", ""},
    };
    std::string last = ProbeMain()["state"]["balance"].asString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        ASSERT_TRUE(Services().ReplaceBody("account", "/Application/sign.do",
                                           std::string("{\"result\":\"success\",\"balance\":") + c.balance +
                                               ",\"text\":\"ok\"}"));
        SignInAndWait();
        ASSERT_EQ("ok", std::string(SignPanel()->GetShownResult()));
        if (*c.shown != '\0') last = c.shown;
        EXPECT_EQ(last, ProbeMain()["state"]["balance"].asString());
        EXPECT_EQ(last, std::string(Inside(Main()).BalancePanel().m_text));
    }
    Services().ReplaceBody("account", "/Application/sign.do",
                           "{\"result\":\"success\",\"balance\":13.5,\"text\":\"ok\"}");
    SignInAndWait();
    SaveShotIfAsked(MainHwnd(), "credit-balance-to-the-fen");
}

TEST_F(CreditPageTest, APanelClickDuringTheMainWindowsSignInSendsNothingMore) {
    MakeHost();
    ASSERT_TRUE(LogIn(kAccount, "123456"));
    OpenCreditTab();
    const size_t before = Services().RequestsFor("account", "/Application/sign.do").size();
    ASSERT_TRUE(Services().Delay("account", "/Application/sign.do", 20));
    Main()->OnButtonClick(KNMainDialog::SignInButton);
    ASSERT_TRUE(Inside(Main()).IsSignInRunning());
    ClickSignIn();
    EXPECT_TRUE(SignPanel()->GetShownResult().IsEmpty());
    // The delayed reply comes at once when the faults go.
    Services().ClearFaults();
    ASSERT_TRUE(PumpUntil([&] { return !Inside(Main()).IsSignInRunning(); }, 30000));
    EXPECT_EQ(before + 1, Services().RequestsFor("account", "/Application/sign.do").size());
    ASSERT_TRUE(PumpUntil([&] { return !SignPanel()->GetShownResult().IsEmpty(); }, 10000));
}

TEST_F(CreditPageTest, ResultsFromAWorkerLandOnTheInterfaceThreadAndLongTextsWrap) {
    MakeHost();
    OpenCreditTab();
    KNSignDialog* sign = SignPanel();
    const CString twoLines = "签到成功\r\n获得0.5元话费";
#ifdef NDEBUG
    // Called there, it is refused: nothing shown, nothing carried over.
    std::thread stray([&] { Page()->ShowSignResult(twoLines, 5); });
    stray.join();
    ASSERT_TRUE(PumpQueued());
    EXPECT_TRUE(sign->GetShownResult().IsEmpty());
#endif
    const CWndLife life(Page());
    std::thread worker([&, life] { AfxRunOnUiThreadFor(life, [&] { Page()->ShowSignResult(twoLines, 5); }); });
    worker.join();
    // Handed over, not done on the worker.
    EXPECT_TRUE(sign->GetShownResult().IsEmpty());
    ASSERT_TRUE(PumpUntil([&] { return sign->GetShownResult() == twoLines; }, 10000));
    EXPECT_EQ(std::string("签到成功"), std::string(sign->GetLine(0).m_text));
    EXPECT_EQ(std::string("获得0.5元话费"), std::string(sign->GetLine(1).m_text));
    EXPECT_EQ(sign->GetLine(0).m_rect.left, sign->GetLine(1).m_rect.left);
    EXPECT_GT(sign->GetLine(0).m_rect.left, 0);

    // A second result replaces the first; a one-line one leaves no second line.
    const struct {
        CString text;
        bool twoLines;
    } cases[] = {
        {"今天已签到", false},
        // Wider than the panel, without a break: shown whole, wrapped.
        {"您今天的签到次数已经用完了，明天再来吧！每天都可以签到三次，每次都有话费奖励", true},
        {"Thank you for signing in today, your reward has been added to your balance", true},
    };
    for (const auto& c : cases) {
        Page()->ShowSignResult(c.text, 5);
        const std::string first = sign->GetLine(0).m_text.GetString();
        const std::string second = sign->GetLine(1).m_text.GetString();
        EXPECT_EQ(c.twoLines, Shown(sign->GetLine(1))) << c.text.GetString();
        EXPECT_FALSE(first.empty()) << c.text.GetString();
        std::string whole = first;
        if (c.twoLines) {
            EXPECT_FALSE(second.empty());
            whole += (c.text.GetString()[first.size()] == ' ' ? " " : "") + second;
        }
        EXPECT_EQ(std::string(c.text.GetString()), whole);
        EXPECT_GE(sign->GetLine(0).m_rect.left, 0);
    }
    SaveShotIfAsked(MainHwnd(), "credit-sign-wrapped");
}

}  // namespace
