// Searches a folder for files by pattern. As with the framework's own, the
// first FindNextFile makes the first match current; it answers FALSE for the
// last match:
//   CFileFind find;
//   BOOL more = find.FindFile("C:\\Skins\\*.ini");
//   while (more) { more = find.FindNextFile(); use(find.GetFilePath()); }
#pragma once

#include <afx/CObject.h>
#include <afx/CString.h>
#include <afx/CTime.h>

class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind();
    ~CFileFind() override;

    // A null name searches "*.*" in the current folder.
    virtual BOOL FindFile(LPCSTR name = nullptr, DWORD unused = 0);
    virtual BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;
    CString GetRoot() const;
    ULONGLONG GetLength() const;
    BOOL GetLastWriteTime(FILETIME* time) const;
    BOOL GetLastWriteTime(CTime& time) const;
    BOOL GetCreationTime(CTime& time) const;
    BOOL GetLastAccessTime(CTime& time) const;

    BOOL MatchesMask(DWORD mask) const;
    BOOL IsDots() const;
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsCompressed() const { return MatchesMask(FILE_ATTRIBUTE_COMPRESSED); }
    BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
    BOOL IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }

private:
    HANDLE m_hFind;
    bool m_hasFound;  // a match is current
    bool m_hasNext;   // the match after it is read already
    WIN32_FIND_DATAA m_found;
    WIN32_FIND_DATAA m_next;
    CString m_root;
};
