// Shared main of the test executables under Wine.
#include <afx/CProbe.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // An assert must end the test with a message, not wait in a message box.
    _set_error_mode(_OUT_TO_STDERR);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // Everything the program says is GBK: a test run in another code page
    // proves nothing, so stop at once.
    if (GetACP() != 936) {
        std::fprintf(stderr, "the ANSI code page is %u, not 936: fix the Wine locale\n",
                     GetACP());
        return 3;
    }
    // Tests read their windows through the probe, which a user's program keeps off.
    CProbe::SetEnabled(true);
    testing::InitGoogleTest(&argc, argv);
    // A suite run as several CTest entries, each its part; a filter the
    // caller gives chooses the tests itself.
    const char* part = std::getenv("VONARI_TEST_PART");
    if (part != nullptr && *part != '\0' && GTEST_FLAG_GET(filter) == "*") GTEST_FLAG_SET(filter, part);
    return RUN_ALL_TESTS();
}
