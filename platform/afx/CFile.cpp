/*
 * Runs CFile on a Win32 file handle. Open turns the mode flags into CreateFileA arguments, and
 * Read, Write, Seek and the length calls go straight to the handle. Each of those calls throws a
 * CFileException built from GetLastError when it fails. Ownership rides on m_bCloseOnDelete: Open
 * sets it, Close and Abort clear it together with the handle, and the destructor closes the handle
 * only while it is set. A wrapper around a caller's handle therefore leaves that handle open.
 */
#include <afx/CFile.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(false) {}

CFile::CFile(HANDLE file) : m_hFile(file), m_bCloseOnDelete(false) {}

// Delegates to the default constructor first so that Open sees no handle, then turns Open's report
// into a thrown exception.
CFile::CFile(LPCSTR fileName, UINT openFlags) : CFile() {
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
    // Reopening quietly closes the previous handle first, so it is not leaked.
    if (m_hFile != INVALID_HANDLE_VALUE) Abort();
    m_strFileName = fileName ? fileName : "";
    DWORD access = 0;
    // The low two bits pick the access. The value 3, which no flag names, falls to read and write
    // like modeReadWrite.
    switch (openFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    default: access = GENERIC_READ | GENERIC_WRITE; break;
    }
    DWORD share = 0;
    // Bits 0x70 pick the sharing: shareDenyWrite (0x20), for example, lets other openers read but
    // not write.
    switch (openFlags & 0x70) {
    case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: share = 0; break;  // compatibility mode is exclusive
    }
    // The handle is inheritable by child processes unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, (openFlags & modeNoInherit) ? FALSE : TRUE};
    DWORD creation = OPEN_EXISTING;
    // modeCreate alone truncates an existing file (CREATE_ALWAYS). With modeNoTruncate it opens
    // the file or creates it, without truncating (OPEN_ALWAYS). Without modeCreate the file must
    // already exist.
    if (openFlags & modeCreate) creation = (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (openFlags & osNoBuffer) attributes |= FILE_FLAG_NO_BUFFERING;
    if (openFlags & osWriteThrough) attributes |= FILE_FLAG_WRITE_THROUGH;
    if (openFlags & osRandomAccess) attributes |= FILE_FLAG_RANDOM_ACCESS;
    if (openFlags & osSequentialScan) attributes |= FILE_FLAG_SEQUENTIAL_SCAN;
    HANDLE h = ::CreateFileA(m_strFileName, access, share, &sa, creation, attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // GetLastError is read at once, before any other call can change it.
        LONG code = static_cast<LONG>(::GetLastError());
        if (error != nullptr) {
            error->m_lOsError = code;
            error->m_cause = CFileException::OsErrorToException(code);
            error->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
    // The handle is stored only on success, so a failed Open leaves the object closed.
    m_hFile = h;
    m_bCloseOnDelete = true;
    return TRUE;
}

void CFile::Close() {
    if (m_hFile == INVALID_HANDLE_VALUE) return;
    // The handle is forgotten before a possible throw, so the destructor never tries to close it a
    // second time.
    BOOL ok = ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = false;
    if (!ok) CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

void CFile::Abort() {
    if (m_hFile != INVALID_HANDLE_VALUE) ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = false;
}

UINT CFile::Read(void* buffer, UINT count) {
    // A zero count returns at once without touching the handle. At end of file ReadFile succeeds
    // with 0 bytes read, so the caller sees 0 rather than an exception.
    if (count == 0) return 0;
    DWORD read = 0;
    if (!::ReadFile(m_hFile, buffer, count, &read, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return read;
}

void CFile::Write(const void* buffer, UINT count) {
    if (count == 0) return;
    DWORD written = 0;
    if (!::WriteFile(m_hFile, buffer, count, &written, nullptr))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    // A write the OS reports as successful but short is thrown as diskFull with no OS code (-1).
    if (written < count) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    // from is passed unchanged as the move method, so begin, current and end must equal
    // FILE_BEGIN, FILE_CURRENT and FILE_END. The answer is the new absolute position.
    if (!::SetFilePointerEx(m_hFile, distance, &position, from))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(m_hFile, &size))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG length) {
    // Moves to length and sets the end of file there. The old position is restored only when it
    // lies before the new end; otherwise the pointer stays at length. Position 100 with length 40,
    // for example, leaves the pointer at 40.
    ULONGLONG position = GetPosition();
    Seek(static_cast<LONGLONG>(length), begin);
    if (!::SetEndOfFile(m_hFile))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    if (position < length) Seek(static_cast<LONGLONG>(position), begin);
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER zero{};
    LARGE_INTEGER position;
    // Moving by zero from the current position reads the pointer without changing it.
    if (!::SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(position.QuadPart);
}

void CFile::Flush() {
    // Flushing a closed file does nothing.
    if (m_hFile != INVALID_HANDLE_VALUE && !::FlushFileBuffers(m_hFile))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

CString CFile::GetFileName() const {
    // Both separators are accepted, and the later one wins. With neither, ReverseFind gives -1 and
    // Mid(0) returns the whole path. For "C:\a/b.txt", '\' is at 2 and '/' at 4, so the result is
    // "b.txt".
    int slash = m_strFileName.ReverseFind('\\');
    int other = m_strFileName.ReverseFind('/');
    if (other > slash) slash = other;
    return m_strFileName.Mid(slash + 1);
}

void PASCAL CFile::Rename(LPCSTR oldName, LPCSTR newName) {
    if (!::MoveFileA(oldName, newName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), oldName);
}

void PASCAL CFile::Remove(LPCSTR fileName) {
    if (!::DeleteFileA(fileName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), fileName);
}
