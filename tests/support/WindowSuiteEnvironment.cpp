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
    ASSERT_TRUE(AfxInitRichEdit2());
    CProbe::SetEnabled(true);
    session_ = std::make_unique<Dravo::Drawing::GdiplusSession>();
    // The program finds its skins, databases and location data under its
    // current folder.
    const std::string program = test_paths::ProgramDir();
    ASSERT_TRUE(SetCurrentDirectoryA(program.c_str())) << program;
    ASSERT_NE(Kestrin::UI::SkinManager::Instance(), nullptr);
}

void WindowSuiteEnvironment::TearDown() {
    AfxWinTerm();
    session_.reset();
}
