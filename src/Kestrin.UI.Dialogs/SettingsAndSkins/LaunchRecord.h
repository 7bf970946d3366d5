// The launch of the updater program: what the shell is asked to open, and
// the thread that asks it.
#pragma once

#include <afx/CString.h>

#include <windows.h>

#include <functional>

namespace Kestrin {
namespace UI {
namespace Dialogs {

class LaunchRecord {
public:
    // Copies the three texts: the caller's may change at once.
    LaunchRecord(const char* file, const char* parameters, const char* directory);

    // The shell's "open" of the file, shown normally; answers what the shell
    // answered (above 32 when it started something).
    HINSTANCE ShellOpen() const;
    static bool Started(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result) > 32; }

    CString file;
    CString parameters;
    CString directory;
};

// Texts a failed update check shows.
extern const char kUpdaterMissingText[];
extern const char kUpdaterFailedText[];

// The updater's thread: starts "VUpdate.exe" of the folder with the
// parameters, the folder as working directory. A missing file or a launch the
// shell refused is told through `notice`, on this thread. Answers 0.
DWORD RunUpdaterThread(const CString& folder, const CString& parameters,
                       const std::function<void(const CString&)>& notice);

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
