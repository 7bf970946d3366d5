// A file handle owned by its wrapper. Read and write failures throw
// CFileException; Open with an exception object reports instead of throwing.
#pragma once

#include <afx/CFileException.h>
#include <afx/CString.h>

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    // The flags are ORed together. Bits 0x3 select the access, bits 0x70 select the sharing, and
    // the rest are independent switches that Open reads.
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    // These values are passed unchanged as the Win32 move method, so they must stay 0, 1 and 2.
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile();
    // Attaches an existing handle without taking ownership, so the destructor will not close it.
    explicit CFile(HANDLE file);
    // Throws CFileException when the file cannot be opened.
    CFile(LPCSTR fileName, UINT openFlags);
    ~CFile() override;

    // Holds INVALID_HANDLE_VALUE whenever no file is open.
    HANDLE m_hFile;
    operator HANDLE() const { return m_hFile; }

    virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    virtual CString GetFileName() const;
    virtual CString GetFilePath() const { return m_strFileName; }

    static void PASCAL Rename(LPCSTR oldName, LPCSTR newName);
    static void PASCAL Remove(LPCSTR fileName);

protected:
    CString m_strFileName;
    // Set only by a successful Open, and tells the destructor to close the handle.
    bool m_bCloseOnDelete;
};
