// The look tests run as the program does: an application object of their own
// and the set-up every window suite shares, on the build's program folder.
#include "LookTestSupport.h"

#include "../support/WindowSuiteEnvironment.h"

#include <gtest/gtest.h>

namespace {

class LookApp : public CWinApp {
public:
    LookApp() : CWinApp("look_tests") {}
};
LookApp g_app;

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WindowSuiteEnvironment);

}  // namespace
