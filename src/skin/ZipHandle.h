// The zip reader's handle interface: open an archive, read its entries'
// information, choose the base folder, extract entries, close. Every
// operation answers one ZipResult and stores it as the last zip result.
#pragma once

#include "skin/UnzipEntry.h"
#include "skin/ZipResult.h"

class UnzipArchive;

struct ZipHandle {
    static constexpr int kUnzipTag = 1;
    int tag = kUnzipTag;
    UnzipArchive* archive = nullptr;  // owned; freed by CloseZip
};

// Kinds of sources: 1 an open file handle (left open), 2 a file name, 3 a
// memory block of `length` bytes.
ZipHandle* OpenZip(const char* fileName, const char* password);
ZipHandle* OpenZipFrom(const void* source, unsigned length, int kind, const char* password);
// Index -1: the number of entries comes back in entry->index.
ZipResult GetZipItem(ZipHandle* handle, int index, UnzipEntry* entry);
ZipResult SetUnzipBaseDir(ZipHandle* handle, const char* directory);
// The entry to the file `destination` names, absolute or relative to the
// base folder.
ZipResult UnzipItem(ZipHandle* handle, int index, const char* destination);
// Kinds of destinations: 1 an open file handle, 2 a file name, 3 a buffer
// of `length` bytes (ZIP_MORE: call again for the rest).
ZipResult UnzipItemTo(ZipHandle* handle, int index, const void* destination, unsigned length,
                      int kind);
// What all entries together unpack to, as the archive declares it (no
// entry is ever written past its declared size).
ZipResult GetZipDeclaredSize(ZipHandle* handle, unsigned long long* total);
bool IsZipHandle(const ZipHandle* handle);
ZipResult CloseZip(ZipHandle* handle);
