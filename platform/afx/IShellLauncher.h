// The shell launcher seam: web pages and the updater are opened through it.
#pragma once

#include <afx/CSeam.h>

#include <windows.h>

class IShellLauncher {
public:
    virtual ~IShellLauncher() = default;
    // Same arguments and answer as ShellExecuteA.
    virtual HINSTANCE Execute(HWND owner, const char* operation, const char* file,
                              const char* parameters, const char* directory, int show) = 0;

    static IShellLauncher& System();
};

inline HINSTANCE AfxShellExecute(HWND owner, const char* operation, const char* file,
                                 const char* parameters, const char* directory, int show) {
    return CSeam<IShellLauncher>::Get().Execute(owner, operation, file, parameters, directory,
                                                show);
}
