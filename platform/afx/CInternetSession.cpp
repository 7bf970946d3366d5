/*
 * Implements the HTTP classes over WinINet handles. A CInternetSession opens the root handle, and
 * GetHttpConnection makes a CHttpConnection on it. OpenRequest on that connection makes a
 * CHttpFile for one request, which is then sent, queried and read. Each object closes only its own
 * handle, in Close and in its destructor, so objects are deleted in reverse order of creation.
 * WinINet failures in the constructors, OpenRequest, Read, Write and SendRequest throw
 * CInternetException carrying the relevant context value.
 */
#include <afx/CInternetSession.h>

#include <afx/CWinApp.h>

IMPLEMENT_DYNAMIC(CInternetSession, CObject)
IMPLEMENT_DYNAMIC(CInternetConnection, CObject)
IMPLEMENT_DYNAMIC(CHttpConnection, CInternetConnection)
IMPLEMENT_DYNAMIC(CInternetFile, CObject)
IMPLEMENT_DYNAMIC(CHttpFile, CInternetFile)

BOOL AFXAPI AfxParseURL(LPCSTR url, DWORD& serviceType, CString& server, CString& object,
                        INTERNET_PORT& port) {
    // All outputs are reset first, so a FALSE result leaves them empty and the port 0.
    serviceType = AFX_INET_SERVICE_UNK;
    server.Empty();
    object.Empty();
    port = 0;
    if (url == nullptr || *url == '\0') return FALSE;
    char host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {};
    char path[INTERNET_MAX_URL_LENGTH + 1] = {};
    char extra[INTERNET_MAX_URL_LENGTH + 1] = {};
    // Supplying buffers and their sizes makes InternetCrackUrlA copy each part into them.
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof path;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = sizeof extra;
    if (!::InternetCrackUrlA(url, 0, 0, &parts)) return FALSE;
    switch (parts.nScheme) {
    case INTERNET_SCHEME_FTP: serviceType = AFX_INET_SERVICE_FTP; break;
    case INTERNET_SCHEME_GOPHER: serviceType = AFX_INET_SERVICE_GOPHER; break;
    case INTERNET_SCHEME_HTTP: serviceType = AFX_INET_SERVICE_HTTP; break;
    case INTERNET_SCHEME_HTTPS: serviceType = AFX_INET_SERVICE_HTTPS; break;
    case INTERNET_SCHEME_FILE: serviceType = AFX_INET_SERVICE_FILE; break;
    case INTERNET_SCHEME_MAILTO: serviceType = AFX_INET_SERVICE_MAILTO; break;
    default: serviceType = AFX_INET_SERVICE_UNK; break;
    }
    // Any scheme without a service constant fails, even though the URL cracked.
    if (serviceType == AFX_INET_SERVICE_UNK) return FALSE;
    server = host;
    object = path;
    object += extra;
    if (object.IsEmpty()) object = "/";
    // With no port in the URL, the scheme's default is reported, for example 80 for http.
    port = parts.nPort;
    return TRUE;
}

// ---- session ------------------------------------------------------------------------

CInternetSession::CInternetSession(LPCSTR agent, DWORD_PTR context, DWORD accessType,
                                   LPCSTR proxyName, LPCSTR proxyBypass, DWORD flags)
    : m_hSession(nullptr), m_dwContext(context) {
    // AfxGetAppName supplies the user agent when none is given.
    if (agent == nullptr) agent = AfxGetAppName();
    m_hSession = ::InternetOpenA(agent, accessType, proxyName, proxyBypass, flags);
    if (m_hSession == nullptr) AfxThrowInternetException(context);
}

CInternetSession::~CInternetSession() { Close(); }

void CInternetSession::Close() {
    // A second call does nothing, because the handle is cleared.
    if (m_hSession != nullptr) ::InternetCloseHandle(m_hSession);
    m_hSession = nullptr;
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCSTR server, INTERNET_PORT port,
                                                     LPCSTR userName, LPCSTR password) {
    // The connection receives the session's context value.
    return new CHttpConnection(this, server, port, userName, password, m_dwContext);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCSTR server, DWORD flags,
                                                     INTERNET_PORT port, LPCSTR userName,
                                                     LPCSTR password) {
    return new CHttpConnection(this, server, port, userName, password, m_dwContext, flags);
}

// The third argument is ignored; the value is passed by address as a DWORD.
BOOL CInternetSession::SetOption(DWORD option, DWORD value, DWORD) {
    return ::InternetSetOptionA(m_hSession, option, &value, sizeof value);
}

BOOL CInternetSession::QueryOption(DWORD option, DWORD& value) const {
    DWORD size = sizeof value;
    return ::InternetQueryOptionA(m_hSession, option, &value, &size);
}

// ---- connections ----------------------------------------------------------------------

CInternetConnection::CInternetConnection(CInternetSession* session, LPCSTR server,
                                         INTERNET_PORT port, DWORD_PTR context)
    : m_hConnection(nullptr), m_pSession(session), m_strServerName(server), m_nPort(port),
      m_dwContext(context) {}

CInternetConnection::~CInternetConnection() { Close(); }

void CInternetConnection::Close() {
    if (m_hConnection != nullptr) ::InternetCloseHandle(m_hConnection);
    m_hConnection = nullptr;
}

CHttpConnection::CHttpConnection(CInternetSession* session, LPCSTR server, INTERNET_PORT port,
                                 LPCSTR userName, LPCSTR password, DWORD_PTR context, DWORD flags)
    : CInternetConnection(session, server, port, context), m_dwFlags(flags) {
    // Uses the session's root handle through its HINTERNET conversion.
    m_hConnection = ::InternetConnectA(static_cast<HINTERNET>(*session), server, port, userName,
                                       password, INTERNET_SERVICE_HTTP, flags, context);
    if (m_hConnection == nullptr) AfxThrowInternetException(context);
}

