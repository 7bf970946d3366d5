#include "skin/SkinManager.h"

#include "core/ConfigFile.h"
#include "core/FileHelpers.h"
#include "Dravo.Drawing/AppDirectory.h"

namespace Kestrin {
namespace UI {

namespace {

CString ReadSetting(const char* section, const char* key, const CString& fileName) {
    char buffer[kConfigValueBufferSize] = {};
    return ReadConfigValue(section, key, buffer, fileName);
}

}  // namespace

SkinManager* SkinManager::Instance() {
    // Created on the user-interface thread during start-up, before any other
    // thread exists, and never freed: windows read the record until the end.
    static SkinManager* instance = new SkinManager("config.ini");
    return instance;
}

SkinManager::SkinManager(const CString& configFileName) : configFileName_(configFileName) {
    CString appDirectory = ReadSetting("state_config", "AppDirectory", configFileName_);
    if (!appDirectory.IsEmpty() && DirectoryExists(appDirectory)) {
        // The settings window stores it with its backslash; a hand-edited
        // value without one still names the same folder.
        if (appDirectory[appDirectory.GetLength() - 1] != '\\') {
            appDirectory += '\\';
        }
        SkinsDirectory = appDirectory + "Skins\\";
    } else {
        SkinsDirectory = GetAppDirectory() + "Skins\\";
    }
    DefaultSkinDirectory = SkinsDirectory + "Default\\";
    CurrentSkin = std::make_unique<SkinInfo>();
    CurrentSkin->Load(DefaultSkinDirectory + "skin.ini");

    const CString path = ReadSetting("theme", "path", configFileName_);
    const CString file = ReadSetting("theme", "file", configFileName_);
    if (!path.IsEmpty() && !file.IsEmpty()) {
        CurrentSkin->LoadTheme(path + file);
    }
}

void SkinManager::ApplyTheme(const CString& iniPath) {
    if (!ThemeFileExists(iniPath)) {
        return;
    }
    CurrentSkin->LoadTheme(iniPath);
    const int slash = iniPath.ReverseFind('\\');
    if (slash < 0) {
        // A bare name stays an in-memory overlay: nothing to find it by later.
        return;
    }
    WriteConfigValue("theme", "path", CurrentSkin->CurrentSkinDirectory, configFileName_);
    WriteConfigValue("theme", "file", iniPath.Mid(slash + 1), configFileName_);
}

}  // namespace UI
}  // namespace Kestrin
