/*
 * Maps Win32 error codes onto the file-error causes and formats the message. The message is the
 * system's text for the stored OS code when there is one, else the cause number, and is prefixed
 * by the file name when one is stored.
 */
#include <afx/CFileException.h>

IMPLEMENT_DYNAMIC(CFileException, CException)

int CFileException::OsErrorToException(LONG osError) {
    // Several OS codes share one cause, and any code not listed becomes genericException.
    switch (osError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_DRIVE: case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: case ERROR_CURRENT_DIRECTORY:
        return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_DIR_NOT_EMPTY: return removeCurrentDir;
    case ERROR_NEGATIVE_SEEK: case ERROR_SEEK_ON_DEVICE: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_CRC: case ERROR_SEEK: case ERROR_SECTOR_NOT_FOUND: case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: case ERROR_GEN_FAILURE: return hardIO;
    default: return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, LPCSTR fileName) {
    AfxThrowFileException(OsErrorToException(osError), osError, fileName);
}

BOOL CFileException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (error == nullptr || maxError == 0) return FALSE;
    CString text;
    char* system = nullptr;
    // -1 marks an exception with no OS code, such as the short-write case in CFile::Write. The
    // system lookup is then skipped and the cause number is shown instead.
    if (m_lOsError != -1 &&
        ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                             FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(m_lOsError), 0,
                         reinterpret_cast<char*>(&system), 0, nullptr) != 0 &&
        system != nullptr) {
        text = system;
        text.TrimRight();
    } else {
        text.Format("文件错误 %d", m_cause);
    }
    if (system) ::LocalFree(system);
    // For file "a.txt" with access denied, for example, the message is "a.txt: " followed by the
    // system's text.
    if (!m_strFileName.IsEmpty()) text = m_strFileName + ": " + text;
    // The copy is cut to fit maxError, terminator included. Once a buffer is given, this override
    // answers TRUE whether or not the system text was found.
    lstrcpynA(error, text, static_cast<int>(maxError));
    return TRUE;
}

void AFXAPI AfxThrowFileException(int cause, LONG osError, LPCSTR fileName) {
    throw new CFileException(cause, osError, fileName);
}
