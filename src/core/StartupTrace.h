// Where the start goes, for a developer: with VONARI_STARTUP_TRACE naming a
// file, each step's time since the process began and the memory committed then
// are appended to that file. Without the variable a step costs nothing.
#pragma once

#include <string>

class StartupTrace {
public:
    StartupTrace();
    void Mark(const char* step);

private:
    std::string m_path;  // empty: tracing is off
};
