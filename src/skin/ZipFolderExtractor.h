// Unpacks a whole archive into a folder, and the folder helpers it uses.
#pragma once

#include "skin/UnzipEntry.h"
#include "skin/ZipHandle.h"

#include <afx/CString.h>

// The working state of one UnzipToFolder call.
class ZipFolderExtractor {
public:
    // Far beyond any skin pack: a few hundred files, a few megabytes. A pack
    // past either is refused whole, before anything is written, so a small
    // download cannot fill the disk.
    static const int kMaxEntries = 10000;
    static constexpr unsigned long long kMaxUnpackedBytes = 256ULL * 1024 * 1024;
    int maxEntries = kMaxEntries;
    unsigned long long maxUnpackedBytes = kMaxUnpackedBytes;

    ZipFolderExtractor() = default;
    ~ZipFolderExtractor();
    ZipFolderExtractor(const ZipFolderExtractor&) = delete;
    ZipFolderExtractor& operator=(const ZipFolderExtractor&) = delete;

    // True only when every entry was written whole; entries after a failed
    // one are still written.
    bool Run(const CString& zipPath, const CString& folder);

    ZipResult LatestResult() const { return latest_; }
    int FailedEntries() const { return failed_; }

private:
    ZipHandle* handle_ = nullptr;
    ZipResult latest_ = ZIP_OK;
    int failed_ = 0;
    UnzipEntry entry_;
};

// Every entry of the archive into the folder (made when missing). False for
// empty arguments, a missing archive, a folder that cannot be made, an
// archive that cannot be read, a pack past the extractor's limits (nothing
// written), or any entry that failed (a bad checksum, a refused or too long
// name, a file that could not be written).
bool UnzipToFolder(const CString& zipPath, const CString& folder);

// True when the path names a folder.
bool FolderExists(const CString& path);
// Creates every folder along the path, parents first; true when the last
// one could be created (false when it already existed).
bool CreateFolderTree(const char* path);
