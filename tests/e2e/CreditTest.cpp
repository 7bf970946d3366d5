// Credit: the daily sign-in on the credit page and a prepaid card on its
// recharge panel raise the balance, and the main window shows what the
// service holds.
#include "SubscriberStory.h"

#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "core/MoneyText.h"
#include "base/TextConversion.h"

namespace {

using Kestrin::UI::Dialogs::KNChargeDialog;
using Kestrin::UI::Dialogs::KNMainDialog;
using Kestrin::UI::Dialogs::KNRechargeDialog;

const char kSignPath[] = "/Application/sign.do";

// The "text" of the account service's last reply on a path (UTF-8).
std::string LastReplyText(const StandIns& services, const std::string& path) {
    const std::vector<Json::Value> requests = services.RequestsFor("account", path);
    if (requests.empty()) return std::string();
    Json::Value reply;
    Json::Reader().parse(StandIns::Base64Decode(requests.back()["reply"]["body_b64"].asString()), reply);
    return reply["text"].asString();
}

class Credit : public SubscriberStory {
protected:
    int StoredFen() const {
        return services_->GetJson(std::string("/state/account?number=") + kDemo)["balance_fen"].asInt();
    }
    std::string Balance(HWND main) { return Probe(main)["state"]["balance"].asString(); }
    // A window inside the main window whose state has the member.
    static HWND PartWith(HWND main, const char* member) {
        return FoundIn(Probe(main), [member](const Json::Value& w) { return w["state"].isMember(member); });
    }
    // Logged in by hand, the main window at the left, the credit tab chosen
    // and the recharge panel slid in.
    void OpenRechargePanel(ProgramRun& run, HWND* main, HWND* page, HWND* recharge) {
        ASSERT_NO_FATAL_FAILURE(LogInByHand(run, kDemo, kDemoPassword));
        *main = run.WaitForWindow("Vonari", true, 60000);
        ASSERT_NE(nullptr, *main);
        ASSERT_TRUE(MoveTo(*main, 0, 80));
        ASSERT_TRUE(ClickCaptioned(*main, "tab", "赚话费"));
        ASSERT_TRUE(WaitUntil([&] { return (*page = PartWith(*main, "signPanelShown")) != nullptr && ::IsWindowVisible(*page); }));
        ASSERT_TRUE(ClickIndexed(*page, "button", KNChargeDialog::RechargeBar));
        ASSERT_TRUE(WaitUntil([&] { return (*recharge = PartWith(*main, "stripShown")) != nullptr && ::IsWindowVisible(*recharge); }))
            << "no recharge panel";
    }
    // An edit of the panel as the probe sees it (a password by its length).
    static Json::Value Field(HWND panel, int id) {
        const Json::Value snapshot = Probe(panel);
        for (const Json::Value& child : snapshot["children"]) {
            if (child["id"].asInt() == id) return child;
        }
        return Json::Value();
    }
    static bool StripShown(HWND recharge) { return Probe(recharge)["state"]["stripShown"].asBool(); }
    static std::string Answer(HWND recharge) { return Probe(recharge)["state"]["messageText"].asString(); }
    // Points of the panel's "充值" button on the screen, left and right of its
    // middle: two clicks there, one soon after the other, make no double-click.
    static POINT RechargeButton(HWND recharge, int side) {
        POINT at = OnScreen(recharge, ControlCaptioned(Probe(recharge), "button", "充值")["rect"]);
        at.x += side * 20;
        return at;
    }
    // The card typed by hand and "充值" clicked; the answer waited for.
    void AnswerFor(HWND recharge, const char* card, const char* password) {
        ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_CARD), card));
        ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_PASSWORD), password));
        ASSERT_TRUE(hand_.Click(RechargeButton(recharge, -1)));
        ASSERT_TRUE(WaitUntil([&] { return StripShown(recharge); })) << "no answer shown";
    }
    // The centre of a shown button of the window, on the screen.
    static POINT ButtonOn(HWND window, int index) {
        const Json::Value snapshot = Probe(window);
        for (const Json::Value& c : snapshot["state"]["controls"]) {
            if (c["kind"].asString() == "button" && c["index"].asInt() == index &&
                c["rect"][2].asInt() > c["rect"][0].asInt())
                return OnScreen(window, c["rect"]);
        }
        return POINT{-1, -1};
    }
    // A point of the main window's title area, on no control, on the screen.
    static POINT TitleArea(HWND main) {
        POINT at{150, 8};
        ::ClientToScreen(main, &at);
        return at;
    }
};

