// The tests run as the program does: an application object, GDI+, and the
// skin manager reading the default skin from the program folder.
#include "Dravo.Drawing/GdiplusSession.h"
#include "skin/SkinManager.h"

#include "../support/TestPaths.h"

#include <afx/CProbe.h>
#include <afx/afxwin.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GroupsConfApp : public CWinApp {
public:
    GroupsConfApp() : CWinApp("groupsconf_tests") {}
};
GroupsConfApp g_app;

class GroupsConfEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOWNORMAL));
        AfxEnableControlContainer();
        ASSERT_TRUE(AfxInitRichEdit2());
        CProbe::SetEnabled(true);
        session_ = std::make_unique<Dravo::Drawing::GdiplusSession>();
        const std::string program = test_paths::ProgramDir();
        ASSERT_TRUE(SetCurrentDirectoryA(program.c_str())) << program;
        ASSERT_NE(Kestrin::UI::SkinManager::Instance(), nullptr);
    }
    void TearDown() override {
        AfxWinTerm();
        session_.reset();
    }

private:
    std::unique_ptr<Dravo::Drawing::GdiplusSession> session_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GroupsConfEnvironment);

}  // namespace
