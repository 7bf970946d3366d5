// The call keys under a real hand. 挂断 takes the place of 免费通话 and
// 直拨电话 and gives it back: a double-click on a call key places one call,
// which stays up, and one on 挂断 ends the call and places none. 挂断 ends
// the call at its click; digits typed during a call are heard as clicked ones
// are, and afterwards the box holds the number dialled.
#include "CallStory.h"

#include "Kestrin.UI.Dialogs/DialPadAndCalls/CKeyBoard.h"
#include "Kestrin.UI.Dialogs/MainWindow/KNMainDialog.h"

#include <algorithm>

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;

const char kQualityPath[] = "/Application/vonari/cq.jsp";

class CallKeysHand : public CallStory {
protected:
    // Logged in, the dial pad in front; false when it never came.
    bool OpenPad(ProgramRun& run) {
        main_ = LogInToMain(run);
        if (main_ == nullptr) return false;
        // Clear of the advertisement window that opens in the middle later.
        MoveTo(main_, 0, 0);
        if (!ClickCaptioned(main_, "tab", "拨号")) return false;
        pad_ = DialPad(main_);
        return pad_ != nullptr;
    }
    // The centre of a shown key, on the screen.
    POINT Key(int index) const {
        const Json::Value snapshot = Probe(pad_);
        return OnScreen(pad_, snapshot["state"]["buttons"][index]["rect"]);
    }
    HWND Box() const { return ::GetDlgItem(pad_, CKeyBoard::IDC_NUMBER_BOX); }
    std::string Number() const { return Probe(pad_)["state"]["numberText"].asString(); }
    bool Typed(const std::string& number) {
        return TypeInto(Box(), number) && WaitUntil([&] { return Number() == number; });
    }
    bool InCall() const { return Probe(main_)["state"]["inCall"].asBool(); }
    // The stand-in's records of a kind about calls with that number.
    std::vector<Json::Value> RecordsOf(const std::string& kind, const std::string& number) const {
        std::vector<Json::Value> found;
        for (const Json::Value& r : SipLog(kind)) {
            if (r["callee"].asString() == number || r["dialled"].asString().find(number) != std::string::npos)
                found.push_back(r);
        }
        return found;
    }

    HWND main_ = nullptr;
    HWND pad_ = nullptr;
};

