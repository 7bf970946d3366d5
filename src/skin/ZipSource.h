// The byte source minizip reads an archive through: an open file handle, a
// file by name, or a block of memory.
#pragma once

#include "skin/ZipResult.h"

#include <minizip/ioapi.h>
#include <windows.h>

class ZipSource {
public:
    enum Kind { FromHandle = 1, FromFileName = 2, FromMemory = 3 };

    // Null when the source cannot be made; `result` says why.
    static ZipSource* Open(const void* source, unsigned length, int kind, ZipResult* result);
    // -1 for null; else closes what the source opened and frees it.
    static int Close(ZipSource* source);

    bool Error() const { return !memory_ && readFailed_; }
    long Tell() const;
    // Origins 0 start, 1 current, 2 end; 0 on success.
    int Seek(long long offset, int origin);
    unsigned Read(void* buffer, unsigned size, unsigned count);

    // minizip's file functions over sources; the "file name" minizip opens is
    // the ZipSource itself, which minizip then owns and closes.
    static zlib_filefunc64_def FileFunctions();

    ZipSource(const ZipSource&) = delete;
    ZipSource& operator=(const ZipSource&) = delete;

private:
    ZipSource() = default;
    ~ZipSource();

    bool memory_ = false;
    bool canSeek_ = false;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool readFailed_ = false;
    long long start_ = 0;
    bool ownsHandle_ = false;
    const unsigned char* data_ = nullptr;
    unsigned length_ = 0;
    unsigned position_ = 0;
};
