// When the main window, brought to the front by the program, asks the display
// for the keys again: the messages of the subscriber's first touch.
#include "Kestrin.UI.Dialogs/MainWindow/KeysBackAtTouch.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

namespace {

using Kestrin::UI::Dialogs::KeysBackAtTouch;

// Not messages: the watch armed at the step's point, or disarmed.
const UINT kArm = WM_APP + 1;
const UINT kDisarm = WM_APP + 2;

const POINT kArmedAt{100, 100};
const POINT kElsewhere{140, 120};
const POINT kFurther{180, 160};

struct Step {
    UINT message;
    POINT pt;
    bool inFront;
    bool asks;
};

struct TouchCase {
    const char* name;
    std::vector<Step> steps;  // from a watch armed at kArmedAt
};

std::string Describe(const Step& step) {
    char text[80] = {};
    std::snprintf(text, sizeof text, "message 0x%04X at (%ld,%ld)%s", step.message, step.pt.x, step.pt.y,
                  step.inFront ? " in front" : " not in front");
    return text;
}

void Play(KeysBackAtTouch& watch, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.message == kArm) {
            watch.Arm(step.pt);
            continue;
        }
        if (step.message == kDisarm) {
            watch.Disarm();
            continue;
        }
        MSG msg{};
        msg.message = step.message;
        msg.pt = step.pt;
        EXPECT_EQ(step.asks, watch.AsksAt(msg, step.inFront)) << "step " << i << ": " << Describe(step);
    }
}

class KeysBackAtTouchCases : public testing::TestWithParam<TouchCase> {};

TEST_P(KeysBackAtTouchCases, AsksAtTheFirstTouchOnly) {
    KeysBackAtTouch watch;
    watch.Arm(kArmedAt);
    Play(watch, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeysBackAtTouchCases,
    testing::Values(
        // A window shown or moved under the pointer gets a move where it stood.
        TouchCase{"AMoveWhereThePointerStoodIsTheSystems",
                  {{WM_MOUSEMOVE, kArmedAt, true, false},
                   {WM_NCMOUSEMOVE, kArmedAt, true, false},
                   {WM_MOUSEMOVE, kElsewhere, true, true}}},
        TouchCase{"OnlyTheFirstMoveAsksAndThePressStillDoes",
                  {{WM_MOUSEMOVE, kElsewhere, true, true},
                   {WM_MOUSEMOVE, kFurther, true, false},
                   {WM_NCMOUSEMOVE, kArmedAt, true, false},
                   {WM_LBUTTONDOWN, kFurther, true, true},
                   {WM_LBUTTONDOWN, kFurther, true, false}}},
        TouchCase{"AMoveOverTheFrameAsksAsOne",
                  {{WM_NCMOUSEMOVE, kElsewhere, true, true}, {WM_MOUSEMOVE, kFurther, true, false}}},
        TouchCase{"OutOfFrontNothingAsksAndTheWatchGoesOn",
                  {{WM_MOUSEMOVE, kElsewhere, false, false},
                   {WM_LBUTTONDOWN, kElsewhere, false, false},
                   {WM_MOUSEMOVE, kFurther, true, true},
                   {WM_RBUTTONDOWN, kFurther, true, true}}},
        TouchCase{"APressEndsTheWatch",
                  {{WM_LBUTTONDOWN, kArmedAt, true, true},
                   {WM_MOUSEMOVE, kElsewhere, true, false},
                   {WM_RBUTTONDOWN, kElsewhere, true, false}}},
        // The display hands a window the keys with the key it sends it.
        TouchCase{"AKeyEndsTheWatch",
                  {{WM_KEYDOWN, kArmedAt, true, false},
                   {WM_MOUSEMOVE, kElsewhere, true, false},
                   {WM_LBUTTONDOWN, kElsewhere, true, false}}},
        TouchCase{"ASystemKeyEndsTheWatch",
                  {{WM_SYSKEYDOWN, kArmedAt, true, false}, {WM_LBUTTONDOWN, kElsewhere, true, false}}},
        TouchCase{"AKeyOutOfFrontEndsTheWatchToo",
                  {{WM_KEYDOWN, kArmedAt, false, false}, {WM_LBUTTONDOWN, kElsewhere, true, false}}},
        TouchCase{"OtherMessagesPass",
                  {{WM_LBUTTONUP, kElsewhere, true, false},
                   {WM_KEYUP, kElsewhere, true, false},
                   {WM_CHAR, kElsewhere, true, false},
                   {WM_PAINT, kElsewhere, true, false},
                   {WM_TIMER, kElsewhere, true, false},
                   {WM_MOUSEMOVE, kElsewhere, true, true}}},
        TouchCase{"DisarmedNothingAsks",
                  {{kDisarm, {}, false, false},
                   {WM_MOUSEMOVE, kElsewhere, true, false},
                   {WM_LBUTTONDOWN, kElsewhere, true, false}}},
        // Armed again where the pointer now stands: its move there is the
        // system's again, and the next move of the hand asks anew.
        TouchCase{"ArmedAgainAMoveAsksAgain",
                  {{WM_MOUSEMOVE, kElsewhere, true, true},
                   {kArm, kElsewhere, false, false},
                   {WM_MOUSEMOVE, kElsewhere, true, false},
                   {WM_MOUSEMOVE, kFurther, true, true}}},
        TouchCase{"ArmedAgainAfterAPress",
                  {{WM_LBUTTONDOWN, kArmedAt, true, true},
                   {kArm, kArmedAt, false, false},
                   {WM_LBUTTONDOWN, kArmedAt, true, true}}}),
    [](const testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

// Every press of a button, in the window or on its frame, single or double.
TEST(KeysBackAtTouch, EveryPressAsksInFrontOnceAndNotOutOfFront) {
    const struct {
        const char* name;
        UINT message;
    } presses[] = {
        {"WM_LBUTTONDOWN", WM_LBUTTONDOWN},     {"WM_RBUTTONDOWN", WM_RBUTTONDOWN},
        {"WM_MBUTTONDOWN", WM_MBUTTONDOWN},     {"WM_LBUTTONDBLCLK", WM_LBUTTONDBLCLK},
        {"WM_RBUTTONDBLCLK", WM_RBUTTONDBLCLK}, {"WM_NCLBUTTONDOWN", WM_NCLBUTTONDOWN},
        {"WM_NCRBUTTONDOWN", WM_NCRBUTTONDOWN}, {"WM_NCMBUTTONDOWN", WM_NCMBUTTONDOWN},
        {"WM_NCLBUTTONDBLCLK", WM_NCLBUTTONDBLCLK},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        KeysBackAtTouch watch;
        watch.Arm(kArmedAt);
        // Where the pointer stood, too: a press is the hand's wherever it is.
        Play(watch, {{press.message, kArmedAt, false, false},
                     {press.message, kArmedAt, true, true},
                     {press.message, kArmedAt, true, false}});
    }
}

TEST(KeysBackAtTouch, NeverArmedNothingAsks) {
    KeysBackAtTouch watch;
    Play(watch, {{WM_MOUSEMOVE, kElsewhere, true, false},
                 {WM_NCMOUSEMOVE, kFurther, true, false},
                 {WM_LBUTTONDOWN, kElsewhere, true, false},
                 {WM_NCLBUTTONDOWN, kElsewhere, true, false}});
}

}  // namespace
