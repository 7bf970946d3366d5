/*
 * Unpacks every entry of an archive file into a folder through the zip handle interface, checking
 * the entry count and declared size against the extractor's limits before writing anything. Run
 * keeps the handle, the latest result and the failure count in the extractor, and the destructor
 * closes a handle that an early return left open.
 */
#include "skin/ZipFolderExtractor.h"

#include "skin/ZipEntryName.h"

#include <afx/HandleOwners.h>

#include <string>

ZipFolderExtractor::~ZipFolderExtractor() {
    if (handle_ != nullptr) {
        CloseZip(handle_);
    }
}

bool ZipFolderExtractor::Run(const CString& zipPath, const CString& folder) {
    if (folder.IsEmpty() || zipPath.IsEmpty()) {
        return false;
    }
    WIN32_FIND_DATAA found{};
    {
        // Only proves that the archive path matches something; the find handle closes at the end
        // of this block.
        const afx::FindHandle find(::FindFirstFileA(zipPath, &found));
        if (!find) {
            return false;
        }
    }
    if (!FolderExists(folder) && !CreateFolderTree(folder)) {
        return false;
    }
    handle_ = OpenZip(zipPath, nullptr);
    if (handle_ == nullptr) {
        return false;
    }
    if (SetUnzipBaseDir(handle_, folder) != ZIP_OK) {
        return false;
    }
    if (GetZipItem(handle_, -1, &entry_) != ZIP_OK) {
        return false;
    }
    const int count = entry_.index;
    unsigned long long declared = 0;
    latest_ = GetZipDeclaredSize(handle_, &declared);
    if (latest_ != ZIP_OK) {
        return false;
    }
    // Both limits are public fields, so a caller may change them before Run.
    if (count > maxEntries || declared > maxUnpackedBytes) {
        latest_ = ZIP_ARGS;
        return false;
    }
    for (int i = 0; i < count; ++i) {
        latest_ = GetZipItem(handle_, i, &entry_);
        if (latest_ == ZIP_OK) {
            // The entry name is relative, so the file lands under the base folder set above.
            latest_ = UnzipItem(handle_, i, entry_.name);
        }
        if (latest_ != ZIP_OK) {
            ++failed_;
        }
    }
    CloseZip(handle_);
    handle_ = nullptr;
    return failed_ == 0;
}

bool UnzipToFolder(const CString& zipPath, const CString& folder) {
    ZipFolderExtractor extractor;
    return extractor.Run(zipPath, folder);
}

bool FolderExists(const CString& path) {
    std::string pattern = static_cast<const char*>(path);
    if (pattern.empty() || pattern.back() != '\\') {
        pattern += '\\';
    }
    pattern += "*.*";
    WIN32_FIND_DATAA found{};
    const afx::FindHandle find(::FindFirstFileA(pattern.c_str(), &found));
    if (!find) {
        return false;
    }
    return (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE)) != 0;
}

bool CreateFolderTree(const char* path) {
    if (path == nullptr) {
        return false;
    }
    std::string p = path;
    // Ends the path with a backslash so the loop below also creates the last folder: for "C:\a\b"
    // it tries "C:", "C:\a" and "C:\a\b", and only the last attempt decides the answer.
    if (!ZipEntryName::NamesFolder(p) || p.back() != '\\') {
        p += '\\';
    }
    if (p.size() >= MAX_PATH) {
        return false;
    }
    bool last = false;
    bool any = false;
    for (size_t i = 0; i < p.size(); i = ZipEntryName::NextChar(p, i)) {
        if (p[i] == '\\' && i > 0) {
            last = ::CreateDirectoryA(p.substr(0, i).c_str(), nullptr) != FALSE;
            any = true;
        }
    }
    return any && last;
}
