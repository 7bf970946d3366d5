/*
 * Declares an exception that carries a WinINet or system error code together with the caller's
 * context value.
 */
#pragma once

#include <afx/CException.h>

class CInternetException : public CException {
    DECLARE_DYNAMIC(CInternetException)
public:
    explicit CInternetException(DWORD error, DWORD_PTR context = 0)
        : m_dwError(error), m_dwContext(context) {}
    BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) const override;

    DWORD m_dwError;
    // The context value given to the call that failed.
    DWORD_PTR m_dwContext;
};

// With error 0 the thread's last error is taken.
[[noreturn]] void AFXAPI AfxThrowInternetException(DWORD_PTR context, DWORD error = 0);
