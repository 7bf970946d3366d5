// The program folder as the settings window records it in config.ini
// ("AppDirectory"), for vonari.exe itself and for a copy under another name.
#include "../support/ProgramRun.h"
#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string RawConfig(const std::string& file, const char* key) {
    char buffer[MAX_PATH * 2] = {};
    ::GetPrivateProfileStringA("state_config", key, "<none>", buffer, sizeof buffer, file.c_str());
    return buffer;
}

TEST(ProgramFolder, RecordedForVonariExeAndEmptyForAnotherName) {
    ProgramFolderCopy folder("");
    ASSERT_TRUE(folder.Ok());
    TempDir start("start");
    const std::string config = folder.File("config.ini");
    ASSERT_TRUE(::CopyFileA(folder.Exe().c_str(), folder.File("VonariCopy.exe").c_str(), FALSE));
    const struct {
        std::string exe;
        std::string recorded;
    } cases[] = {
        {folder.Exe(), folder.Path()},
        {folder.File("VonariCopy.exe"), ""},
    };
    for (const auto& c : cases) {
        ::DeleteFileA(config.c_str());
        ProgramRun run(c.exe, start.path());
        ASSERT_TRUE(run.Started()) << c.exe;
        // The login window comes after the host has made its windows.
        ASSERT_NE(nullptr, run.WaitForWindow("登录", true)) << c.exe;
        EXPECT_EQ(c.recorded, RawConfig(config, "AppDirectory")) << c.exe;
        run.Close();
    }
}

}  // namespace