TEST_F(Credit, TheDailySignInAndARechargeCardRaiseTheBalanceShown) {
    const int start = StoredFen();
    auto run = Start();
    ASSERT_NO_FATAL_FAILURE(LogInByHand(*run, kDemo, kDemoPassword));
    HWND main = run->WaitForWindow("Vonari", true, 60000);
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(MoveTo(main, 0, 80));
    ASSERT_TRUE(WaitUntil([&] { return Balance(main) == "12.50"; })) << Balance(main);

    // The credit tab, the sign-in panel's button: the service pays and the
    // main window shows its new balance to the fen.
    ASSERT_TRUE(ClickCaptioned(main, "tab", "赚话费"));
    HWND sign = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (sign = PartWith(main, "shownResult")) != nullptr && ::IsWindowVisible(sign); }))
        << "no sign-in panel";
    const size_t signIns = services_->RequestsFor("account", kSignPath).size();
    ASSERT_TRUE(ClickIndexed(sign, "button", 0));
    ASSERT_TRUE(WaitUntil([&] { return services_->RequestsFor("account", kSignPath).size() == signIns + 1; }))
        << "no sign-in reached the service";
    const std::string signText = LastReplyText(*services_, kSignPath);
    ASSERT_FALSE(signText.empty());
    EXPECT_TRUE(WaitUntil([&] { return Probe(sign)["state"]["shownResult"].asString() == signText; }))
        << Probe(sign)["state"]["shownResult"];
    const int signedIn = StoredFen();
    EXPECT_GT(signedIn, start);
    EXPECT_TRUE(WaitUntil([&] { return Balance(main) == std::string(MoneyText(signedIn).GetString()); }))
        << Balance(main);
    ShootIfAsked("credit-signed-in", main);

    // The recharge bar slides the card panel in; the hand types the card.
    HWND page = PartWith(main, "signPanelShown");
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(ClickIndexed(page, "button", KNChargeDialog::RechargeBar));
    HWND recharge = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (recharge = PartWith(main, "stripShown")) != nullptr && ::IsWindowVisible(recharge); }))
        << "no recharge panel";
    std::string number;
    const Json::Value fields = Probe(recharge);
    for (const Json::Value& field : fields["children"]) {
        if (field["id"].asInt() == KNRechargeDialog::IDC_PHONE) number = field["text"].asString();
    }
    EXPECT_EQ(kDemo, number) << "the number to recharge is not the account's";
    ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_CARD), "8800000000000001"));
    ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_PASSWORD), "12345678"));
    ASSERT_TRUE(ClickCaptioned(recharge, "button", "充值"));

    // The service's answer slides down until the hand clicks it away.
    Json::Value state;
    ASSERT_TRUE(WaitUntil([&] {
        state = Probe(recharge)["state"];
        return state["stripShown"].asBool();
    })) << "no answer shown";
    EXPECT_EQ(LastReplyText(*services_, KNRechargeDialog::kRechargePath), state["messageText"].asString());
    EXPECT_EQ(signedIn + 5000, StoredFen());
    // The header follows the card while the answer shows, without the
    // balance button.
    char expected[16] = {};
    std::snprintf(expected, sizeof expected, "%d.%02d", (signedIn + 5000) / 100, (signedIn + 5000) % 100);
    EXPECT_TRUE(WaitUntil([&] { return Balance(main) == expected; }, 20000)) << Balance(main) << " not " << expected;
    EXPECT_TRUE(Probe(recharge)["state"]["stripShown"].asBool());
    ShootIfAsked("credit-recharged", main);
    ASSERT_TRUE(ClickOn(recharge, CentreOnScreen(recharge)));
    ASSERT_TRUE(WaitUntil([&] { return !Probe(recharge)["state"]["stripShown"].asBool(); }));

    // The balance button asks the SIP server, which knows the card's value.
    ASSERT_TRUE(ClickIndexed(main, "button", KNMainDialog::BalanceButton));
    EXPECT_TRUE(WaitUntil([&] { return Balance(main) == expected; })) << Balance(main) << " not " << expected;
    EXPECT_EQ(0, run->Close());
}

TEST_F(Credit, ThePressThatEndsARechargeAnswerStillDoesWhatItWasAimedAt) {
    auto run = Start();
    HWND main = nullptr, page = nullptr, recharge = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRechargePanel(*run, &main, &page, &recharge));
    HWND cardEdit = ::GetDlgItem(recharge, KNRechargeDialog::IDC_CARD);
    const auto openMenu = [&] {
        return ShownTopWindow(*run, [](HWND h) {
            char cls[32] = {};
            ::GetClassNameA(h, cls, sizeof cls);
            return std::string(cls) == "#32768";
        });
    };
    // Each case: the card that brings the answer, where the hand clicks
    // while it shows, and what that click was for.
    struct PressCase {
        const char* name;
        const char* card;
        const char* password;
        std::function<POINT()> where;
        std::function<void()> aimedAt;
    };
    const PressCase cases[] = {
        {"a click into 充值卡号 after a refusal", "8800000000000003", "11223344",
         [&] { return CentreOnScreen(cardEdit); },
         [&] {
             // The digits typed next go to the card number, not the password.
             ASSERT_TRUE(hand_.Key("End") && hand_.Type("9"));
             ASSERT_TRUE(WaitUntil([&] {
                 return Field(recharge, KNRechargeDialog::IDC_CARD)["text"].asString() != "8800000000000003" ||
                        Field(recharge, KNRechargeDialog::IDC_PASSWORD)["length"].asInt() != 8;
             })) << "the typed digit went nowhere";
             EXPECT_EQ("88000000000000039", Field(recharge, KNRechargeDialog::IDC_CARD)["text"].asString());
             EXPECT_EQ(8, Field(recharge, KNRechargeDialog::IDC_PASSWORD)["length"].asInt());
         }},
        {"充值 after a success", "8800000000000001", "12345678",
         [&] { return RechargeButton(recharge, 1); },
         [&] {
             // The card was used and its fields emptied: the click checks
             // them and says so.
             ASSERT_TRUE(WaitUntil([&] {
                 return StripShown(recharge) && Answer(recharge) == AnsiToUtf8(KNRechargeDialog::kBadInputText);
             })) << Answer(recharge);
             ASSERT_TRUE(ClickOn(recharge, CentreOnScreen(recharge)));
             ASSERT_TRUE(WaitUntil([&] { return !StripShown(recharge); }));
         }},
        {"≡ while a refusal shows", "8800000000000003", "11223344",
         [&] { return ButtonOn(main, KNMainDialog::SettingsButton); },
         [&] {
             ASSERT_TRUE(WaitUntil([&] { return openMenu() != nullptr; })) << "no menu";
             ASSERT_TRUE(hand_.Key("Escape"));
             ASSERT_TRUE(WaitUntil([&] { return openMenu() == nullptr; }));
         }},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(AnswerFor(recharge, c.card, c.password));
        ASSERT_TRUE(hand_.Click(c.where()));
        ASSERT_NO_FATAL_FAILURE(c.aimedAt());
    }
    EXPECT_EQ(0, run->Close());
}

