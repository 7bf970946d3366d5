// The balance questions' watchdog without a window: after a history of asks,
// answers and ticks, what each next event makes the host do.
#include <gtest/gtest.h>

#include "core/BalanceWatch.h"

#include <string>

namespace {

using Step = BalanceWatch::Step;

// 'a' an ask, 'r' an answer (reply), 't' a tick; each step the host is told
// as one letter: '.' nothing, 'S' send, 'x' stop, 'W' the warning.
std::string Feed(BalanceWatch& watch, const std::string& events) {
    std::string steps;
    for (char e : events) {
        const Step step = e == 'a' ? watch.Ask() : e == 'r' ? watch.OnAnswer() : watch.OnTick();
        steps += step == Step::Send ? 'S' : step == Step::Stop ? 'x' : step == Step::GiveUp ? 'W' : '.';
    }
    return steps;
}

struct Row {
    const char* name;
    const char* given;  // what happened before; its steps are not looked at
    const char* when;
    const char* steps;
    bool open;  // a question out afterwards
};

TEST(BalanceWatch, EachQuestionHasItsOwnFiveSecondsAndOneIsOutAtATime) {
    const Row rows[] = {
        {"an ask sends and is watched", "", "a", "S", true},
        {"the answer stops the watch", "a", "r", "x", false},
        {"no answer: the warning on the sixth tick", "a", "tttttt", ".....W", false},
        {"the watch ends with the warning", "atttttt", "t", "x", false},
        {"an answer on the second tick leaves the next question five seconds",
         "attr", "atttttt", "S.....W", false},
        {"so does one on the fifth", "atttttr", "atttttt", "S.....W", false},
        {"and a warning before it", "atttttt", "atttttt", "S.....W", false},
        {"an ask while one is out waits and is sent by its answer", "att", "ar", ".S", true},
        {"the later question's own five seconds start when it goes out",
         "attat", "rtttttt", "S.....W", false},
        {"and its answer stops the watch", "attar", "r", "x", false},
        {"asks while one is out make one more question, not more", "a", "aaarr", "...Sx", false},
        {"the earlier one given up: the later goes out without a warning, then is watched",
         "atta", "tttt", "...S", true},
        {"and is warned about on its own sixth tick", "attatttt", "tttttt", ".....W", false},
        {"an answer nobody waits for changes nothing", "", "r", ".", false},
        {"a late answer after the warning neither stops nor starts anything", "atttttt", "r", ".", false},
        {"a stray tick stops the timer", "", "t", "x", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BalanceWatch watch;
        Feed(watch, row.given);
        EXPECT_EQ(row.steps, Feed(watch, row.when));
        EXPECT_EQ(row.open, watch.Open());
    }
}

TEST(BalanceWatch, TheEndOfTheAccountForgetsItsQuestions) {
    BalanceWatch watch;
    Feed(watch, "atta");
    watch.Forget();
    EXPECT_FALSE(watch.Open());
    EXPECT_FALSE(watch.Waiting());
    EXPECT_EQ(BalanceWatch::kCount, watch.Countdown());
    // The next account's first answer is no answer to what was forgotten.
    EXPECT_EQ(".", Feed(watch, "r"));
    EXPECT_EQ("S.....W", Feed(watch, "atttttt"));
}

}  // namespace
