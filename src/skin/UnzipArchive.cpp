/*
 * Reads zip archives through minizip and extracts their entries to a named file, a caller's handle
 * or memory. Open builds a minizip reader over a ZipSource, or marks a record-only archive as
 * empty. GetEntry reads an entry's central record and local extra field into an UnzipEntry and
 * caches the last one. SeekEntry and GoTo keep minizip's current entry in step with readerIndex_,
 * since minizip only walks forward. Extraction opens the entry with OpenEntryData, reads it in
 * pieces, and lets CloseEntryData turn a checksum failure into ZIP_PASSWORD or ZIP_FLATE; named
 * files are written to a temporary file and moved into place only when whole.
 */
#include "skin/UnzipArchive.h"

#include "skin/ZipEntryName.h"
#include "skin/ZipSource.h"

#include <afx/HandleOwners.h>

#include <cstring>
#include <vector>

namespace {

// A half-written file that goes away unless it is kept.
class TempFile {
public:
    explicit TempFile(std::string path) : path_(std::move(path)) {}
    // Attributes are reset before deleting so a read-only partial file still goes; Keep empties
    // the path and the file is left alone.
    ~TempFile() {
        if (!path_.empty()) {
            ::SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileA(path_.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }
    void Keep() { path_.clear(); }

private:
    std::string path_;
};

bool IsZero(const FILETIME& t) { return t.dwLowDateTime == 0 && t.dwHighDateTime == 0; }

// A zero time becomes null, which SetFileTime takes to mean leave that time unchanged; FromDosTime
// gives zero for a stamp it cannot convert.
const FILETIME* OrNull(const FILETIME& t) { return IsZero(t) ? nullptr : &t; }

FILETIME FromUnixSeconds(long seconds) {
    // Adds the seconds between the Unix and FILETIME epochs, then scales to 100-nanosecond ticks:
    // zero seconds gives 116444736000000000 ticks.
    const unsigned long long ticks =
        (static_cast<long long>(seconds) + 11644473600LL) * 10000000ULL;
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(ticks);
    t.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return t;
}

// A DOS date and time (local) as UTC; zero when it names no moment.
FILETIME FromDosTime(unsigned long dos) {
    // The high 16 bits hold the date and the low 16 the time, each packed in DOS fields.
    const unsigned date = dos >> 16;
    const unsigned time = dos & 0xFFFF;
    SYSTEMTIME st{};
    // The year counts from 1980 in bits 9 to 15, the month is in bits 5 to 8 and the day in bits 0
    // to 4.
    st.wYear = static_cast<WORD>((date >> 9) + 1980);
    st.wMonth = static_cast<WORD>((date >> 5) & 15);
    st.wDay = static_cast<WORD>(date & 31);
    st.wHour = static_cast<WORD>(time >> 11);
    st.wMinute = static_cast<WORD>((time >> 5) & 63);
    // Seconds are stored halved in five bits, so a field of 29 gives 58.
    st.wSecond = static_cast<WORD>((time & 31) * 2);
    FILETIME local{}, utc{};
    // SystemTimeToFileTime fails on out-of-range fields such as a month of 0, which an all-zero
    // stamp has; the zero FILETIME returned is then skipped by OrNull.
    if (!::SystemTimeToFileTime(&st, &local) || !::LocalFileTimeToFileTime(&local, &utc)) {
        return FILETIME{};
    }
    return utc;
}

// Little-endian: the bytes 01 02 03 04 give 0x04030201.
long ReadInt32(const unsigned char* p) {
    return static_cast<long>(static_cast<unsigned long>(p[0]) | (static_cast<unsigned long>(p[1]) << 8) |
                             (static_cast<unsigned long>(p[2]) << 16) |
                             (static_cast<unsigned long>(p[3]) << 24));
}

// The extended timestamp ("UT") of a local extra field replaces DOS times.
void ApplyExtendedTime(const std::vector<unsigned char>& extra, UnzipEntry* entry) {
    const size_t size = extra.size();
    // Four bytes or fewer cannot hold a block header plus any data.
    if (size <= 4) {
        return;
    }
    size_t pos = 0;
    // Each block is a 2-byte id and a 2-byte size, both little-endian, followed by its data;
    // blocks other than the "UT" one are skipped by their size.
    while (pos + 4 < size) {
        const unsigned id = extra[pos] | (extra[pos + 1] << 8);
        const size_t dataSize = extra[pos + 2] | (extra[pos + 3] << 8);
        if (id != 0x5455) {
            pos += 4 + dataSize;
            continue;
        }
        size_t p = pos + 4;
        // The flags byte says which times follow, in the order modification, access, creation; a
        // flags value of 1 means one 4-byte modification time follows.
        const unsigned flags = extra[p++];
        FILETIME* slots[3] = {&entry->modificationTime, &entry->accessTime, &entry->creationTime};
        for (int bit = 0; bit < 3; ++bit) {
            if ((flags & (1u << bit)) == 0) {
                continue;
            }
            // A time cut off by the end of the field is not read, and the remaining times keep
            // their DOS values.
            if (p + 4 > size) {
                break;
            }
            *slots[bit] = FromUnixSeconds(ReadInt32(&extra[p]));
            p += 4;
        }
        // Only the first "UT" block is used.
        return;
    }
}

DWORD AttributesOf(const unz_file_info64& info) {
    // The high byte of the version-made-by field names the host whose attribute layout external_fa
    // follows.
    const unsigned host = (info.version >> 8) & 0xFF;
    const unsigned long ext = info.external_fa;
    bool readOnly, hidden = false, system = false, directory, archive;
    // For these hosts the low byte carries DOS attribute bits; hidden and system stay false for
    // every other host.
    if (host == 0 || host == 7 || host == 11 || host == 14) {
        readOnly = (ext & 0x01) != 0;
        hidden = (ext & 0x02) != 0;
        system = (ext & 0x04) != 0;
        directory = (ext & 0x10) != 0;
        archive = (ext & 0x20) != 0;
    } else {
        // For other hosts: read-only when bit 0x00800000 is clear, a folder when 0x40000000 is
        // set, and archive always.
        readOnly = (ext & 0x00800000) == 0;
        directory = (ext & 0x40000000) != 0;
        archive = true;
    }
    DWORD a = 0;
    if (directory) a |= FILE_ATTRIBUTE_DIRECTORY;
    if (archive) a |= FILE_ATTRIBUTE_ARCHIVE;
    if (hidden) a |= FILE_ATTRIBUTE_HIDDEN;
    if (readOnly) a |= FILE_ATTRIBUTE_READONLY;
    if (system) a |= FILE_ATTRIBUTE_SYSTEM;
    return a;
}

// UTF-8 names (flag bit 11) in the program's code page.
std::string ToAnsi(const std::string& utf8) {
    // A length of -1 makes both counts include the terminator; a count of zero or less means the
    // name did not convert, and an empty name is returned.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    if (n <= 0) {
        return std::string();
    }
    std::wstring wide(n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], n);
    const int m = ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (m <= 0) {
        return std::string();
    }
    std::string out(m, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, &out[0], m, nullptr, nullptr);
    // Cuts at the first zero byte, dropping the terminator the counts included.
    out.resize(std::strlen(out.c_str()));
    return out;
}

// The position after the last separator, walking GBK characters whole.
size_t AfterLastSeparator(const std::string& path) {
    // Stays zero when no separator is found, so a bare name is all file part; if the backslash
    // counts as a separator, a\b.png gives 2.
    size_t after = 0;
    for (size_t i = 0; i < path.size(); i = ZipEntryName::NextChar(path, i)) {
        if (ZipEntryName::IsSeparatorAt(path, i)) {
            after = i + 1;
        }
    }
    return after;
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

UnzipArchive::UnzipArchive(const char* password) {
    // Only a non-null password is kept; without one, OpenEntryData refuses encrypted entries.
    if (password != nullptr) {
        password_.reset(new std::string(password));
    }
}

UnzipArchive::~UnzipArchive() { Close(); }

ZipResult UnzipArchive::Open(const void* source, unsigned length, int kind) {
    // Open works only on a closed object, so Close must come before reuse.
    if (reader_ != nullptr || empty_ || openIndex_ != -1) {
        return ZIP_NOTINITED;
    }
    // The base folder is reset to the current directory on every open.
    if (SetBaseDir(nullptr) != ZIP_OK) {
        return ZIP_ARGS;
    }
    // A zero-length move from the current position checks that the handle can seek before
    // ZipSource uses it.
    if (kind == ZipSource::FromHandle) {
        LARGE_INTEGER zero{};
        if (!::SetFilePointerEx(const_cast<HANDLE>(source), zero, nullptr, FILE_CURRENT)) {
            return ZIP_SEEK;
        }
    }
    ZipResult result = ZIP_OK;
    ZipSource* s = ZipSource::Open(source, length, kind, &result);
    // When ZipSource::Open fails it leaves its error in result.
    if (s == nullptr) {
        return result;
    }
    // minizip takes an end record at offset 0 for none found, so an archive
    // with no entries (just that record) is recognised here.
    if (IsEmptyArchive(s)) {
        ZipSource::Close(s);
        // An empty archive holds no reader; empty_ lets DeclaredSize and a later Open tell it
        // apart from a closed object.
        empty_ = true;
        count_ = 0;
        return ZIP_OK;
    }
    zlib_filefunc64_def functions = ZipSource::FileFunctions();
    // minizip owns the source from here and closes it, also when it fails.
    reader_ = unzOpen2_64(s, &functions);
    if (reader_ == nullptr) {
        return ZIP_NOFILE;
    }
    unz_global_info64 global{};
    // The entry count must fit an int, since indexes are ints.
    if (unzGetGlobalInfo64(reader_, &global) != UNZ_OK || global.number_entry > 0x7FFFFFFF) {
        Close();
        return ZIP_NOFILE;
    }
    count_ = static_cast<int>(global.number_entry);
    // A fresh reader stands on entry 0.
    readerIndex_ = 0;
    return ZIP_OK;
}

void UnzipArchive::Close() {
    // An open entry is closed before the reader, and all state is reset so Open can run again.
    if (reader_ != nullptr) {
        if (openIndex_ != -1) {
            unzCloseCurrentFile(reader_);
        }
        unzClose(reader_);
        reader_ = nullptr;
    }
    empty_ = false;
    count_ = 0;
    openIndex_ = -1;
    cachedIndex_ = -1;
}

ZipResult UnzipArchive::SetBaseDir(const char* directory) {
    char dir[MAX_PATH * 2] = {};
    if (directory == nullptr) {
        const DWORD n = ::GetCurrentDirectoryA(sizeof dir, dir);
        // GetCurrentDirectoryA returns the needed size when the buffer is too small, so n >=
        // sizeof dir means the path did not fit.
        if (n == 0 || n >= sizeof dir) {
            return ZIP_ARGS;
        }
    } else {
        if (std::strlen(directory) >= sizeof dir) {
            return ZIP_ARGS;
        }
        std::strcpy(dir, directory);
    }
    std::string d = dir;
    // A separator is appended unless the path already names a folder, so entry names can be joined
    // directly.
    if (!d.empty() && !ZipEntryName::NamesFolder(d)) {
        d += '\\';
    }
    // Refused rather than cut: a cut folder would be another folder.
    if (d.size() >= sizeof baseDir_) {
        return ZIP_ARGS;
    }
    std::strcpy(baseDir_, d.c_str());
    return ZIP_OK;
}

bool UnzipArchive::IsEmptyArchive(ZipSource* source) {
    // Seek origin 2 is the end, so size is the file's length, or -1 when it cannot be found.
    const long size = source->Seek(0, 2) == 0 ? source->Tell() : -1;
    unsigned char record[22] = {};
    const bool read = source->Seek(0, 0) == 0 && source->Read(record, 1, sizeof record) == sizeof record;
    // The source is rewound whatever happened, before minizip or ZipSource::Close sees it.
    source->Seek(0, 0);
    // Empty means exactly 22 bytes (an end record with no comment) beginning with P K 5 6, with
    // zero in bytes 8 to 11, where the record counts its entries.
    return size == 22 && read && record[0] == 'P' && record[1] == 'K' && record[2] == 5 &&
           record[3] == 6 && record[8] == 0 && record[9] == 0 && record[10] == 0 && record[11] == 0;
}

bool UnzipArchive::GoTo(int index) {
    // minizip only moves forward, so a lower index restarts from the first entry: going from 3 to
    // 1 costs one restart and one step.
    if (index < readerIndex_) {
        if (unzGoToFirstFile(reader_) != UNZ_OK) {
            return false;
        }
        readerIndex_ = 0;
    }
    while (readerIndex_ < index) {
        if (unzGoToNextFile(reader_) != UNZ_OK) {
            return false;
        }
        ++readerIndex_;
    }
    return true;
}

ZipResult UnzipArchive::CloseEntryData() {
    if (openIndex_ == -1) {
        return ZIP_OK;
    }
    // openIndex_ is cleared even when closing reports an error, so a failed entry is never read
    // further.
    const int r = unzCloseCurrentFile(reader_);
    openIndex_ = -1;
    // minizip shows a wrong password only as a checksum mismatch, so an encrypted entry's mismatch
    // is reported as a password failure.
    if (r == UNZ_CRCERROR) {
        return openEncrypted_ ? ZIP_PASSWORD : ZIP_FLATE;
    }
    return ZIP_OK;
}

ZipResult UnzipArchive::GetEntry(int index, UnzipEntry* entry) {
    // -1 is allowed and asks for the archive summary rather than an entry.
    if (index < -1 || index >= count_) {
        return ZIP_ARGS;
    }
    // Any entry still open is closed first, since reading headers moves minizip.
    CloseEntryData();
    // A repeated request for the last entry is answered from the cache without moving the reader.
    if (index != -1 && index == cachedIndex_) {
        *entry = cached_;
        return ZIP_OK;
    }
    // For -1 a blank entry carries the entry count in its index.
    if (index == -1) {
        *entry = UnzipEntry();
        entry->index = count_;
        return ZIP_OK;
    }
    if (!GoTo(index)) {
        return ZIP_CORRUPT;
    }
    unz_file_info64 info{};
    // The first call only learns the name's length; the second reads the name into a buffer one
    // byte longer, so it ends in zero.
    if (unzGetCurrentFileInfo64(reader_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return ZIP_CORRUPT;
    }
    std::vector<char> stored(info.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(reader_, &info, stored.data(), static_cast<uLong>(stored.size()),
                                nullptr, 0, nullptr, 0) != UNZ_OK) {
        return ZIP_CORRUPT;
    }
    // The local header must agree with the central record; its extra field
    // may carry better times.
    if (unzOpenCurrentFile2(reader_, nullptr, nullptr, 1) != UNZ_OK) {
        return ZIP_CORRUPT;
    }
    // Called without a buffer it returns the field's size; a negative value is an error.
    const int extraSize = unzGetLocalExtrafield(reader_, nullptr, 0);
    std::vector<unsigned char> extra(extraSize > 0 ? extraSize : 0);
    if (extraSize < 0 ||
        (extraSize > 0 && unzGetLocalExtrafield(reader_, extra.data(), static_cast<unsigned>(extraSize)) != extraSize)) {
        unzCloseCurrentFile(reader_);
        return ZIP_READ;
    }
    unzCloseCurrentFile(reader_);

    std::string name(stored.data());
    // Flag bit 11 marks a UTF-8 name.
    if (info.flag & 0x800) {
        name = ToAnsi(name);
    }
    // Whether the entry is a folder is decided from the name before ZipEntryName::Clean rewrites
    // it.
    const bool folder = ZipEntryName::NamesFolder(name);
    name = ZipEntryName::Clean(name);
    // A name cut to fit its field would be another name: refused.
    if (name.size() >= sizeof entry->name) {
        return ZIP_FLATE;
    }
    // All three times start from the DOS stamp and any UT times replace them; the cache is filled
    // only on success.
    UnzipEntry e;
    e.index = readerIndex_;
    std::strcpy(e.name, name.c_str());
    e.attributes = AttributesOf(info);
    if (folder) {
        e.attributes |= FILE_ATTRIBUTE_DIRECTORY;
    }
    e.compressedSize = static_cast<unsigned long>(info.compressed_size);
    e.uncompressedSize = static_cast<unsigned long>(info.uncompressed_size);
    e.modificationTime = e.accessTime = e.creationTime = FromDosTime(info.dosDate);
    ApplyExtendedTime(extra, &e);
    cached_ = e;
    cachedIndex_ = index;
    *entry = e;
    return ZIP_OK;
}

ZipResult UnzipArchive::OpenEntryData(const UnzipEntry& entry) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(reader_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return ZIP_CORRUPT;
    }
    // Bit 0 of the flags marks an encrypted entry, which decides how later checksum and read
    // failures are reported.
    openEncrypted_ = (info.flag & 1) != 0;
    // minizip cannot tell a wrong password; without one an encrypted entry
    // is a failed password check.
    if (openEncrypted_ && !password_) {
        return ZIP_PASSWORD;
    }
    // Opens the reader's current entry, which SeekEntry must have positioned.
    const int r = unzOpenCurrentFilePassword(reader_, password_ ? password_->c_str() : nullptr);
    if (r != UNZ_OK) {
        return r == UNZ_BADZIPFILE ? ZIP_CORRUPT : ZIP_FLATE;
    }
    // openIndex_ records which entry is open, so ExtractToMemory can continue it.
    openIndex_ = entry.index;
    return ZIP_OK;
}

bool UnzipArchive::IsAbsolute(const char* path) {
    // A leading slash or a drive colon makes a path absolute; an empty path is relative, because
    // the path[0] check stops before path[1] is read.
    return path[0] == '\\' || path[0] == '/' || (path[0] != '\0' && path[1] == ':');
}

bool UnzipArchive::EnsureDirectory(const char* base, const char* dir) {
    const std::string b = base != nullptr ? base : "";
    const std::string d = dir != nullptr ? dir : "";
    // Base and folder together must stay under MAX_PATH.
    if (b.size() >= MAX_PATH || d.size() >= MAX_PATH || b.size() + d.size() >= MAX_PATH) {
        return false;
    }
    // The results of CreateDirectoryA are not checked; a folder that could not be made shows up
    // when the file inside it is opened.
    if (!b.empty() && !Exists(b)) {
        ::CreateDirectoryA(b.c_str(), nullptr);
    }
    if (d.empty()) {
        return true;
    }
    // Parents first: the part before the last separator (a trailing one
    // stands for nothing).
    std::string trimmed = d;
    if (ZipEntryName::NamesFolder(trimmed)) {
        trimmed.erase(AfterLastSeparator(trimmed) - 1);
    }
    const size_t after = AfterLastSeparator(trimmed);
    if (after > 0 && !EnsureDirectory(base, trimmed.substr(0, after - 1).c_str())) {
        return false;
    }
    const std::string full = b + trimmed;
    if (!trimmed.empty() && !Exists(full)) {
        ::CreateDirectoryA(full.c_str(), nullptr);
    }
    return true;
}

ZipResult UnzipArchive::Extract(int index, const void* destination, unsigned length, int kind) {
    switch (kind) {
    // ToHandle writes to the caller's open handle and sets its times; the handle is not closed.
    case ToHandle:
        return ExtractToFile(index, nullptr, const_cast<HANDLE>(destination));
    case ToFileName:
        if (destination == nullptr) {
            return ZIP_ARGS;
        }
        return ExtractToFile(index, static_cast<const char*>(destination), INVALID_HANDLE_VALUE);
    case ToMemory:
        return ExtractToMemory(index, const_cast<void*>(destination), length);
    default:
        return ZIP_ARGS;
    }
}

ZipResult UnzipArchive::DeclaredSize(unsigned long long* total) {
    if (total == nullptr) {
        return ZIP_ARGS;
    }
    *total = 0;
    // An empty archive declares nothing.
    if (empty_) {
        return ZIP_OK;
    }
    if (reader_ == nullptr) {
        return ZIP_NOTINITED;
    }
    // Walking the entries moves minizip, so any open entry is closed and readerIndex_ is kept in
    // step.
    CloseEntryData();
    if (unzGoToFirstFile(reader_) != UNZ_OK) {
        return ZIP_CORRUPT;
    }
    readerIndex_ = 0;
    // Every entry's uncompressed size is added, stopping at the largest value: with the total at
    // the maximum less 5, a 10-byte entry adds only 5.
    for (int i = 0; i < count_; ++i) {
        if (i > 0) {
            if (unzGoToNextFile(reader_) != UNZ_OK) {
                return ZIP_CORRUPT;
            }
            readerIndex_ = i;
        }
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(reader_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            return ZIP_CORRUPT;
        }
        // Sizes near the top of the range are summed without wrapping.
        const unsigned long long room = ~0ULL - *total;
        *total += info.uncompressed_size < room ? info.uncompressed_size : room;
    }
    return ZIP_OK;
}

ZipResult UnzipArchive::SeekEntry(int index, UnzipEntry* entry) {
    // GetEntry may answer from its cache without moving the reader, so GoTo afterwards puts
    // minizip on the entry that OpenEntryData will open.
    CloseEntryData();
    if (index < 0 || index >= count_) {
        return ZIP_ARGS;
    }
    const ZipResult got = GetEntry(index, entry);
    if (got != ZIP_OK) {
        return got;
    }
    return GoTo(index) ? ZIP_OK : ZIP_CORRUPT;
}

ZipResult UnzipArchive::ExtractToFile(int index, const char* fileName, HANDLE handle) {
    UnzipEntry entry;
    const ZipResult sought = SeekEntry(index, &entry);
    if (sought != ZIP_OK) {
        return sought;
    }

    // A folder entry creates the folder under baseDir_ or at the absolute path; with only a handle
    // there is nothing to write.
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (fileName == nullptr) {
            return ZIP_OK;
        }
        const bool made = IsAbsolute(fileName) ? EnsureDirectory(nullptr, fileName)
                                                : EnsureDirectory(baseDir_, fileName);
        return made ? ZIP_OK : ZIP_NOFILE;
    }

    std::unique_ptr<TempFile> temp;
    std::string target;
    afx::FileHandle own;
    if (fileName != nullptr) {
        const std::string dest = fileName;
        // The destination splits at its last separator into a folder and a file name.
        const size_t after = AfterLastSeparator(dest);
        const std::string folder = dest.substr(0, after);
        const std::string file = dest.substr(after);
        // A file needs a name of its own.
        if (file.empty()) {
            return ZIP_ARGS;
        }
        const bool absolute = IsAbsolute(folder.c_str());
        // Relative destinations go under baseDir_, which SetBaseDir keeps ending in a separator.
        const std::string dir = absolute ? folder : baseDir_ + folder;
        target = dir + file;
        if (target.size() >= MAX_PATH ||
            !(absolute ? EnsureDirectory(nullptr, folder.c_str()) : EnsureDirectory(baseDir_, folder.c_str()))) {
            return ZIP_NOFILE;
        }
        // Written beside the target under a name of its own, and put in
        // place only when whole.
        char tempName[MAX_PATH] = {};
        const std::string tempDir = dir.empty() ? std::string(".") : dir;
        // GetTempFileNameA takes a folder path of at most MAX_PATH - 14 characters; the temporary
        // file sits in the target's folder, so the final move stays in one folder.
        if (tempDir.size() >= MAX_PATH - 14 || ::GetTempFileNameA(tempDir.c_str(), "~vz", 0, tempName) == 0) {
            return ZIP_NOFILE;
        }
        // TempFile deletes the partial file on every return until Keep is called.
        temp.reset(new TempFile(tempName));
        own.reset(::CreateFileA(tempName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!own) {
            return ZIP_NOFILE;
        }
        handle = own.get();
    }
    // In handle mode a null or invalid handle is refused here.
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return ZIP_NOFILE;
    }

    ZipResult result = OpenEntryData(entry);
    if (result == ZIP_OK) {
        // The read buffer is made once and reused by later extractions.
        if (!buffer_) {
            buffer_.reset(new char[kPieceSize]);
        }
        for (;;) {
            const int n = unzReadCurrentFile(reader_, buffer_.get(), kPieceSize);
            // A negative count is a read error, reported as a password failure for encrypted
            // entries.
            if (n < 0) {
                result = openEncrypted_ ? ZIP_PASSWORD : ZIP_FLATE;
                break;
            }
            if (n > 0) {
                DWORD written = 0;
                if (!::WriteFile(handle, buffer_.get(), static_cast<DWORD>(n), &written, nullptr) ||
                    written != static_cast<DWORD>(n)) {
                    result = ZIP_WRITE;
                    break;
                }
            }
            // At the end of the data the entry's times are set on the handle, before the file is
            // closed.
            if (unzeof(reader_)) {
                ::SetFileTime(handle, OrNull(entry.creationTime), OrNull(entry.accessTime),
                              OrNull(entry.modificationTime));
                break;
            }
            // Zero bytes without end of data means the stream stopped early.
            if (n == 0) {
                result = ZIP_FLATE;
                break;
            }
        }
        // The checksum counts: a damaged entry is a failed one.
        const ZipResult closed = CloseEntryData();
        if (result == ZIP_OK) {
            result = closed;
        }
    }
    if (fileName == nullptr || result != ZIP_OK) {
        return result;
    }
    // The temporary file was opened without sharing, so its handle is closed before the move.
    own.reset();
    // A read-only or hidden file from an earlier unpacking must not stand in
    // the way.
    if (Exists(target)) {
        ::SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // A single move from the same folder puts the whole file in place, so the target is never left
    // half-written.
    if (!::MoveFileExA(temp->path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return ZIP_WRITE;
    }
    temp->Keep();
    // Stored attributes are applied after the move so a read-only file could still be written;
    // zero becomes FILE_ATTRIBUTE_NORMAL, which SetFileAttributesA accepts only on its own.
    const DWORD attributes = entry.attributes & ~FILE_ATTRIBUTE_DIRECTORY;
    ::SetFileAttributesA(target.c_str(), attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL);
    return ZIP_OK;
}

ZipResult UnzipArchive::ExtractToMemory(int index, void* buffer, unsigned length) {
    // A call for the entry already open continues its data; any other index seeks to that entry
    // and opens it afresh.
    if (index != openIndex_) {
        UnzipEntry entry;
        const ZipResult sought = SeekEntry(index, &entry);
        if (sought != ZIP_OK) {
            return sought;
        }
        const ZipResult opened = OpenEntryData(entry);
        if (opened != ZIP_OK) {
            return opened;
        }
    }
    // A zero length reads nothing; unless the entry is already at its end, this closes it and
    // returns ZIP_FLATE, or ZIP_PASSWORD when encrypted.
    const int n = length > 0 ? unzReadCurrentFile(reader_, buffer, length) : 0;
    const bool end = unzeof(reader_) != 0;
    if (n > 0) {
        if (!end) {
            // ZIP_MORE asks the caller to call again with the same index for the next piece; a
            // piece that reaches the end returns the checksum result instead.
            return ZIP_MORE;
        }
        // Checked at the end: the caller learns of a damaged entry.
        return CloseEntryData();
    }
    // A read of zero or fewer bytes ends the entry: zero at end of data is success, anything else
    // is a failure reported according to encryption.
    const bool encrypted = openEncrypted_;
    const ZipResult closed = CloseEntryData();
    if (n == 0 && end) {
        return closed;
    }
    return encrypted ? ZIP_PASSWORD : ZIP_FLATE;
}
