// Start with Windows: the program's value under the user's Run key, and the
// executable's own path and folder that the settings window stores.
#pragma once

#include <afx/CString.h>

#include <windows.h>

namespace Kestrin {
namespace UI {
namespace Dialogs {

// Where the start-with-Windows value lives. The user's own Run key: the
// machine's needs rights a user lacks.
struct RunKeyPlace {
    HKEY root = HKEY_CURRENT_USER;
    CString subKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    CString valueName = "Vonari";
};

// Writes the value (the path in double quotes, so a folder with blanks
// starts the right program) or removes it. True when the key holds what was
// asked: written, or gone (a value or key that was not there counts).
bool SetAutoRun(bool on, const CString& path, const RunKeyPlace& place = RunKeyPlace());

// The value as the key holds it, empty when there is none.
CString ReadAutoRun(const RunKeyPlace& place = RunKeyPlace());

// The running executable's full path.
CString GetModulePath();

// The folder, with its backslash, of a path whose file is "vonari.exe"
// (case-sensitive); empty for an executable of another name.
CString AppDirectoryOf(const CString& modulePath);

}  // namespace Dialogs
}  // namespace UI
}  // namespace Kestrin
