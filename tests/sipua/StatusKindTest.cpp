// The reading of the library's status texts: every text the library makes is
// told apart, and near misses are not taken for one.
#include "StatusTexts.h"

#include <SipStatus.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using sipua::StatusKind;
namespace texts = sipua::texts;

// Each row pairs a text built by the library's own text functions, filled with sample hosts and
// phones, with the kind it must read as. MissedCalls is tried with 1 and 12 so that both the
// singular "call" and the plural "calls" forms are covered.
TEST(StatusKind, EveryTextOfTheLibraryReadsAsItsKind) {
    const struct {
        std::string text;
        StatusKind kind;
    } rows[] = {
        {texts::RegistrationSuccessful("127.0.0.1:5060"), StatusKind::RegistrationSucceeded},
        {texts::RegistrationRefused("sip.example.net"), StatusKind::RegistrationRefused},
        {texts::RegistrationNoResponse("127.0.0.1"), StatusKind::RegistrationNoResponse},
        {texts::PasswordRequestAccepted("13800138000"), StatusKind::PasswordRequestAccepted},
        {texts::PasswordRequestNoResponse("13800138000"), StatusKind::PasswordRequestNoResponse},
        {texts::kRemoteRinging, StatusKind::RemoteRinging},
        {texts::kEarlyMedia, StatusKind::EarlyMedia},
        {texts::kConnected, StatusKind::Connected},
        {texts::kCallTerminated, StatusKind::CallTerminated},
        {texts::kCallEnded, StatusKind::CallEnded},
        {texts::kUserBusy, StatusKind::UserBusy},
        {texts::kNotFound, StatusKind::NotFound},
        {texts::kCallFailed, StatusKind::CallFailed},
        {texts::kCallDeclined, StatusKind::CallDeclined},
        {texts::kCallInProgress, StatusKind::CallInProgress},
        {texts::MissedCalls(1), StatusKind::MissedCalls},
        {texts::MissedCalls(12), StatusKind::MissedCalls},
    };
    // The streamed row text names the failing row, since every row shares one EXPECT line.
    for (const auto& row : rows) {
        EXPECT_EQ(row.kind, sipua::ClassifyStatusText(row.text.c_str())) << row.text;
    }
    // Each call outcome's text reads as that outcome.
    for (auto outcome : {sipua::CallOutcome::Terminated, sipua::CallOutcome::Ended, sipua::CallOutcome::Busy,
                         sipua::CallOutcome::NotFound, sipua::CallOutcome::Declined, sipua::CallOutcome::Failed}) {
        // This checks only that OutcomeText's text reads as some kind other than Other, not which
        // kind it reads as.
        EXPECT_NE(StatusKind::Other, sipua::ClassifyStatusText(sipua::OutcomeText(outcome))) << OutcomeText(outcome);
    }
}

// Null and empty input, wrong case, trailing words, an empty host or phone, and a missed-call text
// whose count is zero or negative or disagrees with "call"/"calls" must each read as Other.
TEST(StatusKind, NearMissesAreNoKind) {
    const char* rows[] = {
        nullptr,
        "",
        "Connected. again",
        "connected.",
        "Call ended early",
        "Registration on  successful.",       // no host
        "Registration successful.",           // not the library's
        "Account refused: Decline",
        "Password request for  accepted.",    // no phone
        "You have missed 2 call.",            // the count and the word disagree
        "You have missed 1 calls.",
        "You have missed 0 call.",
        "You have missed -3 calls.",
        "You have missed 2 calls. and more",
    };
    // A null char* is printed as "(null)" because streaming a null char pointer is undefined
    // behaviour.
    for (const char* text : rows) {
        EXPECT_EQ(StatusKind::Other, sipua::ClassifyStatusText(text)) << (text != nullptr ? text : "(null)");
    }
}

// The optional second argument receives the parsed count. It is reset to 0 before the second check
// so that the 3 left by the first check cannot let a wrong count pass.
TEST(StatusKind, AMissedCallTextGivesItsCount) {
    int count = 0;
    ASSERT_EQ(StatusKind::MissedCalls, sipua::ClassifyStatusText("You have missed 3 calls.", &count));
    EXPECT_EQ(3, count);
    count = 0;
    ASSERT_EQ(StatusKind::MissedCalls, sipua::ClassifyStatusText("You have missed 1 call.", &count));
    EXPECT_EQ(1, count);
}

}  // namespace
