/*
 * Deletes the test program's own config.ini, copies the built default skin into a temporary folder
 * and makes that folder current.
 */
#include "SkinFolderCopy.h"

#include "Folders.h"
#include "TestPaths.h"

#include <windows.h>

SkinFolderCopy::SkinFolderCopy(const char* hint) : folder_(hint) {
    char exe[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string config = exe;
    config = config.substr(0, config.rfind('\\') + 1) + "config.ini";
    ::DeleteFileA(config.c_str());

    const std::string skins = folder_.path() + "Skins\\";
    ::CreateDirectoryA(skins.c_str(), nullptr);
    CopyFolder(test_paths::BuildDir() + "dist\\Skins\\Default\\", skins + "Default\\");
    ok_ = ::GetFileAttributesA((skins + "Default\\skin.ini").c_str()) != INVALID_FILE_ATTRIBUTES &&
          ::SetCurrentDirectoryA(folder_.path().c_str());
}

// The body runs before folder_ is destroyed, so the current folder moves away before TempDir
// removes its own.
SkinFolderCopy::~SkinFolderCopy() {
    // A folder cannot go while it is the current one.
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    ::SetCurrentDirectoryA(temp);
}
