/*
 * Makes a new folder in the temp path named hint-pid-counter, with the counter shared by every
 * TempDir in the process, and removes it on destruction.
 */
#include "TempDir.h"

#include "Folders.h"

#include <windows.h>

#include <atomic>

TempDir::TempDir(const char* hint) {
    static std::atomic<int> counter{0};
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    for (;;) {
        char name[MAX_PATH * 2];
        wsprintfA(name, "%s%s-%lu-%d\\", base, hint, GetCurrentProcessId(), counter++);
        if (CreateDirectoryA(name, nullptr)) {
            path_ = name;
            break;
        }
        // Only a name already taken moves on to the next number; any other error leaves path_
        // empty, so the destructor removes nothing.
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
}

TempDir::~TempDir() {
    if (!path_.empty()) RemoveFolder(path_);
}
