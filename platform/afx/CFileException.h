/*
 * Declares the exception thrown for file failures. It carries a cause from the enum, the raw OS
 * error code and the file name. AfxThrowFileException throws it as a heap pointer, like the other
 * exceptions.
 */
#pragma once

#include <afx/CException.h>

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none, genericException, fileNotFound, badPath, tooManyOpenFiles, accessDenied,
        invalidFile, removeCurrentDir, directoryFull, badSeek, hardIO, sharingViolation,
        lockViolation, diskFull, endOfFile
    };

    explicit CFileException(int cause = none, LONG osError = -1, LPCSTR fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName ? fileName : "") {}

    BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) const override;
    static int OsErrorToException(LONG osError);
    [[noreturn]] static void ThrowOsError(LONG osError, LPCSTR fileName = nullptr);

    int m_cause;
    /* Holds -1 when no OS error code applies. */
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG osError = -1,
                                               LPCSTR fileName = nullptr);
