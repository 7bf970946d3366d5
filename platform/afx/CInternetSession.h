// HTTP over WinINet in the framework's manner: a session, a connection to a
// server, and a request file. Handles are owned by their objects; failures of
// WinINet throw CInternetException, as the framework's classes do.
#pragma once

#include <afx/CInternetException.h>
#include <afx/CObject.h>
#include <afx/CString.h>

#include <wininet.h>

class CHttpConnection;

// Services AfxParseURL answers.
#define AFX_INET_SERVICE_FTP 1
#define AFX_INET_SERVICE_GOPHER 2
#define AFX_INET_SERVICE_HTTP 3
#define AFX_INET_SERVICE_HTTPS 4
#define AFX_INET_SERVICE_FILE 5
#define AFX_INET_SERVICE_MAILTO 6
#define AFX_INET_SERVICE_UNK 0x1000

// Splits a URL into service, server, object (path and query; "/" when empty)
// and port; FALSE when it is no URL.
BOOL AFXAPI AfxParseURL(LPCSTR url, DWORD& serviceType, CString& server, CString& object,
                        INTERNET_PORT& port);

class CInternetSession : public CObject {
    DECLARE_DYNAMIC(CInternetSession)
public:
    // Throws CInternetException when WinINet cannot be opened. A null agent
    // is the application's name.
    CInternetSession(LPCSTR agent = nullptr, DWORD_PTR context = 1,
                     DWORD accessType = PRE_CONFIG_INTERNET_ACCESS, LPCSTR proxyName = nullptr,
                     LPCSTR proxyBypass = nullptr, DWORD flags = 0);
    ~CInternetSession() override;

    operator HINTERNET() const { return m_hSession; }
    DWORD_PTR GetContext() const { return m_dwContext; }
    virtual void Close();

    // The caller deletes the connection before the session.
    CHttpConnection* GetHttpConnection(LPCSTR server, INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER,
                                       LPCSTR userName = nullptr, LPCSTR password = nullptr);
    CHttpConnection* GetHttpConnection(LPCSTR server, DWORD flags,
                                       INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER,
                                       LPCSTR userName = nullptr, LPCSTR password = nullptr);
    BOOL SetOption(DWORD option, DWORD value, DWORD flags = 0);
    BOOL QueryOption(DWORD option, DWORD& value) const;

protected:
    HINTERNET m_hSession;
    DWORD_PTR m_dwContext;
};

class CInternetConnection : public CObject {
    DECLARE_DYNAMIC(CInternetConnection)
public:
    ~CInternetConnection() override;
    operator HINTERNET() const { return m_hConnection; }
    CInternetSession* GetSession() const { return m_pSession; }
    CString GetServerName() const { return m_strServerName; }
    DWORD_PTR GetContext() const { return m_dwContext; }
    virtual void Close();

protected:
    CInternetConnection(CInternetSession* session, LPCSTR server, INTERNET_PORT port,
                        DWORD_PTR context);
    HINTERNET m_hConnection;
    CInternetSession* m_pSession;
    CString m_strServerName;
    INTERNET_PORT m_nPort;
    DWORD_PTR m_dwContext;
};

class CHttpFile;

#define HTTP_VERB_MIN 0
#define HTTP_VERB_POST 0
#define HTTP_VERB_GET 1
#define HTTP_VERB_HEAD 2
#define HTTP_VERB_PUT 3
#define HTTP_VERB_LINK 4
#define HTTP_VERB_DELETE 5
#define HTTP_VERB_UNLINK 6
#define HTTP_VERB_MAX 6

class CHttpConnection : public CInternetConnection {
    DECLARE_DYNAMIC(CHttpConnection)
public:
    // Throws CInternetException when WinINet refuses the connection handle.
    CHttpConnection(CInternetSession* session, LPCSTR server, INTERNET_PORT port,
                    LPCSTR userName, LPCSTR password, DWORD_PTR context, DWORD flags = 0);

    // The caller deletes the request before the connection.
    CHttpFile* OpenRequest(LPCSTR verb, LPCSTR object, LPCSTR referer = nullptr,
                           DWORD_PTR context = 1, LPCSTR* acceptTypes = nullptr,
                           LPCSTR version = nullptr, DWORD flags = INTERNET_FLAG_EXISTING_CONNECT);
    CHttpFile* OpenRequest(int verb, LPCSTR object, LPCSTR referer = nullptr,
                           DWORD_PTR context = 1, LPCSTR* acceptTypes = nullptr,
                           LPCSTR version = nullptr, DWORD flags = INTERNET_FLAG_EXISTING_CONNECT);

private:
    DWORD m_dwFlags;
};

// A WinINet data handle read like a file.
class CInternetFile : public CObject {
    DECLARE_DYNAMIC(CInternetFile)
public:
    ~CInternetFile() override;
    operator HINTERNET() const { return m_hFile; }
    // Bytes read; 0 at the end. Throws CInternetException on failure.
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    // The bytes the response has ready now (InternetQueryDataAvailable).
    virtual ULONGLONG GetLength() const;
    virtual void Close();
    CString GetFileURL() const { return m_strURL; }

protected:
    CInternetFile(HINTERNET file, CInternetConnection* connection, LPCSTR object,
                  DWORD_PTR context);
    HINTERNET m_hFile;
    CInternetConnection* m_pConnection;
    CString m_strObject;
    CString m_strURL;
    DWORD_PTR m_dwContext;
};

class CHttpFile : public CInternetFile {
    DECLARE_DYNAMIC(CHttpFile)
public:
    CHttpFile(HINTERNET file, LPCSTR verb, LPCSTR object, CHttpConnection* connection,
              DWORD_PTR context);

    BOOL AddRequestHeaders(LPCSTR headers, DWORD flags = HTTP_ADDREQ_FLAG_ADD_IF_NEW,
                           int length = -1);
    // Throws CInternetException when the request cannot be sent.
    BOOL SendRequest(LPCSTR headers = nullptr, DWORD headersLength = 0, LPVOID optional = nullptr,
                     DWORD optionalLength = 0);
    BOOL SendRequest(const CString& headers, LPVOID optional = nullptr, DWORD optionalLength = 0);
    BOOL QueryInfo(DWORD level, CString& value, LPDWORD index = nullptr) const;
    BOOL QueryInfo(DWORD level, DWORD& value, LPDWORD index = nullptr) const;
    BOOL QueryInfoStatusCode(DWORD& status) const;
    CString GetVerb() const { return m_strVerb; }
    CString GetObject() const { return m_strObject; }

private:
    CString m_strVerb;
};
