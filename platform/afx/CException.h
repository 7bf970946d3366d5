// Exceptions in the framework's manner: thrown as pointers to heap objects and
// released by the catcher with Delete().
#pragma once

#include <afx/CObject.h>
#include <afx/CString.h>

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
    // Frees the exception when it was thrown from the heap.
    void Delete();
    virtual BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) const;
    // The text GetErrorMessage gives, as a string.
    CString GetMessageText() const;
    virtual int ReportError(UINT type = MB_OK, UINT messageId = 0) const;

    BOOL m_bAutoDelete;
};

// Exceptions that carry no more than their kind.
class CSimpleException : public CException {
    DECLARE_DYNAMIC(CSimpleException)
public:
    explicit CSimpleException(const char* text) : m_text(text) {}
    BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) const override;

private:
    const char* m_text;
};

class CMemoryException : public CSimpleException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() : CSimpleException("内存不足。") {}
};

class CNotSupportedException : public CSimpleException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CNotSupportedException() : CSimpleException("不支持的操作。") {}
};

class CResourceException : public CSimpleException {
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException() : CSimpleException("无法创建资源。") {}
};

// Thrown by data exchange after it has told the user what is wrong.
class CUserException : public CSimpleException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() : CSimpleException("") {}
};

class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc) : m_sc(sc) {}
    BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) const override;
    static SCODE Process(const CException* e);

    SCODE m_sc;
};

// An error with a description of its own, as OLE automation reports them.
class COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(LPCSTR description, UINT helpId, WORD code)
        : m_wCode(code), m_strDescription(description ? description : ""), m_dwHelpContext(helpId),
          m_scError(0) {}
    BOOL GetErrorMessage(char* error, UINT maxError, UINT* helpContext = nullptr) const override;

    WORD m_wCode;
    CString m_strDescription;
    DWORD m_dwHelpContext;
    SCODE m_scError;
};

[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowResourceException();
[[noreturn]] void AFXAPI AfxThrowUserException();
[[noreturn]] void AFXAPI AfxThrowOleException(SCODE sc);
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] void AFXAPI AfxThrowOleDispatchException(WORD code, LPCSTR description,
                                                      UINT helpId = 0);

// The old macro form of try and catch that framework code is written in.
#define TRY try
#define CATCH(class_name, e) catch (class_name * e)
#define AND_CATCH(class_name, e) catch (class_name * e)
#define CATCH_ALL(e) catch (CException * e)
#define AND_CATCH_ALL(e) catch (CException * e)
#define END_CATCH
#define END_CATCH_ALL
#define THROW(e) throw e
#define THROW_LAST() throw
