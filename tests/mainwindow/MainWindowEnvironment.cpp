// The tests run as the program does: an application object, GDI+, and the
// skin manager reading the default skin from the program folder.
#include "MainWindowTestSupport.h"

#include "Dravo.Drawing/GdiplusSession.h"
#include "core/ServiceSettings.h"
#include "skin/SkinManager.h"

#include "../support/TestPaths.h"

#include <afx/CProbe.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class MainWindowApp : public CWinApp {
public:
    MainWindowApp() : CWinApp("mainwindow_tests") {}
};
MainWindowApp g_app;

class MainWindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOWNORMAL));
        // As the application does before any window.
        AfxEnableControlContainer();
        ASSERT_TRUE(AfxInitRichEdit());
        ASSERT_TRUE(AfxInitRichEdit2());
        CProbe::SetEnabled(true);
        session_ = std::make_unique<Dravo::Drawing::GdiplusSession>();
        // The program finds its skins under its current folder: the suite's
        // own, whose "sipvn.ini" keeps SIP on loopback where the stand-ins are.
        const std::string program = test_paths::ProgramDir();
        ASSERT_TRUE(SetCurrentDirectoryA(program.c_str())) << program;
        ASSERT_NE(Kestrin::UI::SkinManager::Instance(), nullptr);
        // The program folder's settings: the database key, the web base.
        ServiceSettings::Set(ServiceSettings::Load((program + "service.ini").c_str()));
    }
    void TearDown() override {
        AfxWinTerm();
        session_.reset();
    }

private:
    std::unique_ptr<Dravo::Drawing::GdiplusSession> session_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

}  // namespace
