// The tests run as the program does: an application object of their own and
// the set-up every window suite shares, with the service settings of the
// suite's program folder.
#include "MainWindowTestSupport.h"

#include "core/ServiceSettings.h"

#include "../support/TestPaths.h"
#include "../support/WindowSuiteEnvironment.h"

#include <gtest/gtest.h>

namespace {

class MainWindowApp : public CWinApp {
public:
    MainWindowApp() : CWinApp("mainwindow_tests") {}
};
MainWindowApp g_app;

class MainWindowEnvironment : public WindowSuiteEnvironment {
protected:
    void EnterProgram() override {
        // The suite's own folder, whose "sipvn.ini" keeps SIP on loopback
        // where the stand-ins are.
        WindowSuiteEnvironment::EnterProgram();
        // Its settings: the database key, the web base.
        ServiceSettings::Set(ServiceSettings::Load((test_paths::ProgramDir() + "service.ini").c_str()));
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

}  // namespace
