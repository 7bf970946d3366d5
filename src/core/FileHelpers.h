// Small helpers on 8-bit (GBK) paths for the database files and the skins.
#pragma once

#include <windows.h>

#include <string>

// True when the path names something that exists and is not a folder.
bool FileExists(const char* path);
// True when the path names an existing folder.
bool DirectoryExists(const char* path);
// Creates every folder along the path that a separator follows ("a\b\" makes
// a and a\b; a final component without a separator is taken as a file name).
// Failures (folders that exist) are passed over. False for an empty path.
bool CreateDirectories(const char* path, LPSECURITY_ATTRIBUTES security = nullptr);
// The path up to and including its last separator; the whole path when it has
// none; empty for an empty path.
std::string GetDirectoryPart(const char* path);
// The same path as UTF-16 (the ANSI code page is GBK), for interfaces that take
// wide or UTF-8 paths.
std::wstring AnsiPathToWide(const char* path);
