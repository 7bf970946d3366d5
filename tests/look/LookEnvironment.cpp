// The look tests run as the program does: an application object, GDI+, and
// the skin manager reading the default skin from the program folder.
#include "LookTestSupport.h"

#include "Dravo.Drawing/GdiplusSession.h"
#include "skin/SkinManager.h"

#include "../support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class LookApp : public CWinApp {
public:
    LookApp() : CWinApp("look_tests") {}
};
LookApp g_app;

class LookEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOWNORMAL));
        session_ = std::make_unique<Dravo::Drawing::GdiplusSession>();
        // The program finds its skins under its current folder.
        const std::string dist = test_paths::BuildDir() + "dist\\";
        ASSERT_TRUE(SetCurrentDirectoryA(dist.c_str())) << dist;
        ASSERT_NE(Kestrin::UI::SkinManager::Instance(), nullptr);
    }
    void TearDown() override {
        AfxWinTerm();
        session_.reset();
    }

private:
    std::unique_ptr<Dravo::Drawing::GdiplusSession> session_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new LookEnvironment);

}  // namespace
