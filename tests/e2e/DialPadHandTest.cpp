// The dial pad under a real hand: keys clicked as quickly as people click
// them, and a press on the delete key that slides off it.
#include "CallStory.h"

#include "Kestrin.UI.Dialogs/CKeyBoard.h"

#include <map>

namespace {

using Kestrin::UI::Dialogs::CKeyBoard;

class DialPadHand : public CallStory {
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
    POINT Key(int index) const {
        const Json::Value snapshot = Probe(pad_);
        return OnScreen(pad_, snapshot["state"]["buttons"][index]["rect"]);
    }
    HWND Box() const { return ::GetDlgItem(pad_, CKeyBoard::IDC_NUMBER_BOX); }
    std::string Number() const { return Probe(pad_)["state"]["numberText"].asString(); }
    bool WaitNumber(const std::string& number) {
        return WaitUntil([&] { return Number() == number; });
    }
    bool RepeatRuns() const {
        const Json::Value snapshot = Probe(pad_);
        for (const Json::Value& t : snapshot["timers"]) {
            if (t["id"].asUInt() == CKeyBoard::kDeleteTimer) return true;
        }
        return snapshot["state"]["deleteRepeating"].asInt() != 0;
    }

    HWND main_ = nullptr;
    HWND pad_ = nullptr;
};

TEST_F(DialPadHand, QuickClicksOnTheKeysAreEveryOneAPress) {
    auto run = Start();
    ASSERT_TRUE(OpenPad(*run));
    ASSERT_EQ("", Number());

    // Two double clicks: the second click of each pair comes as a double-click.
    ASSERT_TRUE(hand_.DoubleClick(Key(CKeyBoard::Key1)));
    ASSERT_TRUE(hand_.DoubleClick(Key(CKeyBoard::Key1)));
    EXPECT_TRUE(WaitNumber("1111")) << Number();
    ASSERT_TRUE(hand_.DoubleClick(Key(CKeyBoard::DeleteKey)));
    ASSERT_TRUE(hand_.DoubleClick(Key(CKeyBoard::DeleteKey)));
    EXPECT_TRUE(WaitNumber("")) << Number();

    // A number clicked key by key at a user's pace.
    static const std::map<char, int> keys{
        {'0', CKeyBoard::Key0}, {'1', CKeyBoard::Key1}, {'3', CKeyBoard::Key3}, {'8', CKeyBoard::Key8}};
    for (char c : std::string("13800138000")) ASSERT_TRUE(hand_.Click(Key(keys.at(c))));
    EXPECT_TRUE(WaitNumber("13800138000")) << Number();
    EXPECT_EQ(0, run->Close());
}

TEST_F(DialPadHand, APressOnTheDeleteKeyThatSlidesOffItEndsItsRepeatOnRelease) {
    auto run = Start();
    ASSERT_TRUE(OpenPad(*run));
    ASSERT_TRUE(TypeInto(Box(), "13800138000"));
    ASSERT_TRUE(WaitNumber("13800138000"));

    // Pressed on the delete key, moved onto the number box, released there.
    ASSERT_TRUE(hand_.Drag(Key(CKeyBoard::DeleteKey), CentreOnScreen(Box())));
    ASSERT_TRUE(hand_.Click(Key(CKeyBoard::Key5)));
    std::string number;
    EXPECT_TRUE(WaitUntil([&] {
        number = Number();
        return !number.empty() && number.back() == '5' && !RepeatRuns();
    })) << "the delete key still repeats; the box holds \"" << number << "\"";
    // What the box held when the release came, less nothing since.
    EXPECT_EQ(0u, std::string("13800138000").find(number.substr(0, number.size() - 1)));
    EXPECT_EQ(0, run->Close());
}

}  // namespace
