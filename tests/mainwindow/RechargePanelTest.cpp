// The recharge panel of the credit page: fields typed or pasted, the
// "充值" button pressed, the account stand-in's answer read in the strip.
#include "HostedMainWindow.h"

#include "Kestrin.UI.Controls/KNTabCtrl.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "base/TextConversion.h"

namespace {

using Kestrin::UI::Dialogs::KNChargeDialog;
using Kestrin::UI::Dialogs::KNMainDialog;
using Kestrin::UI::Dialogs::KNRechargeDialog;

const char kAccount[] = "13800138000";
const char kPath[] = "/user/user/recharge/recharge.jsp";

int StoredBalanceFen(const char* account) {
    return Services().GetJson(std::string("/state/account?number=") + account)["balance_fen"].asInt();
}

size_t RechargeRequests() { return Services().RequestsFor("account", kPath).size(); }

// The "text" of the stand-in's last recharge reply, as it sent it (UTF-8).
std::string LastReplyTextUtf8() {
    const std::vector<Json::Value> requests = Services().RequestsFor("account", kPath);
    if (requests.empty()) return std::string();
    Json::Value reply;
    Json::Reader().parse(StandIns::Base64Decode(requests.back()["reply"]["body_b64"].asString()), reply);
    return reply["text"].asString();
}

// The same in the program's code page.
std::string LastReplyText() { return Utf8ToAnsi(LastReplyTextUtf8().c_str()); }

struct StripSeen {
    bool shown = false;
    std::string text;
    // What the strip holds whole, by the probe (UTF-8), and its place in
    // the credit page's client area.
    std::string readable;
    int wrappedLines = 0;
    CRect rect;
};

// The rows of the page's lower picture as the screen shows them, in the
// page's client area: around each of the page's buttons below `top`, the run
// of lines whose colour, beside the button, is that at the button's middle.
std::vector<CRect> PictureRows(KNChargeDialog* page, int top) {
    ::SetWindowPos(::GetAncestor(page->GetSafeHwnd(), GA_ROOT), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    CRect client;
    page->GetClientRect(&client);
    CPoint origin(0, 0);
    page->ClientToScreen(&origin);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, client.Width(), client.Height(), screen, origin.x, origin.y, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    std::vector<CRect> rows;
    for (int b : {KNChargeDialog::NewsButton, KNChargeDialog::EarnButton}) {
        const CRect button = page->GetButton(b).m_rect;
        if (button.top < top) continue;
        // Just right of the button: inside the row, clear of its frame.
        const int x = button.right + 3;
        const COLORREF inside = ::GetPixel(memory, x, button.CenterPoint().y);
        int rowTop = button.CenterPoint().y, rowBottom = rowTop;
        while (rowTop > top && ::GetPixel(memory, x, rowTop - 1) == inside) --rowTop;
        while (rowBottom < client.bottom && ::GetPixel(memory, x, rowBottom) == inside) ++rowBottom;
        // With the row's frame.
        rows.emplace_back(client.left, rowTop - 1, client.right, rowBottom + 1);
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    return rows;
}

// The leftmost column of the strip's client area, as the screen shows it,
// with anything on it but the strip's ground; -1 when there is none.
int LeftmostInkedColumn(HWND strip) {
    ::SetWindowPos(::GetAncestor(strip, GA_ROOT), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::RedrawWindow(strip, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    CRect client;
    ::GetClientRect(strip, &client);
    CPoint origin(0, 0);
    ::ClientToScreen(strip, &origin);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, client.Width(), client.Height(), screen, origin.x, origin.y, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    const COLORREF ground = ::GetPixel(memory, client.Width() - 1, client.Height() - 1);
    int leftmost = -1;
    for (int x = 0; x < client.Width() && leftmost < 0; ++x) {
        for (int y = 0; y < client.Height(); ++y) {
            if (::GetPixel(memory, x, y) != ground) {
                leftmost = x;
                break;
            }
        }
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    return leftmost;
}

class RechargePanelTest : public HostedMainWindowTest {
protected:
    KNRechargeDialog* Panel() const { return Inside(Main()).CreditPage()->GetRechargePanel(); }
    HWND PanelHwnd() const { return reinterpret_cast<CWnd*>(Panel())->GetSafeHwnd(); }
    std::string Field(int id) const {
        char text[64] = {};
        ::GetDlgItemTextA(PanelHwnd(), id, text, sizeof text);
        return text;
    }

    // Logged in, on the credit tab with the recharge panel slid in.
    void OpenPanel() {
        MakeHost();
        ASSERT_TRUE(LogIn(kAccount, "123456"));
        Inside(Main()).TabBar()->SelectItem(KNMainDialog::CreditTab);
        PumpPending();
        ClickAt(Inside(Main()).CreditPage()->GetSafeHwnd(), 100, 147);
        ASSERT_TRUE(::IsWindowVisible(PanelHwnd()));
    }

    // The fields filled as a paste fills them, then "充值" clicked; the strip
    // that comes is read and dismissed with a key.
    // `look` sees the strip while it shows.
    StripSeen Recharge(const char* number, const char* card, const char* password, const char* shot = nullptr,
                       const std::function<void(HWND)>& look = nullptr) {
        ::SetDlgItemTextA(PanelHwnd(), 1004, number);
        ::SetDlgItemTextA(PanelHwnd(), 1005, card);
        ::SetDlgItemTextA(PanelHwnd(), 1006, password);
        StripSeen seen;
        ScriptedSteps dismiss([this]() -> HWND { return Panel()->IsStripShown() ? PanelHwnd() : nullptr; },
                              {[&](HWND panel) {
                                  seen.shown = true;
                                  seen.text = Panel()->GetMessageText().GetString();
                                  const HWND page = ::GetParent(panel);
                                  HWND strip = ::FindWindowExA(page, nullptr, nullptr, "vonari tips");
                                  if (strip == nullptr) strip = ::FindWindowExA(panel, nullptr, nullptr, "vonari tips");
                                  if (strip != nullptr) {
                                      const Json::Value state = Snapshot(strip)["state"];
                                      for (const Json::Value& line : state["shownLines"]) {
                                          seen.readable += line.asString();
                                      }
                                      seen.wrappedLines = state["lineCount"].asInt();
                                      ::GetWindowRect(strip, &seen.rect);
                                      ::MapWindowPoints(nullptr, page, reinterpret_cast<LPPOINT>(&seen.rect), 2);
                                  }
                                  if (shot != nullptr) SaveShotIfAsked(MainHwnd(), shot);
                                  if (look) look(strip);
                                  PostKey(panel, VK_SPACE);
                              }});
        ClickAt(PanelHwnd(), 142, 111);
        // The answer comes back through the panel's worker, then the strip.
        EXPECT_TRUE(PumpUntil([&] { return !Panel()->IsRechargeRunning() && !Panel()->IsStripShown(); }, 40000));
        return seen;
    }
};

TEST_F(RechargePanelTest, ACardRaisesTheBalanceWithTheServiceTextAndTheExactBody) {
    OpenPanel();
    // The host wrote the account into the number field at login.
    EXPECT_EQ(kAccount, Field(1004));
    const int before = StoredBalanceFen(kAccount);
    const size_t sentBefore = RechargeRequests();

    const StripSeen paid = Recharge(kAccount, "8800000000000001", "12345678", "recharge-strip");
    EXPECT_EQ(before + 5000, StoredBalanceFen(kAccount));
    ASSERT_TRUE(paid.shown);
    EXPECT_FALSE(paid.text.empty());
    EXPECT_EQ(LastReplyText(), paid.text);
    const std::vector<Json::Value> requests = Services().RequestsFor("account", kPath);
    ASSERT_EQ(sentBefore + 1, requests.size());
    EXPECT_EQ("POST", requests.back()["method"].asString());
    EXPECT_EQ(
        "{\"context\":[{\"cardnumber\":\"8800000000000001\",\"cardpassword\":\"12345678\","
        "\"telnumber\":\"13800138000\"}],\"rechargetype\":\"normal\"}\n",
        StandIns::Base64Decode(requests.back()["body_b64"].asString()));
    EXPECT_TRUE(requests.back()["header_problems"].empty()) << requests.back()["header_problems"].toStyledString();

    // The same card again, and a card used before the test: the refusals.
    for (const char* card : {"8800000000000001", "8800000000000003"}) {
        const std::string password = std::string(card) == "8800000000000001" ? "12345678" : "11223344";
        const StripSeen refused = Recharge(kAccount, card, password.c_str());
        EXPECT_EQ(before + 5000, StoredBalanceFen(kAccount)) << card;
        ASSERT_TRUE(refused.shown);
        EXPECT_EQ(LastReplyText(), refused.text) << card;
        EXPECT_NE(paid.text, refused.text) << card;
    }
}

TEST_F(RechargePanelTest, TheHeaderAsksTheBalanceAfterARechargeOfTheOwnAccountOnly) {
    OpenPanel();
    ASSERT_TRUE(PumpUntil([&] { return !ProbeMain()["state"]["balance"].asString().empty(); }, 15000));
    const auto balanceQueries = [] {
        size_t n = 0;
        for (const Json::Value& r : Services().LogRecords("sip", "service")) n += r["service"].asString() == "balance";
        return n;
    };
    const struct {
        const char* name;
        const char* number;
        const char* card;
        const char* password;
        bool asks;
    } cases[] = {
        {"a card for another number", "13900139000", "8800000000000001", "12345678", false},
        {"a card used before", kAccount, "8800000000000003", "11223344", false},
        {"a card for the own number", kAccount, "8800000000000002", "87654321", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = ProbeMain()["state"]["balance"].asString();
        const size_t asked = balanceQueries();
        const StripSeen seen = Recharge(c.number, c.card, c.password);
        ASSERT_TRUE(seen.shown);
        if (c.asks) {
            // The header follows the card at once, as the refresh button would have it.
            char expected[32];
            const int fen = StoredBalanceFen(kAccount);
            std::snprintf(expected, sizeof expected, "%d.%02d", fen / 100, fen % 100);
            ASSERT_NE(shown, expected);
            EXPECT_TRUE(PumpUntil([&] { return ProbeMain()["state"]["balance"].asString() == expected; }, 20000))
                << ProbeMain()["state"]["balance"].asString() << " not " << expected;
            EXPECT_EQ(asked + 1, balanceQueries());
        } else {
            EXPECT_EQ(asked, balanceQueries());
            EXPECT_EQ(shown, ProbeMain()["state"]["balance"].asString());
        }
    }
}

TEST_F(RechargePanelTest, TheWholeAnswerCanBeReadInTheStripWhichCoversNoRowNorButton) {
    OpenPanel();
    KNChargeDialog* page = Inside(Main()).CreditPage();
    CRect client;
    page->GetClientRect(&client);
    // The panel's rows and button, and the page's buttons, in the page's client area.
    CRect panel;
    ::GetWindowRect(PanelHwnd(), &panel);
    page->ScreenToClient(&panel);
    std::vector<CRect> covered{panel};
    for (int b : {KNChargeDialog::NewsButton, KNChargeDialog::EarnButton}) covered.push_back(page->GetButton(b).m_rect);
    const std::vector<CRect> rows = PictureRows(page, panel.bottom);
    ASSERT_EQ(2u, rows.size());
    for (const CRect& row : rows) {
        // A row is a card around its button, not the button alone.
        ASSERT_LT(row.Height(), 100);
        ASSERT_GT(row.Height(), page->GetButton(KNChargeDialog::NewsButton).m_rect.Height() + 10);
        covered.push_back(row);
    }
    // A long success (it wraps), a short refusal and the panel's own text.
    const struct {
        const char* card;
        const char* password;
        const char* shot;
        bool fromService;
        bool wraps;
    } cases[] = {
        {"8800000000000002", "87654321", "recharge-strip-long", true, true},
        {"8800000000000003", "11223344", "recharge-strip-short", true, false},
        {"8800000000000abc", "11223344", "recharge-strip-bad-input", false, false},
    };
    for (const auto& c : cases) {
        const StripSeen seen = Recharge(kAccount, c.card, c.password, c.shot);
        ASSERT_TRUE(seen.shown) << c.card;
        EXPECT_EQ(AnsiToUtf8(seen.text.c_str()), seen.readable) << c.card;
        if (c.fromService) {
            EXPECT_EQ(LastReplyTextUtf8(), seen.readable) << c.card;
        }
        EXPECT_EQ(c.wraps, seen.wrappedLines > 1) << c.card << ": " << seen.wrappedLines << " lines";
        EXPECT_TRUE(client.left <= seen.rect.left && seen.rect.right <= client.right && client.top <= seen.rect.top &&
                    seen.rect.bottom <= client.bottom)
            << c.card << ": the strip stays inside the credit page";
        for (const CRect& part : covered) {
            CRect overlap;
            EXPECT_FALSE(overlap.IntersectRect(&seen.rect, &part))
                << c.card << ": the strip (" << seen.rect.left << "," << seen.rect.top << "," << seen.rect.right << ","
                << seen.rect.bottom << ") covers (" << part.left << "," << part.top << "," << part.right << ","
                << part.bottom << ")";
        }
    }
}

TEST_F(RechargePanelTest, BadFieldsSendNothing) {
    OpenPanel();
    const struct {
        const char* number;
        const char* card;
        const char* password;
    } cases[] = {
        {kAccount, "", "12345678"},
        {kAccount, "8800000000000001", ""},
        {kAccount, "8800000000000001", "   "},
        {"", "8800000000000001", "12345678"},
        {kAccount, "88000000abc00001", "12345678"},
        {kAccount, "8800000000000001", "1234 5678"},
        {"1380013800x", "8800000000000001", "12345678"},
        {kAccount, "-8800000000000001", "12345678"},
    };
    const int before = StoredBalanceFen(kAccount);
    const size_t sentBefore = RechargeRequests();
    for (const auto& c : cases) {
        const StripSeen seen = Recharge(c.number, c.card, c.password);
        EXPECT_TRUE(seen.shown) << c.number << "/" << c.card << "/" << c.password;
        EXPECT_EQ("您的输入有误,请重新输入!", seen.text) << c.card << "/" << c.password;
    }
    EXPECT_EQ(sentBefore, RechargeRequests());
    EXPECT_EQ(before, StoredBalanceFen(kAccount));
}

TEST_F(RechargePanelTest, NoNetworkAndBrokenRepliesShowTheirOwnTexts) {
    OpenPanel();
    // Without a connection only the host's notice says so.
    network_.connected = false;
    const size_t sentBefore = RechargeRequests();
    const StripSeen offline = Recharge(kAccount, "8800000000000002", "87654321");
    EXPECT_FALSE(offline.shown);
    EXPECT_TRUE(host_->GetNoticeBox()->IsWindowVisible());
    EXPECT_EQ("网络不可用", std::string(host_->GetNoticeBox()->GetLine(0)));
    EXPECT_EQ(sentBefore, RechargeRequests());
    host_->GetNoticeBox()->ShowWindow(SW_HIDE);
    network_.connected = true;

    // A success first, so a stale text would show.
    const StripSeen paid = Recharge(kAccount, "8800000000000002", "87654321");
    ASSERT_TRUE(paid.shown);
    ASSERT_NE("充值失败，请稍候再试！", paid.text);
    for (const char* mode : {"http500", "not_json", "close", "empty"}) {
        ASSERT_TRUE(Services().AddFault(std::string("{\"party\":\"account\",\"path\":\"") + kPath +
                                        "\",\"mode\":\"" + mode + "\",\"times\":1}"));
        const size_t sent = RechargeRequests();
        const StripSeen failed = Recharge(kAccount, "8800000000000001", "12345678");
        EXPECT_EQ(sent + 1, RechargeRequests()) << mode;
        EXPECT_TRUE(failed.shown) << mode;
        EXPECT_EQ("充值失败，请稍候再试！", failed.text) << mode;
    }
}

}  // namespace

namespace {

TEST_F(RechargePanelTest, TheStripsTextKeepsClearOfItsLeftEdge) {
    OpenPanel();
    // A short refusal, a long success that wraps, and the panel's own text.
    const struct {
        const char* card;
        const char* password;
    } cases[] = {{"8800000000000003", "11223344"}, {"8800000000000002", "87654321"}, {"8800000000000abc", "1"}};
    for (const auto& c : cases) {
        int leftmost = -2;
        // The screen is read back: the strip's picture may reach the display
        // a moment after the strip has painted it.
        const StripSeen seen = Recharge(kAccount, c.card, c.password, nullptr, [&](HWND strip) {
            PumpUntil([&] { return (leftmost = LeftmostInkedColumn(strip)) >= 0; }, 10000);
        });
        ASSERT_TRUE(seen.shown) << c.card;
        // The text is there, and a few pixels of ground lie before it.
        EXPECT_GE(leftmost, 4) << c.card << ": " << seen.text;
    }
}

TEST_F(RechargePanelTest, AUsedCardLeavesTheFieldsARefusedOneStaysToBePutRight) {
    OpenPanel();
    const struct {
        const char* name;
        const char* card;
        const char* password;
        bool cleared;
    } cases[] = {
        {"a card used before", "8800000000000003", "11223344", false},
        {"a wrong password", "8800000000000002", "11112222", false},
        {"a card that pays", "8800000000000001", "12345678", true},
        {"the same card again", "8800000000000001", "12345678", false},
        {"a card number with letters", "8800000000000abc", "12345678", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Recharge(kAccount, c.card, c.password).shown);
        EXPECT_EQ(c.cleared ? "" : std::string(c.card), Field(KNRechargeDialog::IDC_CARD));
        EXPECT_EQ(c.cleared ? "" : std::string(c.password), Field(KNRechargeDialog::IDC_PASSWORD));
        EXPECT_EQ(kAccount, Field(KNRechargeDialog::IDC_PHONE));
    }
}

TEST_F(RechargePanelTest, ALogoutTakesTheAnswerAwayAndLeavesNoFieldForTheNextAccount) {
    OpenPanel();
    ::SetDlgItemTextA(PanelHwnd(), KNRechargeDialog::IDC_CARD, "8800000000000003");
    ::SetDlgItemTextA(PanelHwnd(), KNRechargeDialog::IDC_PASSWORD, "11223344");
    // The answer shows; the subscriber logs out from the tray without
    // pressing anything in the window. A turn later the answer is looked
    // for (and, still there, ended with a key).
    bool loggedOut = false;
    bool stayed = false;
    ScriptedSteps logout([&]() -> HWND { return Panel()->IsStripShown() || loggedOut ? PanelHwnd() : nullptr; },
                         {[&](HWND) {
                              host_->Logout();
                              loggedOut = true;
                          },
                          [&](HWND panel) {
                              stayed = Panel()->IsStripShown();
                              if (stayed) PostKey(panel, VK_SPACE);
                          }});
    ClickAt(PanelHwnd(), 142, 111);
    ASSERT_TRUE(PumpUntil([&] { return logout.Done() && !Panel()->IsStripShown(); }, 40000));
    EXPECT_FALSE(stayed) << "the answer stayed after the logout";
    for (int id : {KNRechargeDialog::IDC_PHONE, KNRechargeDialog::IDC_CARD, KNRechargeDialog::IDC_PASSWORD}) {
        EXPECT_EQ("", Field(id)) << id;
    }

    ASSERT_TRUE(LogIn("13900139000", "654321"));
    EXPECT_EQ("13900139000", Field(KNRechargeDialog::IDC_PHONE));
    EXPECT_EQ("", Field(KNRechargeDialog::IDC_CARD));
    EXPECT_EQ("", Field(KNRechargeDialog::IDC_PASSWORD));
    EXPECT_FALSE(Panel()->IsStripShown());
}

}  // namespace
