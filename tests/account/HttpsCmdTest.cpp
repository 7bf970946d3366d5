// The asynchronous WinINet object: its session and events, and what its
// status callback does with the notifications it is given.
#include "core/HttpsCmd.h"

#include <gtest/gtest.h>

namespace {

// A zero timeout only samples the event: true if it is already set, with no waiting.
bool Signalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

// Calls the static callback directly, as WinINet would, with the session handle and the object's
// address as the context, through which the callback finds its object.
void Notify(HttpsCmd& cmd, DWORD status, void* information = nullptr, DWORD length = 0) {
    HttpsCmd::StatusCallback(cmd.session(), reinterpret_cast<DWORD_PTR>(&cmd), status, information, length);
}

}  // namespace

TEST(HttpsCmd, InitOpensTheSessionWithItsAgentAndThreeQuietEvents) {
    HttpsCmd cmd;
    EXPECT_TRUE(cmd.agent().IsEmpty());
    EXPECT_EQ(nullptr, cmd.event(0));
    ASSERT_TRUE(cmd.Init());
    EXPECT_NE(nullptr, cmd.session());
    EXPECT_STREQ(HttpsCmd::kAgent, cmd.agent());
    // Events 0 to 2 exist and start unset; index 3 lies past them and gives null.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(nullptr, cmd.event(i));
        EXPECT_FALSE(Signalled(cmd.event(i)));
    }
    EXPECT_EQ(nullptr, cmd.event(3));
}

TEST(HttpsCmd, TheStatusCallbackSignalsByStateAndKeepsCertificateErrors) {
    HttpsCmd cmd;
    ASSERT_TRUE(cmd.Init());
    const struct {
        int state;
        int event;
    } created[] = {{0, 0}, {1, 1}};
    // In state 0 a created handle sets event 0, in state 1 event 1; the second row also expects
    // event 0 no longer set after the first row set it.
    for (const auto& c : created) {
        cmd.SetState(c.state);
        Notify(cmd, INTERNET_STATUS_HANDLE_CREATED);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(i == c.event, Signalled(cmd.event(i))) << c.state << " " << i;
    }

    // Each completion sets event 2, never event 0; success and a timeout leave the certificate
    // error 0, an invalid CA is stored, an extended error keeps the stored value, and a
    // certificate-name error replaces it.
    const struct {
        DWORD error;
        DWORD kept;
    } completed[] = {
        {ERROR_SUCCESS, 0},
        {ERROR_INTERNET_TIMEOUT, 0},
        {ERROR_INTERNET_INVALID_CA, ERROR_INTERNET_INVALID_CA},
        {ERROR_INTERNET_EXTENDED_ERROR, ERROR_INTERNET_INVALID_CA},  // kept from before
        {ERROR_INTERNET_SEC_CERT_CN_INVALID, ERROR_INTERNET_SEC_CERT_CN_INVALID},
    };
    for (const auto& c : completed) {
        INTERNET_ASYNC_RESULT result{0, c.error};
        Notify(cmd, INTERNET_STATUS_REQUEST_COMPLETE, &result, sizeof result);
        EXPECT_TRUE(Signalled(cmd.event(2))) << c.error;
        EXPECT_FALSE(Signalled(cmd.event(0)));
        EXPECT_EQ(c.kept, cmd.certificateError());
    }
    // The rest only tell the debugger.
    Notify(cmd, INTERNET_STATUS_RESOLVING_NAME, const_cast<char*>("localhost"), 10);
    Notify(cmd, INTERNET_STATUS_REDIRECT);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Signalled(cmd.event(i)));
}
