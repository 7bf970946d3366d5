#include "WindowSuiteEnvironment.h"

#include "TestPaths.h"

#include "Dravo.Drawing/GdiplusSession.h"
#include "skin/SkinManager.h"

#include <afx/CProbe.h>
#include <afx/afxwin.h>

WindowSuiteEnvironment::WindowSuiteEnvironment() = default;
WindowSuiteEnvironment::~WindowSuiteEnvironment() = default;

void WindowSuiteEnvironment::SetUp() {
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOWNORMAL));
    AfxEnableControlContainer();
    // Both Rich Edit versions, as the application loads them.
    ASSERT_TRUE(AfxInitRichEdit());
    CProbe::SetEnabled(true);
    session_ = std::make_unique<Dravo::Drawing::GdiplusSession>();
    EnterProgram();
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_NE(Kestrin::UI::SkinManager::Instance(), nullptr);
}

void WindowSuiteEnvironment::TearDown() {
    AfxWinTerm();
    LeaveProgram();
    session_.reset();
}

void WindowSuiteEnvironment::EnterProgram() {
    // The program finds its skins, databases and location data under its
    // current folder.
    const std::string program = test_paths::ProgramDir();
    ASSERT_TRUE(SetCurrentDirectoryA(program.c_str())) << program;
}
