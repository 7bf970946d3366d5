// The windows run as in the program: an application object, GDI+, Rich Edit,
// the control container, the skin manager on a copy of the program folder
// (skins and emoticons) made the current folder, and the dialog templates and
// menus of the built program itself.
#include "AuxTestSupport.h"

#include "Dravo.Drawing/GdiplusSession.h"
#include "skin/SkinManager.h"

#include "../support/TempDir.h"
#include "../support/TestPaths.h"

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

std::unique_ptr<TempDir> g_programFolder;
HMODULE g_program = nullptr;

void CopyTree(const std::string& from, const std::string& to) {
    ::CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((from + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CopyTree(from + name + "\\", to + name + "\\");
        } else {
            ::CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE);
        }
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
}

class AuxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, ::GetCommandLineA(), SW_SHOWNORMAL));
        session_ = std::make_unique<Dravo::Drawing::GdiplusSession>();
        AfxEnableControlContainer();
        ASSERT_TRUE(AfxInitRichEdit());
        char exe[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
        std::string config = exe;
        config = config.substr(0, config.rfind('\\') + 1) + "config.ini";
        ::DeleteFileA(config.c_str());

        const std::string built = BuiltProgramFolder();
        g_program = ::LoadLibraryExA((built + "vonari.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, g_program) << built;
        AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(g_program));

        g_programFolder = std::make_unique<TempDir>("vonari-aux");
        const std::string skins = g_programFolder->path() + "Skins\\";
        ::CreateDirectoryA(skins.c_str(), nullptr);
        CopyTree(built + "Skins\\Default\\", skins + "Default\\");
        CopyTree(built + "Face\\", g_programFolder->path() + "Face\\");
        ASSERT_TRUE(PathExists(skins + "Default\\skin.ini"));
        ASSERT_TRUE(PathExists(g_programFolder->path() + "Face\\105.bmp"));
        ASSERT_TRUE(::SetCurrentDirectoryA(g_programFolder->path().c_str()));
        ASSERT_NE(Kestrin::UI::SkinManager::Instance(), nullptr);
    }
    void TearDown() override {
        AfxWinTerm();
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        ::SetCurrentDirectoryA(temp);
        g_programFolder.reset();
        session_.reset();
    }

private:
    std::unique_ptr<Dravo::Drawing::GdiplusSession> session_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AuxEnvironment);

}  // namespace

const std::string& ProgramFolder() { return g_programFolder->path(); }