TEST_F(CallKeysHand, ADoubleClickOnACallKeyPlacesOneCallAndOneOnHangUpPlacesNone) {
    auto run = Start();
    ASSERT_TRUE(OpenPad(*run));
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));

    struct KeyCase {
        const char* name;
        int key;
        const char* number;  // answered by the stand-in
    };
    const KeyCase cases[] = {{"免费通话", CKeyBoard::FreeCallKey, "13612340211"},
                             {"直拨电话", CKeyBoard::ChargedCallKey, "13612340212"}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Typed(c.number)) << Number() << "; " << KeyboardTarget();
        const size_t invites = SipLog("invite").size();
        const size_t tones = SipLog("dtmf").size();
        // The pointer rests on the key first, as a hand's does.
        const POINT call = Key(c.key);
        ASSERT_TRUE(hand_.MoveTo(call));
        ASSERT_TRUE(hand_.DoubleClick(call));
        ASSERT_TRUE(WaitPadState(pad_, "通话中...")) << PadLine(pad_, "stateLine");
        // A key during the call: once the far end hears it, the double-click
        // has been handled whole, and the call is still up.
        ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::Key5));
        ASSERT_TRUE(WaitUntil([&] { return SipLog("dtmf").size() > tones; })) << "the key did not reach the far end";
        EXPECT_EQ(invites + 1, SipLog("invite").size());
        EXPECT_TRUE(RecordsOf("call_end", c.number).empty()) << "the double-click ended the call it placed";
        EXPECT_TRUE(InCall());

        // 挂断 gives the call keys back under the pointer: the rest of its
        // double-click places no call.
        const POINT hangUp = Key(CKeyBoard::HangUpKey);
        ASSERT_TRUE(hand_.MoveTo(hangUp));
        ASSERT_TRUE(hand_.DoubleClick(hangUp));
        ASSERT_TRUE(WaitUntil([&] { return RecordsOf("call_end", c.number).size() == 1; })) << "the call was not ended";
        // A key after it: once the box shows it, the double-click has been
        // handled whole.
        ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::Key1));
        ASSERT_TRUE(WaitUntil([&] { return Number() == std::string(c.number) + "1"; })) << Number();
        EXPECT_EQ(invites + 1, SipLog("invite").size()) << "the double-click on 挂断 placed a call";
        EXPECT_FALSE(InCall());
        EXPECT_NE(Utf8("拨号中..."), PadLine(pad_, "stateLine"));

        // The rating's 无法通话 gives its place, in part, to the rates link:
        // the rest of a double-click there opens no page.
        ASSERT_TRUE(WaitUntil([&] { return Probe(pad_)["state"]["ratingOffered"].asBool(); }));
        const Json::Value state = Probe(pad_)["state"];
        const Json::Value bad = state["buttons"][CKeyBoard::RatingBad]["rect"];
        const Json::Value link = state["ratesLink"]["rect"];
        RECT both{std::max(bad[0].asInt(), link[0].asInt()), std::max(bad[1].asInt(), link[1].asInt()),
                  std::min(bad[2].asInt(), link[2].asInt()), std::min(bad[3].asInt(), link[3].asInt())};
        ASSERT_LT(both.left, both.right) << "the key and the link share no place";
        ASSERT_LT(both.top, both.bottom) << "the key and the link share no place";
        POINT shared{(both.left + both.right) / 2, (both.top + both.bottom) / 2};
        ::ClientToScreen(pad_, &shared);
        const int pages = state["pagesOpened"].asInt();
        const size_t reports = services_->RequestsFor("account", kQualityPath).size();
        ASSERT_TRUE(hand_.MoveTo(shared));
        ASSERT_TRUE(hand_.DoubleClick(shared));
        ASSERT_TRUE(WaitUntil([&] { return services_->RequestsFor("account", kQualityPath).size() == reports + 1; }))
            << "no rating sent";
        ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::Key1));
        ASSERT_TRUE(WaitUntil([&] { return Number() == std::string(c.number) + "11"; })) << Number();
        EXPECT_EQ(pages, Probe(pad_)["state"]["pagesOpened"].asInt()) << "the double-click opened the rates page";
    }
    ShootIfAsked("double-clicks-on-call-keys", main_);
    EXPECT_EQ(0, run->Close());
}

TEST_F(CallKeysHand, HangUpEndsTheCallAtItsClickAndTypedDigitsAreHeard) {
    auto run = Start();
    ASSERT_TRUE(OpenPad(*run));
    ASSERT_TRUE(WaitUntil([&] { return services_->GetJson("/sip/bindings")["bindings"].isMember(kDemo); }));
    const std::string number = "13612340221";
    ASSERT_TRUE(Typed(number)) << Number() << "; " << KeyboardTarget();
    ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::FreeCallKey));
    ASSERT_TRUE(WaitPadState(pad_, "通话中...")) << PadLine(pad_, "stateLine");

    // Typed into the box during the call: each one reaches the far end.
    ASSERT_TRUE(ClickOn(Box(), CentreOnScreen(Box())));
    ASSERT_TRUE(hand_.Type("12#"));
    ASSERT_TRUE(WaitUntil([&] { return SipLog("dtmf").size() == 3; }))
        << SipLog("dtmf").size() << " digits heard; the box holds " << Number() << "; " << KeyboardTarget();
    std::string heard;
    for (const Json::Value& d : SipLog("dtmf")) heard += d["digit"].asString();
    EXPECT_EQ("12#", heard);

    // 挂断, and a key at once after it: the call is over by then, so the
    // key only edits the box, which holds the number dialled again.
    ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::HangUpKey));
    ASSERT_TRUE(ClickPadKey(pad_, CKeyBoard::Key5));
    EXPECT_TRUE(WaitUntil([&] { return Number() == number + "5"; })) << Number();
    EXPECT_FALSE(InCall());
    std::vector<Json::Value> ends;
    ASSERT_TRUE(WaitUntil([&] { return (ends = RecordsOf("call_end", number)).size() == 1; }));
    EXPECT_EQ("hung_up_by_program", ends[0]["how"].asString());
    EXPECT_EQ("12#", ends[0]["digits"].asString()) << "a key pressed after 挂断 was heard";
    ShootIfAsked("hang-up-at-the-click", main_);
    EXPECT_EQ(0, run->Close());
}

}  // namespace
