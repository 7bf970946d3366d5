// The program's service settings pointed at running stand-ins, for programs
// that drive the windows in their own process: a service.ini with the
// stand-ins' endpoints, over the program folder's own keys or alone, loaded
// as the settings in force.
#pragma once

#include "StandIns.h"

#include <map>
#include <string>

enum class ProgramFolderKeys { Dropped, Kept };

// "Key=Value" lines of an ini text into the map, later lines winning;
// sections and comments left out.
void ReadIniKeys(const std::string& text, std::map<std::string, std::string>& keys);

// Writes the file `ini` and makes it the settings in force.
void UseStandInSettings(const StandIns& standIns, const std::string& ini, ProgramFolderKeys programKeys);

// The stand-ins whose run folder is runDir below the build tree; when they
// are up, their settings are in force from a file in a temporary folder
// named after folderHint, kept for the process's run.
StandIns StandInsWithSettings(const char* runDir, const char* folderHint, ProgramFolderKeys programKeys);
