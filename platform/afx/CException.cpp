/*
 * Gives the exception classes their message text and reporting. Each class fills a caller's buffer
 * through GetErrorMessage, and GetMessageText and ReportError build on that. The AfxThrow
 * functions throw new heap objects, which the catcher releases with Delete.
 */
#include <afx/CException.h>

#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {
// Copies at most maxError-1 characters plus a terminator. With no buffer or a zero size it writes
// nothing and answers FALSE, so the caller learns that no text was produced.
BOOL CopyMessage(const char* text, char* error, UINT maxError) {
    if (error == nullptr || maxError == 0) return FALSE;
    lstrcpynA(error, text, static_cast<int>(maxError));
    return TRUE;
}
}  // namespace

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

// The base class has no text of its own: it clears whichever outputs it was given and answers
// FALSE.
BOOL CException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (error && maxError) *error = '\0';
    return FALSE;
}

CString CException::GetMessageText() const {
    // Text longer than this buffer is cut to 511 characters plus the terminator.
    char text[512] = {};
    GetErrorMessage(text, sizeof text);
    return text;
}

// Uses the first non-empty text among the exception's own message, the string resource messageId
// and a fixed fallback. The box is owned by the active window, and the null caption leaves the
// system's default title.
int CException::ReportError(UINT type, UINT messageId) const {
    CString text = GetMessageText();
    if (text.IsEmpty() && messageId != 0) text.LoadString(messageId);
    if (text.IsEmpty()) text = "发生未知错误。";
    return MessageBoxA(GetActiveWindow(), text, nullptr, type);
}

BOOL CSimpleException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    return CopyMessage(m_text, error, maxError);
}

BOOL COleException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) const {
    // FormatMessageA allocates the buffer itself, so it must be released with LocalFree once the
    // text has been copied.
    if (helpContext) *helpContext = 0;
    char* system = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, static_cast<DWORD>(m_sc), 0,
                             reinterpret_cast<char*>(&system), 0, nullptr);
    CString text;
    if (n != 0 && system != nullptr) {
        text = system;
        // System messages end with a line break, which is trimmed here.
        text.TrimRight();
    } else {
        // With no system text, the code is shown as eight hex digits.
        text.Format("OLE 错误 0x%08lX", static_cast<unsigned long>(m_sc));
    }
    if (system) LocalFree(system);
    return CopyMessage(text, error, maxError);
}

BOOL COleDispatchException::GetErrorMessage(char* error, UINT maxError, UINT* helpContext) const {
    if (helpContext) *helpContext = m_dwHelpContext;
    return CopyMessage(m_strDescription, error, maxError);
}

// Turns any framework exception into an SCODE. An OLE exception keeps its own code, and memory and
// not-supported exceptions map to fixed codes. Everything else, including null, becomes
// E_UNEXPECTED.
SCODE COleException::Process(const CException* e) {
    if (e == nullptr) return E_UNEXPECTED;
    if (e->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(e)->m_sc;
    if (e->IsKindOf(RUNTIME_CLASS(CMemoryException))) return E_OUTOFMEMORY;
    if (e->IsKindOf(RUNTIME_CLASS(CNotSupportedException))) return E_NOTIMPL;
    return E_UNEXPECTED;
}

// Each thrower allocates with new and throws the pointer, which matches the CATCH macros because
// they catch by pointer. The catcher must call Delete.
void AFXAPI AfxThrowMemoryException() { throw new CMemoryException; }
void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AFXAPI AfxThrowResourceException() { throw new CResourceException; }
void AFXAPI AfxThrowUserException() { throw new CUserException; }
void AFXAPI AfxThrowOleException(SCODE sc) { throw new COleException(sc); }
void AFXAPI AfxThrowInvalidArgException() { throw new CNotSupportedException; }
void AFXAPI AfxThrowOleDispatchException(WORD code, LPCSTR description, UINT helpId) {
    throw new COleDispatchException(description, helpId, code);
}