TEST_F(Credit, ARechargesAnswerIsSeenWhateverWasPressedWhileItWasOnItsWay) {
    auto run = Start();
    HWND main = nullptr, page = nullptr, recharge = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenRechargePanel(*run, &main, &page, &recharge));
    const auto chooseTab = [&](const char* caption, int index) {
        return ClickCaptioned(main, "tab", caption) &&
               WaitUntil([&] { return Probe(main)["state"]["selectedTab"].asInt() == index; });
    };
    // Each case: what the hand does while the service holds the answer
    // to a refused card, and what it does once the answer has come.
    struct HeldCase {
        const char* name;
        std::function<void()> meanwhile;
        std::function<void()> afterwards;
    };
    const HeldCase cases[] = {
        {"a press on the main window's title area",
         [&] {
             const int actions = Probe(main)["state"]["tabActions"].asInt();
             ASSERT_TRUE(hand_.Click(TitleArea(main)));
             ASSERT_TRUE(WaitUntil([&] { return Probe(main)["state"]["tabActions"].asInt() > actions; }));
             EXPECT_TRUE(::IsWindowVisible(recharge)) << "the panel folded while its recharge ran";
         },
         [] {}},
        {"a press on the tab 赚话费 itself",
         [&] {
             const int actions = Probe(main)["state"]["tabActions"].asInt();
             ASSERT_TRUE(ClickCaptioned(main, "tab", "赚话费"));
             ASSERT_TRUE(WaitUntil([&] { return Probe(main)["state"]["tabActions"].asInt() > actions; }));
             EXPECT_TRUE(::IsWindowVisible(recharge)) << "the panel folded while its recharge ran";
         },
         [] {}},
        {"another tab",
         [&] { ASSERT_TRUE(chooseTab("拨号", KNMainDialog::DialTab)); },
         [&] {
             // The answer waits for the page, not for a press on a page
             // nobody sees.
             ASSERT_TRUE(WaitUntil([&] { return Probe(recharge)["state"]["answerWaiting"].asBool(); }));
             EXPECT_FALSE(StripShown(recharge));
             ASSERT_TRUE(chooseTab("赚话费", KNMainDialog::CreditTab));
         }},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(services_->Delay("account", KNRechargeDialog::kRechargePath, 120));
        const size_t sent = services_->RequestsFor("account", KNRechargeDialog::kRechargePath).size();
        ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_CARD), "8800000000000003"));
        ASSERT_TRUE(TypeInto(::GetDlgItem(recharge, KNRechargeDialog::IDC_PASSWORD), "11223344"));
        ASSERT_TRUE(hand_.Click(RechargeButton(recharge, -1)));
        ASSERT_TRUE(WaitUntil([&] {
            return services_->RequestsFor("account", KNRechargeDialog::kRechargePath).size() == sent + 1;
        })) << "no recharge reached the service";
        ASSERT_NO_FATAL_FAILURE(c.meanwhile());
        ASSERT_TRUE(services_->ClearFaults());
        ASSERT_NO_FATAL_FAILURE(c.afterwards());
        // The refusal, over its panel on the page in view.
        ASSERT_TRUE(WaitUntil([&] { return StripShown(recharge); })) << "the answer was never shown";
        EXPECT_TRUE(::IsWindowVisible(recharge));
        EXPECT_EQ(LastReplyText(*services_, KNRechargeDialog::kRechargePath), Answer(recharge));
        ShootIfAsked("credit-held-answer", main);
        ASSERT_TRUE(ClickOn(recharge, CentreOnScreen(recharge)));
        ASSERT_TRUE(WaitUntil([&] { return !StripShown(recharge); }));
    }
    EXPECT_EQ(0, run->Close());
}

}  // namespace
