// Stands in for the shell in window tests: records what the program asks it
// to open, and how, and opens nothing.
#pragma once

#include <afx/IShellLauncher.h>

#include <string>
#include <vector>

class RecordingShell : public IShellLauncher {
public:
    HINSTANCE Execute(HWND owner, const char* operation, const char* file, const char* parameters,
                      const char* directory, int show) override;
    std::vector<std::string> opened;
    std::vector<std::string> operations;
    std::vector<int> shows;
};
