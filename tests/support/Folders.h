// Whole folders for the tests' program folders, copied and removed with all
// they hold. Paths end with a backslash. Inline, so that every test program
// and tool that copies or removes a folder has them without another source.
#pragma once

#include <windows.h>

#include <string>

// Copies every file and folder in `from` into `to`, made when missing; false
// when anything could not be copied.
inline bool CopyFolder(const std::string& from, const std::string& to) {
    ::CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA found{};
    HANDLE find = ::FindFirstFileA((from + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ok = CopyFolder(from + name + "\\", to + name + "\\") && ok;
        } else {
            ok = ::CopyFileA((from + name).c_str(), (to + name).c_str(), FALSE) && ok;
        }
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
    return ok;
}

// Removes the folder and everything in it, read-only files too.
inline void RemoveFolder(const std::string& folder) {
    WIN32_FIND_DATAA found{};
    HANDLE find = ::FindFirstFileA((folder + "*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveFolder(folder + name + "\\");
            } else {
                ::SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileA((folder + name).c_str());
            }
        } while (::FindNextFileA(find, &found));
        ::FindClose(find);
    }
    ::RemoveDirectoryA(folder.c_str());
}
