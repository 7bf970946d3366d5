// The windows run as in the program: an application object of their own,
// the set-up every window suite shares, the skin manager on a copy of the
// program folder (skins and emoticons) made the current folder, and the
// dialog templates and menus of the built program itself.
#include "AuxTestSupport.h"

#include "../support/Folders.h"
#include "../support/SkinFolderCopy.h"
#include "../support/WindowSuiteEnvironment.h"

#include <afx/CProbe.h>
#include <afx/CProbeWriter.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

class AuxApp : public CWinApp {
public:
    AuxApp() : CWinApp("aux_windows_tests") {}
};
AuxApp g_app;

std::unique_ptr<SkinFolderCopy> g_programFolder;
HMODULE g_program = nullptr;

class AuxEnvironment : public WindowSuiteEnvironment {
protected:
    void EnterProgram() override {
        const std::string built = BuiltProgramFolder();
        g_program = ::LoadLibraryExA((built + "vonari.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, g_program) << built;
        AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(g_program));

        g_programFolder = std::make_unique<SkinFolderCopy>("vonari-aux");
        ASSERT_TRUE(g_programFolder->Ok());
        CopyFolder(built + "Face\\", g_programFolder->Path() + "Face\\");
        ASSERT_TRUE(PathExists(g_programFolder->Path() + "Face\\105.bmp"));
    }
    void LeaveProgram() override { g_programFolder.reset(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AuxEnvironment);

}  // namespace

const std::string& ProgramFolder() { return g_programFolder->Path(); }
