// The tests run as the program does: an application object, GDI+, the skin
// manager reading the default skin, and a program folder of their own for
// the databases and "sipvn.ini" the calls write.
#include "CallingFixture.h"

#include "Dravo.Drawing/GdiplusSession.h"
#include "skin/SkinManager.h"

#include "../support/TestPaths.h"

#include <afx/CProbe.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CallingApp : public CWinApp {
public:
    CallingApp() : CWinApp("calling_tests") {}
};
CallingApp g_app;

class CallingEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOWNORMAL));
        AfxEnableControlContainer();
        ASSERT_TRUE(AfxInitRichEdit2());
        CProbe::SetEnabled(true);
        session_ = std::make_unique<Dravo::Drawing::GdiplusSession>();
        ASSERT_TRUE(SetCurrentDirectoryA(ProgramFolder().c_str())) << ProgramFolder();
        ASSERT_NE(Kestrin::UI::SkinManager::Instance(), nullptr);
    }
    void TearDown() override {
        AfxWinTerm();
        session_.reset();
    }

private:
    std::unique_ptr<Dravo::Drawing::GdiplusSession> session_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CallingEnvironment);

}  // namespace

std::string ProgramFolder() { return test_paths::BuildDir() + "tests\\calling\\program\\"; }