CHttpFile* CHttpConnection::OpenRequest(LPCSTR verb, LPCSTR object, LPCSTR referer,
                                        DWORD_PTR context, LPCSTR* acceptTypes, LPCSTR version,
                                        DWORD flags) {
    // The connection's flags are added to every request's flags. WinINet takes the version before
    // the referer.
    HINTERNET request = ::HttpOpenRequestA(m_hConnection, verb, object, version, referer,
                                           acceptTypes, flags | m_dwFlags, context);
    if (request == nullptr) AfxThrowInternetException(context);
    return new CHttpFile(request, verb, object, this, context);
}

CHttpFile* CHttpConnection::OpenRequest(int verb, LPCSTR object, LPCSTR referer,
                                        DWORD_PTR context, LPCSTR* acceptTypes, LPCSTR version,
                                        DWORD flags) {
    static const char* const verbs[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};
    // The verb number indexes verbs, so HTTP_VERB_GET (1) opens a GET request; numbers outside 0
    // to 6 are rejected before indexing.
    if (verb < HTTP_VERB_MIN || verb > HTTP_VERB_MAX) AfxThrowInvalidArgException();
    return OpenRequest(verbs[verb], object, referer, context, acceptTypes, version, flags);
}

// ---- files ------------------------------------------------------------------------------

CInternetFile::CInternetFile(HINTERNET file, CInternetConnection* connection, LPCSTR object,
                             DWORD_PTR context)
    : m_hFile(file), m_pConnection(connection), m_strObject(object), m_dwContext(context) {
    if (connection != nullptr) {
        // The URL is built with the http scheme and the server name whatever the connection's
        // flags; with no connection it stays empty.
        m_strURL = "http://" + connection->GetServerName();
        m_strURL += object;
    }
}

CInternetFile::~CInternetFile() { Close(); }

void CInternetFile::Close() {
    if (m_hFile != nullptr) ::InternetCloseHandle(m_hFile);
    m_hFile = nullptr;
}

UINT CInternetFile::Read(void* buffer, UINT count) {
    DWORD read = 0;
    // InternetReadFile reports the end of the data as success with 0 bytes read.
    if (!::InternetReadFile(m_hFile, buffer, count, &read)) AfxThrowInternetException(m_dwContext);
    return read;
}

void CInternetFile::Write(const void* buffer, UINT count) {
    DWORD written = 0;
    // A partial write counts as a failure.
    if (!::InternetWriteFile(m_hFile, buffer, count, &written) || written != count)
        AfxThrowInternetException(m_dwContext);
}

ULONGLONG CInternetFile::GetLength() const {
    DWORD available = 0;
    // Failure is reported as 0 rather than thrown.
    if (!::InternetQueryDataAvailable(m_hFile, &available, 0, 0)) return 0;
    return available;
}

CHttpFile::CHttpFile(HINTERNET file, LPCSTR verb, LPCSTR object, CHttpConnection* connection,
                     DWORD_PTR context)
    : CInternetFile(file, connection, object, context), m_strVerb(verb) {}

BOOL CHttpFile::AddRequestHeaders(LPCSTR headers, DWORD flags, int length) {
    return ::HttpAddRequestHeadersA(m_hFile, headers, static_cast<DWORD>(length), flags);
}

BOOL CHttpFile::SendRequest(LPCSTR headers, DWORD headersLength, LPVOID optional,
                            DWORD optionalLength) {
    // When headers come with no length, -1 tells WinINet the text is null-terminated.
    if (headers != nullptr && headersLength == 0) headersLength = static_cast<DWORD>(-1);
    if (!::HttpSendRequestA(m_hFile, headers, headersLength, optional, optionalLength))
        AfxThrowInternetException(m_dwContext);
    return TRUE;
}

BOOL CHttpFile::SendRequest(const CString& headers, LPVOID optional, DWORD optionalLength) {
    return SendRequest(headers, static_cast<DWORD>(headers.GetLength()), optional, optionalLength);
}

BOOL CHttpFile::QueryInfo(DWORD level, CString& value, LPDWORD index) const {
    DWORD size = 0;
    ::HttpQueryInfoA(m_hFile, level, nullptr, &size, index);
    // The first call passes no buffer, only to learn the size. Any error other than
    // ERROR_INSUFFICIENT_BUFFER, such as an absent header, means there is no value.
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) {
        value.Empty();
        return FALSE;
    }
    // One extra byte is reserved for the terminator. On success, size is the length written and
    // ReleaseBuffer keeps it; on failure the string is left empty.
    char* buffer = value.GetBuffer(static_cast<int>(size) + 1);
    BOOL ok = ::HttpQueryInfoA(m_hFile, level, buffer, &size, index);
    value.ReleaseBuffer(ok ? static_cast<int>(size) : 0);
    return ok;
}

BOOL CHttpFile::QueryInfo(DWORD level, DWORD& value, LPDWORD index) const {
    DWORD size = sizeof value;
    // HTTP_QUERY_FLAG_NUMBER makes WinINet convert the header to a DWORD, so a status line of 200
    // OK yields 200.
    return ::HttpQueryInfoA(m_hFile, level | HTTP_QUERY_FLAG_NUMBER, &value, &size, index);
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& status) const {
    return QueryInfo(HTTP_QUERY_STATUS_CODE, status);
}
