// Credit: the daily sign-in on the credit page and a prepaid card on its
// recharge panel raise the balance, and the main window shows what the
// service holds.
#include "SubscriberStory.h"

#include "Kestrin.UI.Dialogs/AccountPanels/KNChargeDialog.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"
#include "Kestrin.UI.Dialogs/AccountPanels/KNRechargeDialog.h"
#include "core/MoneyText.h"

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

}  // namespace
