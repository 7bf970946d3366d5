// The tests run as the program does: an application object of their own and
// the set-up every window suite shares, in a program folder of their own for
// the databases and "sipvn.ini" the calls write.
#include "CallingFixture.h"

#include "../support/TestPaths.h"
#include "../support/WindowSuiteEnvironment.h"

#include <gtest/gtest.h>

namespace {

class CallingApp : public CWinApp {
public:
    CallingApp() : CWinApp("calling_tests") {}
};
CallingApp g_app;

class CallingEnvironment : public WindowSuiteEnvironment {
protected:
    void EnterProgram() override {
        ASSERT_TRUE(SetCurrentDirectoryA(ProgramFolder().c_str())) << ProgramFolder();
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CallingEnvironment);

}  // namespace

std::string ProgramFolder() { return test_paths::BuildDir() + "tests\\calling\\program\\"; }
