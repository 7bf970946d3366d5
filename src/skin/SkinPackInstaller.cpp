/*
 * Installs a skin pack by unzipping it into a uniquely named temporary folder under the base
 * folder, then merging only the pack's own folder into base + name file by file. Install checks
 * the name and refuses a target that exists without the marker file. It writes the marker before
 * moving anything, and TemporaryFolder removes the temporary unpacking on every return. MergeInto
 * skips files whose bytes already match. RemoveTree deletes whole folders, both the temporary one
 * and any folder a caller names.
 */
#include "skin/SkinPackInstaller.h"

#include "skin/ZipEntryName.h"
#include "skin/ZipFolderExtractor.h"

#include <afx/HandleOwners.h>

#include <windows.h>

#include <cctype>
#include <string>

// Written into every installed folder with the zip path as its content; Install treats its
// presence as proof that a folder came from a pack.
const char* const SkinPackInstaller::kMarkerName = "~pack.txt";

bool SkinPackInstaller::IsPlainName(const CString& name) {
    const int n = name.GetLength();
    // Between 1 and 64 characters; an empty name would make base + name the base folder itself.
    if (n < 1 || n > 64) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Only letters, digits, '_' and '-' pass, so no separator, dot or drive colon can lead a
        // path out of the base folder; the byte is cast to unsigned char because std::isalnum is
        // undefined for negative values other than EOF.
        if (!std::isalnum(c) && c != '_' && c != '-') {
            return false;
        }
    }
    // Names that ZipEntryName::IsDeviceName accepts are refused even when every character is
    // plain.
    return !ZipEntryName::IsDeviceName(static_cast<const char*>(name));
}

bool SkinPackInstaller::IsPlainPackFile(const CString& file, CString* name) {
    const int n = file.GetLength();
    // Needs at least one character before a case-insensitive ".zip": "Blue.ZIP" gives the stem
    // "Blue", while ".zip" alone (length 4) is refused.
    if (n < 5 || file.Right(4).CompareNoCase(".zip") != 0) {
        return false;
    }
    const CString stem = file.Left(n - 4);
    if (!IsPlainName(stem)) {
        return false;
    }
    // On any refusal, name is left as it was.
    if (name != nullptr) {
        *name = stem;
    }
    return true;
}

// Deletes depth-first: files and links first, subfolders by recursion, then the emptied folder
// itself; failures are not reported, so whatever cannot be deleted stays.
void SkinPackInstaller::RemoveTree(const CString& folder) {
    std::string dir = static_cast<const char*>(folder);
    // An empty path would turn into the search "\*", the root of the current drive, so it is
    // ignored.
    if (dir.empty()) {
        return;
    }
    if (dir.back() != '\\') {
        dir += '\\';
    }
    WIN32_FIND_DATAA fd;
    // The search is closed before its folder goes.
    if (const afx::FindHandle h{::FindFirstFileA((dir + "*").c_str(), &fd)}) {
        do {
            const std::string name = fd.cFileName;
            // The search lists the folder's own "." and ".." entries, which must not be followed.
            if (name == "." || name == "..") continue;
            const std::string full = dir + name;
            // A junction is removed, never followed.
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                RemoveTree(full.c_str());
            } else {
                ::SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                // Read-only is cleared first because DeleteFileA refuses a read-only file; a
                // directory junction cannot be deleted as a file, so RemoveDirectoryA removes the
                // link itself without touching its target.
                if (!::DeleteFileA(full.c_str())) ::RemoveDirectoryA(full.c_str());
            }
        } while (::FindNextFileA(h.get(), &fd));
    }
    ::SetFileAttributesA(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryA(dir.c_str());
}

