// What the zip reader tells of one entry of an archive.
#pragma once

#include <windows.h>

const int kZipNameSize = 260;

struct UnzipEntry {
    int index = 0;
    // Relative, cleaned of anything that could lead out of the base folder.
    char name[kZipNameSize] = {};
    DWORD attributes = 0;  // FILE_ATTRIBUTE_* bits
    FILETIME accessTime{};
    FILETIME creationTime{};
    FILETIME modificationTime{};  // UTC
    unsigned long compressedSize = 0;
    unsigned long uncompressedSize = 0;
};
