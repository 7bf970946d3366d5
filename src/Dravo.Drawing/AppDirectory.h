// The base folder of the paths the program builds (skins, databases, pictures):
// the process's current directory, which start-up makes the program folder.
#pragma once

#include <afx/CString.h>

// The current directory with a backslash appended (a drive root, already
// ending in one, gets a second).
CString GetAppDirectory();