namespace {

// True only for an existing folder; a file or a missing path gives false.
bool IsFolder(const std::string& path) {
    const DWORD a = ::GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Removes the folder when the scope ends.
class TemporaryFolder {
public:
    // Owns a folder path and removes it with RemoveTree when destroyed; copying is forbidden so
    // the folder is removed once.
    explicit TemporaryFolder(const std::string& path) : path_(path) {}
    ~TemporaryFolder() { SkinPackInstaller::RemoveTree(path_.c_str()); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    std::string path_;
};

// Sizes are compared first, so files of different lengths are never read; equal sizes lead to
// reading both whole into memory. Any failure to query or read counts as different, which makes
// MergeInto move the file.
bool SameContent(const std::string& a, const std::string& b) {
    WIN32_FILE_ATTRIBUTE_DATA da{}, db{};
    if (!::GetFileAttributesExA(a.c_str(), GetFileExInfoStandard, &da) ||
        !::GetFileAttributesExA(b.c_str(), GetFileExInfoStandard, &db) || da.nFileSizeLow != db.nFileSizeLow ||
        da.nFileSizeHigh != db.nFileSizeHigh) {
        return false;
    }
    auto read = [](const std::string& path, std::string& out) {
        const afx::FileHandle h(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
        if (!h) return false;
        char buffer[16384];
        DWORD got = 0;
        bool ok = true;
        // ReadFile reports zero bytes at end of file, which ends the loop with ok true; a failed
        // read ends it with ok false.
        while ((ok = ::ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr) != FALSE) && got > 0) {
            out.append(buffer, got);
        }
        return ok;
    };
    std::string ca, cb;
    return read(a, ca) && read(b, cb) && ca == cb;
}

// Moves every file of `from` to the same place under `to`. A file that is
// there already with the same bytes stays as it is: a skin in use keeps its
// pictures open, and unpacking its pack again must still succeed.
bool MergeInto(const std::string& from, const std::string& to) {
    // The destination folder is made when missing; if that fails nothing is moved.
    if (!IsFolder(to) && !::CreateDirectoryA(to.c_str(), nullptr)) {
        return false;
    }
    WIN32_FIND_DATAA fd;
    const afx::FindHandle h(::FindFirstFileA((from + "\\*").c_str(), &fd));
    // A source that cannot be listed counts as nothing to merge.
    if (!h) {
        return true;
    }
    bool ok = true;
    do {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        const std::string source = from + "\\" + name;
        const std::string target = to + "\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // ok is combined after the call, so one failing subfolder does not stop the others
            // from being merged.
            ok = MergeInto(source, target) && ok;
            continue;
        }
        // A folder standing where a file should go cannot be replaced; the file stays in the
        // source and the merge reports failure.
        if (IsFolder(target)) {
            ok = false;
            continue;
        }
        if (Exists(target) && SameContent(source, target)) {
            continue;
        }
        // A read-only target would block MOVEFILE_REPLACE_EXISTING, so its attributes are reset
        // first.
        if (Exists(target)) {
            ::SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        // MOVEFILE_COPY_ALLOWED lets the move copy and delete when source and target lie on
        // different volumes.
        ok = ::MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) && ok;
    } while (::FindNextFileA(h.get(), &fd));
    return ok;
}

}  // namespace

bool SkinPackInstaller::Install(const CString& zipPath, const CString& name) {
    // The name is joined to base and looked up inside the unpacked tree, so it must be plain.
    if (!IsPlainName(name)) {
        return false;
    }
    std::string base = static_cast<const char*>(m_base);
    if (base.empty()) {
        return false;
    }
    if (base.back() != '\\') {
        base += '\\';
    }
    // A file with the target's name, or a folder without the marker, makes Install refuse just
    // below.
    const std::string target = base + static_cast<const char*>(name);
    // A folder that no pack put there belongs to the default skin.
    if (Exists(target) && (!IsFolder(target) || !Exists(target + "\\" + kMarkerName))) {
        return false;
    }
    // The process id, the tick count and a per-process counter keep two installs apart even in the
    // same tick; the '~' means no plain name can ever equal this folder's name.
    static unsigned counter = 0;
    char unique[64];
    wsprintfA(unique, "~unpack-%lu-%lu-%u", ::GetCurrentProcessId(), ::GetTickCount(), ++counter);
    const std::string temp = base + unique + "\\";
    // A failure here leaves base untouched.
    if (!::CreateDirectoryA(temp.c_str(), nullptr)) {
        return false;
    }
    // From here on, every return removes the temporary folder with whatever was unpacked into it.
    TemporaryFolder cleanup(temp);
    if (!UnzipToFolder(zipPath, temp.c_str())) {
        return false;
    }
    // Only the pack's own folder is taken; whatever else it held stays in
    // the temporary folder and goes with it.
    const std::string unpacked = temp + static_cast<const char*>(name);
    // A pack without a top folder of exactly this name is refused before the target is made.
    if (!IsFolder(unpacked)) {
        return false;
    }
    // The folder is marked as a pack's before anything goes in, so a later
    // pack may finish what a failed one began.
    if (!IsFolder(target) && !::CreateDirectoryA(target.c_str(), nullptr)) {
        return false;
    }
    // The marker holds the zip path; CREATE_ALWAYS replaces the marker of an earlier pack.
    const std::string marker = target + "\\" + kMarkerName;
    {
        const afx::FileHandle f(
            ::CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!f) {
            return false;
        }
        DWORD written = 0;
        ::WriteFile(f.get(), static_cast<const char*>(zipPath), static_cast<DWORD>(zipPath.GetLength()), &written,
                    nullptr);
    }
    // The result is the merge's; a partial merge leaves the marked folder in place with whatever
    // was moved into it.
    return MergeInto(unpacked, target);
}
