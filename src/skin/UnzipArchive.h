// The archive behind a zip handle: minizip's reader over a ZipSource, the
// entry whose data is open, the last entry read, the password and the base
// folder of relative destinations.
#pragma once

#include "skin/UnzipEntry.h"
#include "skin/ZipResult.h"

#include <minizip/unzip.h>

#include <memory>
#include <string>

class UnzipArchive {
public:
    // Where an entry goes: an open file handle (left open), a file name,
    // or a memory buffer.
    enum DestinationKind { ToHandle = 1, ToFileName = 2, ToMemory = 3 };
    static constexpr unsigned kPieceSize = 16384;

    explicit UnzipArchive(const char* password);
    ~UnzipArchive();
    UnzipArchive(const UnzipArchive&) = delete;
    UnzipArchive& operator=(const UnzipArchive&) = delete;

    ZipResult Open(const void* source, unsigned length, int kind);
    // Index -1: the number of entries, in entry->index.
    ZipResult GetEntry(int index, UnzipEntry* entry);
    ZipResult SetBaseDir(const char* directory);
    ZipResult Extract(int index, const void* destination, unsigned length, int kind);
    // The unpacked size all entries declare together, from the central
    // directory (the reader never writes more than an entry declares).
    ZipResult DeclaredSize(unsigned long long* total);
    void Close();

    const char* BaseDir() const { return baseDir_; }

private:
    // Closes any open entry, checks the index, reads the entry and moves to it.
    ZipResult SeekEntry(int index, UnzipEntry* entry);
    ZipResult ExtractToFile(int index, const char* fileName, HANDLE handle);
    ZipResult ExtractToMemory(int index, void* buffer, unsigned length);
    ZipResult OpenEntryData(const UnzipEntry& entry);
    ZipResult CloseEntryData();
    bool GoTo(int index);
    static bool IsEmptyArchive(class ZipSource* source);
    int Count() const { return count_; }
    // Makes base (when given) and then dir under it, parents first; false
    // when a path does not fit.
    static bool EnsureDirectory(const char* base, const char* dir);
    static bool IsAbsolute(const char* path);

    unzFile reader_ = nullptr;
    bool empty_ = false;  // opened, holding no entries
    int readerIndex_ = 0;
    int count_ = 0;
    int openIndex_ = -1;
    bool openEncrypted_ = false;
    UnzipEntry cached_;
    int cachedIndex_ = -1;
    std::unique_ptr<std::string> password_;
    std::unique_ptr<char[]> buffer_;
    char baseDir_[kZipNameSize] = {};
};
