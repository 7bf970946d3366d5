/*
 * Turns WinINet error codes into thrown exceptions and into readable text.
 */
#include <afx/CInternetException.h>

IMPLEMENT_DYNAMIC(CInternetException, CException)

BOOL CInternetException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) const {
    // The help context is always reported as 0.
    if (helpContext) *helpContext = 0;
    if (error == nullptr || maxError == 0) return FALSE;
    char* text = nullptr;
    // WinINet's own messages live in its module.
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                   FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                               ::GetModuleHandleA("wininet.dll"), m_dwError, 0,
                               reinterpret_cast<char*>(&text), 0, nullptr);
    CString message;
    if (n != 0 && text != nullptr) {
        message = text;
        // Drops the trailing line break that system message text carries.
        message.TrimRight();
    } else {
        message.Format("网络错误 %lu", static_cast<unsigned long>(m_dwError));
    }
    // Text allocated by FormatMessageA is freed with LocalFree whichever branch ran.
    if (text) ::LocalFree(text);
    // Truncates to maxError bytes, counting the terminator.
    lstrcpynA(error, message, static_cast<int>(maxError));
    return TRUE;
}

void AFXAPI AfxThrowInternetException(DWORD_PTR context, DWORD error) {
    if (error == 0) error = ::GetLastError();
    // Thrown as a heap pointer, so handlers catch CInternetException*.
    throw new CInternetException(error, context);
}
