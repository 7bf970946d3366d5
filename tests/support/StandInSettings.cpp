#include "StandInSettings.h"

#include "TempDir.h"
#include "TestPaths.h"

#include "core/ServiceSettings.h"

#include <fstream>
#include <list>
#include <sstream>

void ReadIniKeys(const std::string& text, std::map<std::string, std::string>& keys) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (line.empty() || line[0] == '[' || line[0] == ';' || eq == std::string::npos) continue;
        keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
}

void UseStandInSettings(const StandIns& standIns, const std::string& ini, ProgramFolderKeys programKeys) {
    std::ofstream out(ini, std::ios::binary);
    out << "[service]\r\n";
    if (programKeys == ProgramFolderKeys::Kept) {
        std::map<std::string, std::string> keys;
        ReadIniKeys(test_paths::ReadFile(test_paths::BuildDir() + "dist\\service.ini"), keys);
        ReadIniKeys(standIns.ServiceIniLines(), keys);
        for (const auto& kv : keys) out << kv.first << "=" << kv.second << "\r\n";
    } else {
        out << standIns.ServiceIniLines();
    }
    // Closed first so the whole file is on disk when Load reads it.
    out.close();
    ServiceSettings::Set(ServiceSettings::Load(ini.c_str()));
}

StandIns StandInsWithSettings(const char* runDir, const char* folderHint, ProgramFolderKeys programKeys) {
    StandIns standIns = StandIns::InBuildDir(runDir);
    if (standIns.Ready()) {
        // The settings file must outlive every test of the run.
        static std::list<TempDir> folders;
        folders.emplace_back(folderHint);
        UseStandInSettings(standIns, folders.back().file("service.ini"), programKeys);
    }
    return standIns;
}
