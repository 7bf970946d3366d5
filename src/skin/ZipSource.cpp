/*
 * Wraps a file handle, a file name or a memory block as one readable, seekable byte stream, and
 * supplies minizip with callbacks that drive it. Open builds the source and FileFunctions gives
 * minizip its table. The callbacks treat minizip's stream pointer as that ZipSource: opening
 * returns the source already built, and closing deletes it. File offsets are measured from where
 * the handle stood when opened, so an archive need not start at the beginning of its file.
 */
#include "skin/ZipSource.h"

#include <cstring>

ZipSource* ZipSource::Open(const void* source, unsigned length, int kind, ZipResult* result) {
    *result = ZIP_OK;
    ZipSource* s = nullptr;
    switch (kind) {
    case FromHandle:
    case FromFileName: {
        HANDLE h = INVALID_HANDLE_VALUE;
        if (kind == FromFileName) {
            h = ::CreateFileA(static_cast<const char*>(source), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h == INVALID_HANDLE_VALUE) {
                *result = ZIP_NOFILE;
                return nullptr;
            }
        } else {
            // A caller's handle is used where it stands, and the destructor does not close it.
            h = const_cast<HANDLE>(source);
        }
        s = new ZipSource;
        s->file_ = h;
        s->ownsHandle_ = kind == FromFileName;
        LARGE_INTEGER zero{}, here{};
        // A zero move tests whether the handle can seek and reads its current position, which
        // becomes offset 0 for Tell and for Seek from the beginning.
        s->canSeek_ = ::SetFilePointerEx(h, zero, &here, FILE_CURRENT) != FALSE;
        s->start_ = s->canSeek_ ? here.QuadPart : 0;
        return s;
    }
    case FromMemory:
        s = new ZipSource;
        s->memory_ = true;
        s->canSeek_ = true;
        s->data_ = static_cast<const unsigned char*>(source);
        s->length_ = length;
        return s;
    default:
        *result = ZIP_ARGS;
        return nullptr;
    }
}

int ZipSource::Close(ZipSource* source) {
    if (source == nullptr) {
        return -1;
    }
    delete source;
    return 0;
}

ZipSource::~ZipSource() {
    if (ownsHandle_ && file_ != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file_);
    }
}

long ZipSource::Tell() const {
    if (memory_) {
        return static_cast<long>(position_);
    }
    if (!canSeek_) {
        return 0;
    }
    LARGE_INTEGER zero{}, here{};
    if (!::SetFilePointerEx(file_, zero, &here, FILE_CURRENT)) {
        return 0;
    }
    return static_cast<long>(here.QuadPart - start_);
}

int ZipSource::Seek(long long offset, int origin) {
    if (memory_) {
        switch (origin) {
        // Memory positions are not checked against the length here; Read returns nothing once the
        // position is past the end.
        case 0: position_ = static_cast<unsigned>(offset); break;
        case 1: position_ = static_cast<unsigned>(position_ + offset); break;
        case 2: position_ = static_cast<unsigned>(length_ + offset); break;
        default: break;
        }
        return 0;
    }
    if (!canSeek_) {
        return 29;  // ESPIPE
    }
    LARGE_INTEGER to{};
    DWORD method = FILE_BEGIN;
    switch (origin) {
    // Only a seek from the beginning adds start_; a seek from the end uses the real end of the
    // file.
    case 0: to.QuadPart = start_ + offset; break;
    case 1: to.QuadPart = offset; method = FILE_CURRENT; break;
    case 2: to.QuadPart = offset; method = FILE_END; break;
    default: return 19;  // ENODEV
    }
    return ::SetFilePointerEx(file_, to, nullptr, method) ? 0 : 29;
}

unsigned ZipSource::Read(void* buffer, unsigned size, unsigned count) {
    // A zero size would divide by zero below, and the product is taken in 64 bits so it cannot
    // overflow.
    if (size == 0) {
        return 0;
    }
    const unsigned long long wanted = static_cast<unsigned long long>(size) * count;
    if (memory_) {
        if (position_ >= length_) {
            return 0;
        }
        unsigned long long n = length_ - position_;
        if (n > wanted) {
            n = wanted;
        }
        std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
        position_ += static_cast<unsigned>(n);
        // Counts whole items only: asking for 3 items of 4 bytes with 10 bytes left copies all 10
        // and returns 2.
        return static_cast<unsigned>(n / size);
    }
    DWORD got = 0;
    if (wanted > 0xFFFFFFFFull || !::ReadFile(file_, buffer, static_cast<DWORD>(wanted), &got, nullptr)) {
        // Recorded for Error, which minizip polls through ErrorSource.
        readFailed_ = true;
        return 0;
    }
    return got / size;
}

namespace {

voidpf ZCALLBACK OpenSource(voidpf, const void* source, int) {
    // Whatever pointer minizip was asked to open is handed back as the stream, so it must already
    // be a ZipSource.
    return const_cast<void*>(source);
}

uLong ZCALLBACK ReadSource(voidpf, voidpf stream, void* buffer, uLong size) {
    // Reads items of one byte, so the count returned is the number of bytes read.
    return static_cast<ZipSource*>(stream)->Read(buffer, 1, size);
}

// The stream is read-only: every write reports nothing written.
uLong ZCALLBACK WriteSource(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellSource(voidpf, voidpf stream) {
    return static_cast<ZPOS64_T>(static_cast<ZipSource*>(stream)->Tell());
}

long ZCALLBACK SeekSource(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    // minizip passes offsets from the end as unsigned values.
    return static_cast<ZipSource*>(stream)->Seek(static_cast<long long>(offset), origin) == 0 ? 0 : -1;
}

int ZCALLBACK CloseSource(voidpf, voidpf stream) {
    // Deleting the source here makes minizip's close its owner, and this also closes a handle the
    // source opened itself.
    return ZipSource::Close(static_cast<ZipSource*>(stream));
}

int ZCALLBACK ErrorSource(voidpf, voidpf stream) {
    return static_cast<ZipSource*>(stream)->Error() ? 1 : 0;
}

}  // namespace

zlib_filefunc64_def ZipSource::FileFunctions() {
    zlib_filefunc64_def f{};
    f.zopen64_file = OpenSource;
    f.zread_file = ReadSource;
    f.zwrite_file = WriteSource;
    f.ztell64_file = TellSource;
    f.zseek64_file = SeekSource;
    f.zclose_file = CloseSource;
    f.zerror_file = ErrorSource;
    f.opaque = nullptr;
    return f;
}
